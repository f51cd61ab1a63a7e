#include "register/register_reader.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using namespace ortelan;

namespace {

// A database as users may have saved it, and the records it must give.
struct EncodingCase {
    const char* name;
    std::string bytes;
    std::vector<std::vector<std::string>> expected;

    friend void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }
};

// A line of 13 quoted fields, the first three given.
std::string line(const std::string& place, const std::string& district, const std::string& state)
{
    std::string text = "\"" + place + "\",\"" + district + "\",\"" + state + "\"";
    for (int i = 4; i <= 13; ++i)
        text += ",\"\"";
    return text + "\r\n";
}

const std::string cp1252Line = line("\xD6" "blarn", "Liezen", "Stmk") + line("St. P\xF6lten", "", "N\xD6");
const std::string utf8Line = line("Öblarn", "Liezen", "Stmk") + line("St. Pölten", "", "NÖ");
const std::vector<std::vector<std::string>> bothRecords{
    {"\xD6" "blarn", "Liezen", "Stmk"},
    {"St. P\xF6lten", "", "N\xD6"},
};

class DatabaseEncoding : public testing::TestWithParam<std::tuple<EncodingCase, std::size_t>> {};

TEST_P(DatabaseEncoding, givesWindows1252Records)
{
    const auto& [c, bufferSize] = GetParam();
    TestFolder folder;
    folder.write("db.txt", c.bytes);
    RegisterReader reader(bufferSize);
    ASSERT_TRUE(reader.open(folder.path() / "db.txt").ok());
    std::vector<ParishRecord> records;
    RecordView view;
    while (reader.nextRecord(view))
        records.push_back(view.toRecord());
    EXPECT_TRUE(reader.close().ok());

    std::vector<ParishRecord> expected;
    for (const auto& fields : c.expected)
        expected.push_back(recordOf(fields));
    EXPECT_EQ(records, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DatabaseEncoding,
    testing::Combine(
        testing::ValuesIn(std::vector<EncodingCase>{
            {"windows1252", cp1252Line, bothRecords},
            {"utf8WithByteOrderMark", "\xEF\xBB\xBF" + utf8Line, bothRecords},
            {"utf8WithoutMark", utf8Line, bothRecords},
            {"utf8CharacterOutsideWindows1252", "\"Győr\",\"Ö\"", {{"Gy?r", "\xD6"}}},
            {"utf8WithAStrayWindows1252Byte", utf8Line + utf8Line + "\"Gm\xFCnd\"",
             {bothRecords[0], bothRecords[1], bothRecords[0], bothRecords[1], {"Gm\xFCnd"}}},
            {"byteOrderMarkOnly", "\xEF\xBB\xBF", {}},
        }),
        testing::Values<std::size_t>(1, 2, 3, 5, 1 << 16)),
    [](const testing::TestParamInfo<DatabaseEncoding::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) + "_buffer" + std::to_string(std::get<1>(info.param));
    });

TEST(DatabaseEncoding, utf16IsRefusedWithAReason)
{
    TestFolder folder;
    folder.write("db.txt", std::string("\xFF\xFE\"\0O\0\"\0", 8));
    RegisterReader reader;
    const Outcome opened = reader.open(folder.path() / "db.txt");
    EXPECT_EQ(opened.problem, Problem::DatabaseUnreadable);
    EXPECT_NE(opened.reason.find("UTF-16"), std::string::npos);
}

}  // namespace
