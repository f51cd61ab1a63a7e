// The copy of the demonstration database into the user's data folder: made
// only where no database is, never over one, and never left half-made.

#include "ui/data_folder.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class Source { Small, Large, Missing, Folder };
enum class Target { Absent, UsersFile, DanglingLink, NoFolder };
// Nothing stands for an empty data folder as well as for none, since namesIn() gives an empty list
// for both.
enum class After { Copy, UsersFile, DanglingLink, Nothing };

struct CopyCase {
    const char* name;
    Source source;
    Target target;
    // Keeping a database that is already there is no failure, so those rows say false.
    bool fails;
    After after;
};

// GoogleTest prints the parameter with this when a case fails.
std::ostream& operator<<(std::ostream& os, const CopyCase& c)
{
    return os << c.name;
}

const std::string usersBytes = "\"Echt\",\"Bezirk\",\"N\xD6\",\"1700\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";

// More than one buffer of the copy, and not a whole number of them.
std::string largeBytes()
{
    std::string bytes;
    for (int i = 0; bytes.size() < 200000; ++i)
        bytes += "\"Ort " + std::to_string(i) + "\",\"Bezirk\",\"O\xD6\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
    // On Windows a stream in text mode takes 0x1A for the end of the file, so this last byte shows
    // whether the copy is binary.
    return bytes + "\x1A";
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    // With an error_code, a missing folder gives an empty list instead of an exception.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    // Directory entries come in no fixed order, so they are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
}

class CopyIfAbsent : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyIfAbsent, copiesOnlyWhereNothingIs)
{
    const CopyCase& c = GetParam();
    TestFolder folder;
    fs::create_directory(folder.path() / "installed");
    const fs::path source = folder.path() / "installed" / "demo.txt";
    // The first 20 bytes of usersBytes reach to the quote after the state; "Demo" then makes the
    // content differ from the user's, so an overwritten database would show.
    const std::string sourceBytes = c.source == Source::Large ? largeBytes() : usersBytes.substr(0, 20) + "Demo\r\n";
    // For Source::Missing neither branch runs, and the source path stays empty.
    if (c.source == Source::Small || c.source == Source::Large)
        folder.write("installed/demo.txt", sourceBytes);
    else if (c.source == Source::Folder)
        fs::create_directory(source);

    const fs::path data = folder.path() / "data";
    if (c.target != Target::NoFolder)
        fs::create_directory(data);
    const fs::path target = data / "velbrin-gesamt.txt";
    // The link's target is never made, so fs::exists() says false for a name that is nevertheless
    // taken. A copy that relied on it would take the place for free.
    if (c.target == Target::UsersFile)
        folder.write("data/velbrin-gesamt.txt", usersBytes);
    else if (c.target == Target::DanglingLink)
        fs::create_symlink(folder.path() / "missing.txt", target);

    const std::error_code error = copyIfAbsent(source, target);

    EXPECT_EQ(bool(error), c.fails) << error.message();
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
        // The link must still be a link, and nothing may have been written through it to the file
        // it names.
        EXPECT_TRUE(fs::is_symlink(target));
        EXPECT_FALSE(fs::exists(folder.path() / "missing.txt"));
        expectedNames = {"velbrin-gesamt.txt"};
        break;
    case After::Nothing:
        break;
    }
    // No partial copy is left beside it.
    EXPECT_EQ(namesIn(data), expectedNames);
    // A missing data folder is an error to report, not a folder to make.
    EXPECT_EQ(fs::exists(data), c.target != Target::NoFolder);
}

// The last row shows that a database already there counts before the source does: with no source
// at all the call still succeeds.
const CopyCase copyCases[] = {
    {"copiedWhereNothingIs", Source::Small, Target::Absent, false, After::Copy},
    {"largeFileCopiedWhole", Source::Large, Target::Absent, false, After::Copy},
    {"usersFileKept", Source::Small, Target::UsersFile, false, After::UsersFile},
#ifndef _WIN32
    // Links need a privilege on Windows.
    {"danglingLinkKept", Source::Small, Target::DanglingLink, false, After::DanglingLink},
#endif
    {"missingSourceFails", Source::Missing, Target::Absent, true, After::Nothing},
    {"folderAsSourceFails", Source::Folder, Target::Absent, true, After::Nothing},
    {"missingFolderFails", Source::Small, Target::NoFolder, true, After::Nothing},
    {"usersFileKeptEvenWithoutSource", Source::Missing, Target::UsersFile, false, After::UsersFile},
};

// The case's name becomes the test's name, so it must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Files, CopyIfAbsent, testing::ValuesIn(copyCases),
                         [](const testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

}  // namespace
