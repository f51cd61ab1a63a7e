/*
 * Feeds database bytes in Windows-1252, UTF-8 or a mixture of both to the register reader and
 * checks that the records come out in Windows-1252. Lists of expected fields go through recordOf,
 * so that whole records are compared. The inputs are built by shared helpers and joined into
 * longer ones, with their expected records joined in the same order. Buffer size, judging window,
 * line offset and padding are varied, because a character, a mark or a line may be cut anywhere by
 * a filling of the buffer. Two last tests follow the bytes into a search and into the refusal of
 * UTF-16.
 */
#include "register/register_files.h"
#include "register/register_reader.h"
#include "search/search_run.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <utility>
#include <string>
#include <tuple>
#include <vector>

using namespace ortelan;

namespace {

// A database as users may have saved it, and the records it must give.
struct EncodingCase {
    // Becomes part of the generated test name, so it may hold only letters, digits and underscores
    // and must be unique within the list.
    const char* name;
    std::string bytes;
    // One inner list for each record, its texts in Windows-1252. Trailing empty fields may be left
    // out: a line of 13 fields is expected here as its first three.
    std::vector<std::vector<std::string>> expected;

    friend void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }
};

// A line of 13 quoted fields, the first three given.
std::string line(const std::string& place, const std::string& district, const std::string& state)
{
    // The texts go in as they are, without doubling quotes, so a quote in an argument would end
    // its field early.
    std::string text = "\"" + place + "\",\"" + district + "\",\"" + state + "\"";
    for (int i = 4; i <= 13; ++i)
        text += ",\"\"";
    return text + "\r\n";
}

// A hex escape takes in as many hex digits as follow it. "\xD6" and "blarn" are therefore separate
// literals, or the "b" would become part of the escape; "P\xF6lten" needs no split, as "l" is no
// hex digit.
const std::string cp1252Line = line(
                                   "\xD6"
                                   "blarn",
                                   "Liezen", "Stmk")
                               + line("St. P\xF6lten", "", "N\xD6");
// The same two lines as above, but the umlauts are typed directly, so this file must be stored and
// compiled as UTF-8: "Ö" then gives the two bytes C3 96, where the other constant holds the single
// byte D6.
const std::string utf8Line = line("Öblarn", "Liezen", "Stmk") + line("St. Pölten", "", "NÖ");
const std::vector<std::vector<std::string>> bothRecords{
    {"\xD6"
     "blarn",
     "Liezen", "Stmk"},
    {"St. P\xF6lten", "", "N\xD6"},
};

// Joins lists of expected records in the order in which their lines are joined. The first list is
// taken by value, so the shared constants stay unchanged.
std::vector<std::vector<std::string>> operator+(std::vector<std::vector<std::string>> a,
                                                const std::vector<std::vector<std::string>>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Plain ASCII records, more than one block of the reader.
const int asciiCount = 1500;
// The shortest line, that of "Ort 0", takes 58 bytes, so the text has at least 1500 * 58 = 87000
// bytes. That is more than the largest buffer used below, 65536, so whatever is appended lies
// beyond the first filling.
std::string asciiLines()
{
    std::string text;
    for (int i = 0; i < asciiCount; ++i)
        text += line("Ort " + std::to_string(i), "Bezirk " + std::to_string(i % 90), "Tirol");
    return text;
}
// Must use the same numbering as asciiLines, including the district's i % 90, since the two are
// compared record by record.
std::vector<std::vector<std::string>> asciiRecords()
{
    std::vector<std::vector<std::string>> records;
    for (int i = 0; i < asciiCount; ++i)
        records.push_back({"Ort " + std::to_string(i), "Bezirk " + std::to_string(i % 90), "Tirol"});
    return records;
}

// Windows-1252 with umlauts on every line, also beside signs that follow
// them in UTF-8 sequences.
const std::string umlautLines =
    line("Gm\xFCnd", "Gm\xFCnd", "N\xD6") + line("M\xFCrzzuschlag", "Bruck-M\xFCrzzuschlag", "Stmk")
    + line("Sch\xE4rding", "Sch\xE4rding", "O\xD6") + line("Wei\xDF\x84kirchen\x93", "Wels", "O\xD6")
    + line("\xC4\xA9gerbach \xDC\xBB", "\xD6\x80", "Tirol");
// The bytes are expected back unchanged, even where they could be read as UTF-8: C4 A9, DC BB and
// D6 80 in the last line are well-formed two-byte sequences, yet that line stays Windows-1252
// among its neighbours.
const std::vector<std::vector<std::string>> umlautRecords{
    {"Gm\xFCnd", "Gm\xFCnd", "N\xD6"},
    {"M\xFCrzzuschlag", "Bruck-M\xFCrzzuschlag", "Stmk"},
    {"Sch\xE4rding", "Sch\xE4rding", "O\xD6"},
    {"Wei\xDF\x84kirchen\x93", "Wels", "O\xD6"},
    {"\xC4\xA9gerbach \xDC\xBB", "\xD6\x80", "Tirol"},
};

// The parameter pairs a case with the reader's buffer size, so a failure shows which size it
// depends on.
class DatabaseEncoding : public testing::TestWithParam<std::tuple<EncodingCase, std::size_t>> { };

TEST_P(DatabaseEncoding, givesWindows1252Records)
{
    const auto& [c, bufferSize] = GetParam();
    std::vector<ParishRecord> expected;
    for (const auto& fields : c.expected)
        expected.push_back(recordOf(fields));

    TestFolder folder;
    folder.write("db.txt", c.bytes);
    // With a buffer of one byte, byte order marks, UTF-8 sequences and line ends are all cut
    // between fillings; the result must not depend on that.
    RegisterReader reader(bufferSize);
    ASSERT_TRUE(reader.open(folder.path() / "db.txt").ok());
    std::vector<ParishRecord> records;
    RecordView view;
    // The same view is filled again by the next call, so each record is copied out before reading
    // on.
    while (reader.nextRecord(view))
        records.push_back(view.toRecord());
    EXPECT_TRUE(reader.close().ok());
    EXPECT_EQ(records, expected);

    // The same bytes in memory, read as a database.
    ASSERT_TRUE(reader.openBytes(c.bytes, FileRole::Database).ok());
    // The second reading appends to the same vector, so what the file gave must go first.
    records.clear();
    // For input that is a byte order mark alone no record is expected, so atEnd must hold right
    // after opening, before anything is read.
    while (!reader.atEnd())
        records.push_back(reader.readRecord());
    EXPECT_EQ(records, expected);
}

// Several cases differ only in what surrounds the same bytes. "Győr" gives "Gy?r" after UTF-8
// lines, but keeps its bytes C5 91 after Windows-1252 ones, since a character that Windows-1252
// lacks does not prove UTF-8. In the line with "P\xC3\xB6ls" one UTF-8 character stands against
// one stray C3; the tie goes to Windows-1252, so both bytes of the "ö" stay.
INSTANTIATE_TEST_SUITE_P(
    Files, DatabaseEncoding,
    testing::Combine(
        testing::ValuesIn(std::vector<EncodingCase>{
            {"windows1252", cp1252Line, bothRecords},
            {"windows1252SharpSBeforeAnEnDash",
             line("Gro\xDF\x96Siegharts", "Waidhofen", "N\xD6"),
             {{"Gro\xDF\x96Siegharts", "Waidhofen", "N\xD6"}}},
            {"windows1252ThroughoutWithUmlauts", umlautLines + umlautLines, umlautRecords + umlautRecords},
            {"utf8WithByteOrderMark", "\xEF\xBB\xBF" + utf8Line, bothRecords},
            {"utf8WithoutMark", utf8Line, bothRecords},
            {"utf8AfterMoreThanABlockOfAscii", asciiLines() + utf8Line, asciiRecords() + bothRecords},
            {"utf8CharacterOutsideWindows1252", "\"Győr\",\"Ö\"", {{"Gy?r", "\xD6"}}},
            {"utf8CharacterOutsideWindows1252AfterAByteOrderMark", "\xEF\xBB\xBF\"Győr\"", {{"Gy?r"}}},
            {"utf8CharacterOutsideWindows1252AfterUtf8Lines", utf8Line + "\"Győr\"",
             bothRecords + std::vector<std::vector<std::string>>{{"Gy?r"}}},
            {"recordsAppendedByANewerEditor", cp1252Line + umlautLines + utf8Line,
             bothRecords + umlautRecords + bothRecords},
            {"windows1252AppendedToUtf8", "\xEF\xBB\xBF" + utf8Line + umlautLines, bothRecords + umlautRecords},
            {"utf8WithAStrayWindows1252Byte",
             utf8Line + utf8Line + "\"Gm\xFCnd\"",
             {bothRecords[0], bothRecords[1], bothRecords[0], bothRecords[1], {"Gm\xFCnd"}}},
            {"utf8SequenceCutByTheLineEnd", "\"\xC3\"\r\n\"\xC3\x96\"", {{"\xC3"}, {"\xD6"}}},
            {"asManyStrayBytesAsUtf8CharactersIsWindows1252",
             utf8Line + "\"P\xC3\xB6ls\",\"Murtal\",\"Stmk\",\xC3\r\n" + asciiLines(),
             bothRecords + std::vector<std::vector<std::string>>{{"P\xC3\xB6ls", "Murtal", "Stmk", "\xC3"}}
                 + asciiRecords()},
            {"noEvidenceAfterWindows1252AfterUtf8", "\xEF\xBB\xBF" + utf8Line + asciiLines() + cp1252Line + "\"Győr\"",
             bothRecords + asciiRecords() + bothRecords + std::vector<std::vector<std::string>>{{"Gy\xC5\x91r"}}},
            {"byteOrderMarkOnly", "\xEF\xBB\xBF", {}},
        }),
        testing::Values<std::size_t>(1, 2, 3, 5, 1 << 16)),
    [](const testing::TestParamInfo<DatabaseEncoding::ParamType>& info) {
        // Gives names such as utf8WithoutMark_buffer3; the size is needed to keep the names of one
        // case apart.
        return std::string(std::get<0>(info.param).name) + "_buffer" + std::to_string(std::get<1>(info.param));
    });

// A line is judged over the bytes from its first one beyond ASCII, at most
// one window of them: here the Ö decides alone, or the stray bytes after it
// outweigh it.
TEST(DatabaseEncoding, aLineIsJudgedOverOneWindow)
{
    // Counted from the first byte of "Ö", the name takes 7 bytes, and its closing quote and the
    // comma make 9. A window of 9 thus ends before the first FC and sees one UTF-8 character and
    // no stray byte; one of 64 sees three stray bytes against that character.
    const std::string bytes = "\"Öblarn\",\"\xFC\xFC\xFC\"\r\n\"Ö\"";
    for (const auto& [window, first] : {std::pair<std::size_t, std::string>{9,
                                                                            "\xD6"
                                                                            "blarn"},
                                        std::pair<std::size_t, std::string>{64,
                                                                            "\xC3\x96"
                                                                            "blarn"}}) {
        RegisterReader reader(RegisterReader::defaultBufferSize, window);
        ASSERT_TRUE(reader.openBytes(bytes, FileRole::Database).ok());
        EXPECT_EQ(reader.readRecord(), recordOf({first, "\xFC\xFC\xFC"})) << window;
        // The second line is judged by itself: its "Ö" is read as UTF-8 under both windows,
        // whatever the first line was taken for.
        EXPECT_EQ(reader.readRecord(), recordOf({"\xD6"})) << window;
    }
}

// The first UTF-8 line after Windows-1252 ones is found wherever it starts,
// also far into a stretch of Windows-1252 lines that the reader takes in one.
TEST(DatabaseEncoding, aUtf8LineIsFoundAtEveryOffset)
{
    const std::string before = cp1252Line + cp1252Line + cp1252Line;
    // Each round moves the UTF-8 lines on by one byte. 200 rounds let them start at each place of
    // a 64-byte block at least three times.
    for (std::size_t shift = 0; shift < 200; ++shift) {
        const std::string padding(shift, 'x');
        const std::string bytes = before + line(padding, "", "") + utf8Line;
        RegisterReader reader;
        ASSERT_TRUE(reader.openBytes(bytes, FileRole::Database).ok());
        std::vector<ParishRecord> records;
        RecordView view;
        while (reader.nextRecord(view))
            records.push_back(view.toRecord());
        std::vector<std::vector<std::string>> expected = bothRecords + bothRecords + bothRecords;
        // The padding line is plain ASCII between the two encodings and must come out as it went
        // in, also when its first field is empty at shift 0.
        expected.push_back({padding, "", ""});
        expected = expected + bothRecords;
        std::vector<ParishRecord> expectedRecords;
        for (const auto& fields : expected)
            expectedRecords.push_back(recordOf(fields));
        EXPECT_EQ(records, expectedRecords) << shift;
    }
}

// A character beyond ASCII inside a field, with every number of bytes before
// and after it that the reader's searches (eight, 16, 64 and 128 bytes at a
// time, and the last few bytes on their own) cut differently, on a line of its
// own and at the very end of the input.
struct CharacterCase {
    const char* name;
    std::string bytes;     // as the file holds the character
    // Can be shorter than the bytes: a UTF-8 character becomes one byte, or "?" where Windows-1252
    // has none for it.
    std::string expected;  // as the record holds it

    friend void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.name; }
};

class CharacterAtEveryOffset : public testing::TestWithParam<CharacterCase> { };

TEST_P(CharacterAtEveryOffset, isReadAsItsLineSays)
{
    const CharacterCase& c = GetParam();
    // Holds 0 to 20 and the two lengths on either side of 32, 64 and 128 with those numbers
    // themselves: 36 lengths, so 1296 pairs of before and after for each character.
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 20; ++n)
        lengths.push_back(n);
    for (const std::size_t around : {32, 64, 128}) {
        for (std::size_t n = around - 2; n <= around + 2; ++n)
            lengths.push_back(n);
    }
    // One reader takes all the inputs in turn, so openBytes must leave nothing over from the input
    // before, neither its position nor how its lines were judged.
    RegisterReader reader;
    for (const std::size_t before : lengths) {
        for (const std::size_t after : lengths) {
            const std::string padBefore(before, 'a');
            const std::string padAfter(after, 'b');
            const std::string field = "\"" + padBefore + c.bytes + padAfter + "\"";
            // The first input has a line end and another record after the field. The second stops
            // at the closing quote, so a search that takes many bytes at once has nothing beyond
            // it to read.
            for (const auto& [bytes, expected] :
                 {std::pair{field + ",\"Tirol\"\r\n\"Linz\"",
                            std::vector<ParishRecord>{recordOf({padBefore + c.expected + padAfter, "Tirol"}),
                                                      recordOf({"Linz"})}},
                  std::pair{field, std::vector<ParishRecord>{recordOf({padBefore + c.expected + padAfter})}}}) {
                ASSERT_TRUE(reader.openBytes(bytes, FileRole::Database).ok());
                std::vector<ParishRecord> records;
                while (!reader.atEnd())
                    records.push_back(reader.readRecord());
                ASSERT_EQ(records, expected)
                    << before << " before, " << after << " after, " << bytes.size() << " bytes";
            }
        }
    }
}

// The "ő" stands before an "Ö" because the latter is the character that marks the line as UTF-8.
// DF 96 is a well-formed sequence too, but is expected to stay two Windows-1252 characters.
INSTANTIATE_TEST_SUITE_P(Characters, CharacterAtEveryOffset,
                         testing::ValuesIn(std::vector<CharacterCase>{
                             {"utf8", "Ö", "\xD6"},
                             {"utf8OutsideWindows1252BeforeOneInside", "őÖ", "?\xD6"},
                             {"windows1252", "\xD6", "\xD6"},
                             {"windows1252SharpSBeforeAnEnDash", "\xDF\x96", "\xDF\x96"},
                             {"windows1252ContinuationByteAlone", "\x96", "\x96"},
                         }),
                         [](const testing::TestParamInfo<CharacterCase>& info) {
                             return std::string(info.param.name);
                         });

// Random bytes read as a database: reading ends, and every buffer size and
// every way of reading gives the same records.
TEST(DatabaseEncoding, randomBytesReadTheSameEveryWay)
{
    // The fixed seed gives the same inputs in each run, so a failing round can be repeated.
    std::mt19937 random(1252);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(random() % 3000, '\0');
        // Odd rounds take arbitrary bytes. Even rounds draw from 13 characters that make up
        // sequences, line ends, quotes and commas, and from the literal's closing null at index
        // 13, hence the 14.
        for (char& c : bytes)
            c = static_cast<char>(round % 2 ? random() : "\xC3\x96\xE2\x80\x93\xDF\x96\r\n\",a "[random() % 14]);
        std::vector<std::vector<ParishRecord>> readings;
        for (const std::size_t bufferSize : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 16}) {
            RegisterReader reader(bufferSize, 1 + random() % 4000);
            // Opening may fail only for input that happens to begin with a UTF-16 byte order mark.
            ASSERT_TRUE(reader.openBytes(bytes, FileRole::Database).ok() || bytes.starts_with("\xFF\xFE")
                        || bytes.starts_with("\xFE\xFF"));
            std::vector<ParishRecord> records;
            RecordView view;
            // The limit on the number of records keeps the loop from running on without end if the
            // reader never reports the end of the input.
            while (reader.nextRecord(view) && records.size() <= bytes.size())
                records.push_back(view.toRecord());
            readings.push_back(records);
        }
        EXPECT_EQ(readings[1], readings[0]);
        EXPECT_EQ(readings[2], readings[0]);
    }
}

TEST(DatabaseEncoding, aSharpSBeforeAnEnDashIsFoundAsTyped)
{
    TestFolder folder;
    // runSearch is given only the folder, so the database must lie there under the name that the
    // search looks for.
    folder.write(databaseFileName, line("Gro\xDF\x96Siegharts", "Waidhofen", "N\xD6") + line("Linz", "", "O\xD6"));
    // The query is typed in lower case and ends in the sharp s. Had DF 96 been read as one UTF-8
    // character, the sharp s would be missing from the record and nothing would be found.
    const SearchRun run = runSearch({"gro\xDF", "", "", MatchMode::Begins}, folder.path());
    EXPECT_TRUE(run.outcome.ok());
    EXPECT_EQ(run.hitCount, 1u);
}

TEST(DatabaseEncoding, utf16IsRefusedWithItsCause)
{
    // The length 8 is given because the texts hold null bytes; without it the string would end at
    // the first of them. The two texts are the same quoted letter in either byte order.
    for (const std::string& bytes : {std::string("\xFF\xFE\"\0O\0\"\0", 8), std::string("\xFE\xFF\0\"\0O\0\"", 8)}) {
        TestFolder folder;
        folder.write("db.txt", bytes);
        RegisterReader reader;
        const Outcome opened = reader.open(folder.path() / "db.txt");
        EXPECT_EQ(opened.problem, Problem::DatabaseUnreadable);
        EXPECT_EQ(opened.cause, Cause::Utf16);
        EXPECT_EQ(opened.file, folder.path() / "db.txt");
        // A refused file leaves the reader at its end, so a loop that asks atEnd first reads
        // nothing.
        EXPECT_TRUE(reader.atEnd());
    }
}

}  // namespace
