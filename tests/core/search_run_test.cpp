/*
 * Checks the searches end to end on real files: each test writes a register into a test folder,
 * runs a search and compares the returned outcome and the result file with an expectation built
 * from known records. Normal searches come first, then empty and foreign databases, then failures,
 * and last the objects that may already occupy the result name. An earlier result is often put in
 * place beforehand, because a failing search must not leave a stale one. Two tests run the
 * tolerant search through the same loop as the designed one.
 */
#include "register/codepage.h"
#include "register/register_files.h"
#include "search/search_run.h"
#include "search/similar_search.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace ortelan;

namespace {

// Small enough to count by hand: four records carry the state Ö, and the two Linz records are
// identical, so a search that dropped duplicates would be caught by the hit count and the bytes.
const std::vector<ParishRecord> database{
    recordOf({"Marienkirchen", "Braunau", "O\xD6", "1650-1900"}),
    recordOf({"St. Marienkirchen", "Sch\xE4rding", "O\xD6"}),
    recordOf({"St. P\xF6lten", "St. P\xF6lten(Stadt)", "N\xD6"}),
    recordOf({"Linz", "Linz(Stadt)", "O\xD6"}),
    recordOf({"Linz", "Linz(Stadt)", "O\xD6"}),
    recordOf({"Graz", "Graz(Stadt)", "Stmk"}),
};

// Filters the records in their database order and writes them with the same function that made the
// database, so a result file must hold the matching records unchanged, byte for byte.
std::string expectedResult(const std::function<bool(const ParishRecord&)>& keep)
{
    std::vector<ParishRecord> kept;
    for (const auto& record : database) {
        if (keep(record))
            kept.push_back(record);
    }
    return registerText(kept);
}

class SearchRunTest : public testing::Test {
protected:
    void SetUp() override { folder.write(databaseFileName, registerText(database)); }

    TestFolder folder;
};

TEST_F(SearchRunTest, writesEveryMatchOnceInDatabaseOrder)
{
    struct Case {
        SearchQuery query;
        std::size_t hits;
        std::function<bool(const ParishRecord&)> keep;
    };
    // The third case needs both fields: "arien" is in two places, but only one of them has "St."
    // before it, so one hit remains. The last case checks that no match is still an ok outcome.
    const std::vector<Case> cases{
        {{"", "", "o\xF6", MatchMode::Begins}, 4, [](const ParishRecord& r) { return r.state == "O\xD6"; }},
        {{"linz", "", "", MatchMode::Begins}, 2, [](const ParishRecord& r) { return r.place == "Linz"; }},
        {{"arien", "St.", "", MatchMode::Contains},
         1,
         [](const ParishRecord& r) { return r.place == "St. Marienkirchen"; }},
        {{"xyz", "", "", MatchMode::Begins}, 0, [](const ParishRecord&) { return false; }},
    };
    for (const auto& c : cases) {
        const SearchRun run = runSearch(c.query, folder.path());
        ASSERT_TRUE(run.outcome.ok()) << "cause " << static_cast<int>(run.outcome.cause);
        EXPECT_EQ(run.hitCount, c.hits) << c.query.placeText;
        EXPECT_EQ(folder.read(resultFileName), expectedResult(c.keep)) << c.query.placeText;
    }
    EXPECT_EQ(folder.read(databaseFileName), registerText(database));
}

// A database without a record says so instead of finding nothing, for the
// designed and the tolerant search alike, and an earlier result is gone.
TEST_F(SearchRunTest, anEmptyDatabaseIsReportedAsEmpty)
{
    for (const std::string bytes : {"", "\r\n", " \t\r\n\n\r\n"}) {
        folder.write(databaseFileName, bytes);
        // Both searches have the same signature, so one loop runs them. A call through a function
        // pointer gets no default arguments, so the last two have to be passed as {}.
        for (const auto search : {runSearch, runSimilarSearch}) {
            // Written anew for each search, since the one before has removed it.
            folder.write(resultFileName, registerText({recordOf({"Alt", "Alt", "Wien"})}));
            const SearchRun run = search({"wien", "", "", MatchMode::Begins}, folder.path(), {}, {});
            EXPECT_EQ(run.outcome.problem, Problem::DatabaseEmpty) << testing::PrintToString(bytes);
            EXPECT_EQ(run.outcome.file, databasePath(folder.path()));
            EXPECT_EQ(run.hitCount, 0u);
            EXPECT_FALSE(folder.exists(resultFileName));
        }
    }
    folder.write(databaseFileName, "\r\n" + registerText({recordOf({"Wien", "Wien", "Wien"})}));
    EXPECT_EQ(runSearch({"wien", "", "", MatchMode::Begins}, folder.path()).hitCount, 1u);
}

// A user's own database under another name, in another folder: read from
// there, the result written in the working folder, the folder's own
// database not looked at.
TEST_F(SearchRunTest, readsADatabaseOfAnyNameAnywhere)
{
    TestFolder elsewhere;
    // The literal is split after the umlaut because the d that follows is a hexadecimal digit and
    // would be read as part of the escape.
    elsewhere.write("Meine Pfarren.txt", registerText({recordOf({"Wienerwald",
                                                                 "M\xF6"
                                                                 "dling",
                                                                 "N\xD6"})}));
    // A decoy: if the search read this one instead, "wienerwald" would find nothing and the count
    // of 1 would fail.
    folder.write(databaseFileName, registerText({recordOf({"Wien", "Wien", "Wien"})}));
    const SearchFiles files{folder.path(), elsewhere.path() / "Meine Pfarren.txt"};
    for (const auto search : {runSearch, runSimilarSearch}) {
        const SearchRun run = search({"wienerwald", "", "", MatchMode::Begins}, files, {}, {});
        ASSERT_TRUE(run.outcome.ok());
        EXPECT_EQ(run.hitCount, 1u);
        EXPECT_EQ(folder.read(resultFileName), registerText({recordOf({"Wienerwald",
                                                                       "M\xF6"
                                                                       "dling",
                                                                       "N\xD6"})}));
        EXPECT_EQ(namesIn(elsewhere.path()), std::vector<std::string>{"Meine Pfarren.txt"});
    }
    // The outcome must name the database that was actually read, not the usual path in the working
    // folder.
    elsewhere.write("Meine Pfarren.txt", "");
    const SearchRun empty = runSearch({"wien", "", "", MatchMode::Begins}, files);
    EXPECT_EQ(empty.outcome.problem, Problem::DatabaseEmpty);
    EXPECT_EQ(empty.outcome.file, files.database);
}

TEST_F(SearchRunTest, failuresAreReportedAndLeaveNoResult)
{
    const SearchQuery everything{"", "", "o\xF6", MatchMode::Begins};
    struct Case {
        const char* name;
        std::function<void()> arrange;
        Problem problem;
        Cause cause;
        bool fullDisk;  // files cannot grow while the search runs
    };
    const auto dbPath = databasePath(folder.path());
    const auto resPath = resultPath(folder.path());
    std::vector<Case> cases{
        {"databaseMissing", [&] { std::filesystem::remove(dbPath); }, Problem::DatabaseMissing, Cause::NoSuchFile,
         false},
        {"databaseIsAFolder",
         [&] {
             std::filesystem::remove(dbPath);
             std::filesystem::create_directory(dbPath);
         },
         Problem::DatabaseUnreadable, Cause::IsFolder, false},
        {"resultIsAFolder",
         [&] {
             // The earlier result is a regular file and must go first, or no folder could be made
             // under its name. The inner folder keeps the result folder from being empty, so it
             // cannot be replaced like an empty one.
             std::filesystem::remove(resPath);
             std::filesystem::create_directories(resPath / "inside");
         },
         Problem::ResultNotWritable, Cause::IsFolder, false},
    };
#ifndef _WIN32
    cases.push_back({"diskFull", [] {}, Problem::ResultNotWritable, Cause::Other, true});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all, because the case before may have left a folder where a file belongs, and
        // remove fails on a folder with something in it.
        std::filesystem::remove_all(dbPath);
        std::filesystem::remove_all(resPath);
        folder.write(databaseFileName, registerText(database));
        ASSERT_EQ(runSearch(everything, folder.path()).hitCount, 4u);  // an earlier result is there

        c.arrange();
        SearchRun run;
        {
            // Lives only for the search: at the end of this block the limit object is destroyed,
            // before the next case writes its files.
            std::unique_ptr<FileSizeLimit> limit;
#ifndef _WIN32
            if (c.fullDisk)
                limit = std::make_unique<FileSizeLimit>(100);
#endif
            run = runSearch(everything, folder.path());
        }
        EXPECT_EQ(run.outcome.problem, c.problem);
        EXPECT_EQ(run.outcome.cause, c.cause);
        EXPECT_EQ(run.hitCount, 0u);
        // Not exists(): in the case of the folder something still stands under the name.
        EXPECT_FALSE(std::filesystem::is_regular_file(resPath)) << "no stale or partial result may remain";
        for (const std::string& name : namesIn(folder.path()))
            EXPECT_TRUE(name == databaseFileName || name == resultFileName) << name << " was left";
    }
}

// What may stand under the result file's name when a search starts: links to
// the database or to files elsewhere, a pipe, a folder. The search writes its
// own new file and puts it in place of the name; the database and every file
// a link points at stay byte for byte as they were, and nothing is made in
// another folder.
struct ResultName {
    const char* name;
    std::function<void(const std::filesystem::path& result, const std::filesystem::path& other)> arrange;
    bool searchWorks;  // else the name cannot be replaced and the search says so

    friend void PrintTo(const ResultName& c, std::ostream* os) { *os << c.name; }
};

class ResultNameTaken : public testing::TestWithParam<ResultName> {
protected:
    void SetUp() override
    {
        folder.write(databaseFileName, registerText(database));
        other.write("notes.txt", "Notizen, die bleiben sollen\r\n");
    }

    TestFolder folder;
    TestFolder other;
};

TEST_P(ResultNameTaken, neverTouchesWhatTheNamePointsAt)
{
    const ResultName& c = GetParam();
    const auto result = resultPath(folder.path());
    c.arrange(result, other.path());
    // Read after the arrangement and before the search, so that a change made by the search alone
    // shows. The result name itself is not read here: reading the pipe would wait for a writer.
    const std::string databaseBefore = folder.read(databaseFileName);
    const std::vector<std::string> otherBefore = namesIn(other.path());

    const SearchRun run = runSearch({"", "", "o\xF6", MatchMode::Begins}, folder.path());

    EXPECT_EQ(folder.read(databaseFileName), databaseBefore);
    EXPECT_EQ(namesIn(other.path()), otherBefore);
    EXPECT_EQ(other.read("notes.txt"), "Notizen, die bleiben sollen\r\n");
    EXPECT_EQ(namesIn(folder.path()),
              (std::vector<std::string>{std::string(resultFileName), std::string(databaseFileName)}));
    if (c.searchWorks) {
        EXPECT_TRUE(run.outcome.ok()) << "cause " << static_cast<int>(run.outcome.cause);
        EXPECT_EQ(run.hitCount, 4u);
        // symlink_status does not follow links; status would call a surviving link to a regular
        // file regular as well.
        EXPECT_EQ(std::filesystem::symlink_status(result).type(), std::filesystem::file_type::regular);
        EXPECT_EQ(folder.read(resultFileName),
                  expectedResult([](const ParishRecord& r) { return r.state == "O\xD6"; }));
    } else {
        EXPECT_EQ(run.outcome.problem, Problem::ResultNotWritable);
        EXPECT_EQ(run.outcome.cause, Cause::IsFolder);
        EXPECT_EQ(run.outcome.file, result);
        EXPECT_TRUE(std::filesystem::is_directory(result / "inside"));
    }
}

std::vector<ResultName> resultNames()
{
    using Path = const std::filesystem::path&;
    // A hard link is the database under a second name: truncating it would empty the register
    // being searched.
    std::vector<ResultName> cases{
        {"hardLinkToTheDatabase",
         [](Path result, Path) { std::filesystem::create_hard_link(result.parent_path() / databaseFileName, result); },
         true},
        {"aFolder", [](Path result, Path) { std::filesystem::create_directories(result / "inside"); }, false},
    };
#ifndef _WIN32
    // The relative target is resolved from the link's own folder, so the link leads to the
    // database beside it.
    cases.push_back({"symlinkToTheDatabase",
                     [](Path result, Path) { std::filesystem::create_symlink(databaseFileName, result); }, true});
    cases.push_back({"symlinkToAnotherFile",
                     [](Path result, Path other) { std::filesystem::create_symlink(other / "notes.txt", result); },
                     true});
    // Opening the link for writing would create missing.txt in the other folder; the comparison of
    // that folder's names would show it.
    cases.push_back({"danglingSymlinkIntoAnotherFolder",
                     [](Path result, Path other) { std::filesystem::create_symlink(other / "missing.txt", result); },
                     true});
    // Opening a pipe for writing waits until someone reads it, so a search that wrote through the
    // name would hang here. The ASSERT leaves only the lambda, not the test.
    cases.push_back({"aNamedPipe", [](Path result, Path) { ASSERT_EQ(mkfifo(result.c_str(), 0600), 0); }, true});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Names, ResultNameTaken, testing::ValuesIn(resultNames()),
                         [](const testing::TestParamInfo<ResultName>& info) { return info.param.name; });

}  // namespace
