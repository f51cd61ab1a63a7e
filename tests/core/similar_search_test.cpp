/*
 * Tests the tolerant search on three levels. The rule table calls the matcher alone with one query
 * and one place and checks the number of changes it counts. The run tests write a register, search
 * it and compare the result file, which shows ranking, the limit, the state filter, cancelling and
 * failure. The last group searches a copy of the demonstration database for queries with no exact
 * hit. Queries and registers are Windows-1252; resultPlaces turns the places into UTF-8, so that
 * the expected lists can be written as plain text.
 */
#include "search/similar_search.h"

#include "register/codepage.h"
#include "register/register_files.h"
#include "register/register_reader.h"
#include "search/search_run.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

using namespace ortelan;

namespace {

constexpr auto begins = MatchMode::Begins;
constexpr auto contains = MatchMode::Contains;
// Not found is a value of its own: 0 changes already means that the place holds the query in an
// equal spelling.
constexpr int no = SimilarMatcher::unmatched;

// One query held against one place and its state, both in Windows-1252 like the query. The
// expected value is the number of typing slips; differences of case, umlaut, ph and f, ay and ei
// or Sankt and St. cost nothing.
struct RuleCase {
    const char* name;
    SearchQuery query;  // Windows-1252
    std::string place;
    std::string state;
    int changes;

    friend void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }
};

class SimilarRules : public testing::TestWithParam<RuleCase> { };

TEST_P(SimilarRules, countTheChangesOfASimilarPlace)
{
    const RuleCase& c = GetParam();
    SimilarMatcher matcher(c.query);
    EXPECT_EQ(matcher.changes(c.place, c.state), c.changes);
}

// The slip limit depends on the query's length. "linx" has four letters and gets none, so Linz is
// not found; "wlidn" has five and gets one, but needs a swap and a missing letter; "eisnestdat"
// has ten and reaches Eisenstadt with two swaps. An umlaut and its two-letter form count as one:
// "schaerdnig" against Schärding costs only the swapped n and i. Sankt equals St. only as a whole
// word, so "sanktadl" does not find Stadl.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimilarRules,
    testing::ValuesIn(std::vector<RuleCase>{
        // Case, in every field.
        {"placeInAnyCase", {"MARIENKIRCHEN", "", "", contains}, "St. Marienkirchen", "O\xD6", 0},
        {"additionInAnyCase", {"ischl", "bad", "", begins}, "Bad Ischl", "O\xD6", 0},
        {"stateInAnyCase", {"linz", "", "o\xF6", begins}, "Linz", "O\xD6", 0},
        // Equal spellings, both ways.
        {"ssForSharpS", {"grossraming", "", "", begins}, "Gro\xDFraming", "O\xD6", 0},
        {"sharpSForSs",
         {"Gro\xDF"
          "arl",
          "", "", begins},
         "Grossarl",
         "Salzb",
         0},
        {"aeForAUmlaut", {"schaerding", "", "", begins}, "Sch\xE4rding", "O\xD6", 0},
        {"aForAUmlaut", {"scharding", "", "", begins}, "Sch\xE4rding", "O\xD6", 0},
        {"aUmlautForAe", {"G\xE4nserndorf", "", "", begins}, "Gaenserndorf", "N\xD6", 0},
        {"oeForOUmlaut", {"oetz", "", "", contains}, "\xD6tz", "Tirol", 0},
        {"oForOUmlaut", {"polten", "", "", contains}, "St. P\xF6lten", "N\xD6", 0},
        {"ueForUUmlaut", {"gmuend", "", "", begins}, "Gm\xFCnd", "N\xD6", 0},
        {"uForUUmlaut", {"gmund", "", "", begins}, "Gm\xFCnd", "N\xD6", 0},
        {"phForF", {"rudolphsheim", "", "", begins}, "Wien-Rudolfsheim", "Wien", 0},
        {"fForPh", {"Philippsdorf", "", "", begins}, "Filippsdorf", "Wien", 0},
        {"eiForAy", {"meirhof", "", "", begins}, "Mayrhof", "O\xD6", 0},
        {"aiForAy", {"maierhof", "", "", begins}, "Mayerhof", "O\xD6", 0},
        {"eyForAi", {"Heydenreich", "", "", begins}, "Haidenreich", "O\xD6", 0},
        {"talForThal", {"brunnental", "", "", begins}, "Brunnenthal", "O\xD6", 0},
        {"thalForTal", {"Rosenthal", "", "", begins}, "Rosental", "Stmk", 0},
        // Sankt, St. and St; separators.
        {"sanktForSt", {"sankt p\xF6lten", "", "", begins}, "St. P\xF6lten", "N\xD6", 0},
        {"stWithoutDot", {"St P\xF6lten", "", "", begins}, "St. P\xF6lten", "N\xD6", 0},
        {"stForSankt", {"St. Johann", "", "", begins}, "Sankt Johann im Pongau", "Salzb", 0},
        {"stInsideAName", {"lebring sankt margarethen", "", "", begins}, "Lebring-St. Margarethen", "Stmk", 0},
        {"stOnlyAsAWord", {"sanktadl", "", "", begins}, "Stadl", "Stmk", no},
        {"hyphenLeftOut", {"wien alsergrund", "", "", begins}, "Wien-Alsergrund", "Wien", 0},
        {"dotWithoutSpace", {"St.P\xF6lten", "", "", begins}, "St. P\xF6lten", "N\xD6", 0},
        {"repeatedSpaces", {"bad   ischl", "", "", begins}, "Bad Ischl", "O\xD6", 0},
        // The addition before the place makes the whole name.
        {"additionJoined", {"ischl", "Bad", "", begins}, "Bad Ischl", "O\xD6", 0},
        {"additionMustStandBeforeThePlace", {"ischl", "Bad", "", contains}, "Fischlham", "O\xD6", no},
        {"additionSanktForSt", {"p\xF6lten", "Sankt", "", begins}, "St. P\xF6lten", "N\xD6", 0},
        // "beginnt" also finds names that contain the text.
        {"beginsFindsInside", {"kirchen", "", "", begins}, "Marienkirchen", "O\xD6", 0},
        {"containsCapitalised", {"Marienkirchen", "", "", contains}, "St. Marienkirchen", "O\xD6", 0},
        // Typing slips: none below five letters, one from five, two from ten.
        {"fourLettersNoSlip", {"linx", "", "", begins}, "Linz", "O\xD6", no},
        {"fiveLettersOneLeftOut", {"wildn", "", "", begins}, "Wildon", "Stmk", 1},
        {"oneChanged", {"wilden", "", "", begins}, "Wildon", "Stmk", 1},
        {"oneInserted", {"wilddon", "", "", begins}, "Wildon", "Stmk", 1},
        {"oneSwapped", {"wlidon", "", "", begins}, "Wildon", "Stmk", 1},
        {"fiveLettersNotTwo", {"wlidn", "", "", begins}, "Wildon", "Stmk", no},
        {"nineLettersNotTwo", {"schadrnig", "", "", begins}, "Sch\xE4rding", "O\xD6", no},
        {"tenLettersTwo", {"eisnestdat", "", "", begins}, "Eisenstadt", "Burgl", 2},
        {"tenLettersNotThree", {"eisnestdta", "", "", begins}, "Eisenstadt", "Burgl", no},
        {"equalSpellingsAreOneLetter", {"schaerdnig", "", "", begins}, "Sch\xE4rding", "O\xD6", 1},
        // The state field: a code, a state's name, with or without umlauts.
        {"stateCode", {"linz", "", "O\xD6", begins}, "Linz", "O\xD6", 0},
        {"stateNameWithoutUmlaut", {"linz", "", "oberoesterreich", begins}, "Linz", "O\xD6", 0},
        {"stateNameWithUmlaut", {"villach", "", "K\xE4rnten", begins}, "Villach", "Krnt", 0},
        {"stateNameWithoutAnyUmlaut", {"villach", "", "Karnten", begins}, "Villach", "Krnt", 0},
        {"stateCodeWithDot", {"rust", "", "Burgl", begins}, "Rust", "Burgl.", 0},
        {"stateNameForCodeWithoutDot", {"rust", "", "Burgenland", begins}, "Rust", "Burgl", 0},
        {"longStateName", {"linz", "", "Niederoesterreich", begins}, "Linz", "Nieder\xF6sterreich", 0},
        {"otherState", {"linz", "", "N\xD6", begins}, "Linz", "O\xD6", no},
        {"otherStateByName", {"linz", "", "Niederoesterreich", begins}, "Linz", "O\xD6", no},
        {"unknownStateAsTyped", {"linz", "", "x", begins}, "Linz", "O\xD6", no},
        {"onlyAState", {"", "", "steiermark", begins}, "Graz", "Stmk", 0},
        // What never matches.
        {"emptyPlace", {"linz", "", "", begins}, "", "O\xD6", no},
        {"foreignCharacter", {"linz", "", "", begins, true}, "Linz", "O\xD6", no},
    }),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// Reads the result back through the register reader and returns the places in file order. A file
// that cannot be opened gives a marker entry instead of an empty list, so a missing result cannot
// pass for one without hits.
std::vector<std::string> resultPlaces(const TestFolder& folder)
{
    RegisterReader reader;
    std::vector<std::string> places;
    if (!reader.open(resultPath(folder.path()), FileRole::Result).ok())
        return {"(no result file)"};
    while (!reader.atEnd())
        places.push_back(toUtf8(reader.readRecord().place));
    reader.close();
    return places;
}

class SimilarSearchRun : public testing::Test {
protected:
    TestFolder folder;
};

TEST_F(SimilarSearchRun, writesWholeRecordsFewestChangesFirstThenAlphabetically)
{
    // Placed against the expected order: Lavamünd comes first here but last in the result, since
    // it lacks the g and costs one change. Linz is the only record not found, which leaves 6 of 7.
    const std::vector<ParishRecord> database{
        recordOf({"Lavam\xFCnd", "Wolfsberg", "Krnt", "1700-1900", "", "", "Bemerkung"}),
        recordOf({"Gmunden", "Gmunden", "O\xD6", "1600-1900"}),
        recordOf({"Linz", "Linz(Stadt)", "O\xD6"}),
        recordOf({"gm\xFCnd", "Gm\xFCnd", "N\xD6", "klein"}),
        recordOf({"Gm\xFCnd in K\xE4rnten", "Spittal an der Drau", "Krnt"}),
        recordOf(
            {"Gm\xFCnd", "Gm\xFCnd", "N\xD6", "1650-1900", "1650-1900", "1650-1900", "", "", "", "", "", "", "1 Bd."}),
        recordOf(
            {"Gm\xFCnd", "Gm\xFCnd", "N\xD6", "1650-1900", "1650-1900", "1650-1900", "", "", "", "", "", "", "1 Bd."}),
    };
    folder.write(databaseFileName, registerText(database));
    const SearchRun run = runSimilarSearch({"gmuend", "", "", begins}, folder.path());
    ASSERT_TRUE(run.outcome.ok());
    EXPECT_EQ(run.hitCount, 6u);
    // Case aside, "Gmünd" comes first whatever its first letter; equal
    // records both stay; ties of the name go by exact spelling.
    EXPECT_EQ(folder.read(resultFileName),
              registerText({database[5], database[6], database[3], database[4], database[1], database[0]}));
}

// Places whose name, district and state are equal rank equally: the list
// shows them in the order the database holds them.
TEST_F(SimilarSearchRun, listsEqualPlacesInDatabaseOrder)
{
    std::vector<ParishRecord> database;
    for (const char* remark : {"erste", "zweite", "dritte", "vierte"}) {
        // The remark is the only difference and is no part of the ranking, so it shows whether
        // equal places kept their order. Linz after each one puts the hits at the even indices 0,
        // 2, 4 and 6.
        database.push_back(recordOf({"Gm\xFCnd", "Gm\xFCnd", "N\xD6", "", "", "", remark}));
        database.push_back(recordOf({"Linz", "Linz(Stadt)", "O\xD6"}));
    }
    folder.write(databaseFileName, registerText(database));
    const SearchRun run = runSimilarSearch({"gmuend", "", "", begins}, folder.path());
    ASSERT_TRUE(run.outcome.ok());
    EXPECT_EQ(folder.read(resultFileName), registerText({database[0], database[2], database[4], database[6]}));
}

TEST_F(SimilarSearchRun, keepsOnlyThePlacesOfTheStateAskedFor)
{
    // Begins with the name of the state asked for but goes on, so it must not count as that state.
    // The umlaut spelling of the same text is in the list below.
    const std::string longState = "Oberoesterreich und Salzburg";
    std::vector<ParishRecord> database;
    // Six states give two places each and the long one a thirteenth; code, lower-case code and
    // written-out name are kept, which makes six hits.
    for (const char* state :
         {"O\xD6", "N\xD6", "o\xF6", "Tirol", "Oberoesterreich", "Ober\xF6sterreich und Salzburg"}) {
        database.push_back(recordOf({std::string("Linz ") + state, "Bezirk", state}));
        database.push_back(recordOf({std::string("Linz ") + state + " 2", "Bezirk", state}));
    }
    database.push_back(recordOf({"Linz lang", "Bezirk", longState}));
    folder.write(databaseFileName, registerText(database));

    const SearchRun run = runSimilarSearch({"linz", "", "oberoesterreich", begins}, folder.path());
    ASSERT_TRUE(run.outcome.ok());
    // Case aside, "Linz OÖ" and "Linz oö" are the same name, so both stand before the longer "Linz
    // OÖ 2"; exact spelling only settles the tie between them.
    EXPECT_EQ(resultPlaces(folder), (std::vector<std::string>{"Linz Oberoesterreich", "Linz Oberoesterreich 2",
                                                              "Linz OÖ", "Linz oö", "Linz OÖ 2", "Linz oö 2"}));
}

TEST_F(SimilarSearchRun, keepsTheBestTwoHundred)
{
    std::vector<ParishRecord> database;
    // Counts down from 1249 to 1000, so the best-ranked places come last in the database and a
    // search that simply kept the first 200 hits would fail.
    for (int i = 249; i >= 0; --i) {
        const std::string number = std::to_string(1000 + i);
        database.push_back(recordOf({"Ortschaft " + number, "Bezirk", "Tirol"}));
    }
    // One change more than every other: ranked last, so it is left out.
    database.insert(database.begin() + 7, recordOf({"Orstchaft 1000", "Bezirk", "Tirol"}));
    folder.write(databaseFileName, registerText(database));

    // The inserted Orstchaft has two letters swapped, and nine letters allow one slip, so it is a
    // hit. By name alone it would come before every Ortschaft; its one change puts it after all
    // 250, beyond the limit.
    const SearchRun run = runSimilarSearch({"ortschaft", "", "tirol", begins}, folder.path());
    ASSERT_TRUE(run.outcome.ok());
    // 251 places match, but the count is of the places kept.
    ASSERT_EQ(run.hitCount, similarLimit);
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i)
        expected.push_back("Ortschaft " + std::to_string(1000 + i));
    EXPECT_EQ(resultPlaces(folder), expected);
}

TEST_F(SimilarSearchRun, findingNothingLeavesAnEmptyResult)
{
    folder.write(resultFileName, registerText({recordOf({"Alt", "Alt", "Wien"})}));
    folder.write(databaseFileName, registerText({recordOf({"Linz", "Linz(Stadt)", "O\xD6"})}));
    const SearchRun run = runSimilarSearch({"xyzdorf", "", "", begins}, folder.path());
    ASSERT_TRUE(run.outcome.ok());
    EXPECT_EQ(run.hitCount, 0u);
    EXPECT_TRUE(folder.exists(resultFileName));
    // A search without hits still replaces the earlier result, with a file of zero bytes, unlike a
    // failed or cancelled search.
    EXPECT_EQ(folder.read(resultFileName), "");
}

TEST_F(SimilarSearchRun, aMissingDatabaseIsReportedAndLeavesNoResult)
{
    folder.write(resultFileName, registerText({recordOf({"Alt", "Alt", "Wien"})}));
    const SearchRun run = runSimilarSearch({"linz", "", "", begins}, folder.path());
    EXPECT_FALSE(run.outcome.ok());
    EXPECT_EQ(run.hitCount, 0u);
    EXPECT_FALSE(folder.exists(resultFileName));
}

// Cancelled, the tolerant search leaves no result file, not even an earlier
// one; let run, it writes its places.
TEST_F(SimilarSearchRun, cancelsOrFinishesAsTheProgressSays)
{
    std::vector<ParishRecord> database;
    for (int i = 0; i < 20000; ++i)
        database.push_back(recordOf({"Ortschaft " + std::to_string(i), "Bezirk", "Tirol", "1700-1900"}));
    const std::string bytes = registerText(database);
    folder.write(databaseFileName, bytes);

    for (const int answersBeforeCancel : {0, 2, -1}) {
        folder.write(resultFileName, registerText({database[0]}));
        int answers = 0;
        std::uint64_t total = 0;
        // The query lacks the a, one slip in eight letters, so all 20000 places match and the
        // finished run is cut to the limit.
        const SearchRun run =
            runSimilarSearch({"ortschft", "", "", begins}, folder.path(), [&](std::uint64_t, std::uint64_t size) {
                total = size;
                return answersBeforeCancel < 0 || answers++ < answersBeforeCancel;
            });
        const bool cancelled = answersBeforeCancel >= 0;
        ASSERT_TRUE(run.outcome.ok());
        EXPECT_EQ(run.cancelled, cancelled) << answersBeforeCancel;
        EXPECT_EQ(run.hitCount, cancelled ? 0u : similarLimit) << answersBeforeCancel;
        EXPECT_EQ(folder.exists(resultFileName), !cancelled) << answersBeforeCancel;
        // Holds for cancelled runs too, since even with 0 the callback is called once before it
        // stops the search.
        EXPECT_EQ(total, bytes.size());
    }
}

// A query far longer than a place name over places as long as a field may
// be, made of the same words in another order: only the places that hold
// the query with at most two slips are found, ranked by their slips, and a
// place that holds all its words in another order is not.
TEST_F(SimilarSearchRun, aLongQueryOverLongPlacesFindsThePlacesHoldingIt)
{
    const std::vector<std::string> words{"Sankt", "Marienkirchen", "an", "der", "Polsenz", "Bad", "Ischl", "Gmunden"};
    std::string query;
    std::string shuffled;
    // Both texts take all eight words in turn, as 5 and 3 share no factor with 8: the query starts
    // Sankt, Bad, an, Gmunden, the other Sankt, der, Ischl, Marienkirchen.
    for (std::size_t i = 0; query.size() < 200; ++i) {
        query += words[(i * 5) % words.size()] + " ";
        shuffled += words[(i * 3) % words.size()] + " ";
    }
    // Fills a place with the shuffled words to at least 60000 bytes and puts the given text near
    // the middle. The cut falls just after a space, so the text starts a word and, ending in a
    // space itself, breaks none.
    auto longPlace = [&shuffled](const std::string& inside) {
        std::string place;
        while (place.size() < 60'000)
            place += shuffled;
        const std::size_t wordStart = place.find(' ', 30'000) + 1;
        return place.substr(0, wordStart) + inside + place.substr(wordStart);
    };
    std::string twoSlips = query;
    const std::size_t kirchen = twoSlips.find("kirchen");
    // The first slip swaps k and i, giving Marienikrchen.
    std::swap(twoSlips[kirchen], twoSlips[kirchen + 1]);
    // The second slip drops the s of the last Polsenz, which becomes Polenz.
    twoSlips.erase(twoSlips.rfind("Polsenz") + 3, 1);
    std::string threeSlips = twoSlips;
    // A third slip, Gxunden for Gmunden, is one more than even a query of this length may have.
    threeSlips[threeSlips.find("Gmunden") + 1] = 'x';
    // The worst place comes first and the exact one last, so the expected order, exact then two
    // slips, can only come from the ranking.
    const std::vector<ParishRecord> database{
        recordOf({longPlace(threeSlips), "Drei", "O\xD6"}),
        recordOf({longPlace(twoSlips), "Zwei", "O\xD6"}),
        recordOf({longPlace(""), "Keiner", "O\xD6"}),
        recordOf({longPlace(query), "Genau", "O\xD6"}),
    };
    folder.write(databaseFileName, registerText(database));

    const SearchRun run = runSimilarSearch({query, "", "", contains}, folder.path());
    ASSERT_TRUE(run.outcome.ok());
    EXPECT_EQ(run.hitCount, 2u);
    EXPECT_EQ(folder.read(resultFileName), registerText({database[3], database[1]}));
}

// The examples a family historian tried on the demonstration database, each
// of which the designed search answers with "Keine Daten gefunden".
struct DemoCase {
    const char* name;
    const char* place;  // UTF-8, as typed
    const char* addition;
    const char* state;
    MatchMode mode;
    std::vector<std::string> found;  // UTF-8, in rank order

    friend void PrintTo(const DemoCase& c, std::ostream* os) { *os << c.name; }
};

class DemonstrationDatabase : public testing::TestWithParam<DemoCase> {
protected:
    void SetUp() override
    {
        // Opened in binary so that line ends stay as stored. A file that cannot be opened yields
        // no bytes, and the size check then stops the test in SetUp before any search runs.
        std::ifstream in(ORTELAN_DEMO_DATABASE, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_GT(bytes.size(), 100'000u);
        // The searches run on a copy, so their result files land in the test folder.
        folder.write(databaseFileName, bytes);
    }

    TestFolder folder;
};

TEST_P(DemonstrationDatabase, findsSimilarSpellingsWhereNothingMatchesExactly)
{
    const DemoCase& c = GetParam();
    const SearchQuery query = queryFromUtf8(c.place, c.addition, c.state, c.mode);
    const SearchRun exact = runSearch(query, folder.path());
    ASSERT_TRUE(exact.outcome.ok());
    // Guards the examples: one that the exact search could answer would show nothing about the
    // tolerant one.
    ASSERT_EQ(exact.hitCount, 0u);

    const SearchRun run = runSimilarSearch(query, folder.path());
    ASSERT_TRUE(run.outcome.ok());
    EXPECT_EQ(run.hitCount, c.found.size());
    EXPECT_EQ(resultPlaces(folder), c.found);
}

// The list for "gmuend" shows both ranks. Gmünd to St. Sigmund hold the name without a change, u
// standing for the umlaut; the alphabet then starts again at Grundlsee, where each place costs one
// change, here r for m. "Oetz" is too short for any slip, so its nine places all hold ötz, otz or
// oetz.
INSTANTIATE_TEST_SUITE_P(
    Examples, DemonstrationDatabase,
    testing::ValuesIn(std::vector<DemoCase>{
        {"marienkirchenContains",
         "Marienkirchen",
         "",
         "",
         contains,
         {"St. Marienkirchen am Hausruck", "St. Marienkirchen an der Polsenz", "St. Marienkirchen bei Schärding"}},
        {"ischlWithBad", "ischl", "Bad", "", begins, {"Bad Ischl"}},
        {"ischlWithBadContains", "ischl", "Bad", "", contains, {"Bad Ischl"}},
        {"sanktPoelten", "sankt pölten", "", "", begins, {"St. Pölten"}},
        {"schaerding", "schaerding", "", "", begins, {"Schärding", "St. Marienkirchen bei Schärding"}},
        {"oetzContains",
         "Oetz",
         "",
         "",
         contains,
         {"Annaberg-Lungötz", "Götzendorf an der Leitha", "Götzens", "Götzis", "Mötz", "Oetz", "Potzneusiedl",
          "Stotzing", "Velm-Götzendorf"}},
        {"gmuend",
         "gmuend",
         "",
         "",
         begins,
         {"Gmünd", "Gmünd in Kärnten", "Gmunden", "Sigmundsherberg", "St. Sigmund im Sellrain", "Grundlsee", "Lavamünd",
          "Munderfing", "St. Radegund", "St. Radegund bei Graz", "Wien-Alsergrund"}},
        {"sanktMarienkirchenInUpperAustria",
         "Sankt Marienkirchen",
         "",
         "OÖ",
         begins,
         {"St. Marienkirchen am Hausruck", "St. Marienkirchen an der Polsenz", "St. Marienkirchen bei Schärding"}},
        {"xyzdorf", "xyzdorf", "", "", begins, {}},
    }),
    [](const testing::TestParamInfo<DemoCase>& info) { return std::string(info.param.name); });

}  // namespace
