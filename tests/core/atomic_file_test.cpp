// The file that is written whole or not at all, and the identity of files:
// what stands under the target's name before the commit, how the commit
// treats it, and that nothing of the new file is left behind.

#include "register/atomic_file.h"
#include "register/safe_open.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>
#endif

using namespace ortelan;
namespace fs = std::filesystem;

namespace {

using Step = AtomicFile::Step;
using Commit = AtomicFile::Commit;
using Sync = AtomicFile::Sync;

const std::string newBytes = "\"Neu\",\"Bezirk\",\"N\xD6\"\r\n";
const std::string oldBytes = "\"Alt\"\r\n";

// What stands under the target's name before the commit.
enum class Before { Nothing, File, Link, DanglingLink, Fifo, Folder };
// What stands there afterwards.
enum class After { NewFile, OldFile, LinkToOldFile, DanglingLink, Fifo, Folder };

struct CommitCase {
    const char* name;
    Before before;
    Commit how;
    std::vector<Step> steps;
    Cause cause;  // Cause::None for a commit that worked
    After after;
};

std::ostream& operator<<(std::ostream& os, const CommitCase& c)
{
    return os << c.name;
}

void prepare(const TestFolder& folder, Before before)
{
    const fs::path target = folder.path() / "ziel.txt";
    folder.write("anderswo.txt", oldBytes);
    switch (before) {
    case Before::Nothing:
        break;
    case Before::File:
        folder.write("ziel.txt", oldBytes);
        break;
    case Before::Link:
        fs::create_symlink("anderswo.txt", target);
        break;
    case Before::DanglingLink:
        fs::create_symlink("fehlt.txt", target);
        break;
    case Before::Fifo:
#ifndef _WIN32
        ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
#endif
        break;
    case Before::Folder:
        fs::create_directories(target / "darin");
        break;
    }
}

void expectAfter(const TestFolder& folder, After after)
{
    const fs::path target = folder.path() / "ziel.txt";
    const fs::file_status status = fs::symlink_status(target);
    switch (after) {
    case After::NewFile:
        EXPECT_TRUE(fs::is_regular_file(status));
        EXPECT_EQ(folder.read("ziel.txt"), newBytes);
        break;
    case After::OldFile:
        EXPECT_TRUE(fs::is_regular_file(status));
        EXPECT_EQ(folder.read("ziel.txt"), oldBytes);
        break;
    case After::LinkToOldFile:
        EXPECT_TRUE(fs::is_symlink(status));
        EXPECT_EQ(fs::read_symlink(target), "anderswo.txt");
        break;
    case After::DanglingLink:
        EXPECT_TRUE(fs::is_symlink(status));
        EXPECT_FALSE(fs::exists(target));
        break;
    case After::Fifo:
        EXPECT_TRUE(fs::is_fifo(status));
        break;
    case After::Folder:
        EXPECT_TRUE(fs::is_directory(target / "darin"));
        break;
    }
    // What a link there pointed at is never written through it.
    EXPECT_EQ(folder.read("anderswo.txt"), oldBytes);
}

class AtomicCommit : public testing::TestWithParam<CommitCase> { };

TEST_P(AtomicCommit, givesTheNameOnlyAsAskedAndLeavesNothingBehind)
{
    const CommitCase& c = GetParam();
    TestFolder folder;
    prepare(folder, c.before);
    const fs::path target = folder.path() / "ziel.txt";

    AtomicFile file;
    ASSERT_TRUE(file.create(target, Problem::FileNotWritable).ok());
    // Nothing under the name changes before the commit.
    ASSERT_TRUE(file.write(newBytes.substr(0, 5)));
    ASSERT_TRUE(file.write(newBytes.substr(5)));
    EXPECT_EQ(namesIn(folder.path()).size(), c.before == Before::Nothing ? 2u : 3u);
    const Outcome outcome = file.commit(c.how, Sync::OnDisk, c.steps);

    EXPECT_EQ(outcome.cause, c.cause) << "code " << outcome.code;
    if (c.cause == Cause::None) {
        EXPECT_TRUE(outcome.ok());
    } else {
        EXPECT_EQ(outcome.problem, Problem::FileNotWritable);
        EXPECT_EQ(outcome.file, target);
    }
    EXPECT_FALSE(file.isOpen());
    expectAfter(folder, c.after);
    // Only the target's name and the file elsewhere remain: no new file.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"anderswo.txt", "ziel.txt"}));
}

const std::vector<Step> all(std::begin(AtomicFile::allSteps), std::end(AtomicFile::allSteps));
const std::vector<Step> hardLink{Step::HardLink};
const std::vector<Step> exclusiveRename{Step::ExclusiveRename};
const std::vector<Step> placeholder{Step::Placeholder};

std::vector<CommitCase> commitCases()
{
    std::vector<CommitCase> cases{
        {"replaceWhereNothingIs", Before::Nothing, Commit::Replace, all, Cause::None, After::NewFile},
        {"replaceAFile", Before::File, Commit::Replace, all, Cause::None, After::NewFile},
        {"replaceAFolderFails", Before::Folder, Commit::Replace, all, Cause::IsFolder, After::Folder},
        {"keepWhereNothingIs", Before::Nothing, Commit::KeepExisting, all, Cause::None, After::NewFile},
        {"keepAFile", Before::File, Commit::KeepExisting, all, Cause::Exists, After::OldFile},
        {"keepAFolder", Before::Folder, Commit::KeepExisting, all, Cause::Exists, After::Folder},
        // Each way alone, as where the file systems lacks the ones before it
        // (no hard links on FAT, no exclusive rename on an old kernel).
        {"hardLinkWhereNothingIs", Before::Nothing, Commit::KeepExisting, hardLink, Cause::None, After::NewFile},
        {"hardLinkKeepsAFile", Before::File, Commit::KeepExisting, hardLink, Cause::Exists, After::OldFile},
        {"exclusiveRenameWhereNothingIs", Before::Nothing, Commit::KeepExisting, exclusiveRename, Cause::None,
         After::NewFile},
        {"exclusiveRenameKeepsAFile", Before::File, Commit::KeepExisting, exclusiveRename, Cause::Exists,
         After::OldFile},
        {"placeholderWhereNothingIs", Before::Nothing, Commit::KeepExisting, placeholder, Cause::None, After::NewFile},
        {"placeholderKeepsAFile", Before::File, Commit::KeepExisting, placeholder, Cause::Exists, After::OldFile},
        {"placeholderKeepsAFolder", Before::Folder, Commit::KeepExisting, placeholder, Cause::Exists, After::Folder},
    };
#ifndef _WIN32
    // Links need a privilege on Windows, and it has no FIFOs.
    const std::vector<CommitCase> links{
        {"replaceALinkItself", Before::Link, Commit::Replace, all, Cause::None, After::NewFile},
        {"replaceADanglingLink", Before::DanglingLink, Commit::Replace, all, Cause::None, After::NewFile},
        {"replaceAFifo", Before::Fifo, Commit::Replace, all, Cause::None, After::NewFile},
        {"keepALink", Before::Link, Commit::KeepExisting, all, Cause::Exists, After::LinkToOldFile},
        {"keepADanglingLink", Before::DanglingLink, Commit::KeepExisting, all, Cause::Exists, After::DanglingLink},
        {"keepAFifo", Before::Fifo, Commit::KeepExisting, all, Cause::Exists, After::Fifo},
        {"exclusiveRenameKeepsADanglingLink", Before::DanglingLink, Commit::KeepExisting, exclusiveRename,
         Cause::Exists, After::DanglingLink},
        {"placeholderKeepsADanglingLink", Before::DanglingLink, Commit::KeepExisting, placeholder, Cause::Exists,
         After::DanglingLink},
    };
    cases.insert(cases.end(), links.begin(), links.end());
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, AtomicCommit, testing::ValuesIn(commitCases()),
                         [](const testing::TestParamInfo<CommitCase>& info) { return info.param.name; });

// With no way left to take, the commit fails and the new file goes.
TEST(AtomicFile, noWayToKeepIsAFailure)
{
    TestFolder folder;
    AtomicFile file;
    ASSERT_TRUE(file.create(folder.path() / "ziel.txt", Problem::FileNotWritable).ok());
    file.write(newBytes);
    const Outcome outcome = file.commit(Commit::KeepExisting, Sync::Cached, {});
    EXPECT_EQ(outcome.problem, Problem::FileNotWritable);
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

// Given up, by discard() or by its end, the new file goes and the name stays.
TEST(AtomicFile, givenUpLeavesTheNameAsItWas)
{
    TestFolder folder;
    folder.write("ziel.txt", oldBytes);
    {
        AtomicFile file;
        ASSERT_TRUE(file.create(folder.path() / "ziel.txt", Problem::FileNotWritable).ok());
        file.write(newBytes);
        file.discard();
        EXPECT_FALSE(file.write(newBytes));
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"ziel.txt"});
        ASSERT_TRUE(file.create(folder.path() / "ziel.txt", Problem::FileNotWritable).ok());
        file.write(newBytes);
    }
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"ziel.txt"});
    EXPECT_EQ(folder.read("ziel.txt"), oldBytes);
}

TEST(AtomicFile, aMissingFolderIsReportedAtCreate)
{
    TestFolder folder;
    AtomicFile file;
    const Outcome created = file.create(folder.path() / "fehlt" / "ziel.txt", Problem::FileNotWritable);
    EXPECT_EQ(created.problem, Problem::FileNotWritable);
    EXPECT_EQ(created.cause, Cause::NoSuchFile);
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.write(newBytes));
}

#ifndef _WIN32
// A write the disk cannot take (here: past the file size limit, as on a full
// disk) fails the commit, for either way of it, and changes nothing.
TEST(AtomicFile, aFullDiskFailsTheCommitAndChangesNothing)
{
    for (const Commit how : {Commit::Replace, Commit::KeepExisting}) {
        TestFolder folder;
        folder.write("ziel.txt", oldBytes);
        AtomicFile file;
        ASSERT_TRUE(file.create(folder.path() / "ziel.txt", Problem::FileNotWritable).ok());
        {
            FileSizeLimit limit(4096);
            EXPECT_TRUE(file.write(std::string(4000, 'x')));
            EXPECT_FALSE(file.write(std::string(4000, 'y')));
        }
        const Outcome outcome = file.commit(how, Sync::OnDisk);
        EXPECT_EQ(outcome.problem, Problem::FileNotWritable);
        EXPECT_EQ(outcome.code, EFBIG);
        EXPECT_EQ(folder.read("ziel.txt"), oldBytes);
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"ziel.txt"});
    }
}
#endif

// Names of one file have one identity; two files have two.
TEST(FileIdentity, isTheFilesNotTheNames)
{
    TestFolder folder;
    folder.write("datenbank.txt", oldBytes);
    folder.write("kopie.txt", oldBytes);
    const fs::path database = folder.path() / "datenbank.txt";
    fs::create_hard_link(database, folder.path() / "zweiter Name.txt");
    fs::create_directory(folder.path() / "Ordner");

    const std::optional<FileIdentity> identity = fileIdentity(database);
    ASSERT_TRUE(identity);
    EXPECT_EQ(fileIdentity(folder.path() / "zweiter Name.txt"), identity);
    EXPECT_EQ(fileIdentity(folder.path() / "Ordner" / ".." / "datenbank.txt"), identity);
    EXPECT_NE(fileIdentity(folder.path() / "kopie.txt"), identity);
    EXPECT_NE(fileIdentity(folder.path() / "Ordner"), identity);
    EXPECT_FALSE(fileIdentity(folder.path() / "fehlt.txt"));
#ifndef _WIN32
    fs::create_symlink("datenbank.txt", folder.path() / "verweis.txt");
    fs::create_symlink(folder.path(), folder.path() / "Ordner" / "zurück");
    EXPECT_EQ(fileIdentity(folder.path() / "verweis.txt"), identity);
    EXPECT_EQ(fileIdentity(folder.path() / "Ordner" / "zurück" / "datenbank.txt"), identity);
    // A pipe is looked at, never opened: this would wait for a writer.
    ASSERT_EQ(mkfifo((folder.path() / "pipe").c_str(), 0600), 0);
    EXPECT_TRUE(fileIdentity(folder.path() / "pipe"));
#endif
}

#ifdef __linux__
// Runs `body` in a child process with a mount namespace of its own, so that
// what it mounts leaves the system's mounts as they are, and gives its exit
// status; 77 where the system does not let it make one (root may).
int inOwnMountNamespace(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(77);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A second mount of the folder (a bind mount) reaches the same file.
TEST(FileIdentity, isTheSameThroughASecondMountOfTheFolder)
{
    TestFolder folder;
    folder.write("datenbank.txt", oldBytes);
    fs::create_directory(folder.path() / "zweiter Weg");
    const fs::path second = folder.path() / "zweiter Weg" / "datenbank.txt";

    const int status = inOwnMountNamespace([&] {
        if (mount(folder.path().c_str(), (folder.path() / "zweiter Weg").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return 77;
        const auto first = fileIdentity(folder.path() / "datenbank.txt");
        return first && first == fileIdentity(second) ? 0 : 1;
    });
    if (status == 77)
        GTEST_SKIP() << "no right to mount here";
    EXPECT_EQ(status, 0) << "the two ways to the database gave two identities";
    EXPECT_FALSE(fs::exists(second));
}

// A disk that is really full (a small memory file system) fails the commit
// as a full disk, either way of it, and leaves the name as it was.
TEST(AtomicFile, aReallyFullDiskIsToldAsSuch)
{
    TestFolder folder;
    fs::create_directory(folder.path() / "voll");
    const fs::path full = folder.path() / "voll";

    const int status = inOwnMountNamespace([&] {
        if (mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0)
            return 77;
        {
            std::ofstream(full / "ziel.txt", std::ios::binary) << oldBytes;
        }
        for (const Commit how : {Commit::Replace, Commit::KeepExisting}) {
            for (const fs::path& target : {full / "ziel.txt", full / "neu.txt"}) {
                AtomicFile file;
                if (!file.create(target, Problem::FileNotWritable).ok())
                    return 2;
                file.write(std::string(256 * 1024, 'x'));
                const Outcome outcome = file.commit(how, Sync::OnDisk);
                if (outcome.problem != Problem::FileNotWritable || outcome.cause != Cause::NoSpace)
                    return 3;
                if (namesIn(full) != std::vector<std::string>{"ziel.txt"})
                    return 4;
            }
        }
        std::ifstream in(full / "ziel.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {}) == oldBytes ? 0 : 5;
    });
    if (status == 77)
        GTEST_SKIP() << "no right to mount here";
    // 2: not created, 3: not told as a full disk, 4: a file left or gone, 5: the old file changed.
    EXPECT_EQ(status, 0);
}
#endif

}  // namespace
