/*
 * Tests the quick way of finding lines at two levels. LineScan is called directly on short inputs,
 * once for each set of instructions, and its result and the offsets it reports are checked. Then
 * whole readings by RegisterReader with a search's filter are compared with readings that pass
 * over nothing, on random input full of damaged lines. The quick way may give up on a line, but it
 * must not find other records or other positions than the slow one.
 */
#include "register/line_scan.h"
#include "register/register_reader.h"
#include "search/search_query.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace ortelan;

namespace {

using Result = LineScan::Result;

// The tests go through all of these, as the choice of instructions may change the speed but not
// the result.
const Instructions allLevels[] = {Instructions::Portable, Instructions::Baseline, Instructions::Wide};

// A line of 13 quoted fields: the first three as given, then "4" to "13".
std::string fields(std::string_view place, std::string_view district = "D", std::string_view state = "S")
{
    // No line end is added, so that each case can choose its own. fields("Linz") takes 58 bytes, a
    // number that many of the offsets below build on.
    std::string line;
    for (const std::string_view field : {place, district, state})
        line.append(line.empty() ? "\"" : ",\"").append(field).append("\"");
    for (int i = 4; i <= 13; ++i)
        line.append(",\"").append(std::to_string(i)).append("\"");
    return line;
}

// Wants the records whose line holds a text, and whose place is not "Linz".
class TextFilter final : public RecordFilter {
public:
    TextFilter(std::string text, bool anyCase) : text_(std::move(text)), anyCase_(anyCase) { }
    // An empty text asks nothing of a line, which leaves the decision to wants alone.
    RequiredText requiredText() const override { return {text_, anyCase_}; }
    // Refuses by the place only, so a line can hold the required text and still be passed over.
    bool wants(std::string_view place, std::string_view) const override { return place != "Linz"; }

private:
    std::string text_;
    bool anyCase_;
};

struct ScanCase {
    const char* name;
    std::string bytes;
    // Whether the input ends with these bytes or more may follow. It decides on a carriage return
    // at the very end: NeedMore if a line feed could still come, Common if not.
    bool inputEnds;
    Result expected;
    std::string place;        // for Common: the first field, and the line it begins
    std::size_t lineEnd = 0;  // for Common: how many bytes the line takes with its line end
    bool crLf = false;
    // Empty means that no filter is passed at all, which is not the same as "*", a filter whose
    // required text is empty.
    std::string mustHold = {};  // with a filter: text the lines it wants hold ("*" for none)
    bool anyCase = false;
    // Checked for all results, not only Common. Where no line is wanted it is the end of the
    // input; where the scan stops at a line it cannot judge, it is the start of that line.
    std::size_t begin = 0;  // where the line looked at last begins
};

// Lets GoogleTest print a case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const ScanCase& c)
{
    return out << c.name;
}

// This and the next constant must stay above the table, which computes offsets from them: such
// objects are initialised in the order in which they are defined.
const std::string plain = fields("Linz");
const std::string other = fields("Wels");

// With empty first and second fields a line loses the 5 letters of "Linz" and "D", hence size - 5
// + 2 with its line end. In passesOverLinesWithout the line begins at 2 * 58 + 5 = 121: two lines
// with line ends of 2 and 1 bytes, then an empty line of 2. A line that is not plain stops the
// scan even if it lacks the text, as the item-by-item reading may run on past its line end.
const std::vector<ScanCase> scanCases = {
    {"writersLine", plain + "\r\n" + other, false, Result::Common, "Linz", plain.size() + 2, true},
    {"lineFeedOnly", plain + "\n" + other, false, Result::Common, "Linz", plain.size() + 1},
    {"carriageReturnOnly", plain + "\r" + other, false, Result::Common, "Linz", plain.size() + 1},
    {"carriageReturnLastInBuffer", plain + "\r", false, Result::NeedMore, ""},
    {"carriageReturnLastInInput", plain + "\r", true, Result::Common, "Linz", plain.size() + 1},
    {"lastLineWithoutLineEnd", plain, true, Result::Common, "Linz", plain.size()},
    {"closingQuoteLastInBuffer", plain, false, Result::NeedMore, ""},
    {"lineCutShort", plain.substr(0, 30), false, Result::NeedMore, ""},
    {"quoteNeverCloses", "\"Linz,D,S\r\n", true, Result::Other, ""},
    {"emptyFields", fields("", "") + "\r\n", true, Result::Common, "", plain.size() - 5 + 2, true},
    {"commaInField", fields("Marienkirchen, Markt") + "\r\n", true, Result::Common, "Marienkirchen, Markt",
     fields("Marienkirchen, Markt").size() + 2, true},
    {"lineBreakInField", fields("Alt\r\nNeu") + "\r\n", true, Result::Common, "Alt\r\nNeu",
     fields("Alt\r\nNeu").size() + 2, true},
    {"twelveFields", plain.substr(0, plain.rfind(",\"")) + "\r\n", true, Result::Other, ""},
    {"fourteenFields", plain + ",\"14\"\r\n", true, Result::Other, ""},
    {"quoteBeforeLineBreakInField", fields("Alt\"\r\n\"Neu") + "\r\n", true, Result::Other, ""},
    {"strayQuoteInField", fields("Alt\"Neu") + "\r\n", true, Result::Other, ""},
    {"textAfterClosingQuote", fields("Linz\"x") + "\r\n", true, Result::Other, ""},
    {"spaceAfterComma", "\"Linz\", \"D\"" + plain.substr(plain.find(",\"S\"")) + "\r\n", true, Result::Other, ""},
    {"fieldThatIsAComma", fields(",") + "\r\n", true, Result::Other, ""},
    {"lineTooLong", fields(std::string(60, 'x')) + "\r\n", true, Result::Other, ""},
    {"noQuoteAtStart", "Linz" + plain.substr(5) + "\r\n", true, Result::Other, ""},
    {"passesOverLinesWithout", other + "\r\n" + other + "\n\r\n" + fields("Steyr") + "\r\n", true, Result::Common,
     "Steyr", fields("Steyr").size() + 2, true, "ey", false, 2 * other.size() + 5},
    {"holdingItInAnyCase", other + "\r\n" + fields("STEYR") + "\r\n", true, Result::Common, "STEYR",
     fields("STEYR").size() + 2, true, "ey", true, other.size() + 2},
    {"holdingItNotInThatCase", other + "\r\n" + fields("STEYR") + "\r\n", true, Result::Other, "", 0, false, "ey",
     false, other.size() + fields("STEYR").size() + 4},
    {"holdingItOutsideThePlace", other + "\r\n", true, Result::Common, "Wels", other.size() + 2, true, "13"},
    {"passesOverWhatTheFilterDoesNotWant", plain + "\r\n" + other + "\r\n", true, Result::Common, "Wels",
     other.size() + 2, true, "*", false, plain.size() + 2},
    {"noLineHoldsIt", plain + "\r\n" + other + "\r\n", true, Result::Other, "", 0, false, "Graz", false,
     plain.size() + other.size() + 4},
    {"stopsAtALineNotPlain", other + "\r\n\"x\",y\r\n" + fields("Steyr"), true, Result::Other, "", 0, false, "ey",
     false, other.size() + 2},
    {"stopsAtALineNotCommon", other + "\r\n\"x\",\"ey\"\r\n" + fields("Steyr"), true, Result::Other, "", 0, false, "ey",
     false, other.size() + 2},
};

class LineScanCases : public testing::TestWithParam<ScanCase> { };

TEST_P(LineScanCases, findTheLineWithEitherInstructions)
{
    const ScanCase& c = GetParam();
    for (const Instructions instructions : allLevels) {
        // Adds the instructions to any failure message, since the loop would otherwise not show
        // which of them failed.
        SCOPED_TRACE(static_cast<int>(instructions));
        // The 90 is the longest line the scan takes here. The line with 60 "x" has 114 bytes and
        // must give Other, while "Marienkirchen, Markt" makes 74 and still fits.
        LineScan scan(c.bytes.size(), 90, instructions);
        const TextFilter filter(c.mustHold == "*" ? "" : c.mustHold, c.anyCase);
        CommonLine line;
        ASSERT_EQ(scan.scan(c.bytes, 0, c.inputEnds, c.mustHold.empty() ? nullptr : &filter, line), c.expected);
        EXPECT_EQ(line.begin, c.begin);
        // Without a common line only the beginning is checked. The loop goes on rather than
        // returning, so the remaining instructions are tested too.
        if (c.expected != Result::Common)
            continue;
        const std::string_view bytes = c.bytes;
        // A separator is the offset of the closing quote that begins a quote, comma, quote group.
        // The first field starts one byte after the line, later ones three bytes after the
        // separator before them. In the plain line separators[0] is 5, so bytes 1 to 4 are "Linz";
        // separators[1] is 9, so the third field starts at 12.
        EXPECT_EQ(bytes.substr(line.begin + 1, line.separators[0] - line.begin - 1), c.place);
        EXPECT_EQ(bytes.substr(line.separators[0], 3), "\",\"");
        EXPECT_EQ(bytes.substr(line.separators[1] + 3, line.separators[2] - line.separators[1] - 3), "S");
        EXPECT_EQ(bytes[line.close], '"');
        // The end lies behind the line end, so the next line can be scanned from there.
        EXPECT_EQ(line.end - line.begin, c.lineEnd);
        EXPECT_EQ(line.crLf, c.crLf);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LineScanCases, testing::ValuesIn(scanCases),
                         [](const testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

// Every 64-byte boundary a line can straddle, short lines and lines that
// span several words: the marks of one word carry into the next.
TEST(LineScan, findsLinesAcrossWordBoundaries)
{
    // 130 is more than two words of 64 bytes, so the line starts at each place within a word at
    // least twice. The scan is told to begin at the shift, behind the line feeds.
    for (std::size_t shift = 0; shift < 130; ++shift) {
        // With these districts a line has 59 to 65, 189 to 195 or 259 to 265 bytes including its
        // line end; the longer ones are why the limit below is raised.
        for (const std::size_t district : {shift % 7, 130 + shift % 7, 200 + shift % 7}) {
            const std::string bytes = std::string(shift, '\n') + fields("Linz", std::string(district, 'd')) + "\r\n";
            for (const Instructions instructions : allLevels) {
                LineScan scan(bytes.size(), 1 << 16, instructions);
                CommonLine line;
                ASSERT_EQ(scan.scan(bytes, shift, false, nullptr, line), Result::Common) << shift << " " << district;
                // The last three bytes are the closing quote, carriage return and line feed. Since
                // the line feed is there, the line counts as complete although the input is not
                // said to end.
                EXPECT_EQ(line.close, bytes.size() - 3) << shift << " " << district;
                EXPECT_EQ(line.end, bytes.size()) << shift << " " << district;
                EXPECT_EQ(std::string_view(bytes).substr(line.separators[1] + 3, 1), "S") << shift << " " << district;
            }
        }
    }
}

}  // namespace

namespace {

// Lines of quoted fields, mostly 13 and mostly plain, made of pieces the
// queries below look for and pieces that make a line hard to read: fields
// that are or begin or end with a comma, stray quotes, unquoted items, line
// breaks inside fields, lines too short or too long.
std::string damagedRegister(std::mt19937& random)
{
    // The numbers in the random() % expressions below must match the lengths of these arrays: 17
    // pieces, 10 joints, 6 ends and 7 traps.
    const char* pieces[] = {"Steyr",       "STEYR", "Bad Steyr", "kirchen", "Steyregg", "",
                            "St. Florian", "O\xD6", "o\xF6",     "Stmk",    "STMK",     ",",
                            ",ey",         "ey,",   "e\"y",      "ey\r\nx", "\r\n"};
    const char* joints[] = {"\",\"", "\",\"", "\",\"", "\",\"", "\",\"", "\",\"", "\", \"", "\",,\"", ",", "\","};
    const char* ends[] = {"\"\r\n", "\"\n", "\"\r", "\"\r\n\r\n", "\r\n", "\" \r\n"};
    // Whole lines that only look plain (the item-by-item reading runs on past
    // their line end), and lines of other items.
    const char* traps[] = {"\",\"a, \"\r\n",        "\",\"a,\"\r\n",        "\"a\",\"b, \"\r\n", "\"\r\n",
                           "Steyr,kirchen, St\r\n", "\"ey\"x,\"Stmk\"\r\n", "\"a\",b\"\r\n"};
    std::string bytes;
    // Makes 0 to 11 lines, so empty input occurs as well.
    for (int l = static_cast<int>(random() % 12); l > 0; --l) {
        if (random() % 10 == 0) {
            bytes += traps[random() % 7];
            continue;
        }
        // 11 to 14 fields, so about one line in four has the 13 that the quick way needs.
        const int count = 11 + static_cast<int>(random() % 4);
        bytes += '"';
        for (int f = 0; f < count; ++f) {
            // Six of the ten joints are the plain one, so only about one joint in twenty is
            // damaged and many lines stay readable in the quick way.
            if (f > 0)
                bytes += random() % 8 == 0 ? joints[random() % 10] : "\",\"";
            // The first and third fields always come from the pieces, because the queries below
            // mostly look there; other fields do so one time in four.
            bytes += f == 0 || f == 2 || random() % 4 == 0 ? pieces[random() % 17] : "x";
        }
        bytes += random() % 6 == 0 ? ends[random() % 6] : "\"\r\n";
    }
    return bytes;
}

std::vector<ParishRecord> matching(std::string_view bytes, std::size_t bufferSize, const RecordMatcher& matcher,
                                   bool filtered)
{
    RegisterReader reader(bufferSize);
    reader.openBytes(bytes);
    std::vector<ParishRecord> found;
    if (filtered) {
        RecordView view;
        while (reader.nextRecord(view, &matcher) && found.size() <= bytes.size()) {
            // The filter only allows the reader to pass over lines, it does not promise that each
            // record given matches. The matcher must therefore be asked again.
            if (matcher(view))
                found.push_back(view.toRecord());
        }
    } else {
        // The reference: each record is read in turn and none is passed over, so the matcher alone
        // decides.
        while (!reader.atEnd()) {
            const ParishRecord record = reader.readRecord();
            if (matcher(record))
                found.push_back(record);
        }
    }
    return found;
}

// Where each record that matches ends in a database, read with or without
// the filter.
std::vector<std::uint64_t> endsOfMatches(std::string_view bytes, std::size_t bufferSize, const RecordMatcher& matcher,
                                         bool filtered)
{
    RegisterReader reader(bufferSize);
    reader.openBytes(bytes, FileRole::Database);
    std::vector<std::uint64_t> ends;
    RecordView view;
    // Both ways go through nextRecord and differ only in the filter. The offset is taken before
    // the next call moves it on.
    while (reader.nextRecord(view, filtered ? &matcher : nullptr) && ends.size() <= bytes.size()) {
        if (matcher(view))
            ends.push_back(reader.offset());
    }
    return ends;
}

}  // namespace

// A search's filter lets the reader pass over lines; the records it then
// gives that match are exactly those the item-by-item reading finds.
TEST(FilteredReading, findsWhatTheItemByItemReadingFinds)
{
    // Texts in another case than some of the pieces, a query without a place, and two with more
    // than one text exercise different required texts. "Kirchdorf" is in none of the pieces, so
    // there the reader may pass over all it can and nothing may be found.
    const std::vector<SearchQuery> queries = {
        {"steyr", "", "", MatchMode::Contains},   {"St", "", "", MatchMode::Begins},
        {"", "", "O\xD6", MatchMode::Begins},     {"st", "", "stmk", MatchMode::Begins},
        {"Steyr", "Bad", "", MatchMode::Begins},  {"ey", "", "o\xF6", MatchMode::Contains},
        {"Kirchdorf", "", "", MatchMode::Begins},
    };
    std::mt19937 random(11);
    std::size_t found = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string bytes = damagedRegister(random);
        // Buffers of 1 to 300 bytes are often shorter than a line or a few lines, so lines are cut
        // between fillings at many places.
        const std::size_t bufferSize = 1 + random() % 300;
        for (const SearchQuery& query : queries) {
            const RecordMatcher matcher(query);
            const auto expected = matching(bytes, bufferSize, matcher, false);
            ASSERT_EQ(matching(bytes, bufferSize, matcher, true), expected)
                << "query " << testing::PrintToString(query.placeText) << " buffer " << bufferSize << " input "
                << testing::PrintToString(bytes);
            // Each ends where it ends when the whole database is read, as
            // when its order is learnt.
            ASSERT_EQ(endsOfMatches(bytes, bufferSize, matcher, true),
                      endsOfMatches(bytes, RegisterReader::defaultBufferSize, matcher, false))
                << "query " << testing::PrintToString(query.placeText) << " buffer " << bufferSize << " input "
                << testing::PrintToString(bytes);
            // Counts the matches of the reference over all rounds and queries.
            found += expected.size();
        }
    }
    // Guards against a test that proves nothing: if the generator or the queries were changed so
    // that hardly anything matched, the comparisons would mostly set empty lists against empty
    // lists and still pass.
    EXPECT_GT(found, 5000u);
}
