/*
 * Checks the conversion between Windows-1252 bytes and UTF-8, and the lowering of single bytes.
 * One table is run in both directions, a second holds UTF-8 texts that must be refused, and loops
 * over the 256 byte values check that a round trip loses nothing and how many characters lowering
 * changes. The round trip needs a UTF-8 counterpart of its own for each byte, also for the five
 * codes that Windows-1252 leaves undefined.
 */
#include "register/codepage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace ortelan;

namespace {

struct Conversion {
    const char* name;
    // A std::string, because the "nul" case needs an explicit length: a plain literal would end at
    // the zero byte.
    std::string cp1252;
    std::string utf8;

    friend void PrintTo(const Conversion& c, std::ostream* os) { *os << c.name; }
};

class CodepageConversion : public testing::TestWithParam<Conversion> { };

TEST_P(CodepageConversion, convertsBothWays)
{
    const Conversion& c = GetParam();
    EXPECT_EQ(toUtf8(c.cp1252), c.utf8);
    // Stops the test here if nothing came back, before the next line dereferences the result.
    ASSERT_TRUE(fromUtf8(c.utf8).has_value());
    EXPECT_EQ(*fromUtf8(c.utf8), c.cp1252);
}

// A \x escape takes in all hex digits that follow, so "\xD6" and "blarn" are separate literals;
// joined, the b would become part of the number. Undefined codes go to the control character of
// the same number, such as 0x81 to U+0081.
INSTANTIATE_TEST_SUITE_P(Characters, CodepageConversion,
                         testing::ValuesIn(std::vector<Conversion>{
                             {"ascii", "St. Poelten", "St. Poelten"},
                             {"umlauts",
                              "\xD6"
                              "blarn \xE4\xF6\xFC\xDF",
                              "Öblarn äöüß"},
                             {"euro", "\x80", "€"},
                             {"caronLetters", "\x8A\x9A\x8E\x9E", "ŠšŽž"},
                             {"ligatureAndY", "\x8C\x9C\x9F\xFF", "ŒœŸÿ"},
                             {"dashesAndQuotes", "\x84\x93\x96\x97", "„“–—"},
                             {"undefinedCodes", "\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
                             {"nul", std::string("a\0b", 3), std::string("a\0b", 3)},
                         }),
                         [](const testing::TestParamInfo<Conversion>& info) { return info.param.name; });

TEST(Codepage, everyByteSurvivesTheRoundTrip)
{
    std::string all;
    // The counter is an int because a char cannot reach 256, and the loop would not end.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const auto back = fromUtf8(toUtf8(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

struct Foreign {
    const char* name;
    std::string utf8;

    friend void PrintTo(const Foreign& c, std::ostream* os) { *os << c.name; }
};

class CodepageRefuses : public testing::TestWithParam<Foreign> { };

TEST_P(CodepageRefuses, textThatCannotOccurInTheDatabase)
{
    EXPECT_FALSE(fromUtf8(GetParam().utf8).has_value());
}

// U+0080 is refused although U+0081 converts: byte 0x80 is the euro sign, so no byte is left for
// it. The last five texts are not valid UTF-8 at all.
INSTANTIATE_TEST_SUITE_P(Texts, CodepageRefuses,
                         testing::ValuesIn(std::vector<Foreign>{
                             {"snowman", "Ort \u2603"},
                             {"cyrillic", "\u0416"},
                             {"emoji", "\U0001F600"},
                             {"c1ControlWithoutCode", "\u0080"},
                             {"loneContinuationByte", "a\x80"},
                             {"truncatedSequence", "\xC3"},
                             {"overlongSlash", "\xC0\xAF"},
                             {"surrogate", "\xED\xA0\x80"},
                             {"beyondUnicode", "\xF4\x90\x80\x80"},
                         }),
                         [](const testing::TestParamInfo<Foreign>& info) { return info.param.name; });

TEST(Codepage, lowersExactlyTheUpperCaseLetters)
{
    // The distance between the cases varies: 0x20 from \xC4 to \xE4, 0x10 from \x8A to \x9A, and
    // 0x60 from \x9F to \xFF.
    EXPECT_EQ(lowered("MARIENKIRCHEN \xC4\xD6\xDC \x8A\x8C\x8E\x9F"), "marienkirchen \xE4\xF6\xFC \x9A\x9C\x9E\xFF");
    // ×, ß, digits, punctuation and lower-case letters stay as they are.
    EXPECT_EQ(lowered("\xD7\xDF 1784-1850 st. \xE4"), "\xD7\xDF 1784-1850 st. \xE4");

    int changed = 0;
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        if (lowerChar(c) != c) {
            ++changed;
            // Every lowered letter is a letter Windows-1252 shows in lower case.
            EXPECT_EQ(lowerChar(lowerChar(c)), lowerChar(c)) << b;
        }
    }
    // A to Z, then 0xC0 to 0xDE without the multiplication sign 0xD7, then Š, Œ, Ž and Ÿ.
    EXPECT_EQ(changed, 26 + 30 + 4);
}

}  // namespace
