#include "ui/state_completion.h"

#include "register/codepage.h"

#include <array>

using namespace ortelan;

namespace {

enum class Test {
    Exactly,      // the whole text, case-sensitive
    FirstTwo,     // the first two characters, lowered
    FirstOne,     // the first character, lowered
};

struct Rule {
    Test test;
    std::string_view pattern;      // Windows-1252
    std::string_view replacement;  // Windows-1252
};

// A code without its first character is what is left after deleting that
// character; it empties the field. "\xd6" is "Ö", the tail of both "NÖ" and "OÖ".
constexpr std::array<Rule, 17> rules{{
    {Test::Exactly, "alzb", ""},
    {Test::Exactly, "tmk", ""},
    {Test::Exactly, "urgl", ""},
    {Test::Exactly, "ien", ""},
    {Test::Exactly, "\xd6", ""},
    {Test::Exactly, "irol", ""},
    {Test::Exactly, "rnt", ""},
    {Test::Exactly, "orarl", ""},
    {Test::FirstTwo, "sa", "Salzb"},
    {Test::FirstTwo, "st", "Stmk"},
    {Test::FirstOne, "b", "Burgl"},
    {Test::FirstOne, "w", "Wien"},
    {Test::FirstOne, "n", "N\xd6"},
    {Test::FirstOne, "o", "O\xd6"},
    {Test::FirstOne, "t", "Tirol"},
    {Test::FirstOne, "k", "Krnt"},
    {Test::FirstOne, "v", "Vorarl"},
}};

bool applies(const Rule& rule, std::string_view text)
{
    switch (rule.test) {
    case Test::Exactly:
        return text == rule.pattern;
    case Test::FirstTwo:
        // The first two characters of a shorter text are the whole text.
        return lowered(text.substr(0, 2)) == rule.pattern;
    case Test::FirstOne:
        return !text.empty() && lowerChar(text.front()) == rule.pattern.front();
    }
    return false;
}

}  // namespace

std::string completeStateText(std::string_view text)
{
    std::string current(text);
    for (const Rule& rule : rules) {
        if (applies(rule, current) && current != rule.replacement)
            current = completeStateText(rule.replacement);
    }
    return current;
}
