// The German order of the list, by the core's fixed table alone, so that it
// is the same wherever the program runs: which of two texts comes first, and
// which texts only the tie-break can tell apart.

#include "present/german_order.h"
#include "register/letter_order.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace ortelan;

namespace {

struct OrderCase {
    const char* name;
    std::string first;   // Windows-1252
    std::string second;  // comes after `first`
    bool tie;            // the table finds both equal, the tie-break orders them

    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

class GermanOrder : public testing::TestWithParam<OrderCase> { };

TEST_P(GermanOrder, putsTheFirstTextFirst)
{
    const OrderCase& c = GetParam();
    const ByteTieBreak bytes;
    EXPECT_LT(compareGerman(c.first, c.second, bytes), 0);
    EXPECT_GT(compareGerman(c.second, c.first, bytes), 0);
    EXPECT_EQ(comparePrimary(c.first, c.second) == 0, c.tie);
}

INSTANTIATE_TEST_SUITE_P(Texts, GermanOrder,
                         testing::ValuesIn(std::vector<OrderCase>{
                             // "ß" weighs as "ss"; only the tie-break tells them apart.
                             {"sharpSAsDoubleS", "Strasse",
                              "Stra\xDF"
                              "e",
                              true},
                             {"sharpSBeforeLongerSs", "Gro\xDF", "Grossau", false},
                             {"sharpSBeforeT",
                              "Gro\xDF"
                              "u",
                              "Grost", false},
                             // Umlauts and accents weigh as their letters.
                             {"umlautAsItsLetter", "Od",
                              "\xD6"
                              "d",
                              true},
                             {"umlautBetweenLetters",
                              "\xD6"
                              "d",
                              "Oe", false},
                             {"umlautBeforeLaterLetter",
                              "M\xFC"
                              "hl",
                              "Mz", false},
                             {"acuteAsItsLetter", "Cafe", "Caf\xE9", true},
                             // The hyphen weighs more than a space and less than any letter or
                             // digit; a collation that passes over hyphens puts "Großarl" first.
                             {"hyphenBeforeLetters", "Gro\xDF-Gerungs",
                              "Gro\xDF"
                              "arl",
                              false},
                             {"spaceBeforeHyphen", "Gro\xDF Gerungs", "Gro\xDF-Gerungs", false},
                             {"hyphenBeforeJoined", "Gro\xDF-Gerungs",
                              "Gro\xDF"
                              "gerungs",
                              false},
                             // Case does not count at first; the tie-break orders it.
                             {"caseOnly", "LINZ", "Linz", true},
                             {"caseAfterLetters", "linz", "LINZa", false},
                             {"capitalNotFirst", "aachen", "Bach", false},
                             // Digits after signs, before letters, one by one (no numeric order).
                             {"digitsBeforeLetters", "1. Bezirk", "Aach", false},
                             {"digitByDigit", "Wien 10", "Wien 2", false},
                             {"signsBeforeDigits", "Wien (Stadt)", "Wien 1", false},
                             {"superscriptAsDigit", "Wien 2", "Wien \xB2", true},
                             // A text that begins a longer one comes first.
                             {"prefixFirst", "Au", "Au bei Linz", false},
                             {"softHyphenPassedOver",
                              "Mark\xAD"
                              "tl",
                              "Marktm", false},
                         }),
                         [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST(GermanOrderTable, weighsEveryCharacterOnceAndLettersWithTheirCapitals)
{
    // Every byte is in at most one group or expansion.
    std::vector<int> seen(256, 0);
    for (const std::string_view group : primaryGroups) {
        for (const char c : group)
            ++seen[static_cast<unsigned char>(c)];
    }
    for (const PrimaryExpansion& expansion : primaryExpansions)
        ++seen[expansion.character];
    for (int c = 0; c < 256; ++c)
        EXPECT_LE(seen[std::size_t(c)], 1) << "character " << c;
    for (char c = 'a'; c <= 'z'; ++c) {
        EXPECT_EQ(primaryWeights(c).count, 1);
        EXPECT_EQ(primaryWeights(c).weights, primaryWeights(static_cast<char>(c - 32)).weights) << c;
        EXPECT_EQ(baseCharacter(static_cast<char>(c - 32)), c);
    }
    EXPECT_EQ(baseCharacter('\xC4'), 'a');
    EXPECT_EQ(baseCharacter('\xDF'), '\xDF');
    EXPECT_EQ(primaryWeights('\xDF').count, 2);
    EXPECT_EQ(primaryWeights('\x01').count, 0);
}

TEST(GermanOrderTable, equalTextsAreEqual)
{
    const ByteTieBreak bytes;
    EXPECT_EQ(compareGerman("Gro\xDF-Gerungs", "Gro\xDF-Gerungs", bytes), 0);
    EXPECT_EQ(compareGerman("", "", bytes), 0);
}

}  // namespace
