/*
 * Runs the search over a generated register of 20000 records, with a callback that notes each byte
 * count it is given and answers whether to go on. A plain search comes first in every case, so a
 * result file is already there when the watched search starts. The flag, hit count, result file
 * and reported counts are then checked against the case.
 */
#include "register/register_files.h"
#include "search/search_run.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

using namespace ortelan;

namespace {

// A database of many records, enough for several blocks of the reader.
std::string bigDatabase(std::size_t records)
{
    std::vector<ParishRecord> all;
    // Odd numbers get the state the query asks for, so 20000 records give 10000 hits.
    for (std::size_t i = 0; i < records; ++i)
        all.push_back(recordOf({"Ort " + std::to_string(i), "Bezirk", i % 2 ? "O\xD6" : "Stmk", "1700-1900"}));
    return registerText(all);
}

const SearchQuery upperAustria{"", "", "o\xF6", MatchMode::Begins};

struct CancelCase {
    const char* name;
    // Negative means the callback never stops the search; 0 stops it at the first call.
    int answersBeforeCancel;  // how often the progress lets the search go on
    bool cancelled;

    friend void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }
};

class SearchProgress : public testing::TestWithParam<CancelCase> { };

// A cancelled search leaves no result file, not even the one of an earlier
// search; one the progress lets run finds what a search without it finds.
TEST_P(SearchProgress, cancelsOrFinishes)
{
    const CancelCase& c = GetParam();
    TestFolder folder;
    const std::string database = bigDatabase(20000);
    folder.write(databaseFileName, database);
    ASSERT_EQ(runSearch(upperAustria, folder.path()).hitCount, 10000u);
    ASSERT_TRUE(folder.exists(resultFileName));

    std::vector<std::uint64_t> read;
    std::uint64_t total = 0;
    int answers = 0;
    const SearchRun run = runSearch(upperAustria, folder.path(), [&](std::uint64_t bytes, std::uint64_t size) {
        read.push_back(bytes);
        total = size;
        // With 2 the answers run true, true, false: the counter is 0, 1, then 2 when compared.
        return c.answersBeforeCancel < 0 || answers++ < c.answersBeforeCancel;
    });

    // Cancelling is not a failure: the outcome stays ok and the flag reports it.
    ASSERT_TRUE(run.outcome.ok());
    EXPECT_EQ(run.cancelled, c.cancelled);
    EXPECT_EQ(folder.exists(resultFileName), !c.cancelled);
    EXPECT_EQ(run.hitCount, c.cancelled ? 0u : 10000u);
    EXPECT_EQ(total, database.size());
    ASSERT_FALSE(read.empty());
    for (std::size_t i = 1; i < read.size(); ++i)
        EXPECT_GE(read[i], read[i - 1]);
    EXPECT_LE(read.back(), database.size());
    if (!c.cancelled) {
        EXPECT_GT(read.size(), 3u);
        EXPECT_GT(read.back(), database.size() / 2);
    } else {
        // The refusing call is itself recorded, and no call may follow it: 2 answers to go on make
        // 3 entries.
        EXPECT_EQ(read.size(), std::size_t(c.answersBeforeCancel) + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, SearchProgress,
                         testing::ValuesIn(std::vector<CancelCase>{
                             {"cancelledBeforeTheFirstBlock", 0, true},
                             {"cancelledAfterTwoBlocks", 2, true},
                             {"neverCancelled", -1, false},
                         }),
                         [](const testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

}  // namespace
