// Which folder the program works in, and what becomes of the databases in
// the places it looks at: the folder on the command line, the working
// directory, the user's data folder with the demonstration database copied
// into it on the first start, made only where no database is, never over
// one, and never left half-made.

#include "register/data_folder.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace ortelan;
namespace fs = std::filesystem;

namespace {

using Step = AtomicFile::Step;

// What lies at the source path before the call; Folder puts a directory where the file should be.
enum class Source { Small, Large, Missing, Folder };
enum class Target { Absent, UsersFile, DanglingLink, NoFolder };
// Nothing means that no database is there afterwards, whether the data folder is empty or does not
// exist.
enum class After { Copy, UsersFile, DanglingLink, Nothing };

struct CopyCase {
    const char* name;
    Source source;
    Target target;
    // The ways the call may use to give the finished copy its name. An empty list leaves it none,
    // and the copy must fail.
    std::vector<Step> steps;
    Problem problem;  // Problem::None for a copy made or a database kept
    After after;
};

// Gives GoogleTest a readable form of the parameter for its messages.
std::ostream& operator<<(std::ostream& os, const CopyCase& c)
{
    return os << c.name;
}

const std::string usersBytes =
    "\"Echt\",\"Bezirk\",\"N\xD6\",\"1700\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";

// More than one buffer of the copy, and not a whole number of them.
std::string largeBytes()
{
    std::string bytes;
    // Stops at the first whole record that brings the size to 200000 bytes or more.
    for (int i = 0; bytes.size() < 200000; ++i)
        bytes += "\"Ort " + std::to_string(i)
                 + "\",\"Bezirk\",\"O\xD6\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
    // The last byte would end the file early for a Windows stream in text mode, so it is lost
    // unless the copy is binary.
    return bytes + "\x1A";
}

class CopyIfAbsent : public testing::TestWithParam<CopyCase> { };

TEST_P(CopyIfAbsent, copiesOnlyWhereNothingIs)
{
    const CopyCase& c = GetParam();
    TestFolder folder;
    fs::create_directory(folder.path() / "installed");
    const fs::path source = folder.path() / "installed" / "demo.txt";
    // 20 bytes of usersBytes are its first three items. With "Demo" after them the source differs
    // from the user's database, and a copy over it would be noticed.
    const std::string sourceBytes = c.source == Source::Large ? largeBytes() : usersBytes.substr(0, 20) + "Demo\r\n";
    if (c.source == Source::Small || c.source == Source::Large)
        folder.write("installed/demo.txt", sourceBytes);
    else if (c.source == Source::Folder)
        fs::create_directory(source);

    const fs::path data = folder.path() / "data";
    if (c.target != Target::NoFolder)
        fs::create_directory(data);
    const fs::path target = data / "velbrin-gesamt.txt";
    // The dangling link takes the name while fs::exists() denies it, so it catches a copy that
    // only asks whether a file is there.
    if (c.target == Target::UsersFile)
        folder.write("data/velbrin-gesamt.txt", usersBytes);
    else if (c.target == Target::DanglingLink)
        fs::create_symlink(folder.path() / "missing.txt", target);

    const Outcome outcome = copyIfAbsent(source, target, c.steps);

    EXPECT_EQ(outcome.problem, c.problem) << "cause " << static_cast<int>(outcome.cause) << ", code " << outcome.code;
    // A cause and a problem go together: a failure must give one, and a success, also one that
    // kept a database, must give none.
    EXPECT_EQ(outcome.cause != Cause::None, !outcome.ok());
    std::vector<std::string> expectedNames;
    switch (c.after) {
    case After::Copy:
        EXPECT_EQ(folder.read("data/velbrin-gesamt.txt"), sourceBytes);
        expectedNames = {"velbrin-gesamt.txt"};
        break;
    case After::UsersFile:
        EXPECT_EQ(folder.read("data/velbrin-gesamt.txt"), usersBytes);
        expectedNames = {"velbrin-gesamt.txt"};
        break;
    case After::DanglingLink:
        // Both halves matter: the link was not replaced by a file, and no file was made at the
        // place it points to.
        EXPECT_TRUE(fs::is_symlink(target));
        EXPECT_FALSE(fs::exists(folder.path() / "missing.txt"));
        expectedNames = {"velbrin-gesamt.txt"};
        break;
    case After::Nothing:
        break;
    }
    // No partial copy is left beside it.
    if (c.target != Target::NoFolder) {
        // The whole listing is compared, so a temporary file under any name makes the test fail.
        EXPECT_EQ(namesIn(data), expectedNames);
    }
    // The call must not make a data folder that was missing.
    EXPECT_EQ(fs::exists(data), c.target != Target::NoFolder);
}

// This list and the two below must stay above copyCases: variables at namespace scope in one
// source file are initialised in the order they are defined, and the table copies them.
const std::vector<Step> all(std::begin(AtomicFile::allSteps), std::end(AtomicFile::allSteps));
// Where the file system has no hard links (FAT, exFAT) the copy takes the
// later ways; each of them alone makes the copy.
const std::vector<Step> withoutHardLinks{Step::ExclusiveRename, Step::Placeholder};
const std::vector<Step> placeholderOnly{Step::Placeholder};

// The rows without hard links use the large source, so the later ways are tested with a copy of
// several buffers. In noWayToNameTheCopyFails the source and the folder are both fine; only the
// empty list of steps makes it fail.
const CopyCase copyCases[] = {
    {"copiedWhereNothingIs", Source::Small, Target::Absent, all, Problem::None, After::Copy},
    {"largeFileCopiedWhole", Source::Large, Target::Absent, all, Problem::None, After::Copy},
    {"copiedWithoutHardLinks", Source::Large, Target::Absent, withoutHardLinks, Problem::None, After::Copy},
    {"copiedByPlaceholderAlone", Source::Large, Target::Absent, placeholderOnly, Problem::None, After::Copy},
    {"usersFileKept", Source::Small, Target::UsersFile, all, Problem::None, After::UsersFile},
#ifndef _WIN32
    // Links need a privilege on Windows.
    {"danglingLinkKept", Source::Small, Target::DanglingLink, all, Problem::None, After::DanglingLink},
#endif
    {"missingSourceFails", Source::Missing, Target::Absent, all, Problem::DatabaseMissing, After::Nothing},
    {"folderAsSourceFails", Source::Folder, Target::Absent, all, Problem::DatabaseUnreadable, After::Nothing},
    {"missingFolderFails", Source::Small, Target::NoFolder, all, Problem::FileNotWritable, After::Nothing},
    {"noWayToNameTheCopyFails", Source::Small, Target::Absent, {}, Problem::FileNotWritable, After::Nothing},
    {"usersFileKeptEvenWithoutSource", Source::Missing, Target::UsersFile, all, Problem::None, After::UsersFile},
};

INSTANTIATE_TEST_SUITE_P(Files, CopyIfAbsent, testing::ValuesIn(copyCases),
                         [](const testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

#ifndef _WIN32
// A copy the disk cannot take whole says why, and leaves nothing.
TEST(CopyIfAbsent, aFullDiskIsToldAndLeavesNothing)
{
    TestFolder folder;
    folder.write("demo.txt", largeBytes());
    fs::create_directory(folder.path() / "data");
    // Declared outside the block so that it outlives the limit object, which is gone before the
    // folder is looked at.
    Outcome outcome;
    {
        // The source has at least 200000 bytes, so the copy fails about half-way, with part of it
        // already written.
        FileSizeLimit limit(100000);
        outcome = copyIfAbsent(folder.path() / "demo.txt", folder.path() / "data" / "velbrin-gesamt.txt");
    }
    EXPECT_EQ(outcome.problem, Problem::FileNotWritable);
    // EFBIG is the system's error for a write beyond the file size limit; it must reach the caller
    // unchanged.
    EXPECT_EQ(outcome.code, EFBIG);
    EXPECT_TRUE(namesIn(folder.path() / "data").empty());
}
#endif

TEST(FormerPartialNames, areTheCopysNamesOfEarlierVersions)
{
    const std::string name = "velbrin-gesamt.txt";
    // The accepted form is a dot, the database's name, a dot, digits, a hyphen, digits and
    // ".partial".
    EXPECT_TRUE(isFormerPartialName(".velbrin-gesamt.txt.3735928559-0.partial", name));
    EXPECT_TRUE(isFormerPartialName(".velbrin-gesamt.txt.1-12.partial", name));
    // Each of these breaks the form in one place: no leading dot, a number or the hyphen missing,
    // a letter for a number, something after ".partial", another file's name, or no dot after the
    // name. The match has to be this strict because the leftovers cases below expect such files to
    // be deleted.
    for (const char* other :
         {"velbrin-gesamt.txt", ".velbrin-gesamt.txt.partial", ".velbrin-gesamt.txt.1.partial",
          ".velbrin-gesamt.txt.-1.partial", ".velbrin-gesamt.txt.1-.partial", ".velbrin-gesamt.txt.1-2.partial.txt",
          ".velbrin-gesamt.txt.a-2.partial", ".ergebdat.txt.1-2.partial", ".velbrin-gesamt.txtx1-2.partial"})
        EXPECT_FALSE(isFormerPartialName(other, name)) << other;
}

// The choice, as a table. What a place holds: "" nothing, "user" a database
// of the user's, "link" a link to a database elsewhere, "dangling" a link to
// nothing, "file" a plain file where a folder should be, "folder" an empty
// folder, "leftovers" an empty folder with what a crash during the copy
// left there.
struct ChoiceCase {
    const char* name;
    const char* commandLine;  // "" none, else a name in the test folder
    const char* workingDatabase;
    // Describes the user's data folder itself, not its contents; "" means that it does not exist
    // yet.
    const char* userFolder;
    const char* userDatabase;
    const char* demo;  // "yes", "no", "folder": a folder of that name, which cannot be copied
    FolderSource source;
    FolderProblem problem;
    // Not looked at in the row where a plain file stands in the folder's place.
    const char* userDatabaseAfter;  // "demo" for a copy of the demonstration database
};

std::ostream& operator<<(std::ostream& os, const ChoiceCase& c)
{
    return os << c.name;
}

// The demonstration, user's and linked databases all differ in content, so found() can tell by the
// bytes which one lies at a name.
const std::string demoBytes = "\"Demo\",\"Bezirk\",\"O\xD6\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
const std::string elsewhereBytes = "\"Anderswo\",\"\",\"Tirol\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
// Two forms of leftover: six letters and digits after the name, and the numbered form tested
// above. Both must be cleared away.
const char* const leftoverNames[] = {".velbrin-gesamt.txt.Ab3xYz", ".velbrin-gesamt.txt.123-4.partial"};

void writeFile(const fs::path& file, const std::string& bytes)
{
    // Binary mode keeps the line ends as they are; in text mode Windows would write an extra
    // carriage return.
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    // Small writes may sit in the stream's buffer, so an error can show only after the flush.
    ASSERT_TRUE(out.flush()) << file;
}

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as an empty string, not as an error.
    return {std::istreambuf_iterator<char>(in), {}};
}

// Puts at the path what the word from the table says, and makes the parent folders it needs. It
// serves for the database names and for the user's folder alike; an empty word leaves the path
// alone.
void prepare(const fs::path& path, std::string_view what, const fs::path& elsewhere)
{
    if (what == "user") {
        fs::create_directories(path.parent_path());
        writeFile(path, usersBytes);
    } else if (what == "link") {
        fs::create_directories(path.parent_path());
        // The link's target lies outside both folders, so a search or copy that wrote through the
        // link would change a file that found() checks.
        writeFile(elsewhere / "linked.txt", elsewhereBytes);
        fs::create_symlink(elsewhere / "linked.txt", path);
    } else if (what == "dangling") {
        fs::create_directories(path.parent_path());
        fs::create_symlink(elsewhere / "missing.txt", path);
    } else if (what == "file") {
        fs::create_directories(path.parent_path());
        writeFile(path, "not a folder");
    } else if (what == "folder") {
        fs::create_directories(path);
    } else if (what == "leftovers") {
        // Partial files of ten bytes, as a copy broken off would leave them, and a folder whose
        // name looks like theirs but which must stay.
        fs::create_directories(path);
        for (const char* name : leftoverNames)
            writeFile(path / name, demoBytes.substr(0, 10));
        // A folder of such a name is not one.
        fs::create_directories(path / ".velbrin-gesamt.txt.Ordner");
    }
}

// What a database name holds afterwards, in the words of prepare().
std::string found(const fs::path& path, const fs::path& elsewhere)
{
    std::error_code error;
    // symlink_status() looks at the name itself. status() would follow a dangling link and report
    // that nothing is there.
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found)
        return {};
    if (fs::is_symlink(status)) {
        const fs::path target = fs::read_symlink(path);
        // Compares the target's bytes as well as its path, so a database changed through the link
        // does not pass as "link".
        if (target == elsewhere / "linked.txt" && readFile(target) == elsewhereBytes)
            return "link";
        if (target == elsewhere / "missing.txt" && !fs::exists(target))
            return "dangling";
        // No row expects this answer or "something else", so either of them makes the comparison
        // fail and appears in the message.
        return "changed link";
    }
    const std::string bytes = readFile(path);
    if (bytes == demoBytes)
        return "demo";
    if (bytes == usersBytes)
        return "user";
    return "something else";
}

class DataFolderChoice : public testing::TestWithParam<ChoiceCase> { };

TEST_P(DataFolderChoice, choosesAndCopiesAsItShould)
{
    const ChoiceCase& c = GetParam();
    TestFolder dir;
    const fs::path root = dir.path();
    const fs::path elsewhere = root / "elsewhere";
    const fs::path working = root / "working";
    // Neither this folder nor its parent "data" is made here, so the fresh-folder case needs both
    // to be made by the call.
    const fs::path user = root / "data" / "ortelan";
    fs::create_directories(elsewhere);
    fs::create_directories(working);
    fs::create_directories(root / "named");
    writeFile(root / "afile", "a file");

    FolderPlaces places;
    const std::string commandLine = c.commandLine;
    // From root/working, "../named" leads to root/named. Paths are compared element by element, so
    // the ".." must be resolved in the folder that comes back.
    if (!commandLine.empty())
        places.commandLine = fs::path("..") / commandLine;  // relative to the working directory
    places.workingDirectory = working;
    places.userData = user;
    places.demoDatabase = root / "installed" / "velbrin-gesamt.txt";
    fs::create_directories(root / "installed");
    const std::string demo = c.demo;
    // For "no" the path is still set but nothing lies there, as when no demonstration database is
    // installed.
    if (demo == "yes")
        writeFile(places.demoDatabase, demoBytes);
    else if (demo == "folder")
        fs::create_directories(places.demoDatabase);

    prepare(working / "velbrin-gesamt.txt", c.workingDatabase, elsewhere);
    // The folder goes first, as its word decides whether the path is a folder, a file or nothing
    // before a database is put into it.
    prepare(user, c.userFolder, elsewhere);
    prepare(user / "velbrin-gesamt.txt", c.userDatabase, elsewhere);
    // Taken after the preparation and before the call, so that any file added to or removed from
    // the working directory shows.
    const std::vector<std::string> workingBefore = namesIn(working);

    const DataFolder chosen = chooseDataFolder(places);

    EXPECT_EQ(chosen.source, c.source);
    EXPECT_EQ(chosen.problem, c.problem);
    // A cause is given exactly when there is a problem.
    EXPECT_EQ(chosen.cause != Cause::None, c.problem != FolderProblem::None);
    // The folder is expected also when there is a problem: a missing folder from the command line
    // is reported as itself, and the program does not fall back on the working directory, even
    // with a database there.
    const fs::path expected = c.source == FolderSource::CommandLine        ? root / commandLine
                              : c.source == FolderSource::WorkingDirectory ? working
                                                                           : user;
    EXPECT_EQ(chosen.folder, expected);

    // The working directory and the user's database are as they were, but
    // for the copy; no partial copy is left anywhere.
    EXPECT_EQ(found(working / "velbrin-gesamt.txt", elsewhere), c.workingDatabase);
    // The working directory may be read but gets no copy and no temporary file.
    EXPECT_EQ(namesIn(working), workingBefore);
    const std::string userFolder = c.userFolder;
    if (userFolder != "file") {
        const std::string after = c.userDatabaseAfter;
        EXPECT_EQ(found(user / "velbrin-gesamt.txt", elsewhere), after);
        std::vector<std::string> expectedNames;
        // Of the leftovers only the folder survives. It is listed before the database because a
        // dot sorts before a letter.
        if (userFolder == "leftovers" && c.source == FolderSource::UserData)
            expectedNames.push_back(".velbrin-gesamt.txt.Ordner");
        if (!after.empty())
            expectedNames.push_back("velbrin-gesamt.txt");
        // In the rows where another folder is chosen the user's folder may never be made, and then
        // counts as empty.
        EXPECT_EQ(fs::exists(user) ? namesIn(user) : std::vector<std::string>{}, expectedNames);
    } else {
        // The file in the folder's place must be neither replaced nor written to.
        EXPECT_EQ(readFile(user), "not a folder");
    }
    if (demo == "yes") {
        // The installed database is copied, not moved or changed.
        EXPECT_EQ(readFile(places.demoDatabase), demoBytes);
    }
    // Only the user's data folder is ever made.
    EXPECT_FALSE(fs::exists(root / "missing"));
}

using S = FolderSource;
using P = FolderProblem;

// Without an installed demonstration database the user's folder is still chosen and no problem is
// reported, while a demonstration database that cannot be copied gives CopyFailed. The leftovers
// rows show that clearing up does not depend on a copy being made: it also happens beside a user's
// database and with nothing to copy.
const ChoiceCase choiceCases[] = {
    {"commandLineFolder", "named", "", "", "", "yes", S::CommandLine, P::None, ""},
    {"commandLineWinsOverADatabaseInTheWorkingDirectory", "named", "user", "", "", "yes", S::CommandLine, P::None, ""},
    {"commandLineFolderMissing", "missing", "user", "", "", "yes", S::CommandLine, P::FolderMissing, ""},
    {"commandLineNamesAFile", "afile", "", "", "", "yes", S::CommandLine, P::FolderMissing, ""},
    {"workingDirectoryWithADatabase", "", "user", "", "", "yes", S::WorkingDirectory, P::None, ""},
#ifndef _WIN32
    {"workingDirectoryWithALinkToADatabase", "", "link", "", "", "yes", S::WorkingDirectory, P::None, ""},
#endif
    {"aFreshDataFolderGetsTheCopy", "", "", "", "", "yes", S::UserData, P::None, "demo"},
    {"anEmptyDataFolderGetsTheCopy", "", "", "folder", "", "yes", S::UserData, P::None, "demo"},
    {"theUsersOwnDatabaseIsKept", "", "", "folder", "user", "yes", S::UserData, P::None, "user"},
#ifndef _WIN32
    {"aLinkThereIsKept", "", "", "folder", "link", "yes", S::UserData, P::None, "link"},
    {"aDanglingLinkThereIsKept", "", "", "folder", "dangling", "yes", S::UserData, P::None, "dangling"},
#endif
    {"noDemonstrationDatabaseInstalled", "", "", "", "", "no", S::UserData, P::None, ""},
    {"aFileWhereTheDataFolderShouldBe", "", "", "file", "", "yes", S::UserData, P::FolderNotMade, ""},
    {"theCopyFails", "", "", "", "", "folder", S::UserData, P::CopyFailed, ""},
    {"leftoversOfACrashedCopyGo", "", "", "leftovers", "", "yes", S::UserData, P::None, "demo"},
    {"leftoversGoBesideTheUsersDatabase", "", "", "leftovers", "user", "yes", S::UserData, P::None, "user"},
    {"leftoversGoAlsoWithoutADemonstrationDatabase", "", "", "leftovers", "", "no", S::UserData, P::None, ""},
};

// GoogleTest builds each test's name from the case's name, so a new row needs a unique one without
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Places, DataFolderChoice, testing::ValuesIn(choiceCases),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

}  // namespace
