#include "register/codepage.h"
#include "register/register_files.h"
#include "search/search_messages.h"
#include "search/search_run.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ortelan;

namespace {

const std::vector<ParishRecord> database{
    recordOf({"Marienkirchen", "Braunau", "O\xD6", "1650-1900"}),
    recordOf({"St. Marienkirchen", "Sch\xE4rding", "O\xD6"}),
    recordOf({"St. P\xF6lten", "St. P\xF6lten(Stadt)", "N\xD6"}),
    recordOf({"Linz", "Linz(Stadt)", "O\xD6"}),
    recordOf({"Linz", "Linz(Stadt)", "O\xD6"}),
    recordOf({"Graz", "Graz(Stadt)", "Stmk"}),
};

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
    const std::vector<Case> cases{
        {{"", "", "o\xF6", MatchMode::Begins}, 4, [](const ParishRecord& r) { return r.state == "O\xD6"; }},
        {{"linz", "", "", MatchMode::Begins}, 2, [](const ParishRecord& r) { return r.place == "Linz"; }},
        {{"arien", "St.", "", MatchMode::Contains}, 1,
         [](const ParishRecord& r) { return r.place == "St. Marienkirchen"; }},
        {{"xyz", "", "", MatchMode::Begins}, 0, [](const ParishRecord&) { return false; }},
    };
    for (const auto& c : cases) {
        const SearchRun run = runSearch(c.query, folder.path());
        ASSERT_TRUE(run.outcome.ok()) << run.outcome.reason;
        EXPECT_EQ(run.hitCount, c.hits) << c.query.placeText;
        EXPECT_EQ(folder.read(resultFileName), expectedResult(c.keep)) << c.query.placeText;
    }
    EXPECT_EQ(folder.read(databaseFileName), registerText(database));
}

TEST_F(SearchRunTest, anEmptyDatabaseGivesNoHitsAndAnEmptyResult)
{
    folder.write(databaseFileName, "\r\n");
    const SearchRun run = runSearch({"", "", "Wien", MatchMode::Begins}, folder.path());
    EXPECT_TRUE(run.outcome.ok());
    EXPECT_EQ(run.hitCount, 0u);
    EXPECT_TRUE(folder.exists(resultFileName));
    EXPECT_EQ(folder.read(resultFileName), "");
}

TEST_F(SearchRunTest, failuresAreReportedAndLeaveNoResult)
{
    const SearchQuery everything{"", "", "o\xF6", MatchMode::Begins};
    struct Case {
        const char* name;
        std::function<void()> arrange;
        Problem problem;
    };
    const auto dbPath = databasePath(folder.path());
    const auto resPath = resultPath(folder.path());
    const std::vector<Case> cases{
        {"databaseMissing", [&] { std::filesystem::remove(dbPath); }, Problem::DatabaseMissing},
        {"databaseIsAFolder", [&] { std::filesystem::remove(dbPath); std::filesystem::create_directory(dbPath); },
         Problem::DatabaseUnreadable},
        {"resultIsAFolder",
         [&] {
             std::filesystem::remove(resPath);
             std::filesystem::create_directories(resPath / "inside");
         },
         Problem::ResultNotWritable},
        {"diskFull",
         [&] {
             std::filesystem::remove(resPath);
             if (std::filesystem::exists("/dev/full"))
                 std::filesystem::create_symlink("/dev/full", resPath);
         },
         Problem::ResultNotWritable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dbPath);
        std::filesystem::remove_all(resPath);
        folder.write(databaseFileName, registerText(database));
        ASSERT_EQ(runSearch(everything, folder.path()).hitCount, 4u);  // an earlier result is there

        c.arrange();
        if (std::string(c.name) == "diskFull" && !std::filesystem::is_symlink(resPath))
            continue;  // no /dev/full on this system
        const SearchRun run = runSearch(everything, folder.path());
        EXPECT_EQ(run.outcome.problem, c.problem);
        EXPECT_EQ(run.hitCount, 0u);
        EXPECT_FALSE(std::filesystem::is_regular_file(resPath)) << "no stale or partial result may remain";
    }
}

TEST(SearchMessages, readAsTheUserSeesThem)
{
    EXPECT_EQ(noInputMessage().title, "Keine Suchangaben!");
    EXPECT_EQ(toUtf8(noInputMessage().text),
              "Sie haben keine Suchangaben eingegeben!\r"
              "Bitte geben Sie wenigstens 1 Buchstaben ein. Bitte Gross- und Kleinschreibung beachten.");
    EXPECT_EQ(noMatchMessage().title, "Keine Daten gefunden");
    EXPECT_EQ(toUtf8(noMatchMessage().text),
              "Der eingegebene Ort wurde in den Datenbank nicht gefunden! Vielleicht liegt ein Eingabefehler vor?\r"
              "Verkürzen Sie die Sucheingabe oder verändern Sie diese, z.B. ss zu ß, f zu ph, ei zu ey oder auch "
              "ae zu ä, ..tal zu ..thal, etc\r"
              "und auch umgekehrt. Oder wählen Sie die Option >enthält< und suchen Sie nach einem >sicheren< Teil "
              "des Namens.");
}

}  // namespace
