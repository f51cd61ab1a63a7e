#include "register/register_reader.h"
#include "register/register_writer.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace ortelan;

namespace {

std::vector<ParishRecord> readAll(std::string_view bytes, std::size_t bufferSize)
{
    RegisterReader reader(bufferSize);
    reader.openBytes(bytes);
    std::vector<ParishRecord> records;
    while (!reader.atEnd()) {
        records.push_back(reader.readRecord());
        if (records.size() > bytes.size() + 1)
            break;  // a reader that makes no progress would loop here for ever
    }
    EXPECT_TRUE(reader.close().ok());
    return records;
}

// The same through nextRecord, which takes common lines straight from the buffer.
std::vector<ParishRecord> readAllViews(std::string_view bytes, std::size_t bufferSize)
{
    RegisterReader reader(bufferSize);
    reader.openBytes(bytes);
    std::vector<ParishRecord> records;
    RecordView view;
    while (reader.nextRecord(view)) {
        records.push_back(view.toRecord());
        if (records.size() > bytes.size() + 1)
            break;
    }
    EXPECT_TRUE(reader.close().ok());
    return records;
}

std::string thirteen(std::string_view first = "a")
{
    std::string line;
    line.append(1, '"').append(first).append(1, '"');
    for (int i = 2; i <= 13; ++i)
        line.append(",\"").append(std::to_string(i)).append(1, '"');
    return line;
}

std::vector<std::string> numbered(std::string first)
{
    std::vector<std::string> fields{std::move(first)};
    for (int i = 2; i <= 13; ++i)
        fields.push_back(std::to_string(i));
    return fields;
}

struct ReadCase {
    const char* name;
    std::string input;
    std::vector<std::vector<std::string>> expected;  // leading fields of each record

    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class RegisterRead : public testing::TestWithParam<std::tuple<ReadCase, std::size_t>> {};

TEST_P(RegisterRead, givesTheRecordsOfTheFile)
{
    const auto& [c, bufferSize] = GetParam();
    std::vector<ParishRecord> expected;
    for (const auto& fields : c.expected)
        expected.push_back(recordOf(fields));
    EXPECT_EQ(readAll(c.input, bufferSize), expected);
    EXPECT_EQ(readAllViews(c.input, bufferSize), expected);
}

const std::vector<ReadCase> readCases{
    {"quotedCommaStaysInItem", "\"Marienkirchen, Markt\",\"Braunau\",\"O\xD6\"",
     {{"Marienkirchen, Markt", "Braunau", "O\xD6"}}},
    {"emptyItems", "\"\",,\"x\"", {{"", "", "x"}}},
    {"spacesAroundUnquotedDropped", "  Linz \t, \" Wels \" ,Steyr", {{"Linz", " Wels ", "Steyr"}}},
    {"textAfterClosingQuoteDropped", "\"Linz\"xyz,\"Wels\"", {{"Linz", "Wels"}}},
    {"quoteInsideUnquotedItem", "Ab\"c,d", {{"Ab\"c", "d"}}},
    {"crlfAtEndGivesNoExtraRecord", thirteen() + "\r\n" + thirteen("b") + "\r\n",
     {numbered("a"), numbered("b")}},
    {"lfAloneEndsLines", thirteen() + "\n" + thirteen("b") + "\n", {numbered("a"), numbered("b")}},
    {"crAloneEndsLines", thirteen() + "\r" + thirteen("b") + "\r", {numbered("a"), numbered("b")}},
    {"blankLinesBetweenRecordsSkipped", "\r\n \t\r\n" + thirteen() + "\r\n\r\n\n  \r\n" + thirteen("b") + "\r\n\r\n",
     {numbered("a"), numbered("b")}},
    {"trailingCommaOnLine", thirteen() + ",\r\n" + thirteen("b") + ",\r\n", {numbered("a"), numbered("b")}},
    {"lineEndAfterTrailingCommaEndsRecord", "\"a\",\r\n\r\n\"c\"", {{"a", ""}, {"c"}}},
    {"twelveItemsEndingInACommaSpoilNoOtherRecord",
     "Au,Braunau,Wien,1,2,3,r,4,5,6,7,\r\n" + thirteen("Bad Ischl") + "\r\n",
     {{"Au", "Braunau", "Wien", "1", "2", "3", "r", "4", "5", "6", "7", ""}, numbered("Bad Ischl")}},
    {"trailingCommaAtTheEnd", "\"a\",b,", {{"a", "b", ""}}},
    {"lineBreakInsideQuotesKept", "\"line one\r\nline two\",\"x\"", {{"line one\r\nline two", "x"}}},
    {"endInsideRecordKeepsItems", thirteen() + "\r\n\"b\",\"Bezirk\"", {numbered("a"), {"b", "Bezirk"}}},
    {"quoteThatNeverCloses", "\"a\",\"open, to the end\r\n", {{"a", "open, to the end\r\n"}}},
    {"nulBytesKept", std::string("\"a\0b\",c\0d", 9), {{std::string("a\0b", 3), std::string("c\0d", 3)}}},
    {"fourteenItemsSpoilNoOtherRecord", thirteen() + ",\"14\",15\r\n" + thirteen("b") + "\r\n",
     {numbered("a"), numbered("b")}},
    {"twelveItemsSpoilNoOtherRecord", "\"a\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"8\",\"9\",\"10\",\"11\",\"12\"\r\n"
     + thirteen("b") + "\r\n",
     {{"a", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", ""}, numbered("b")}},
    {"lineEndAfterContentEndsRecord", "\"a\",b\n\"c\"\r\n", {{"a", "b"}, {"c"}}},
    {"onlyLineEnds", "\r\n\n\r \t", {}},
    {"emptyInput", "", {}},
};

INSTANTIATE_TEST_SUITE_P(
    Inputs, RegisterRead,
    testing::Combine(testing::ValuesIn(readCases), testing::Values<std::size_t>(1, 2, 3, 7, 1 << 16)),
    [](const testing::TestParamInfo<RegisterRead::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) + "_buffer" + std::to_string(std::get<1>(info.param));
    });

TEST(RegisterWrite, writesQuotedFieldsAndCrLf)
{
    std::string out;
    RegisterWriter writer;
    writer.createInMemory(out);
    ASSERT_TRUE(writer.writeRecord(recordOf({"Marienkirchen, Markt", "Braunau", "O\xD6", "Ab\"c"})));
    ASSERT_TRUE(writer.close().ok());
    EXPECT_EQ(out, "\"Marienkirchen, Markt\",\"Braunau\",\"O\xD6\",Ab\"c,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
}

// Whatever the reader makes of any input, the writer's line for it reads back
// as exactly the same record.
TEST(RegisterWrite, everyRecordTheReaderProducesSurvivesTheRoundTrip)
{
    const std::string alphabet = std::string("\"\",,,\r\n \t\0aZ\xD6\xFC-.", 16);
    std::mt19937 random(20261222);
    std::size_t recordsChecked = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string input;
        const std::size_t length = random() % 120;
        for (std::size_t i = 0; i < length; ++i)
            input += alphabet[random() % alphabet.size()];
        const auto records = readAll(input, 1 + random() % 9);
        const auto back = readAll(registerText(records), 1 << 16);
        ASSERT_EQ(back, records) << "input: " << testing::PrintToString(input);
        recordsChecked += records.size();
    }
    EXPECT_GT(recordsChecked, 3000u);
}

// Lines of quoted fields with every kind of small damage: the fast reading of
// common lines must give exactly what the item-by-item reading gives, with
// the processor's wider instructions and with the baseline ones alike.
class CommonLines : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { RegisterReader::useBaselineInstructions(GetParam()); }
    void TearDown() override { RegisterReader::useBaselineInstructions(false); }
};

TEST_P(CommonLines, readTheSameEitherWay)
{
    std::mt19937 random(7);
    const std::string damage = std::string("\"\",\r\n \t\0x", 9);
    for (int round = 0; round < 4000; ++round) {
        std::string input;
        const int lines = static_cast<int>(random() % 6);
        for (int l = 0; l < lines; ++l) {
            std::string line = thirteen(std::string(random() % 40, 'p'));
            const char* ends[] = {"\r\n", "\n", "\r", "", "\r\n\r\n"};
            line += ends[random() % 5];
            for (int hits = static_cast<int>(random() % 3); hits > 0; --hits)
                line[random() % line.size()] = damage[random() % damage.size()];
            input += line;
        }
        const std::size_t bufferSize = 1 + random() % 200;
        ASSERT_EQ(readAllViews(input, bufferSize), readAll(input, bufferSize))
            << "buffer " << bufferSize << " input " << testing::PrintToString(input);
    }
}

INSTANTIATE_TEST_SUITE_P(Instructions, CommonLines, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("baseline") : std::string("best");
                         });

// An item longer than any field (a quote that never closes, binary data) is
// cut, so that memory stays small; the records around it are whole.
TEST(RegisterRead, cutsAnItemLongerThanAnyField)
{
    const std::string huge(RegisterReader::maxFieldSize + 5000, 'x');
    for (const std::size_t bufferSize : {std::size_t{7}, std::size_t{1} << 16, std::size_t{1} << 20}) {
        const auto records = readAllViews(thirteen("a") + "\r\n\"" + huge + "\",\"next\"\r\n" + thirteen("b")
                                              + "\r\n" + thirteen(huge) + "\r\n" + huge + "\r\n\"" + huge,
                                          bufferSize);
        ASSERT_EQ(records.size(), 6u) << bufferSize;
        EXPECT_EQ(records[0], recordOf(numbered("a")));
        EXPECT_EQ(records[1], recordOf({huge.substr(0, RegisterReader::maxFieldSize), "next"}));
        EXPECT_EQ(records[2], recordOf(numbered("b")));
        EXPECT_EQ(records[3], recordOf(numbered(huge.substr(0, RegisterReader::maxFieldSize))));
        EXPECT_EQ(records[4], recordOf({huge.substr(0, RegisterReader::maxFieldSize)}));
        EXPECT_EQ(records[5], recordOf({huge.substr(0, RegisterReader::maxFieldSize)}));
    }
}

TEST(RegisterRead, seekResumesAtARecord)
{
    const std::string input = thirteen("a") + "\r\n\r\n" + thirteen("b") + "\n" + "c,d\r\n";
    RegisterReader reader(5);
    reader.openBytes(input);
    std::vector<std::uint64_t> offsets;
    std::vector<ParishRecord> records;
    while (!reader.atEnd()) {
        offsets.push_back(reader.offset());
        records.push_back(reader.readRecord());
    }
    ASSERT_EQ(records.size(), 3u);
    for (std::size_t i = records.size(); i-- > 0;) {
        ASSERT_TRUE(reader.seek(offsets[i]));
        RecordView view;
        ASSERT_TRUE(reader.nextRecord(view));
        EXPECT_EQ(view.toRecord(), records[i]);
    }
}

TEST(RegisterFiles, openingReportsWhatIsWrong)
{
    TestFolder folder;
    RegisterReader reader;
    EXPECT_EQ(reader.open(folder.path() / "none.txt").problem, Problem::DatabaseMissing);
    EXPECT_EQ(reader.open(folder.path() / "none.txt", FileRole::Result).problem, Problem::ResultChanged);
    EXPECT_EQ(reader.open(folder.path()).problem, Problem::DatabaseUnreadable);
#ifndef _WIN32
    const auto pipe = folder.path() / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(reader.open(pipe).problem, Problem::DatabaseUnreadable);  // refused, not waited on
#endif

    RegisterWriter writer;
    const Outcome created = writer.create(folder.path());
    EXPECT_EQ(created.problem, Problem::ResultNotWritable);
    EXPECT_EQ(created.file, folder.path());
    EXPECT_FALSE(created.reason.empty());
}

TEST(RegisterFiles, aFullDiskIsReportedNotHidden)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "this system has no /dev/full";
    RegisterWriter writer;
    ASSERT_TRUE(writer.create("/dev/full").ok());
    writer.writeRecord(recordOf({"Linz"}));  // small enough to stay in the buffer
    EXPECT_EQ(writer.close().problem, Problem::ResultNotWritable);

    ASSERT_TRUE(writer.create("/dev/full").ok());
    bool refused = false;
    for (int i = 0; i < 10000 && !refused; ++i)
        refused = !writer.writeRecord(recordOf({"Linz", "Linz(Stadt)", "O\xD6"}));
    EXPECT_TRUE(refused);
    EXPECT_EQ(writer.close().problem, Problem::ResultNotWritable);
}

TEST(RegisterFiles, readsAFileLargerThanItsBuffer)
{
    TestFolder folder;
    std::vector<ParishRecord> records;
    for (int i = 0; i < 500; ++i)
        records.push_back(recordOf({"Ort " + std::to_string(i), "Bezirk", "N\xD6"}));
    folder.write("db.txt", registerText(records));

    RegisterReader reader(100);
    ASSERT_TRUE(reader.open(folder.path() / "db.txt").ok());
    std::vector<ParishRecord> back;
    while (!reader.atEnd())
        back.push_back(reader.readRecord());
    EXPECT_TRUE(reader.close().ok());
    EXPECT_EQ(back, records);
}

}  // namespace
