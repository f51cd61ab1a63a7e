/*
 * Runs whole searches and direct reads against databases that are empty, malformed, missing,
 * unreadable or changing while they are read, and checks the reported problem, the hit count and
 * the files on disk. A table of cases, each with a function that fills a fresh test folder, feeds
 * one parameterised test, which arranges the folder, searches it and reads the result file back
 * with the reader class. Two further tests drive the reader directly: one shrinks or replaces the
 * file after ten records, the other has a second thread swap a file and a pipe under the name
 * being opened.
 */
#include "register/register_files.h"
#include "register/register_reader.h"
#include "search/search_run.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace ortelan;

namespace {

// One record of thirteen quoted items: place, "Bezirk", state, then the numbers 4 to 13 as filler.
// The state is the item the query below asks for, so it decides whether the record is a hit. Both
// strings go in as they are, without escaping quotes.
std::string line13(const std::string& place, const std::string& state)
{
    std::string text = "\"" + place + "\",\"Bezirk\",\"" + state + "\"";
    for (int i = 4; i <= 13; ++i)
        text += ",\"" + std::to_string(i) + "\"";
    return text + "\r\n";
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated. Quotes, NULs and
// line ends can turn up anywhere among them.
std::string garbage(std::size_t size)
{
    std::mt19937 random(99);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// One row of the table: how to fill the folder, and what the search must then report.
struct BadDatabase {
    const char* name;
    std::function<void(const TestFolder&)> arrange;
    Problem problem;
    long hits;  // -1: whatever the file gives, as long as every hit matches

    // GoogleTest finds this by argument-dependent lookup and shows the case's name in messages
    // instead of the object's bytes.
    friend void PrintTo(const BadDatabase& c, std::ostream* os) { *os << c.name; }
};

void writeDatabase(const TestFolder& folder, const std::string& bytes)
{
    folder.write(databaseFileName, bytes);
}

class BadDatabases : public testing::TestWithParam<BadDatabase> { };

// Whatever the database holds, a search ends, says what is wrong, writes only
// records that match, and leaves the database's bytes as they were.
TEST_P(BadDatabases, areAnsweredClearly)
{
    const BadDatabase& c = GetParam();
    TestFolder folder;
    c.arrange(folder);
    const auto dbPath = databasePath(folder.path());
    // Only a regular file has bytes to compare later. Opening the named pipe for reading here
    // could block, as nothing writes to it.
    const bool isFile = std::filesystem::is_regular_file(dbPath);
    const std::string before = isFile ? folder.read(databaseFileName) : std::string();

    // The query is in lower case and the records hold "Stmk", so a hit also depends on the
    // comparison ignoring case.
    const SearchQuery query{"", "", "stmk", MatchMode::Begins};
    const SearchRun run = runSearch(query, folder.path());

    EXPECT_EQ(run.outcome.problem, c.problem) << "cause " << static_cast<int>(run.outcome.cause);
    if (c.hits >= 0) {
        EXPECT_EQ(run.hitCount, static_cast<std::size_t>(c.hits));
    }
    if (isFile) {
        EXPECT_EQ(folder.read(databaseFileName), before) << "the database was changed";
    }

    if (run.outcome.ok()) {
        // The result is read back from disk, so the count the search reports is checked against
        // the records it really wrote.
        RegisterReader result;
        ASSERT_TRUE(result.open(resultPath(folder.path()), FileRole::Result).ok());
        std::size_t written = 0;
        while (!result.atEnd()) {
            EXPECT_TRUE(matches(query, result.readRecord()));
            ++written;
        }
        EXPECT_EQ(written, run.hitCount);
    } else {
        // A search that fails must leave no result file at all, not even an empty one.
        EXPECT_FALSE(folder.exists(resultFileName));
    }
}

std::vector<BadDatabase> badDatabases()
{
    std::vector<BadDatabase> cases{
        {"empty", [](const TestFolder& f) { writeDatabase(f, ""); }, Problem::DatabaseEmpty, 0},
        {"onlyLineEnds", [](const TestFolder& f) { writeDatabase(f, "\r\n\n\r\r\n  \t\r\n"); }, Problem::DatabaseEmpty,
         0},
        {"utf8ByteOrderMark",
         [](const TestFolder& f) { writeDatabase(f, "\xEF\xBB\xBF" + line13("Graz", "Stmk") + line13("Linz", "OÖ")); },
         Problem::None, 1},
        {"quoteNeverCloses",
         [](const TestFolder& f) {
             // The fourth item of the second record opens a quote that runs to the end of the
             // file. The record still counts, as its third item is complete before that, hence two
             // hits.
             writeDatabase(f, line13("Graz", "Stmk") + "\"Leoben\",\"x\",\"Stmk\",\"open, to the end\r\n");
         },
         Problem::None, 2},
        {"nulBytes",
         [](const TestFolder& f) { writeDatabase(f, line13(std::string("Gr\0az", 5), "Stmk") + std::string(3, '\0')); },
         Problem::None, 1},
        {"twelveItemsOnALine",
         [](const TestFolder& f) {
             std::string shortLine = line13("Graz", "Stmk");
             // Cuts at the last comma and quote, those before "13", and puts the line end back,
             // which leaves items 1 to 12. A reader that merely counted to thirteen would take
             // "Leoben" as the missing item and lose the second hit.
             shortLine.erase(shortLine.rfind(",\""), std::string::npos).append("\r\n");
             writeDatabase(f, shortLine + line13("Leoben", "Stmk") + line13("Linz", "O\xD6"));
         },
         Problem::None, 2},
        {"twelveItemsEndingInAComma",
         [](const TestFolder& f) {
             std::string shortLine = line13("Graz", "Stmk");
             // The + 1 keeps the comma, so the line ends in "12", with nothing after the comma.
             shortLine.erase(shortLine.rfind(",\"") + 1, std::string::npos).append("\r\n");
             writeDatabase(f, shortLine + line13("Leoben", "Stmk") + line13("Linz", "O\xD6"));
         },
         Problem::None, 2},
        {"fourteenItemsOnALine",
         [](const TestFolder& f) {
             std::string longLine = line13("Graz", "Stmk");
             // The last two characters are the line end, so the extra item goes in before them.
             longLine.insert(longLine.size() - 2, ",\"14\"");
             writeDatabase(f, longLine + line13("Leoben", "Stmk") + line13("Linz", "O\xD6"));
         },
         Problem::None, 2},
        {"binaryGarbage", [](const TestFolder& f) { writeDatabase(f, garbage(200000)); }, Problem::None, -1},
        {"garbageAmongRecords",
         [](const TestFolder& f) {
             // The garbage may hold an open quote that swallows what follows, so no exact count of
             // hits is asked for.
             writeDatabase(f, line13("Graz", "Stmk") + garbage(5000) + "\r\n" + line13("Leoben", "Stmk"));
         },
         Problem::None, -1},
        {"oneLongLine",
         [](const TestFolder& f) {
             // A fourth item of 10 MiB, no fifth, and no line end after it: the record must still
             // be found.
             writeDatabase(f, "\"Graz\",\"Bezirk\",\"Stmk\",\"" + std::string(10 << 20, 'x') + "\"");
         },
         Problem::None, 1},
        {"missing", [](const TestFolder&) {}, Problem::DatabaseMissing, 0},
        {"aFolder", [](const TestFolder& f) { std::filesystem::create_directory(databasePath(f.path())); },
         Problem::DatabaseUnreadable, 0},
        {"utf16", [](const TestFolder& f) { writeDatabase(f, std::string("\xFF\xFE\"\0G\0\"\0", 8)); },
         Problem::DatabaseUnreadable, 0},
    };
#ifndef _WIN32
    // ASSERT_EQ returns from the function it stands in, which must therefore return void. Here it
    // leaves only the lambda, and the test goes on.
    cases.push_back({"aNamedPipe",
                     [](const TestFolder& f) { ASSERT_EQ(mkfifo(databasePath(f.path()).c_str(), 0600), 0); },
                     Problem::DatabaseUnreadable, 0});
#endif
    return cases;
}

// The last argument turns a case's name into the test's name. GoogleTest wants these names unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Files, BadDatabases, testing::ValuesIn(badDatabases()),
                         [](const testing::TestParamInfo<BadDatabase>& info) { return info.param.name; });

// Records are 69 bytes long for one-digit numbers, 70 for two digits and 71 for three, which fixes
// where a cut by size falls.
std::string manyRecords(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line13("Ort " + std::to_string(i), "Stmk");
    return text;
}

// The database changes under a running search: reading ends without a crash
// or a hang, with whatever was read before.
TEST(DatabaseChangesWhileRead, truncatedOrReplaced)
{
    for (const bool replace : {false, true}) {
        TestFolder folder;
        folder.write("db.txt", manyRecords(1000));
        RegisterReader reader(100);
        ASSERT_TRUE(reader.open(folder.path() / "db.txt").ok());
        RecordView view;
        // Take some records first, so that the change meets a reader already part of the way
        // through.
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(reader.nextRecord(view));
        if (replace) {
            folder.write("new.txt", manyRecords(3));
            // With an error_code the rename reports a refusal instead of throwing, as a refusal is
            // the expected result on Windows.
            std::error_code refused;
            std::filesystem::rename(folder.path() / "new.txt", folder.path() / "db.txt", refused);
#ifdef _WIN32
            // Windows keeps a file that is open from being replaced; the
            // reader goes on with the one it has.
            EXPECT_TRUE(refused);
#else
            // Here the rename only moves the name. A file that is already open keeps its contents,
            // so up to all 990 remaining records may still come.
            ASSERT_FALSE(refused) << refused.message();
#endif
        } else {
            // Ten records take 690 bytes and the next eleven 770, together 1460, so a cut at 1500
            // falls inside the 22nd record.
            std::filesystem::resize_file(folder.path() / "db.txt", 1500);
        }
        std::size_t more = 0;
        // The bound ends the loop should the reader go on giving records for ever. Of the 1000
        // records ten are taken, so more than 990 would mean that some came twice.
        while (reader.nextRecord(view) && more <= 1000)
            ++more;
        EXPECT_LE(more, 990u);
        reader.close();
    }
}

#ifndef _WIN32
// A pipe swapped in for the database at any moment, also between a look at
// the name and the open: opening never waits on it, and every open either
// finds the real file or says that it cannot read what it found. (Should an
// open wait, the swapping side lets it go by opening the pipe for writing, so
// the test ends and sees an empty read.)
TEST(DatabaseSwappedForAPipe, neverWaits)
{
    TestFolder folder;
    const auto name = folder.path() / "db.txt";
    const auto file = folder.path() / "file";
    const auto pipe = folder.path() / "pipe";
    folder.write("file", line13("Graz", "Stmk"));
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    std::atomic<bool> done{false};
    std::thread swapper([&] {
        // Each round takes the name through absent, file, absent and pipe, and ends with both back
        // under their own names, ready for the next round.
        while (!done) {
            std::filesystem::rename(file, name);
            std::filesystem::rename(name, file);
            std::filesystem::rename(pipe, name);
            // Without O_NONBLOCK this open would itself wait for a reader; with it, it fails at
            // once when there is none. If a reader is waiting, the open lets it go, and the close
            // gives it the end of the file.
            const int writer = ::open(name.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            std::filesystem::rename(name, pipe);
        }
    });
    // Up to the join only EXPECT is used. An ASSERT that returned early would destroy a thread
    // that is still joinable, and that ends the whole program.
    for (int i = 0; i < 300; ++i) {
        RegisterReader reader;
        const Outcome opened = reader.open(name);
        if (!opened.ok()) {
            // Missing is a fair answer, because the name is absent for a moment between two
            // renames; unreadable is the answer for the pipe.
            EXPECT_TRUE(opened.problem == Problem::DatabaseMissing || opened.problem == Problem::DatabaseUnreadable);
            continue;
        }
        std::vector<ParishRecord> records;
        while (!reader.atEnd())
            records.push_back(reader.readRecord());
        EXPECT_EQ(records.size(), 1u) << "an open took the pipe";
        EXPECT_TRUE(reader.close().ok());
    }
    // The flag must be set before the join, or the swapper would never stop. The join must come
    // before the folder and the paths go, since the thread uses them by reference.
    done = true;
    swapper.join();
}
#endif

}  // namespace
