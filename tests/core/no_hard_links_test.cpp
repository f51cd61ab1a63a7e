// The file code on a file system without hard links (FAT, exFAT), whose
// folder tests/core/without_hard_links mounts and names on the command line:
// the demonstration database is copied there all the same, never over a
// file already there, and a way that fails there says why.

#include "register/atomic_file.h"
#include "register/data_folder.h"
#include "register/register_files.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace ortelan;
namespace fs = std::filesystem;

namespace {

using Step = AtomicFile::Step;

// The mounted folder without hard links, from the command line.
fs::path stick;

const std::string demoBytes = "\"Demo\",\"Bezirk\",\"O\xD6\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
const std::string usersBytes =
    "\"Echt\",\"Bezirk\",\"N\xD6\",\"1700\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.flush()) << file;
}

// A folder of its own on the stick for one test, removed afterwards.
class OnTheStick : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = stick / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder_);
        ASSERT_TRUE(fs::create_directories(folder_));
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
};

// The premise: this file system refuses a second name for a file.
TEST_F(OnTheStick, hasNoHardLinks)
{
    writeFile(folder_ / "a.txt", demoBytes);
    std::error_code error;
    fs::create_hard_link(folder_ / "a.txt", folder_ / "b.txt", error);
    EXPECT_TRUE(error);
}

// The first start's copy into a data folder there.
TEST_F(OnTheStick, theFirstStartCopiesTheDemonstrationDatabase)
{
    TestFolder installed;
    installed.write("velbrin-gesamt.txt", demoBytes);
    FolderPlaces places;
    places.workingDirectory = folder_;
    places.userData = folder_ / "ortelan";
    places.demoDatabase = installed.path() / "velbrin-gesamt.txt";

    const DataFolder chosen = chooseDataFolder(places);

    EXPECT_EQ(chosen.problem, FolderProblem::None)
        << "cause " << static_cast<int>(chosen.cause) << ", code " << chosen.code;
    EXPECT_EQ(readFile(folder_ / "ortelan" / "velbrin-gesamt.txt"), demoBytes);
    EXPECT_EQ(namesIn(folder_ / "ortelan"), std::vector<std::string>{"velbrin-gesamt.txt"});
}

TEST_F(OnTheStick, aDatabaseThereIsKept)
{
    writeFile(folder_ / "velbrin-gesamt.txt", usersBytes);
    AtomicFile file;
    ASSERT_TRUE(file.create(folder_ / "velbrin-gesamt.txt", Problem::FileNotWritable).ok());
    file.write(demoBytes);
    const Outcome outcome = file.commit(AtomicFile::Commit::KeepExisting, AtomicFile::Sync::OnDisk);
    EXPECT_EQ(outcome.cause, Cause::Exists);
    EXPECT_EQ(readFile(folder_ / "velbrin-gesamt.txt"), usersBytes);
    EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"velbrin-gesamt.txt"});
}

struct StepCase {
    const char* name;
    Step step;
    bool works;
};

std::ostream& operator<<(std::ostream& os, const StepCase& c)
{
    return os << c.name;
}

class StepOnTheStick : public OnTheStick, public testing::WithParamInterface<StepCase> { };

// Each way alone: the ones the file system lacks fail with its own reason,
// never as a full disk, and leave nothing.
TEST_P(StepOnTheStick, worksOrSaysWhy)
{
    const StepCase& c = GetParam();
    TestFolder installed;
    installed.write("demo.txt", demoBytes);
    const Step steps[] = {c.step};
    const Outcome outcome = copyIfAbsent(installed.path() / "demo.txt", folder_ / "velbrin-gesamt.txt", steps);

    EXPECT_EQ(outcome.ok(), c.works) << "cause " << static_cast<int>(outcome.cause) << ", code " << outcome.code;
    if (c.works) {
        EXPECT_EQ(readFile(folder_ / "velbrin-gesamt.txt"), demoBytes);
        EXPECT_EQ(namesIn(folder_), std::vector<std::string>{"velbrin-gesamt.txt"});
    } else {
        EXPECT_EQ(outcome.problem, Problem::FileNotWritable);
        EXPECT_NE(outcome.cause, Cause::NoSpace);
        EXPECT_NE(outcome.cause, Cause::None);
        EXPECT_TRUE(namesIn(folder_).empty());
    }
}

const StepCase stepCases[] = {
    {"hardLink", Step::HardLink, false},
    {"placeholder", Step::Placeholder, true},
};

INSTANTIATE_TEST_SUITE_P(Steps, StepOnTheStick, testing::ValuesIn(stepCases),
                         [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER_WITHOUT_HARD_LINKS\n", argv[0]);
        return 2;
    }
    stick = argv[1];
    return RUN_ALL_TESTS();
}
