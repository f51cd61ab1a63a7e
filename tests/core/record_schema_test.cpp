// The tables of the fields and of the federal states, as the parts that read
// them use them: the copied record and the CSV file give the same fields
// under the same captions, and each state is spelled out and found alike
// whichever of its spellings a record or a query holds.

#include "register/parish_record.h"

#include "present/record_details.h"
#include "present/record_export.h"
#include "register/codepage.h"
#include "register/federal_states.h"
#include "search/map_data.h"
#include "search/place_locator.h"
#include "search/similar_search.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace ortelan;

namespace ortelan {
// Stands in the namespace of FederalState because GoogleTest looks there for it; a failing
// parameter is then shown by its name.
void PrintTo(const FederalState& state, std::ostream* os)
{
    *os << state.shownName;
}
}  // namespace ortelan

namespace {

// Gives the pieces between the separators, empty ones included, so a text that ends with the
// separator yields a last empty piece. The separator must not be empty, or the loop would not
// advance. The pieces are copies, as callers pass temporary strings.
std::vector<std::string> split(std::string_view text, std::string_view separator)
{
    std::vector<std::string> parts;
    for (std::size_t at = 0;;) {
        const std::size_t next = text.find(separator, at);
        // At the last piece next is npos and the length far too large; substr cuts it at the end
        // of the text.
        parts.emplace_back(text.substr(at, next - at));
        if (next == std::string_view::npos)
            return parts;
        at = next + separator.size();
    }
}

TEST(FieldTable, copiedRecordAndCsvGiveTheSameFieldsUnderTheSameCaptions)
{
    // Every field a text of its own, which prepareRecord leaves as it is.
    ParishRecord record;
    // The values differ from each other, contain nothing the CSV would quote or split, and put no
    // known code into the state, which keeps the remark free of notes.
    for (std::size_t field = 0; field < ParishRecord::fieldCount; ++field)
        record.field(field) = "Wert " + std::to_string(field);

    std::vector<std::string> lines = split(recordText(record), "\n");
    ASSERT_EQ(lines.back(), "");
    lines.pop_back();
    const std::string csv = listCsv({record});
    ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF"));
    // The three bytes of the byte order mark are dropped, and the text goes back to Windows-1252,
    // since the captions are compared with those of recordText.
    const std::vector<std::string> rows = split(fromUtf8(csv.substr(3)).value(), "\r\n");
    // The caption row, the row of values and the empty piece after the last line end.
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::string> captions = split(rows[0], ";");
    const std::vector<std::string> values = split(rows[1], ";");

    ASSERT_EQ(lines.size(), ParishRecord::fieldCount);
    ASSERT_EQ(captions.size(), ParishRecord::fieldCount);
    ASSERT_EQ(values.size(), ParishRecord::fieldCount);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], captions[i] + ": " + values[i]) << "line " << i;
    // Each field once, and each caption once.
    for (std::size_t field = 0; field < ParishRecord::fieldCount; ++field)
        EXPECT_EQ(std::count(values.begin(), values.end(), record.field(field)), 1) << "field " << field;
    EXPECT_EQ(std::set<std::string>(captions.begin(), captions.end()).size(), captions.size());
    // In the window's order: the place first, the remark at the bottom.
    EXPECT_EQ(values.front(), record.place);
    EXPECT_EQ(values.back(), record.remark);
}

TEST(FederalStateTable, listsEachStateOnce)
{
    // A set drops duplicates, so a set as large as the table shows that no two states share that
    // value.
    std::set<std::string_view> codes, completions, keys, names;
    std::set<char> statisticsCodes;
    for (const FederalState& state : federalStates) {
        codes.insert(state.code);
        completions.insert(state.completion);
        keys.insert(state.key);
        names.insert(state.shownName);
        statisticsCodes.insert(state.statisticsCode);
    }
    for (const auto* set : {&codes, &completions, &keys, &names})
        EXPECT_EQ(set->size(), federalStates.size());
    EXPECT_EQ(statisticsCodes.size(), federalStates.size());
}

class FederalStates : public testing::TestWithParam<FederalState> { };

TEST_P(FederalStates, isSpelledOutAsCodedAndAsCompleted)
{
    const FederalState& state = GetParam();
    for (const std::string_view held : {state.code, state.completion}) {
        ParishRecord record = recordOf({"Rust", "Eisenstadt-Umgebung", std::string(held)});
        prepareRecord(record);
        EXPECT_EQ(record.state, state.shownName) << held;
        EXPECT_EQ(shownStateName(held), state.shownName) << held;
    }
}

// The state typed as it stands and in lower case must match its own code and completion without a
// change, and must not match the code of another state at all. A shared spelling would make one
// query find two states.
TEST_P(FederalStates, isFoundByTheTolerantSearchUnderEachSpelling)
{
    const FederalState& state = GetParam();
    for (const std::string_view spelling : state.spellings()) {
        for (const std::string& typed : {std::string(spelling), lowered(spelling)}) {
            const SimilarMatcher matcher({"rust", "", typed, MatchMode::Begins});
            EXPECT_EQ(matcher.changes("Rust", state.code), 0) << typed;
            EXPECT_EQ(matcher.changes("Rust", state.completion), 0) << typed;
            for (const FederalState& other : federalStates) {
                if (other.code != state.code) {
                    EXPECT_EQ(matcher.changes("Rust", other.code), SimilarMatcher::unmatched)
                        << typed << " " << other.code;
                }
            }
        }
    }
}

TEST_P(FederalStates, isFoundOnTheMapUnderEachSpelling)
{
    // Static, so the map file is read once for all the states and spellings.
    static const MapDataLoad load = readMapData(ORTELAN_MAP_FILE);
    ASSERT_TRUE(load.outcome.ok());
    const PlaceLocator locator(load.map);
    const FederalState& state = GetParam();
    for (const std::string_view spelling : state.spellings()) {
        const MapPlace at = locator.locate("", "", spelling);
        // Has to stop the test on a mismatch, because at.state is used as an index right after it.
        ASSERT_EQ(at.level, MapLevel::State) << spelling;
        EXPECT_EQ(load.map.states[at.state].name, state.name) << spelling;
        EXPECT_EQ(load.map.states[at.state].code, std::string(1, state.statisticsCode)) << spelling;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FederalStates, testing::ValuesIn(federalStates),
                         [](const testing::TestParamInfo<FederalState>& info) {
                             // GoogleTest accepts just letters, digits and underscores in a test
                             // name and wants each one once; the shown names, written with oe for
                             // an umlaut, meet both.
                             return std::string(info.param.shownName);
                         });

}  // namespace
