/*
 * Gives free text about the years a register covers to readHoldingYears and compares all that it
 * returns: the spans held, the gaps, whether gaps are mentioned without years, and the text left
 * over. Each row of the table is one form of writing, and the single test runs over all of them.
 * The current year is passed in as a fixed number, so the results do not change with the calendar.
 */
#include "present/holding_years.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace ortelan {
// Stands in the namespace of YearSpan because GoogleTest finds it through the type's namespace; in
// the unnamed namespace below it would not be used. An open start prints as dots, so {0, 1850,
// true} is shown as "...-1850".
void PrintTo(const YearSpan& span, std::ostream* os)
{
    *os << (span.openStart ? "..." : std::to_string(span.from)) << '-' << span.to;
}
}  // namespace ortelan

using namespace ortelan;

namespace {

// The end of spans that are left open, and the latest year that counts: "ab 1660" gives 1660 to
// 2026, "2020-30" is cut to 2020 to 2026, and "3000" is no year at all. Rows that depend on it
// name this constant, so it can be changed without touching them as long as it stays between 2020
// and 2030.
constexpr int thisYear = 2026;

struct YearsCase {
    // Used as the test's name, so it must be unique and made of letters, digits or underscores.
    const char* name;
    std::string text;  // Windows-1252
    // In ascending order, both ends included, joined where they overlap or meet and with the gaps
    // cut out. 1784-1850 and 1851-1900 become 1784-1900; 1652-1945 with the gap 1700-1720 becomes
    // 1652-1699 and 1721-1945.
    std::vector<YearSpan> held;
    // The gaps as the text names them, also where no span is held around them: "Lücken 1700-1720"
    // alone gives a gap and nothing held.
    std::vector<YearSpan> gaps;
    // True where a word for gaps comes without years, in brackets or on a line of its own. The
    // spans held then stay whole.
    bool unnamedGaps;
    // The text without its outer spaces where no year could be read, so " vorh. " leaves "vorh.";
    // empty as soon as a span or a gap was found.
    std::string leftAsText;
    friend void PrintTo(const YearsCase& c, std::ostream* os) { *os << c.name; }
};

class HoldingYearsReading : public testing::TestWithParam<YearsCase> { };

// The four parts are checked with EXPECT, so one failing row shows all the parts that differ. The
// lists must agree in order as well as in content.
TEST_P(HoldingYearsReading, findsTheYearsHeldAndTheGaps)
{
    const YearsCase& c = GetParam();
    const HoldingYears years = readHoldingYears(c.text, thisYear);
    EXPECT_EQ(years.held, c.held);
    EXPECT_EQ(years.gaps, c.gaps);
    EXPECT_EQ(years.unnamedGaps, c.unnamedGaps);
    EXPECT_EQ(years.text, c.leftAsText);
}

// A two-digit end is completed to a year after the start: "1784-50" ends in 1850, as 1750 would
// lie before 1784, while "1720-50" ends in 1750. A four-digit end before the start swaps the two
// instead. A word for gaps counts up to its closing bracket, so the 1950 after "(Lücken
// 1700-1720)" is held; without brackets it also takes in later years, so 1800 in "Luecken
// 1700-1710, 1800" is a gap.
INSTANTIATE_TEST_SUITE_P(Forms, HoldingYearsReading,
                         testing::ValuesIn(std::vector<YearsCase>{
                             {"range", "1652-1945", {{1652, 1945}}, {}, false, ""},
                             {"rangeWithSpaces", " 1652 - 1945 ", {{1652, 1945}}, {}, false, ""},
                             {"rangeWithEnDash",
                              "1652\x96"
                              "1945",
                              {{1652, 1945}},
                              {},
                              false,
                              ""},
                             {"rangeWithBis", "1700 bis 1800", {{1700, 1800}}, {}, false, ""},
                             {"vonBis", "von 1700 bis 1800", {{1700, 1800}}, {}, false, ""},
                             {"reversed", "1850-1784", {{1784, 1850}}, {}, false, ""},
                             {"shortEnd", "1784-50", {{1784, 1850}}, {}, false, ""},
                             {"shortEndSameCentury", "1720-50", {{1720, 1750}}, {}, false, ""},
                             {"ab", "ab 1660", {{1660, thisYear}}, {}, false, ""},
                             {"seit", "seit 1784", {{1784, thisYear}}, {}, false, ""},
                             {"openDash", "1600-", {{1600, thisYear}}, {}, false, ""},
                             {"bis", "bis 1850", {{0, 1850, true}}, {}, false, ""},
                             {"singleYear", "1650", {{1650, 1650}}, {}, false, ""},
                             {"volumeNumberIsNoYear", "1. Bd. 1650", {{1650, 1650}}, {}, false, ""},
                             {"twoLinesMeeting", "1784-1850\r\n1851-1900", {{1784, 1900}}, {}, false, ""},
                             {"slashApart", "1700-1750 / 1800-1850", {{1700, 1750}, {1800, 1850}}, {}, false, ""},
                             {"overlapping", "1700-1800; 1750-1820", {{1700, 1820}}, {}, false, ""},
                             {"yearsAndRanges", "1700, 1750-1800", {{1700, 1700}, {1750, 1800}}, {}, false, ""},
                             {"gapInBrackets",
                              "1652-1945 (L\xFC"
                              "cken 1700-1720)",
                              {{1652, 1699}, {1721, 1945}},
                              {{1700, 1720}},
                              false,
                              ""},
                             {"gapsAfterTheyEnd",
                              "1652-1945 (L\xFC"
                              "cken 1700-1720) 1950",
                              {{1652, 1699}, {1721, 1945}, {1950, 1950}},
                              {{1700, 1720}},
                              false,
                              ""},
                             {"gapsOnlyNamed",
                              "L\xFC"
                              "cken 1700-1720",
                              {},
                              {{1700, 1720}},
                              false,
                              ""},
                             {"gapsSpelledUe",
                              "1650-1900, Luecken 1700-1710, 1800",
                              {{1650, 1699}, {1711, 1799}, {1801, 1900}},
                              {{1700, 1710}, {1800, 1800}},
                              false,
                              ""},
                             {"gapAtStart", "1700-1800 (fehlen 1700-1720)", {{1721, 1800}}, {{1700, 1720}}, false, ""},
                             {"gapsWithoutYears",
                              "ab 1660 (L\xFC"
                              "cken)",
                              {{1660, thisYear}},
                              {},
                              true,
                              ""},
                             {"gapsWithoutYearsOnNextLine",
                              "1700-1800\r\nL\xFC"
                              "cken",
                              {{1700, 1800}},
                              {},
                              true,
                              ""},
                             {"missing", "fehlt", {}, {}, false, "fehlt"},
                             {"present", " vorh. ", {}, {}, false, "vorh."},
                             {"seeOther", "siehe Tauf", {}, {}, false, "siehe Tauf"},
                             {"volumes", "2 Bde.", {}, {}, false, "2 Bde."},
                             {"dash", "-", {}, {}, false, "-"},
                             {"empty", "", {}, {}, false, ""},
                             {"futureIsNoYear", "3000", {}, {}, false, "3000"},
                             {"fiveDigitsAreNoYear", "17001", {}, {}, false, "17001"},
                             {"shortEndBeyondThisYear", "2020-30", {{2020, thisYear}}, {}, false, ""},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
