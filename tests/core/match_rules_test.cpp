/*
 * Settles how typed search text is judged against a record: which kind a query is, whether a
 * record matches it, and whether there is enough input to search. The match table sets one query
 * against one place and state, with the same district throughout. Queries are written directly in
 * Windows-1252 or converted from UTF-8 by queryFromUtf8.
 */
#include "search/search_query.h"
#include "search/search_run.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace ortelan;

namespace {

struct KindCase {
    std::string addition;
    std::string state;
    std::string_view kind;
};

TEST(QueryKinds, followFromAdditionAndState)
{
    const std::vector<KindCase> cases{
        {"", "", "nur ort"},           {"", "O\xD6", "ort+land"},
        {"St.", "", "ort+zusatz"},     {"St.", "O\xD6", "ort+zusatz+land"},
        {" ", " ", "ort+zusatz+land"},  // spaces are not empty
    };
    for (const auto& c : cases) {
        // The place text stays "x", so the kind can change only with the addition and the state.
        SearchQuery query{"x", c.addition, c.state, MatchMode::Begins};
        EXPECT_EQ(kindName(queryKind(query)), c.kind) << c.addition << "|" << c.state;
    }
}

struct MatchCase {
    const char* name;
    SearchQuery query;
    std::string place;
    std::string state;
    bool expected;

    friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
};

constexpr auto begins = MatchMode::Begins;
constexpr auto contains = MatchMode::Contains;

// Begins compares from the start and ignores case, umlauts included. Contains lowers only the
// typed text: "Marien" becomes "marien" and misses "Marienkirchen", while "arien" is found. The
// state must be equal apart from case, so "Burgl" misses "Burgl.". The addition keeps its case:
// "B" is found in "Bad Ischl", "b" is not.
class MatchRules : public testing::TestWithParam<MatchCase> { };

TEST_P(MatchRules, decideByPlaceAndState)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(matches(c.query, recordOf({c.place, "Bezirk", c.state})), c.expected);
}

// An addition does not shift the start, so "Pölten" with "St." fails on "St. Pölten" under Begins.
// With all fields filled under Contains, "St." in the place is not enough; the row matches once
// "st." is there too. An empty text is not found in an empty place. "\xD6" stands in a literal of
// its own because the escape would take a following B or b as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchRules,
    testing::ValuesIn(std::vector<MatchCase>{
        {"beginsIgnoresCase", {"marienki", "", "", begins}, "Marienkirchen", "O\xD6", true},
        {"beginsNeedsTheStart", {"kirchen", "", "", begins}, "Marienkirchen", "O\xD6", false},
        {"beginsLongerThanPlace", {"Marienkirchenx", "", "", begins}, "Marienkirchen", "O\xD6", false},
        {"beginsUpperUmlaut",
         {"\xD6"
          "BLARN",
          "", "", begins},
         "\xD6"
         "blarn",
         "Stmk",
         true},
        {"containsLowersTypedText", {"KIRCHEN", "", "", contains}, "Marienkirchen", "O\xD6", true},
        {"containsMissesCapitalFirstLetter", {"Marien", "", "", contains}, "Marienkirchen", "O\xD6", false},
        {"containsFromTheMiddle", {"arien", "", "", contains}, "Marienkirchen", "O\xD6", true},
        {"containsNothingInEmptyPlace", {"", "", "O\xD6", contains}, "", "O\xD6", false},
        {"stateOnlyBegins", {"", "", "o\xF6", begins}, "Linz", "O\xD6", true},
        {"stateOnlyContains", {"", "", "O\xD6", contains}, "Linz", "O\xD6", true},
        {"stateIgnoresCase", {"", "", "stmk", begins}, "Graz", "Stmk", true},
        {"stateOtherwiseExact", {"", "", "Burgl", begins}, "Rust", "Burgl.", false},
        {"stateMustMatch", {"marienki", "", "N\xD6", begins}, "Marienkirchen", "O\xD6", false},
        {"additionNotAtStartBegins", {"P\xF6lten", "St.", "", begins}, "St. P\xF6lten", "N\xD6", false},
        {"additionNotLoweredContains", {"P\xF6lten", "St.", "", contains}, "St. P\xF6lten", "N\xD6", false},
        {"additionWithStart", {"St", "St.", "", begins}, "St. P\xF6lten", "N\xD6", true},
        {"additionWithMiddle", {"\xF6lten", "St.", "", contains}, "St. P\xF6lten", "N\xD6", true},
        {"additionIsCaseSensitive", {"", "b", "", begins}, "Bad Ischl", "O\xD6", false},
        {"additionPartFound", {"", "B", "", begins}, "Bad Ischl", "O\xD6", true},
        {"allFourBegins", {"st. m", "St.", "o\xF6", begins}, "St. Marienkirchen", "O\xD6", true},
        {"allFourContainsNeedsLoweredAddition",
         {"arien", "St.", "O\xD6", contains},
         "St. Marienkirchen",
         "O\xD6",
         false},
        {"allFourContainsBothForms", {"arien", "St.", "O\xD6", contains}, "St. Marienkirchen st.", "O\xD6", true},
        {"foreignCharacterMatchesNothing", queryFromUtf8("", "", "\u2603", begins), "Linz", "\u2603", false},
        {"foreignPlaceMatchesNothing", queryFromUtf8("\u2603", "", "", contains), "Linz", "O\xD6", false},
        {"utf8QueryIsConverted", queryFromUtf8("\u00D6blarn", "", "stmk", begins),
         "\xD6"
         "blarn",
         "Stmk", true},
    }),
    [](const testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

TEST(SearchInput, needsPlaceOrState)
{
    EXPECT_FALSE(hasSearchInput({"", "", "", begins}));
    // An addition only narrows a search and is not enough by itself.
    EXPECT_FALSE(hasSearchInput({"", "St.", "", begins}));
    EXPECT_TRUE(hasSearchInput({"", "", "Wien", begins}));
    EXPECT_TRUE(hasSearchInput({"a", "", "", contains}));
    // A character outside Windows-1252 still counts as input, although such a query matches
    // nothing.
    EXPECT_TRUE(hasSearchInput(queryFromUtf8("\u2603", "", "", begins)));
}

}  // namespace
