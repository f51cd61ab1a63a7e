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
    std::string_view pattern;
    std::string_view replacement;
};

// A code without its first character is what is left after deleting that
// character; it empties the field. "Ö" is the tail of both "NÖ" and "OÖ".
// Written in UTF-8; rules() gives them in Windows-1252.
constexpr std::array<Rule, 17> rulesUtf8{{
    {Test::Exactly, "alzb", ""},
    {Test::Exactly, "tmk", ""},
    {Test::Exactly, "urgl", ""},
    {Test::Exactly, "ien", ""},
    {Test::Exactly, "Ö", ""},
    {Test::Exactly, "irol", ""},
    {Test::Exactly, "rnt", ""},
    {Test::Exactly, "orarl", ""},
    {Test::FirstTwo, "sa", "Salzb"},
    {Test::FirstTwo, "st", "Stmk"},
    {Test::FirstOne, "b", "Burgl"},
    {Test::FirstOne, "w", "Wien"},
    {Test::FirstOne, "n", "NÖ"},
    {Test::FirstOne, "o", "OÖ"},
    {Test::FirstOne, "t", "Tirol"},
    {Test::FirstOne, "k", "Krnt"},
    {Test::FirstOne, "v", "Vorarl"},
}};

struct Cp1252Rule {
    Test test;
    std::string pattern;
    std::string replacement;
};

const std::array<Cp1252Rule, rulesUtf8.size()>& rules()
{
    static const auto converted = [] {
        std::array<Cp1252Rule, rulesUtf8.size()> made;
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = {rulesUtf8[i].test, fromUtf8(rulesUtf8[i].pattern).value(),
                       fromUtf8(rulesUtf8[i].replacement).value()};
        return made;
    }();
    return converted;
}

bool applies(const Cp1252Rule& rule, std::string_view text)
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
    for (const Cp1252Rule& rule : rules()) {
        if (applies(rule, current) && current != rule.replacement)
            current = completeStateText(rule.replacement);
    }
    return current;
}
