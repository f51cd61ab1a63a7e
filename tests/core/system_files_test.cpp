// Files as they are on the users' own systems: folders whose names hold
// umlauts or letters that Windows-1252 has not, databases larger than 4 GiB,
// and bytes that a file opened as text would change (CR LF, Ctrl-Z).

#include "present/list_line.h"
#include "present/record_details.h"
#include "register/register_files.h"
#include "register/register_reader.h"
#include "search/search_run.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winioctl.h>
#endif

using namespace ortelan;
namespace fs = std::filesystem;

namespace {

// Every field of the second record holds a byte a text-mode file would
// change: Ctrl-Z ends a text file on Windows, a lone LF gains a CR.
const std::vector<ParishRecord> database{
    recordOf({"\xD6"
              "blarn",
              "Liezen", "Stmk", "1650-1900"}),
    recordOf({"St. P\xF6lten", "St. P\xF6lten(Stadt)", "N\xD6",
              "1600\x1A"
              "1900",
              "", "", "Kopie\nohne CR"}),
    recordOf({"Gro\xDF"
              "raming",
              "Steyr-Land", "O\xD6", "1700-1900"}),
};

std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.flush());
}

struct FolderName {
    const char* name;
    std::u8string folder;
};

std::ostream& operator<<(std::ostream& os, const FolderName& c)
{
    return os << c.name;
}

class FolderNames : public testing::TestWithParam<FolderName> { };

// The whole way of a search, from the database through the result file to
// the list and the picked record, in a folder of that name.
TEST_P(FolderNames, searchListAndPickThere)
{
    TestFolder base;
    const fs::path folder = base.path() / fs::path(GetParam().folder);
    ASSERT_TRUE(fs::create_directories(folder));
    writeBytes(folder / databaseFileName, registerText(database));

    const SearchRun run = runSearch(SearchQuery{"st. p", "", "n\xF6", MatchMode::Begins}, folder);
    ASSERT_TRUE(run.outcome.ok()) << "cause " << static_cast<int>(run.outcome.cause);
    ASSERT_EQ(run.hitCount, 1u);
    EXPECT_EQ(readBytes(folder / resultFileName), registerText({database[1]}));

    const ResultLines result = readResultLines(folder);
    ASSERT_TRUE(result.outcome.ok()) << "cause " << static_cast<int>(result.outcome.cause);
    ASSERT_EQ(result.lines.size(), 1u);
    const RecordLookup picked = findPickedRecord(result.lines[0], folder);
    ASSERT_TRUE(picked.outcome.ok()) << "cause " << static_cast<int>(picked.outcome.cause);
    EXPECT_EQ(picked.record, database[1]);

    deleteResultFile(folder);
    EXPECT_FALSE(fs::exists(folder / resultFileName));
    EXPECT_EQ(readBytes(folder / databaseFileName), registerText(database));
}

const FolderName folderNames[] = {
    {"umlauts", u8"Matriken \u00d6blarn \u00e4\u00fc\u00df"},
    {"nestedUmlauts", u8"Famili\u00eb/P\u00f6lten"},
    {"beyondWindows1252", u8"\u0410\u0445\u043d\u0435\u043d \u0141\u00f3d\u017a \u65e5\u672c"},
    {"spacesAndDots", u8"Ahnen forschung. 2024"},
};

INSTANTIATE_TEST_SUITE_P(Files, FolderNames, testing::ValuesIn(folderNames),
                         [](const testing::TestParamInfo<FolderName>& info) { return info.param.name; });

// Makes `file` with `head` at its start and `tail` at `offset`, the bytes
// between unwritten: sparse where the file system can, so the test needs no
// disk space for them.
void writeSparse(const fs::path& file, const std::string& head, std::uint64_t offset, const std::string& tail)
{
#ifdef _WIN32
    HANDLE handle =
        CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    DWORD returned = 0;
    DeviceIoControl(handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    CloseHandle(handle);
#endif
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    out << head;
    out.seekp(static_cast<std::streamoff>(offset));
    out << tail;
    ASSERT_TRUE(out.flush());
}

// The reader takes up a record of the result file it was told to resume at
// beyond 4 GiB, as the pick lookup does with the offset the list gave it, and
// counts the offsets on from there.
TEST(LargeDatabase, resumesBeyondFourGibibytes)
{
    TestFolder folder;
    const fs::path file = folder.path() / "large.txt";
    // Not a multiple of 4 GiB, so that an offset cut to 32 bits lands elsewhere.
    const std::uint64_t beyond = (std::uint64_t{5} << 30) + 4099;
    const std::string first = registerText({database[0]});
    const std::string last = registerText({database[2]});
    writeSparse(file, first, beyond - 2, "\r\n" + last);
    ASSERT_EQ(fs::file_size(file), beyond + last.size());

    RegisterReader reader;
    ASSERT_TRUE(reader.open(file, FileRole::Result).ok());
    RecordView view;
    ASSERT_TRUE(reader.nextRecord(view));
    EXPECT_EQ(view.toRecord(), database[0]);
    ASSERT_TRUE(reader.seek(beyond));
    EXPECT_EQ(reader.offset(), beyond);
    ASSERT_TRUE(reader.nextRecord(view));
    EXPECT_EQ(view.toRecord(), database[2]);
    EXPECT_EQ(reader.offset(), beyond + last.size());
    EXPECT_TRUE(reader.atEnd());
    reader.close();
}

#ifdef _WIN32
// A program that shows the result file, a spreadsheet say, holds it open for
// reading without letting it be deleted, and so keeps it from being replaced.
// The search says so, the database and the earlier result stay as they were,
// nothing is left beside them, and once the file is let go a search works.
TEST(ResultFileHeldOpen, isToldAndNothingIsLost)
{
    TestFolder folder;
    folder.write(databaseFileName, registerText(database));
    ASSERT_EQ(runSearch(SearchQuery{"", "", "stmk", MatchMode::Begins}, folder.path()).hitCount, 1u);
    const std::string earlier = folder.read(resultFileName);
    ASSERT_EQ(earlier, registerText({database[0]}));

    const fs::path result = folder.path() / resultFileName;
    HANDLE held = CreateFileW(result.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const SearchQuery query{"st. p", "", "n\xF6", MatchMode::Begins};
    const SearchRun refused = runSearch(query, folder.path());
    CloseHandle(held);

    EXPECT_EQ(refused.outcome.problem, Problem::ResultNotWritable);
    EXPECT_EQ(refused.outcome.cause, Cause::FileInUse) << "code " << refused.outcome.code;
    EXPECT_EQ(refused.outcome.file, result);
    EXPECT_EQ(refused.hitCount, 0u);
    EXPECT_EQ(folder.read(databaseFileName), registerText(database));
    EXPECT_EQ(folder.read(resultFileName), earlier);
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{std::string(resultFileName), std::string(databaseFileName)}));

    const SearchRun again = runSearch(query, folder.path());
    ASSERT_TRUE(again.outcome.ok()) << "cause " << static_cast<int>(again.outcome.cause);
    EXPECT_EQ(again.hitCount, 1u);
    EXPECT_EQ(folder.read(resultFileName), registerText({database[1]}));
}
#endif

}  // namespace
