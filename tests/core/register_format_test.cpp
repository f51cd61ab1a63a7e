/*
 * Reads and writes the register format, thirteen comma-separated fields to a line, and checks that
 * reader and writer agree on it. The first tests work in memory: one input goes through readRecord
 * and through nextRecord with various buffer sizes, and both must give the same records. Random
 * input is then written out and read back. The later tests use real files: which problem and cause
 * a failed opening reports, how each ending of a writer leaves the folder, and how reading goes on
 * when the file is renamed and deleted.
 */
#include "register/register_files.h"
#include "register/register_reader.h"
#include "register/register_writer.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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
        // Copied at once, because a view may refer to the reader's buffer, which the next call can
        // refill.
        records.push_back(view.toRecord());
        if (records.size() > bytes.size() + 1)
            break;
    }
    EXPECT_TRUE(reader.close().ok());
    return records;
}

// Gives a full line of quoted fields without its line end: first, then 2 to 13. The text goes in
// unescaped, so a quote in it would end the field early.
std::string thirteen(std::string_view first = "a")
{
    std::string line;
    line.append(1, '"').append(first).append(1, '"');
    for (int i = 2; i <= 13; ++i)
        line.append(",\"").append(std::to_string(i)).append(1, '"');
    return line;
}

// The fields that a line from thirteen with the same first must read back as; the two have to be
// changed together.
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

class RegisterRead : public testing::TestWithParam<std::tuple<ReadCase, std::size_t>> { };

TEST_P(RegisterRead, givesTheRecordsOfTheFile)
{
    const auto& [c, bufferSize] = GetParam();
    std::vector<ParishRecord> expected;
    for (const auto& fields : c.expected)
        expected.push_back(recordOf(fields));
    EXPECT_EQ(readAll(c.input, bufferSize), expected);
    EXPECT_EQ(readAllViews(c.input, bufferSize), expected);
}

// Several cases turn on the number thirteen. A comma after the thirteenth item is dropped, and so
// are further items, up to the line end. A comma after fewer items opens an empty one, which the
// line end closes, so a line of eleven items and a comma gives an empty twelfth and does not take
// its next item from the following line. A short record is filled up with empty fields. Blanks
// around an item are dropped outside quotes and kept inside. The NUL case passes its length, 9,
// because the literal would otherwise end at the first NUL.
const std::vector<ReadCase> readCases{
    {"quotedCommaStaysInItem",
     "\"Marienkirchen, Markt\",\"Braunau\",\"O\xD6\"",
     {{"Marienkirchen, Markt", "Braunau", "O\xD6"}}},
    {"emptyItems", "\"\",,\"x\"", {{"", "", "x"}}},
    {"spacesAroundUnquotedDropped", "  Linz \t, \" Wels \" ,Steyr", {{"Linz", " Wels ", "Steyr"}}},
    {"textAfterClosingQuoteDropped", "\"Linz\"xyz,\"Wels\"", {{"Linz", "Wels"}}},
    {"quoteInsideUnquotedItem", "Ab\"c,d", {{"Ab\"c", "d"}}},
    {"crlfAtEndGivesNoExtraRecord", thirteen() + "\r\n" + thirteen("b") + "\r\n", {numbered("a"), numbered("b")}},
    {"lfAloneEndsLines", thirteen() + "\n" + thirteen("b") + "\n", {numbered("a"), numbered("b")}},
    {"crAloneEndsLines", thirteen() + "\r" + thirteen("b") + "\r", {numbered("a"), numbered("b")}},
    {"blankLinesBetweenRecordsSkipped",
     "\r\n \t\r\n" + thirteen() + "\r\n\r\n\n  \r\n" + thirteen("b") + "\r\n\r\n",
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
    {"fourteenItemsSpoilNoOtherRecord",
     thirteen() + ",\"14\",15\r\n" + thirteen("b") + "\r\n",
     {numbered("a"), numbered("b")}},
    {"twelveItemsSpoilNoOtherRecord",
     "\"a\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\",\"8\",\"9\",\"10\",\"11\",\"12\"\r\n" + thirteen("b") + "\r\n",
     {{"a", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", ""}, numbered("b")}},
    {"lineEndAfterContentEndsRecord", "\"a\",b\n\"c\"\r\n", {{"a", "b"}, {"c"}}},
    {"onlyLineEnds", "\r\n\n\r \t", {}},
    {"emptyInput", "", {}},
};

// The small buffers make their ends fall inside items, between a quote and its comma and between
// CR and LF; with a size of 1 this happens at each byte. The largest holds any of these inputs
// whole.
INSTANTIATE_TEST_SUITE_P(Inputs, RegisterRead,
                         testing::Combine(testing::ValuesIn(readCases),
                                          testing::Values<std::size_t>(1, 2, 3, 7, 1 << 16)),
                         [](const testing::TestParamInfo<RegisterRead::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_buffer"
                                    + std::to_string(std::get<1>(info.param));
                         });

// A field that contains a quote is written without quotes around it. The reader ends a quoted item
// at the next quote and drops what follows, so a quoted Ab\"c would come back as Ab, whereas
// inside an unquoted item the quote is kept.
TEST(RegisterWrite, writesQuotedFieldsAndCrLf)
{
    std::string out;
    RegisterWriter writer;
    writer.createInMemory(out);
    ASSERT_TRUE(writer.writeRecord(recordOf({"Marienkirchen, Markt", "Braunau", "O\xD6", "Ab\"c"})));
    ASSERT_TRUE(writer.close().ok());
    EXPECT_EQ(out,
              "\"Marienkirchen, Markt\",\"Braunau\",\"O\xD6\",Ab\"c,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
}

// The blocks the writer hands over are what it wrote, in whole lines, each
// only of records already written, and the writer writes on into whatever
// string it is given back.
TEST(RegisterWrite, handsOverEachBlockOfWholeLinesWritten)
{
    std::string out;
    std::string handedOver;
    std::uint64_t writtenEnd = 0;  // where the line of the last record written ends
    std::size_t blocks = 0;
    RegisterWriter writer;
    writer.createInMemory(out);
    // Runs inside writeRecord or close. writtenEnd grows after writeRecord has returned, so the
    // limit below fails if a block already holds the line of the record being written. At each
    // call the output must already contain the block.
    writer.setLinesWritten([&](std::string& lines) {
        ++blocks;
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.ends_with("\r\n"));
        handedOver += lines;
        EXPECT_LE(handedOver.size(), writtenEnd);
        EXPECT_EQ(out, handedOver);
        // Takes the string away from the writer, and at every second block leaves other text in
        // its place. The writer has to discard that text, or it would turn up in the output.
        std::string taken;
        taken.swap(lines);
        if (blocks % 2 == 0)
            lines = "left behind";
    });
    for (int i = 0; i < 3000; ++i) {
        std::uint64_t offset = 0;
        // The district's length runs from 0 to 96, so the blocks do not all end after the same
        // number of lines.
        const ParishRecord record =
            recordOf({"Ort " + std::to_string(i), std::string(std::size_t(i % 97), 'x'), "N\xD6"});
        ASSERT_TRUE(writer.writeRecord(record, offset));
        // The offset handed out is where the record's line begins, which is where the line before
        // it ended.
        EXPECT_EQ(offset, writtenEnd);
        std::string line;
        appendRecordLine(line, record);
        writtenEnd += line.size();
    }
    // Closing hands over the lines still held back; without that the sizes compared below would
    // differ.
    ASSERT_TRUE(writer.close().ok());
    EXPECT_GT(blocks, 2u);
    EXPECT_EQ(handedOver.size(), writtenEnd);
    EXPECT_EQ(out, handedOver);
}

// Whatever the reader makes of any input, the writer's line for it reads back
// as exactly the same record.
TEST(RegisterWrite, everyRecordTheReaderProducesSurvivesTheRoundTrip)
{
    // The length is given because the tenth character is a NUL. Quotes and commas stand in it more
    // than once, which makes them more frequent in the input.
    const std::string alphabet = std::string("\"\",,,\r\n \t\0aZ\xD6\xFC-.", 16);
    // A fixed seed gives the same inputs on each run and platform, so a failure can be repeated.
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
    // Guards against a test that passes because the inputs gave hardly any records to compare.
    EXPECT_GT(recordsChecked, 3000u);
}

// Lines of quoted fields with every kind of small damage: the fast reading of
// common lines must give exactly what the item-by-item reading gives (ctest
// runs this with the processor's wider instructions and with the baseline
// ones).
TEST(CommonLines, readTheSameEitherWay)
{
    std::mt19937 random(7);
    const std::string damage = std::string("\"\",\r\n \t\0x", 9);
    for (int round = 0; round < 4000; ++round) {
        std::string input;
        const int lines = static_cast<int>(random() % 6);
        for (int l = 0; l < lines; ++l) {
            // The line has 54 to 93 characters, depending on the number of p. One of the possible
            // ends is empty, which joins the line to the next one, and up to two characters are
            // then overwritten, perhaps in the line end itself.
            std::string line = thirteen(std::string(random() % 40, 'p'));
            const char* ends[] = {"\r\n", "\n", "\r", "", "\r\n\r\n"};
            line += ends[random() % 5];
            for (int hits = static_cast<int>(random() % 3); hits > 0; --hits)
                line[random() % line.size()] = damage[random() % damage.size()];
            input += line;
        }
        // From 1 to 200, so that a line may be longer than the buffer, just fit or leave room for
        // the next, and the reader has to change between its two ways.
        const std::size_t bufferSize = 1 + random() % 200;
        ASSERT_EQ(readAllViews(input, bufferSize), readAll(input, bufferSize))
            << "buffer " << bufferSize << " input " << testing::PrintToString(input);
    }
}

// An item longer than any field (a quote that never closes, binary data) is
// cut, so that memory stays small; the records around it are whole.
TEST(RegisterRead, cutsAnItemLongerThanAnyField)
{
    const std::string huge(RegisterReader::maxFieldSize + 5000, 'x');
    for (const std::size_t bufferSize : {std::size_t{7}, std::size_t{1} << 16, std::size_t{1} << 20}) {
        // The oversized item appears in quotes with another item after it, as the first of
        // thirteen, without quotes, and last in quotes that never close. Each is cut to
        // maxFieldSize, and the items behind it must still be found.
        const auto records = readAllViews(thirteen("a") + "\r\n\"" + huge + "\",\"next\"\r\n" + thirteen("b") + "\r\n"
                                              + thirteen(huge) + "\r\n" + huge + "\r\n\"" + huge,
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
        // Taken before the record is read, so it may point at the blank line in front of it;
        // seeking there must lead to the same record.
        offsets.push_back(reader.offset());
        records.push_back(reader.readRecord());
    }
    ASSERT_EQ(records.size(), 3u);
    // Counts down to 0 and stops before the unsigned index wraps. Each seek goes back, from a
    // reader that has already reached its end, and the record is read by nextRecord although
    // readRecord gave the offset.
    for (std::size_t i = records.size(); i-- > 0;) {
        ASSERT_TRUE(reader.seek(offsets[i]));
        RecordView view;
        ASSERT_TRUE(reader.nextRecord(view));
        EXPECT_EQ(view.toRecord(), records[i]);
    }
}

// What stands under a name, and what opening it for reading reports.
struct OpenCase {
    const char* name;
    std::function<std::filesystem::path(const TestFolder&)> arrange;  // gives the name to open
    FileRole role;
    Problem problem;
    Cause cause;

    friend void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }
};

class OpeningFails : public testing::TestWithParam<OpenCase> { };

TEST_P(OpeningFails, reportsTheProblemAndItsCause)
{
    const OpenCase& c = GetParam();
    TestFolder folder;
    const std::filesystem::path name = c.arrange(folder);
    RegisterReader reader;
    const Outcome opened = reader.open(name, c.role);
    EXPECT_EQ(opened.problem, c.problem);
    EXPECT_EQ(opened.cause, c.cause);
    EXPECT_EQ(opened.file, name);
    // A loop that reads until atEnd must stop at once after a failed opening.
    EXPECT_TRUE(reader.atEnd());
}

// The role decides the problem and the file system the cause: with the same NoSuchFile, a missing
// database is DatabaseMissing and a missing result file is ResultChanged.
std::vector<OpenCase> openCases()
{
    const auto missing = [](const TestFolder& f) { return f.path() / "none.txt"; };
    std::vector<OpenCase> cases{
        {"missingDatabase", missing, FileRole::Database, Problem::DatabaseMissing, Cause::NoSuchFile},
        {"missingResult", missing, FileRole::Result, Problem::ResultChanged, Cause::NoSuchFile},
        {"missingFolder", [](const TestFolder& f) { return f.path() / "none" / "db.txt"; }, FileRole::Database,
         Problem::DatabaseMissing, Cause::NoSuchFile},
        {"aFolder", [](const TestFolder& f) { return f.path(); }, FileRole::Database, Problem::DatabaseUnreadable,
         Cause::IsFolder},
        {"aFolderForTheResult", [](const TestFolder& f) { return f.path(); }, FileRole::Result,
         Problem::ResultUnreadable, Cause::IsFolder},
        {"aFileAsItsFolder",
         [](const TestFolder& f) {
             f.write("plain", "x");
             return f.path() / "plain" / "db.txt";
         },
         FileRole::Database, Problem::DatabaseMissing, Cause::NotFolder},
    };
#ifndef _WIN32
    // Opening a pipe for reading normally waits until someone opens it for writing, so a reader
    // that did not look at the kind of file first would hang here.
    cases.push_back({"aNamedPipe",
                     [](const TestFolder& f) {
                         EXPECT_EQ(mkfifo((f.path() / "pipe").c_str(), 0600), 0);
                         return f.path() / "pipe";
                     },
                     FileRole::Database, Problem::DatabaseUnreadable, Cause::NotRegularFile});
    cases.push_back({"aNamedPipeForTheResult",
                     [](const TestFolder& f) {
                         EXPECT_EQ(mkfifo((f.path() / "pipe").c_str(), 0600), 0);
                         return f.path() / "pipe";
                     },
                     FileRole::Result, Problem::ResultUnreadable, Cause::NotRegularFile});
    cases.push_back({"aLinkLoop",
                     [](const TestFolder& f) {
                         // Each link names the other, so following either has no end. The targets
                         // are relative and are looked up in the links' own folder.
                         std::filesystem::create_symlink("b", f.path() / "a");
                         std::filesystem::create_symlink("a", f.path() / "b");
                         return f.path() / "a";
                     },
                     FileRole::Database, Problem::DatabaseUnreadable, Cause::LinkLoop});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Names, OpeningFails, testing::ValuesIn(openCases()),
                         [](const testing::TestParamInfo<OpenCase>& info) { return info.param.name; });

// How a writer's work ends, and whether a file stood under the name before.
enum class Ending { Closed, Discarded, Destroyed, WriteFailed };
// Indexed by the value of Ending, so the order must be the same as in the enum.
const char* const endingNames[] = {"closed", "discarded", "destroyed", "writeFailed"};
void PrintTo(Ending ending, std::ostream* os)
{
    *os << endingNames[static_cast<int>(ending)];
}

class WriterEnding : public testing::TestWithParam<std::tuple<Ending, bool>> { };

// Only a writer closed after every record was written puts its file under the
// name; every other ending leaves the name as it was and no file behind.
TEST_P(WriterEnding, putsTheFileInPlaceOnlyWhenAllIsWritten)
{
    const auto [ending, existed] = GetParam();
#ifdef _WIN32
    if (ending == Ending::WriteFailed)
        GTEST_SKIP() << "no file size limit here";
#endif
    TestFolder folder;
    const std::string before = registerText({recordOf({"Alt"})});
    if (existed)
        folder.write("out.txt", before);
    // Taken after the old file is written, so that any further name found later was left by the
    // writer.
    const std::vector<std::string> namesBefore = namesIn(folder.path());
    std::vector<ParishRecord> records;
    for (int i = 0; i < 300; ++i)
        records.push_back(recordOf({"Ort " + std::to_string(i), "Bezirk", "N\xD6"}));

    Outcome closed;
    {
        auto writer = std::make_unique<RegisterWriter>();
        ASSERT_TRUE(writer->create(folder.path() / "out.txt").ok());
        std::unique_ptr<FileSizeLimit> limit;
#ifndef _WIN32
        // Set after create, so that the new file can be made and just the writing fails. A line
        // takes at least 53 bytes, so the 300 records need more than 15,000, far beyond the limit.
        if (ending == Ending::WriteFailed)
            limit = std::make_unique<FileSizeLimit>(1000);
#endif
        // The results are ignored on purpose: a failed write has to be remembered and reported by
        // close.
        for (const auto& record : records)
            writer->writeRecord(record);
        if (ending == Ending::Closed || ending == Ending::WriteFailed)
            closed = writer->close();
        else if (ending == Ending::Discarded)
            writer->discard();
        // Lifted after close, which has to run under the limit to report the failure, and before
        // the test goes on to anything else.
        limit.reset();
        // Runs the destructor with neither close nor discard before it.
        if (ending == Ending::Destroyed)
            writer.reset();
    }

    if (ending == Ending::Closed) {
        EXPECT_TRUE(closed.ok());
        EXPECT_EQ(folder.read("out.txt"), registerText(records));
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"out.txt"});
        return;
    }
    if (ending == Ending::WriteFailed) {
        EXPECT_EQ(closed.problem, Problem::ResultNotWritable);
        EXPECT_EQ(closed.file, folder.path() / "out.txt");
        // The system's error code must come along with the problem.
        EXPECT_NE(closed.code, 0);
    }
    EXPECT_EQ(namesIn(folder.path()), namesBefore);
    if (existed) {
        EXPECT_EQ(folder.read("out.txt"), before);
    }
}

std::string endingName(const testing::TestParamInfo<WriterEnding::ParamType>& info)
{
    return std::string(endingNames[static_cast<int>(std::get<0>(info.param))])
           + (std::get<1>(info.param) ? "_overAFile" : "_whereNoneWas");
}

INSTANTIATE_TEST_SUITE_P(Endings, WriterEnding,
                         testing::Combine(testing::Values(Ending::Closed, Ending::Discarded, Ending::Destroyed,
                                                          Ending::WriteFailed),
                                          testing::Bool()),
                         endingName);

// The folder is met at close, when the finished file is to take the name, so create still
// succeeds. The writer's own new file must be gone afterwards, and the folder keeps its content.
TEST(RegisterWrite, aFolderUnderTheNameIsReportedAndKept)
{
    TestFolder folder;
    std::filesystem::create_directories(folder.path() / "out.txt" / "inside");
    RegisterWriter writer;
    ASSERT_TRUE(writer.create(folder.path() / "out.txt").ok());
    writer.writeRecord(recordOf({"Linz"}));
    const Outcome closed = writer.close();
    EXPECT_EQ(closed.problem, Problem::ResultNotWritable);
    EXPECT_EQ(closed.cause, Cause::IsFolder);
    EXPECT_EQ(closed.file, folder.path() / "out.txt");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "out.txt" / "inside"));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"out.txt"});
}

TEST(RegisterWrite, aFolderThatCannotBeWrittenIsReported)
{
    RegisterWriter writer;
    const Outcome created = writer.create(std::filesystem::path("no-such-folder-here") / "x" / "out.txt");
    EXPECT_EQ(created.problem, Problem::ResultNotWritable);
    EXPECT_EQ(created.cause, Cause::NoSuchFile);
    EXPECT_FALSE(writer.writeRecord(recordOf({"Linz"})));
}

// Only the writer's own new files for the result file, left by a run that was
// ended by force, go with it; nothing else in the folder.
TEST(RegisterFiles, deletingTheResultFileRemovesWhatACrashLeft)
{
    TestFolder folder;
    // What goes is the result file itself and names made of a dot, its name, another dot and
    // exactly six letters or digits. Ab3xY is one too short, Ab-xYz has a hyphen, the one with bak
    // goes on after the six, and another file's leftovers begin with a different name.
    for (const char* name :
         {"ergebdat.txt", ".ergebdat.txt.Ab3xYz", ".ergebdat.txt.000000", ".ergebdat.txt.Ab3xY",
          ".ergebdat.txt.Ab3xYz.bak", ".ergebdat.txt.Ab-xYz", ".velbrin-gesamt.txt.Ab3xYz", "velbrin-gesamt.txt"})
        folder.write(name, "\"x\"\r\n");
    // Folder and Link01 have the right six characters, but they are a folder and a link, not files
    // of the writer, and must stay.
    std::filesystem::create_directory(folder.path() / ".ergebdat.txt.Folder");
#ifndef _WIN32
    std::filesystem::create_symlink("velbrin-gesamt.txt", folder.path() / ".ergebdat.txt.Link01");
#endif
    deleteResultFile(folder.path());
    std::vector<std::string> kept{".ergebdat.txt.Ab-xYz", ".ergebdat.txt.Ab3xY",        ".ergebdat.txt.Ab3xYz.bak",
                                  ".ergebdat.txt.Folder", ".velbrin-gesamt.txt.Ab3xYz", "velbrin-gesamt.txt"};
#ifndef _WIN32
    // The expected names are in sorted order, so the link goes in right behind the folder.
    kept.insert(kept.begin() + 4, ".ergebdat.txt.Link01");
#endif
    EXPECT_EQ(namesIn(folder.path()), kept);
    // The link pointed to this file, so its content also shows that the deletion did not follow
    // the link.
    EXPECT_EQ(folder.read("velbrin-gesamt.txt"), "\"x\"\r\n");
}

// What befalls a file while it is read, after its first record.
enum class WhileRead { Nothing, RenamedAndDeleted };
// These texts also become the test names below, so they may contain just letters, digits and
// underscores.
void PrintTo(WhileRead happened, std::ostream* os)
{
    *os << (happened == WhileRead::Nothing ? "untouched" : "renamedAndDeletedMeanwhile");
}

class ReadingAFile : public testing::TestWithParam<WhileRead> { };

// A file larger than the reader's buffer is read whole, also when the user
// renames or deletes it in the file manager meanwhile: the reading goes on
// with the file it opened. (Windows lets no file that is open be replaced.)
TEST_P(ReadingAFile, givesAllItsRecords)
{
    TestFolder folder;
    std::vector<ParishRecord> records;
    for (int i = 0; i < 500; ++i)
        records.push_back(recordOf({"Ort " + std::to_string(i), "Bezirk", "N\xD6"}));
    folder.write("db.txt", registerText(records));

    // With 100 bytes of buffer, almost all of the 500 records are still unread when the file
    // changes its name.
    RegisterReader reader(100);
    ASSERT_TRUE(reader.open(folder.path() / "db.txt").ok());
    std::vector<ParishRecord> back{reader.readRecord()};
    if (GetParam() == WhileRead::RenamedAndDeleted) {
        std::error_code renamed;
        // On Windows, renaming or deleting a file that is open works just when it was opened with
        // sharing for deletion, so these two steps also test how the reader opens it.
        std::filesystem::rename(folder.path() / "db.txt", folder.path() / "old.txt", renamed);
        EXPECT_FALSE(renamed) << renamed.message();
        std::error_code removed;
        std::filesystem::remove(folder.path() / "old.txt", removed);
        EXPECT_FALSE(removed) << removed.message();
    }
    while (!reader.atEnd())
        back.push_back(reader.readRecord());
    EXPECT_TRUE(reader.close().ok());
    EXPECT_EQ(back, records);
    if (GetParam() == WhileRead::RenamedAndDeleted) {
        // Checked after close, since Windows may keep the name of a deleted file until its last
        // handle is closed.
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(RegisterFiles, ReadingAFile, testing::Values(WhileRead::Nothing, WhileRead::RenamedAndDeleted),
                         [](const testing::TestParamInfo<WhileRead>& info) {
                             return testing::PrintToString(info.param);
                         });

}  // namespace
