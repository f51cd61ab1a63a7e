// Fuzz target over the core: the register reader and writer, the match rules,
// the list lines, the record details, the pick lookup and the search run.
//
// Input layout (also in fuzz/README.md):
//   byte 0    reader buffer size: bufferSizes[byte % 16]; the window of the
//             database's encoding check: windows[byte / 16]
//   byte 1    flags: bit 0 "enthält" mode; bits 1-3 how the result file is
//             changed before the second round of pick lookups; bit 4: in the
//             pass where readRecord and nextRecord take turns, nextRecord
//             reads the first record (else readRecord does); bits 5-6 what
//             stands under the result file's name when the search starts (0
//             nothing, 1 a link to the database, 2 a hard link to it, 3 a
//             folder); bit 7 marks the query as holding a character
//             Windows-1252 cannot hold
//   then      place text LF addition LF state text LF
//   the rest  the database, as bytes
// A missing part is empty.
//
// Every check below compares the core with what its users rely on; a
// violation prints both sides and traps, so libFuzzer keeps the input.

#include "present/list_line.h"
#include "present/record_details.h"
#include "register/codepage.h"
#include "register/federal_states.h"
#include "register/line_scan.h"
#include "register/wide_search.h"
#include "register/parish_record.h"
#include "register/record_view.h"
#include "register/register_files.h"
#include "register/register_reader.h"
#include "register/register_writer.h"
#include "search/search_query.h"
#include "search/search_run.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

using namespace ortelan;

namespace {

// The table must keep 16 entries, as must the one below, because splitInput() divides the first
// byte by this size to choose the window. Byte 0x25 is 37: 37 % 16 = 5 picks a buffer of 63 bytes,
// 37 / 16 = 2 picks a window of 2. The sizes cluster around powers of two, where a record is cut
// by a refill at different places.
constexpr std::array<std::size_t, 16> bufferSizes{
    1, 2, 3, 7, 13, 63, 64, 65, 127, 128, 129, 200, 1000, 4096, 65535, 65536,
};

// The encoding check's window; the first is the one every search uses.
constexpr std::array<std::size_t, 16> windows{
    RegisterReader::defaultEncodingWindow, 1, 2, 3, 4, 5, 7, 8, 13, 16, 31, 64, 100, 255, 1000, 4096,
};

// Inputs with more records than this skip the file-based checks (speed).
constexpr std::size_t fileCheckLimit = 50;

// ---------------------------------------------------------------------------
// Reporting

std::string shown(std::string_view bytes)
{
    std::string out = "\"";
    for (const unsigned char c : bytes) {
        // The quote and the backslash are escaped too, so that the printed text can be read back
        // without doubt: a quote inside the bytes cannot pass for the end, and a literal backslash
        // cannot pass for an escape. The byte 0xD6 prints as \xD6.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            // Four characters and the closing zero fit. The loop variable is unsigned for the same
            // reason: a negative char would be widened to an int and print as FFFFFFD6.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + "\"";
}

std::string shown(const ParishRecord& record)
{
    std::string out = "{";
    for (std::size_t i = 0; i < ParishRecord::fieldCount; ++i) {
        if (i > 0)
            out += ", ";
        out += shown(record.field(i));
    }
    return out + "}";
}

std::string shown(const std::vector<ParishRecord>& records)
{
    std::string out = std::to_string(records.size()) + " records";
    for (std::size_t i = 0; i < records.size(); ++i)
        out += "\n    [" + std::to_string(i) + "] " + shown(records[i]);
    return out;
}

// Declared here because fail() needs it, while the folder it removes is set up further down.
void removeWorkFolder();

[[noreturn]] void fail(std::string_view check, const std::string& detail)
{
    // The folder has to go before the trap: the trap ends the process by a signal, so the handler
    // registered with atexit does not run.
    removeWorkFolder();
    // A string_view need not end in a zero byte, so its length is passed along with it.
    std::fprintf(stderr, "\n==== register_fuzzer: check failed: %.*s\n%s\n", static_cast<int>(check.size()),
                 check.data(), detail.c_str());
    std::fflush(stderr);
    __builtin_trap();
}

void expectSameRecords(std::string_view check, const std::vector<ParishRecord>& expected,
                       const std::vector<ParishRecord>& actual)
{
    // The texts are built only after a mismatch, since this comparison runs many times for one
    // input and printing whole records is slow.
    if (expected == actual)
        return;
    std::string detail;
    if (expected.size() != actual.size())
        detail =
            "record counts differ: " + std::to_string(expected.size()) + " vs " + std::to_string(actual.size()) + "\n";
    // Only the part both lists have is compared. When one list is the beginning of the other, no
    // first difference is printed and the two counts alone tell what went wrong.
    for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        if (expected[i] != actual[i]) {
            detail += "first difference at record " + std::to_string(i) + ":\n  expected " + shown(expected[i])
                      + "\n  actual   " + shown(actual[i]) + "\n";
            break;
        }
    }
    fail(check, detail + "  expected: " + shown(expected) + "\n  actual:   " + shown(actual));
}

// ---------------------------------------------------------------------------
// The input

struct Input {
    // These defaults remain when the input is empty, as splitInput() replaces them only after it
    // has seen a first byte.
    std::size_t bufferSize = RegisterReader::defaultBufferSize;
    std::size_t window = RegisterReader::defaultEncodingWindow;
    unsigned flags = 0;
    SearchQuery query;
    // Points into the fuzzer's own bytes and owns nothing, so an Input must not outlive the call
    // that got the data. The query's texts are copies.
    std::string_view database;
};

std::string_view takeLine(std::string_view& rest)
{
    // Without a line feed, find() gives npos: the line is then all that is left and the rest
    // becomes empty, so the calls that follow give empty texts. "Wels\nBad" gives "Wels", then
    // "Bad", then nothing.
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return line;
}

Input splitInput(const std::uint8_t* data, std::size_t size)
{
    Input input;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    // Each step checks that there is still a byte to take, so an input of zero or one byte is
    // valid and leaves the later parts at their defaults.
    if (!rest.empty()) {
        // The byte is made unsigned before the division. As a negative char, a value from 0x80 on
        // would turn into a huge index when it meets the unsigned size.
        input.bufferSize = bufferSizes[static_cast<unsigned char>(rest[0]) % bufferSizes.size()];
        input.window = windows[static_cast<unsigned char>(rest[0]) / bufferSizes.size()];
        rest.remove_prefix(1);
    }
    if (!rest.empty()) {
        input.flags = static_cast<unsigned char>(rest[0]);
        rest.remove_prefix(1);
    }
    // The three lines are taken in the order of the input layout. The database is what remains
    // after the third line feed, so it may hold line feeds and zero bytes itself, whereas a query
    // text cannot hold a line feed.
    input.query.placeText = std::string(takeLine(rest));
    input.query.addition = std::string(takeLine(rest));
    input.query.stateText = std::string(takeLine(rest));
    input.query.mode = (input.flags & 1) ? MatchMode::Contains : MatchMode::Begins;
    // The mark is set from the flags, independent of the texts, so a query can be marked although
    // its texts are plain Windows-1252 bytes.
    input.query.holdsForeignCharacter = (input.flags & 0x80) != 0;
    input.database = rest;
    return input;
}

// ---------------------------------------------------------------------------
// Reference rules, written from the description of the system

// Lowers one Windows-1252 character: A-Z, À-Þ without ×, Š, Œ, Ž and Ÿ.
char refLowerChar(char c)
{
    // The ranges are compared as unsigned values, since a plain char may be signed and 0xC0 would
    // then be negative.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z')
        return static_cast<char>(u + 0x20);
    // Capital and small letters lie 0x20 apart here: Ö, 0xD6, becomes ö, 0xF6. The range stops
    // before ß at 0xDF, which has no capital in this code page, and leaves out the multiplication
    // sign at 0xD7.
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7)
        return static_cast<char>(u + 0x20);
    // These four follow no common distance: three lie 0x10 below their small letters, while Ÿ goes
    // from 0x9F to 0xFF.
    switch (u) {
    case 0x8A:
        return static_cast<char>(0x9A);  // Š
    case 0x8C:
        return static_cast<char>(0x9C);  // Œ
    case 0x8E:
        return static_cast<char>(0x9E);  // Ž
    case 0x9F:
        return static_cast<char>(0xFF);  // Ÿ
    default:
        return c;
    }
}

std::string refLowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = refLowerChar(c);
    return out;
}

// The reader as its users know it. Items: blanks before an item are skipped;
// a quoted item runs to the next quote (or the end of the input) and anything
// after it up to the item's end is dropped; an unquoted item runs to a comma
// or line end and loses trailing blanks; CR LF, LF and CR end a line. Records:
// blank lines are skipped where a record begins; up to 13 items make one; a
// line end outside quotes ends the record, its missing fields empty; after the
// 13th item the rest of its line is passed over, item by item; the end of the
// input ends the record. A field keeps at most maxFieldSize characters of its item
// (an unquoted one loses its trailing blanks after that cut).
std::vector<ParishRecord> refRead(std::string_view in)
{
    const std::size_t cap = RegisterReader::maxFieldSize;
    // The one reading position, shared by the lambdas below. Each moves it forward only, and every
    // record begins at a character that is neither blank nor line end, so the outer loop uses up
    // input on each round and comes to an end.
    std::size_t p = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto lineEnd = [](char c) { return c == '\r' || c == '\n'; };
    const auto itemEnd = [&](char c) { return c == ',' || lineEnd(c); };
    enum class End { Comma, Line, Input };
    // Consumes the comma or line end at p and says which it was.
    const auto consumeEnd = [&] {
        // To be called with p at the end of the input, a comma or a line end. At the end of the
        // input nothing is consumed, so a later call answers the same.
        if (p == in.size())
            return End::Input;
        const char c = in[p++];
        if (c == ',')
            return End::Comma;
        // CR LF counts as one line end. Otherwise its LF would be taken for a line of its own.
        if (c == '\r' && p < in.size() && in[p] == '\n')
            ++p;
        return End::Line;
    };
    struct Item {
        std::string text;
        End end;
    };
    const auto readItem = [&]() -> Item {
        while (p < in.size() && blank(in[p]))
            ++p;
        // Reached after a final comma as well: "a," without a line end gives the item "a" and then
        // an empty item that ends the input.
        if (p == in.size())
            return {{}, End::Input};
        if (in[p] == '"') {
            // A doubled quote is not an escape. In \"a\"\"b\" the item closes at the second quote
            // and holds a; the rest, up to the comma or line end, is dropped. Line ends between
            // the quotes belong to the item.
            const std::size_t close = in.find('"', p + 1);
            if (close == std::string_view::npos) {
                // An unclosed quote swallows all that follows, later lines too, though the field
                // keeps only the first `cap` characters of it. Moving p to the end makes this the
                // last item of the last record.
                Item item{std::string(in.substr(p + 1, cap)), End::Input};
                p = in.size();
                return item;
            }
            // End::Input only fills the member here; the real end is known once the characters
            // behind the closing quote have been passed over.
            Item item{std::string(in.substr(p + 1, std::min(close - p - 1, cap))), End::Input};
            p = close + 1;
            while (p < in.size() && !itemEnd(in[p]))
                ++p;
            item.end = consumeEnd();
            return item;
        }
        const std::size_t start = p;
        while (p < in.size() && !itemEnd(in[p]))
            ++p;
        // The cut comes before the trimming, and the order shows in the result: cap - 2 letters,
        // two blanks and one more letter are cut to the letters and both blanks, and then trimmed
        // to cap - 2 letters. Trimming first would find no trailing blank and leave both in the
        // field.
        std::string text(in.substr(start, std::min(p - start, cap)));
        while (!text.empty() && blank(text.back()))
            text.pop_back();
        return {std::move(text), consumeEnd()};
    };

    std::vector<ParishRecord> records;
    for (;;) {
        // Blanks and line ends are skipped together, so lines of blanks alone make no record, and
        // blank lines at the end of the input do not add an empty one.
        while (p < in.size() && (blank(in[p]) || lineEnd(in[p])))
            ++p;
        if (p == in.size())
            return records;
        // The new record starts with empty fields, and those the line does not reach stay that
        // way: "a,b" and a line end give two filled fields and eleven empty ones.
        ParishRecord& record = records.emplace_back();
        Item item;
        for (std::size_t i = 0; i < ParishRecord::fieldCount; ++i) {
            item = readItem();
            record.field(i) = item.text;
            if (item.end != End::Comma)
                break;
        }
        // Runs only when the 13th item ended with a comma. The surplus is read as items, not
        // skipped to the next line end, because a quoted item may hold commas and line ends that
        // do not end the record.
        while (item.end == End::Comma)
            item = readItem();
    }
}

bool refBegins(std::string_view place, std::string_view text)
{
    // A shorter place cannot begin with the text. An empty text passes and matches every place,
    // the empty one included.
    if (place.size() < text.size())
        return false;
    return refLowered(place.substr(0, text.size())) == refLowered(text);
}

bool refOccurs(std::string_view place, std::string_view text)
{
    // An empty place holds nothing, not even an empty text. Without this line find() would report
    // the empty text at position 0 and the answer would be true.
    if (place.empty())
        return false;
    // The comparison is exact, with no lowering here: a caller that wants small letters passes the
    // text lowered, while the place stays as it is stored.
    return place.find(text) != std::string_view::npos;
}

QueryKind refKind(const SearchQuery& query)
{
    // Only the addition and the state decide the kind. The place text has no part in it, even when
    // it is empty.
    if (query.addition.empty())
        return query.stateText.empty() ? QueryKind::PlaceOnly : QueryKind::PlaceState;
    return query.stateText.empty() ? QueryKind::PlaceAddition : QueryKind::PlaceAdditionState;
}

bool refMatches(const SearchQuery& query, const ParishRecord& record)
{
    // A character outside Windows-1252 cannot occur in a record, so such a query matches nothing,
    // whatever its other texts say.
    if (query.holdsForeignCharacter)
        return false;
    const std::string_view place = record.place;
    const bool contains = query.mode == MatchMode::Contains;
    // The two modes treat capitals differently. Begins lowers both sides, so "wels" finds "Wels".
    // Contains lowers only the typed text: "Oetz" is looked for as "oetz", which is found in
    // "Koetz" but not in "Oetz".
    const bool placeOk = contains ? refOccurs(place, refLowered(query.placeText)) : refBegins(place, query.placeText);
    // The state must be equal as a whole apart from capitals; a part of it is not enough.
    const bool sameState = refLowered(record.state) == refLowered(query.stateText);
    const bool additionOk = refOccurs(place, query.addition);
    switch (refKind(query)) {
    case QueryKind::PlaceOnly:
        return placeOk;
    case QueryKind::PlaceState:
        return placeOk && sameState;
    case QueryKind::PlaceAddition:
        return placeOk && additionOk;
    case QueryKind::PlaceAdditionState:
        // With all parts given and Contains chosen, the addition has to occur twice over: as typed
        // and in small letters. "Bad" then needs both "Bad" and "bad" in the place, whereas "bad"
        // needs one occurrence. In Begins mode the occurrence as typed is enough.
        return placeOk && sameState && additionOk && (!contains || refOccurs(place, refLowered(query.addition)));
    }
    return false;
}

std::string refListLine(const ParishRecord& record)
{
    // The columns have fixed widths: 3 blanks, 27 for the place and 22 for the district, so the
    // state begins at position 52, counted from 0. Cutting to 25 and 20 characters leaves at least
    // two blanks after each column and keeps the padding counts from going below zero.
    std::string line = "   ";
    const std::string place = record.place.substr(0, 25);
    line += place + std::string(27 - place.size(), ' ');
    const std::string district = record.district.substr(0, 20);
    line += district + std::string(22 - district.size(), ' ');
    // An empty state becomes one blank, so a line is at least 53 characters long.
    line += record.state.empty() ? std::string(" ") : record.state;
    return line;
}

constexpr std::string_view indexPrefix = " und einen Namensindex (Kaspar Mulde) von ";
constexpr std::string_view microfilmAfterRemark =
    " ------ Von diesem Ort gibt es auch Mikrofilme von Matriken im Zeitraum 1819 bis 1940";
constexpr std::string_view microfilmAlone =
    "Von diesem Ort gibt es auch Mikrofilme von Matriken im Zeitraum 1819 bis 1940 ";
constexpr std::string_view microfilmClosing = " in den Genealogieforschungsstellen der Velmora zum Auswerten.";

// The remark after the name-index step, and the index note it leaves.
struct IndexStep {
    std::string remark;
    std::string note;
};

IndexStep refIndexStep(const std::string& remark)
{
    const std::size_t length = remark.size();
    // The remark stays as it is, with no note, unless it ends in these three characters and has at
    // least 12. The length is also what the subtractions below rely on.
    if (!remark.ends_with("m-i") || length < 12)
        return {remark, {}};
    // Length 12 needs its own case, because length - 13 would wrap round to a huge position and
    // substr() would throw. The note takes the first nine characters, without the ending, and one
    // blank is left as the remark.
    if (length == 12)
        return {" ", std::string(indexPrefix) + remark.substr(0, 9)};
    // Positions L-12 to L, counted from 1: the 13 characters from index L-13.
    return {remark.substr(0, length - 12), std::string(indexPrefix) + remark.substr(length - 13)};
}

ParishRecord refPrepare(ParishRecord record)
{
    // The index step comes first since the rules for the microfilm note go by the length of the
    // remark it leaves. For a state other than Upper Austria the remark is shortened too, and the
    // note is not used.
    IndexStep step = refIndexStep(record.remark);
    record.remark = step.remark;
    // Compared while the field still holds the code; the loop at the end replaces it by the
    // spelled-out name.
    if (record.state == upperAustria.code) {
        // The prefix has 42 characters. With a note of 13 that makes 55, and the cut to 52 drops
        // exactly the three-character ending. From a remark of 12 characters the note has 9, so
        // all 51 remain.
        const std::string note = step.note.substr(0, 52);
        // More than three characters are kept and the note is added behind them; none or one are
        // replaced by the note. A remark of two or three characters stays as it is and gets no
        // note at all.
        if (record.remark.size() > 3)
            record.remark += std::string(microfilmAfterRemark) + note + std::string(microfilmClosing);
        else if (record.remark.size() < 2)
            record.remark = std::string(microfilmAlone) + note + std::string(microfilmClosing);
    }
    // The code, or what the state field completes, spelled out.
    for (const FederalState& state : federalStates) {
        if (record.state == state.code || record.state == state.completion) {
            // The first state that fits wins, and the break keeps the name just written from being
            // compared with the states further down.
            record.state = std::string(state.shownName);
            break;
        }
    }
    return record;
}

// ---------------------------------------------------------------------------
// Reading through the core in several ways

[[noreturn]] void hang(std::string_view how, std::size_t records, std::size_t bytes)
{
    fail("reader progress (" + std::string(how) + ")",
         std::to_string(records) + " records from " + std::to_string(bytes) + " bytes: the reader makes no progress");
}

void expectProgress(std::string_view how, std::vector<std::uint64_t>& offsets, std::uint64_t offset, std::size_t bytes)
{
    // Offsets must grow from record to record and stay within the input. The first one has no
    // predecessor to compare with. Offsets that pass are collected, and checkSeek() later returns
    // to them.
    if (offset > bytes || (!offsets.empty() && offset <= offsets.back()))
        fail("reader offset (" + std::string(how) + ")",
             "record " + std::to_string(offsets.size()) + " begins at offset " + std::to_string(offset)
                 + (offsets.empty() ? std::string() : ", the one before at " + std::to_string(offsets.back()))
                 + ", input of " + std::to_string(bytes) + " bytes");
    offsets.push_back(offset);
}

// atEnd + readRecord into fresh records, with the offset of each record.
std::vector<ParishRecord> readItemByItem(std::string_view bytes, std::size_t bufferSize,
                                         std::vector<std::uint64_t>& offsets)
{
    RegisterReader reader(bufferSize);
    reader.openBytes(bytes);
    std::vector<ParishRecord> records;
    while (!reader.atEnd()) {
        // A record uses up at least one byte, so more records than bytes can only mean that the
        // reader stands still. Without this guard the loop would fill the memory instead of
        // reporting the failure.
        if (records.size() > bytes.size())
            hang("readRecord", records.size(), bytes.size());
        // Asked after atEnd() and before the read, so that the offset belongs to the record about
        // to be read and has the same index as it in both lists.
        expectProgress("readRecord", offsets, reader.offset(), bytes.size());
        reader.readRecord(records.emplace_back());
    }
    if (!reader.close().ok())
        fail("close after reading from memory", "close() reported a problem");
    return records;
}

// atEnd + readRecord into one reused record.
std::vector<ParishRecord> readReusing(std::string_view bytes, std::size_t bufferSize)
{
    RegisterReader reader(bufferSize);
    reader.openBytes(bytes);
    std::vector<ParishRecord> records;
    // One record for all reads: a field the reader forgot to empty would still hold the text of an
    // earlier, longer record and show up in the comparison with the fresh records.
    ParishRecord scratch;
    while (!reader.atEnd()) {
        if (records.size() > bytes.size())
            hang("readRecord, reused record", records.size(), bytes.size());
        reader.readRecord(scratch);
        records.push_back(scratch);
    }
    reader.close();
    return records;
}

// Checks what a view from nextRecord promises and what the writer makes of it.
// `view` is a copy taken before any of its fields was asked for.
void checkView(const RecordView& view, const ParishRecord& record)
{
    // These three are asked through their own accessors before anything else touches the view, so
    // they are checked on a view that has not been asked for a later field.
    if (view.place() != record.place || view.district() != record.district || view.state() != record.state)
        fail("nextRecord place, district, state", "view gives " + shown(view.place()) + ", " + shown(view.district())
                                                      + ", " + shown(view.state()) + "\n  record " + shown(record));
    // The fields asked for last to first, then each again.
    for (std::size_t i = ParishRecord::fieldCount; i-- > 0;) {
        if (view.field(i) != record.field(i))
            fail("nextRecord field asked for out of order",
                 "field " + std::to_string(i) + " gives " + shown(view.field(i)) + "\n  record " + shown(record));
    }
    for (std::size_t i = 0; i < ParishRecord::fieldCount; ++i) {
        if (view.field(i) != record.field(i))
            fail("nextRecord field asked for again",
                 "field " + std::to_string(i) + " gives " + shown(view.field(i)) + "\n  record " + shown(record));
    }
    // The writer accepts a view as well as a record, and both must give the same bytes; otherwise
    // a search that copies views would write other lines than one that goes through records.
    std::string fromView;
    std::string fromRecord;
    appendRecordLine(fromView, view);
    appendRecordLine(fromRecord, record);
    if (fromView != fromRecord)
        fail("writer line from a view", "view gives " + shown(fromView) + "\n  record gives " + shown(fromRecord));
    // The list recognises a picked line by its fingerprint, so it must not depend on whether it
    // was taken from a view or from a record.
    if (fingerprint(view) != fingerprint(record))
        fail("fingerprint of view and record", shown(record));
}

// nextRecord alone, or atEnd + offset + nextRecord.
std::vector<ParishRecord> readViews(std::string_view bytes, std::size_t bufferSize, bool askEnd,
                                    std::vector<std::uint64_t>* offsets)
{
    RegisterReader reader(bufferSize);
    reader.openBytes(bytes);
    std::vector<ParishRecord> records;
    RecordView view;
    for (;;) {
        // Two habits of callers are covered: asking atEnd() before each record, and relying on the
        // answer of nextRecord() alone. Offsets are collected only in the first, and only when the
        // caller passes a list.
        if (askEnd) {
            if (reader.atEnd())
                break;
            if (offsets)
                expectProgress("nextRecord", *offsets, reader.offset(), bytes.size());
            if (!reader.nextRecord(view))
                fail("nextRecord after atEnd", "atEnd() said false, then nextRecord() found no record after "
                                                   + std::to_string(records.size()) + " records");
        } else if (!reader.nextRecord(view)) {
            break;
        }
        if (records.size() > bytes.size())
            hang("nextRecord", records.size(), bytes.size());
        // Copied before toRecord() goes through the view, so that checkView() can choose for
        // itself the order in which the fields are first asked for.
        const RecordView untouched = view;
        records.push_back(view.toRecord());
        checkView(untouched, records.back());
    }
    // Both ways of noticing the end must agree: once nextRecord() has found nothing, atEnd() has
    // to say so too.
    if (!reader.atEnd())
        fail("atEnd after nextRecord", "nextRecord() found no record but atEnd() says false");
    reader.close();
    return records;
}

// readRecord and nextRecord taking turns on one reader.
std::vector<ParishRecord> readMixed(std::string_view bytes, std::size_t bufferSize, bool viewFirst)
{
    RegisterReader reader(bufferSize);
    reader.openBytes(bytes);
    std::vector<ParishRecord> records;
    RecordView view;
    while (!reader.atEnd()) {
        if (records.size() > bytes.size())
            hang("mixed", records.size(), bytes.size());
        // With viewFirst the records 0, 2, 4 come from nextRecord() and the others from
        // readRecord(); without it the parts are exchanged. Running both orders over many inputs
        // lets each call follow the other at differing places.
        if ((records.size() % 2 == 0) == viewFirst) {
            if (!reader.nextRecord(view))
                fail("nextRecord after atEnd (mixed)", "no record after " + std::to_string(records.size()));
            records.push_back(view.toRecord());
        } else {
            reader.readRecord(records.emplace_back());
        }
    }
    reader.close();
    return records;
}

// Reading resumes at every offset the reader gave.
void checkSeek(std::string_view bytes, std::size_t bufferSize, const std::vector<ParishRecord>& records,
               const std::vector<std::uint64_t>& offsets)
{
    const std::size_t n = records.size();
    std::vector<std::size_t> picks;
    for (std::size_t i = 0; i < n; ++i) {
        // Up to 16 records are all tried. Beyond that the first four, the last four and every (n /
        // 8)th are enough: with 100 records that is every 12th. The first condition also keeps n /
        // 8 from being zero, as it is evaluated before the remainder.
        if (n <= 16 || i < 4 || i + 4 >= n || i % (n / 8) == 0)
            picks.push_back(i);
    }
    RegisterReader reader(bufferSize);
    reader.openBytes(bytes);
    // Backwards, so every seek goes to data the reader has already passed.
    for (auto it = picks.rbegin(); it != picks.rend(); ++it) {
        const std::size_t i = *it;
        if (!reader.seek(offsets[i]))
            fail("seek", "seek(" + std::to_string(offsets[i]) + ") to record " + std::to_string(i) + " refused");
        // Right after the seek, before anything is read, the reader must stand exactly on the
        // record and not only find it later by skipping forward.
        if (reader.atEnd() || reader.offset() != offsets[i])
            fail("seek", "after seek(" + std::to_string(offsets[i]) + ") the reader is at "
                             + std::to_string(reader.offset()) + (reader.atEnd() ? " and at its end" : ""));
        ParishRecord record;
        RecordView view;
        // Whether the record is read by readRecord() or nextRecord() goes by its index, so both
        // are tried after a seek as soon as there are two records.
        if (i % 2 == 0) {
            reader.readRecord(record);
        } else {
            if (!reader.nextRecord(view))
                fail("seek", "no record after seek to record " + std::to_string(i));
            record = view.toRecord();
        }
        if (record != records[i])
            fail("seek", "record " + std::to_string(i) + " read after seek(" + std::to_string(offsets[i]) + "):\n  "
                             + shown(record) + "\n  expected " + shown(records[i]));
        const bool more = !reader.atEnd();
        // Reading on from a seek must lead to the next record's offset, or to the end after the
        // last one. The first comparison guards the second: offsets[i + 1] is looked at only when
        // both sides agree that another record follows.
        if (more != (i + 1 < n) || (more && reader.offset() != offsets[i + 1]))
            fail("seek", "after record " + std::to_string(i) + " read from its offset the reader is at "
                             + std::to_string(reader.offset()) + (more ? "" : " (at its end)") + ", expected "
                             + (i + 1 < n ? std::to_string(offsets[i + 1]) : std::string("the end")));
    }
    // The reader may not be moved past the last byte; one position beyond the size is the smallest
    // offset it must refuse.
    if (reader.seek(bytes.size() + 1))
        fail("seek", "seek beyond the end of the input accepted");
    reader.close();
}

std::string written(const std::vector<ParishRecord>& records)
{
    std::string out;
    RegisterWriter writer;
    writer.createInMemory(out);
    for (const ParishRecord& record : records) {
        if (!writer.writeRecord(record))
            fail("writer in memory", "writeRecord failed");
    }
    // The text is handed on only after close() has succeeded, so the callers read back a finished
    // register.
    if (!writer.close().ok())
        fail("writer in memory", "close reported a problem");
    return out;
}

// ---------------------------------------------------------------------------
// Files

const std::filesystem::path& workFolder()
{
    static const std::filesystem::path folder = [] {
        // mkdtemp() writes the chosen name over the six X characters, so it needs a string it may
        // change. The initialiser of a static runs once, hence the process has one folder and
        // parallel processes have different ones.
        std::string pattern = (std::filesystem::temp_directory_path() / "ortelan-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("register_fuzzer: mkdtemp");
            std::abort();
        }
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void removeWorkFolder()
{
    // Errors are ignored because this runs when the process is ending or a failed check is about
    // to be reported, and a folder that cannot be removed must not hide that.
    std::error_code ignored;
    std::filesystem::remove_all(workFolder(), ignored);
}

void writeFile(const std::filesystem::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush brings out errors that buffering would delay, and the stream also stays failed if
    // the file could not be opened, so this one test covers opening and writing.
    if (!out.flush())
        fail("test setup", "cannot write " + file.string());
}

std::string readFile(const std::filesystem::path& file)
{
    // A file that cannot be opened gives an empty string, the same as an empty file. Callers that
    // must tell the two apart have to look at the file itself, as checkSearchRun() does.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The result file changed after the list was filled, in one of eight ways.
std::string changedResult(const std::vector<ParishRecord>& records, const std::string& bytes, unsigned how,
                          bool& deleteIt)
{
    // Set on every path, because the returned text alone cannot tell an emptied file (way 6) from
    // a deleted one (way 7): both return nothing.
    deleteIt = false;
    std::vector<ParishRecord> order = records;
    switch (how) {
    case 0:
        std::reverse(order.begin(), order.end());
        break;
    case 1:
        if (!order.empty())
            std::rotate(order.begin(), order.begin() + 1, order.end());
        break;
    case 2:
        if (!order.empty())
            order.pop_back();
        break;
    case 3:
        if (!order.empty())
            order.erase(order.begin());
        break;
    case 4:
        // Half of the bytes usually ends in the middle of a record, so the lookup meets a torn
        // line and not just a shorter file.
        return bytes.substr(0, bytes.size() / 2);
    case 5:
        // Neighbours change places: a b c d e becomes b a d c e. With an odd count the last record
        // keeps its place.
        for (std::size_t i = 0; i + 1 < order.size(); i += 2)
            std::swap(order[i], order[i + 1]);
        break;
    case 6:
        return {};
    default:
        deleteIt = true;
        return {};
    }
    std::string out;
    for (const ParishRecord& record : order)
        appendRecordLine(out, record);
    return out;
}

void checkPickLookup(const std::vector<ParishRecord>& records, unsigned flags)
{
    const std::filesystem::path& folder = workFolder();
    const std::filesystem::path result = resultPath(folder);

    RegisterWriter writer;
    if (!writer.create(result).ok())
        fail("test setup", "cannot create " + result.string());
    for (const ParishRecord& record : records)
        writer.writeRecord(record);
    if (!writer.close().ok())
        fail("writer to a file", "close reported a problem");

    const std::string bytes = readFile(result);
    std::string expectedBytes;
    std::vector<std::uint64_t> lineOffsets;
    for (const ParishRecord& record : records) {
        // Noted before the record's line is appended, so it is the position where that line
        // begins. The list lines must carry the same number, as the lookup goes back to it.
        lineOffsets.push_back(expectedBytes.size());
        appendRecordLine(expectedBytes, record);
    }
    if (bytes != expectedBytes)
        fail("writer to a file", "file holds " + shown(bytes) + "\n  expected " + shown(expectedBytes));

    const ResultLines lines = readResultLines(folder);
    if (!lines.outcome.ok() || lines.lines.size() != records.size())
        fail("readResultLines", std::to_string(lines.lines.size()) + " lines (outcome "
                                    + std::to_string(static_cast<int>(lines.outcome.problem)) + ") for "
                                    + shown(records));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ListLine& line = lines.lines[i];
        // Text, offset and fingerprint are checked apart, since two different records can share a
        // line text: places are cut at 25 characters and the book columns are not shown.
        if (line.text != refListLine(records[i]) || line.offset != lineOffsets[i]
            || line.fingerprint != fingerprint(records[i]))
            fail("readResultLines", "line " + std::to_string(i) + " " + shown(line.text) + " offset "
                                        + std::to_string(line.offset) + "\n  expected " + shown(refListLine(records[i]))
                                        + " offset " + std::to_string(lineOffsets[i]) + "\n  record "
                                        + shown(records[i]));
    }

    const RecordLookup first = readFirstResult(folder);
    // On an empty result file the lookup has to report a problem; success with an empty record
    // would make the window show a record that does not exist.
    if (records.empty() ? first.outcome.ok() : (!first.outcome.ok() || first.record != records[0]))
        fail("readFirstResult",
             "got " + shown(first.record) + " ok=" + std::to_string(first.outcome.ok()) + "\n  file " + shown(records));

    for (std::size_t i = 0; i < records.size(); ++i) {
        // First against the file as it was written: every line must lead back to its own record.
        // Equal records in the file do no harm here, as they compare equal whichever is found.
        const RecordLookup picked = findPickedRecord(lines.lines[i], folder);
        if (!picked.outcome.ok() || picked.record != records[i])
            fail("findPickedRecord", "line " + std::to_string(i) + " " + shown(lines.lines[i].text) + " gave "
                                         + shown(picked.record) + " (problem "
                                         + std::to_string(static_cast<int>(picked.outcome.problem)) + ")\n  expected "
                                         + shown(records[i]));
    }

    // The file changes behind the list: a lookup either finds the picked
    // record again or says the result changed, never another record.
    const unsigned how = (flags >> 1) & 7;
    bool deleteIt = false;
    const std::string changed = changedResult(records, bytes, how, deleteIt);
    if (deleteIt) {
        std::error_code ignored;
        std::filesystem::remove(result, ignored);
    } else {
        writeFile(result, changed);
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ListLine& line = lines.lines[i];
        const RecordLookup picked = findPickedRecord(line, folder);
        // The line text alone would not do as proof, so the whole record is compared as well. A
        // lookup is not required to succeed: after the order was reversed it may find the record
        // elsewhere or report the change.
        if (picked.outcome.ok()) {
            if (formatListLine(picked.record).text != line.text || picked.record != records[i])
                fail("findPickedRecord after the result file changed",
                     "way " + std::to_string(how) + ", line " + std::to_string(i) + " " + shown(line.text)
                         + "\n  gave    " + shown(picked.record) + " with line "
                         + shown(formatListLine(picked.record).text) + "\n  picked  " + shown(records[i])
                         + "\n  file now " + shown(changed));
        } else if (picked.outcome.problem != Problem::ResultChanged) {
            fail("findPickedRecord after the result file changed",
                 "way " + std::to_string(how) + ", line " + std::to_string(i) + ": problem "
                     + std::to_string(static_cast<int>(picked.outcome.problem)) + " instead of ResultChanged");
        }
    }
    // Called even when the file was already deleted above. It leaves the name free for
    // checkSearchRun(), which uses the same folder next.
    deleteResultFile(folder);
    if (std::filesystem::exists(result))
        fail("deleteResultFile", "the result file is still there");
}

// What the database reader makes of the bytes: UTF-16 is refused; each line
// is taken as UTF-8 or Windows-1252 by what its bytes from the first one
// beyond ASCII (to the line end, at most `window` bytes) hold: more
// characters Windows-1252 holds spelt in UTF-8 than stray bytes makes it
// UTF-8, any stray bytes otherwise Windows-1252, neither the same as the last
// line that had either (UTF-8 after a byte order mark).
enum class Encoding { Cp1252, Utf8, Utf16 };

// One UTF-8 sequence at the start of `in`: its length, 0 when `in` ends
// inside it, or -1 when the first byte is stray.
int refSequence(std::string_view in, char32_t& cp)
{
    const auto lead = static_cast<unsigned char>(in[0]);
    // To be called with at least one byte. Continuation bytes, 0x80 to 0xBF, and bytes from 0xF8
    // on cannot begin a sequence and count as stray.
    int length = lead < 0x80                   ? 1
                 : lead >= 0xC0 && lead < 0xE0 ? 2
                 : lead >= 0xE0 && lead < 0xF0 ? 3
                 : lead >= 0xF0 && lead < 0xF8 ? 4
                                               : -1;
    if (length <= 1) {
        cp = lead;
        return length;
    }
    // The mask keeps the value bits of the first byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For C3 96 that gives 3; shifted by six bits and joined with 0x16 it becomes 0xD6,
    // the letter Ö.
    cp = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        // Checked byte by byte, so a wrong byte before the end makes the first one stray, and 0 is
        // returned only if everything present fits so far.
        if (static_cast<std::size_t>(k) >= in.size())
            return 0;
        const auto next = static_cast<unsigned char>(in[k]);
        if ((next & 0xC0) != 0x80)
            return -1;
        cp = cp << 6 | (next & 0x3F);
    }
    // Longer spellings than a character needs are refused, for instance C0 80 for zero, as are
    // surrogates and values beyond the last Unicode character.
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    return length;
}

Encoding databaseEncoding(std::string_view bytes, std::size_t window, std::string& converted)
{
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return Encoding::Utf16;
    // A byte order mark only sets the starting assumption and is skipped; later lines can still
    // turn the reading to Windows-1252.
    bool lastUtf8 = bytes.starts_with("\xEF\xBB\xBF");
    std::size_t p = lastUtf8 ? 3 : 0;
    const auto lineEnd = [&](std::size_t from) {
        while (from < bytes.size() && bytes[from] != '\r' && bytes[from] != '\n')
            ++from;
        return from;
    };
    converted.clear();
    bool anyConverted = false;
    while (p < bytes.size()) {
        // ASCII is the same in both encodings and is copied at once, line ends included. What
        // follows therefore starts at the first byte beyond ASCII of a line, and p then jumps to
        // that line's end.
        if (static_cast<unsigned char>(bytes[p]) < 0x80) {
            converted += bytes[p++];
            continue;
        }
        const std::size_t end = lineEnd(p);
        std::size_t judgedEnd = end;
        bool closed = true;
        // The line end does not lie within the window. The judgement is then cut at the window,
        // unless the input itself ends there. With a window of 4 and 10 bytes to the line end, 4
        // bytes are judged and `closed` is false; with exactly 4 bytes left in the input it stays
        // true.
        if (end - p >= window) {
            closed = bytes.size() - p <= window;
            judgedEnd = closed ? bytes.size() : p + window;
        }
        std::size_t held = 0;
        std::size_t stray = 0;
        for (std::size_t i = p; i < judgedEnd;) {
            char32_t cp = 0;
            const int length = refSequence(bytes.substr(i, judgedEnd - i), cp);
            // A sequence cut off by the window may well continue behind it, so it counts neither
            // way. If the line or the input ends there, nothing can complete it, and its first
            // byte counts as stray.
            if (length == 0 && !closed)
                break;
            if (length <= 0) {
                ++stray;
                ++i;
                continue;
            }
            // Only characters that exist in Windows-1252 speak for UTF-8. A well-formed sequence
            // for another one, such as a control character from 0x80 to 0x9F, is stepped over
            // without counting.
            if (length > 1 && ((cp >= 0xA0 && cp <= 0xFF) || (cp > 0xFF && fromUtf8(bytes.substr(i, length)))))
                ++held;
            i += static_cast<std::size_t>(length);
        }
        // A tie with stray bytes goes to Windows-1252. C3 96 alone gives one held and none stray,
        // so UTF-8; D6 followed by b gives one stray, so Windows-1252. With neither, the decision
        // of an earlier line stands.
        if (held > stray)
            lastUtf8 = true;
        else if (stray > 0)
            lastUtf8 = false;
        // Judged on the window, but applied to the whole line up to its end.
        if (!lastUtf8) {
            converted.append(bytes.substr(p, end - p));
        } else {
            anyConverted = true;
            for (std::size_t i = p; i < end;) {
                char32_t cp = 0;
                const int length = refSequence(bytes.substr(i, end - i), cp);
                // A stray or unfinished byte in a UTF-8 line is kept as it is, so nothing is lost
                // there. A complete character without a place in Windows-1252 becomes a question
                // mark in its stead.
                if (length <= 1) {
                    converted += bytes[i++];
                    continue;
                }
                const std::optional<std::string> one = fromUtf8(bytes.substr(i, length));
                converted += one ? *one : std::string("?");
                i += static_cast<std::size_t>(length);
            }
        }
        p = end;
    }
    // The mark counts even if no line was converted, because `converted` lacks its three bytes and
    // so differs from the input. For Cp1252 the converted text equals the input byte for byte.
    return anyConverted || bytes.starts_with("\xEF\xBB\xBF") ? Encoding::Utf8 : Encoding::Cp1252;
}

// The bytes read as a database, from memory: the records of the bytes as the
// encoding rules convert them, whichever way they are read.
void checkDatabaseReading(const Input& input)
{
    std::string converted;
    const Encoding encoding = databaseEncoding(input.database, input.window, converted);
    RegisterReader reader(input.bufferSize, input.window);
    const Outcome opened = reader.openBytes(input.database, FileRole::Database);
    if (encoding == Encoding::Utf16) {
        // Which of the two byte orders the mark announces makes no difference, and nothing further
        // is read from such a database.
        if (opened.problem != Problem::DatabaseUnreadable)
            fail("database reading of UTF-16", "not refused");
        return;
    }
    if (!opened.ok())
        fail("database reading", "openBytes refused the bytes");
    const std::vector<ParishRecord> expected = refRead(converted);
    std::vector<ParishRecord> records;
    while (!reader.atEnd()) {
        if (records.size() > input.database.size())
            hang("database readRecord", records.size(), input.database.size());
        reader.readRecord(records.emplace_back());
    }
    expectSameRecords("database reading, readRecord", expected, records);
    // Conversion changes lengths, Ö being two bytes in UTF-8 and one afterwards, so positions in
    // the converted text are not positions in the input. Even seek(0) has to be refused.
    if (reader.seek(0))
        fail("database seek", "a database reader took seek()");
    // A second reader, since the first is at its end and cannot be set back.
    RegisterReader views(input.bufferSize, input.window);
    views.openBytes(input.database, FileRole::Database);
    records.clear();
    RecordView view;
    while (views.nextRecord(view)) {
        if (records.size() > input.database.size())
            hang("database nextRecord", records.size(), input.database.size());
        records.push_back(view.toRecord());
    }
    expectSameRecords("database reading, nextRecord", expected, records);
}

void checkSearchRun(const Input& input, const std::vector<ParishRecord>& records)
{
    // The addition alone is no search: without a place text or a state the query counts as empty
    // and no run is made.
    if (hasSearchInput(input.query) != (!input.query.placeText.empty() || !input.query.stateText.empty()))
        fail("hasSearchInput", "query " + shown(input.query.placeText) + " " + shown(input.query.addition) + " "
                                   + shown(input.query.stateText));
    if (!hasSearchInput(input.query))
        return;

    const std::filesystem::path& folder = workFolder();
    writeFile(databasePath(folder), input.database);
    // What stands under the result file's name before the search.
    const unsigned taken = (input.flags >> 5) & 3;
    const std::filesystem::path result = resultPath(folder);
    std::error_code ignored;
    // An earlier input may have left a file, a link or a folder under this name, and creating the
    // next one would fail on it. Removing a link does not touch the database it points to.
    std::filesystem::remove_all(result, ignored);
    if (taken == 1)
        std::filesystem::create_symlink(databaseFileName, result);
    else if (taken == 2)
        std::filesystem::create_hard_link(databasePath(folder), result);
    else if (taken == 3)
        std::filesystem::create_directory(result);
    // The links made above are the dangerous cases for the run: writing through the result name
    // would overwrite the very database being searched.
    const SearchRun run = runSearch(input.query, folder);

    if (readFile(databasePath(folder)) != input.database)
        fail("runSearch and the database", "the database changed (result name taken: " + std::to_string(taken) + ")");
    // Besides the two known names nothing may remain, so a temporary file left behind by the run
    // is noticed here, after failed runs as well as successful ones.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != databaseFileName && name != resultFileName)
            fail("runSearch leftovers", "the folder holds " + shown(name) + " after the search");
    }
    std::string converted;
    // The search has no setting for the window, so the expectation uses the default and not the
    // window the input chose.
    const Encoding encoding = databaseEncoding(input.database, RegisterReader::defaultEncodingWindow, converted);
    // Where no conversion took place the records already read from the plain bytes are the right
    // ones, which saves reading the same text again.
    const std::vector<ParishRecord> database = encoding == Encoding::Utf8 ? refRead(converted) : records;
    const bool empty = encoding != Encoding::Utf16 && database.empty();
    if (taken == 3) {
        // The database is opened first: UTF-16 and an empty database are
        // refused before the result name matters.
        const bool refused =
            encoding == Encoding::Utf16
                ? run.outcome.problem == Problem::DatabaseUnreadable && run.outcome.cause == Cause::Utf16
            : empty ? run.outcome.problem == Problem::DatabaseEmpty
                    : run.outcome.problem == Problem::ResultNotWritable && run.outcome.cause == Cause::IsFolder;
        if (!refused || !std::filesystem::is_directory(result))
            fail("runSearch with a folder under the result name",
                 "problem " + std::to_string(static_cast<int>(run.outcome.problem)) + ", cause "
                     + std::to_string(static_cast<int>(run.outcome.cause)));
        // Removes the folder so that the next input finds the name free; plain remove() is enough
        // as the folder is empty.
        std::filesystem::remove(result, ignored);
        return;
    }
    if (encoding == Encoding::Utf16) {
        // symlink_status() looks at the name itself and does not follow it, so a link that was
        // left behind counts as a leftover.
        if (run.outcome.ok() || std::filesystem::exists(std::filesystem::symlink_status(result)))
            fail("runSearch on UTF-16", "not refused, or a result file was left");
        return;
    }
    if (empty) {
        if (run.outcome.problem != Problem::DatabaseEmpty
            || std::filesystem::exists(std::filesystem::symlink_status(result)))
            fail("runSearch on an empty database", "not reported as empty, or a result file was left");
        return;
    }
    std::string expected;
    std::size_t hits = 0;
    for (const ParishRecord& record : database) {
        if (refMatches(input.query, record)) {
            // Hits are written in the order of the database, without sorting; the window sorts its
            // list later.
            appendRecordLine(expected, record);
            ++hits;
        }
    }
    const std::string actual = readFile(resultPath(folder));
    // Tested without following links: a link to the database would otherwise pass as a regular
    // file. It also catches a result file that was not written at all, which readFile() cannot
    // tell from an empty one.
    if (std::filesystem::symlink_status(result).type() != std::filesystem::file_type::regular)
        fail("runSearch", "the result file is no regular file of its own");
    if (!run.outcome.ok() || run.hitCount != hits || actual != expected)
        fail("runSearch", "ok=" + std::to_string(run.outcome.ok()) + " hits " + std::to_string(run.hitCount)
                              + ", expected " + std::to_string(hits) + (encoding == Encoding::Utf8 ? " (UTF-8)" : "")
                              + "\n  result file " + shown(actual) + "\n  expected    " + shown(expected));
    deleteResultFile(folder);
}

// ---------------------------------------------------------------------------
// Per record

void checkRecord(const Input& input, const RecordMatcher& matcher, const ParishRecord& record, std::size_t index)
{
    // Match rules.
    const bool expected = refMatches(input.query, record);
    const bool viaMatches = matches(input.query, record);
    const bool viaMatcher = matcher(record);
    // The rules look at place and state only, so the matcher can judge a record from these two
    // views without the rest being read.
    const bool viaViews = matcher(std::string_view(record.place), std::string_view(record.state));
    if (viaMatches != expected || viaMatcher != expected || viaViews != expected)
        fail("matches", std::string("kind ") + std::string(kindName(refKind(input.query))) + ", mode "
                            + (input.query.mode == MatchMode::Contains ? "enthält" : "beginnt") + ", foreign "
                            + std::to_string(input.query.holdsForeignCharacter) + "\n  place text "
                            + shown(input.query.placeText) + ", addition " + shown(input.query.addition) + ", state "
                            + shown(input.query.stateText) + "\n  record place " + shown(record.place) + ", state "
                            + shown(record.state) + "\n  expected " + std::to_string(expected) + ", matches "
                            + std::to_string(viaMatches) + ", RecordMatcher " + std::to_string(viaMatcher)
                            + ", on views " + std::to_string(viaViews));

    // List line.
    const ListLine line = formatListLine(record, index * 7);
    const std::string layout = refListLine(record);
    if (line.text != layout || line.offset != index * 7 || line.fingerprint != fingerprint(record))
        fail("formatListLine",
             "record " + shown(record) + "\n  line     " + shown(line.text) + "\n  expected " + shown(layout));

    // Record details, as stored and as a parish of Upper Austria.
    for (int variant = 0; variant < 2; ++variant) {
        ParishRecord prepared = record;
        // Forced onto the record because the remark rules apply to this one code, which few inputs
        // would hold by themselves. The first pass keeps the stored state.
        if (variant == 1)
            prepared.state = std::string(upperAustria.code);
        const ParishRecord before = prepared;
        prepareRecord(prepared);
        const ParishRecord reference = refPrepare(before);
        if (prepared != reference)
            fail("prepareRecord",
                 "record  " + shown(before) + "\n  gave    " + shown(prepared) + "\n  expected " + shown(reference));
        // Asks the state from before the call, since prepareRecord() replaces the code by the full
        // name.
        if (before.state == upperAustria.code) {
            const std::size_t left = refIndexStep(before.remark).remark.size();
            const bool noted =
                prepared.remark.find("Mikrofilme") != std::string::npos && prepared.remark.ends_with(microfilmClosing);
            // States the rule a second way, by length alone: a remark of two or three characters
            // must have no note, and all others must have one. This would notice a mistake made
            // alike in refPrepare() and in the core.
            if ((left > 3 || left < 2) != noted)
                fail("prepareRecord microfilm note", "remark " + shown(before.remark) + " (" + std::to_string(left)
                                                         + " characters after the index step) became "
                                                         + shown(prepared.remark));
        }
    }

    // The window's conversion of the shown fields.
    for (const std::string* field : {&record.place, &record.district, &record.state}) {
        // Every byte a field can hold must survive the way to UTF-8 and back, including bytes to
        // which the code page assigns no character.
        const std::optional<std::string> back = fromUtf8(toUtf8(*field));
        if (!back || *back != *field)
            fail("toUtf8/fromUtf8", "field " + shown(*field) + " came back as " + (back ? shown(*back) : "nothing"));
    }
}

void checkQueryConversion(const SearchQuery& query)
{
    // A marked query stands for text that Windows-1252 cannot hold. Its bytes here are ordinary
    // ones, so the conversion back could not set the mark again and the comparison would fail.
    if (query.holdsForeignCharacter)
        return;
    const SearchQuery back =
        queryFromUtf8(toUtf8(query.placeText), toUtf8(query.addition), toUtf8(query.stateText), query.mode);
    if (back.placeText != query.placeText || back.addition != query.addition || back.stateText != query.stateText
        || back.holdsForeignCharacter || back.mode != query.mode)
        fail("queryFromUtf8", "query " + shown(query.placeText) + " " + shown(query.addition) + " "
                                  + shown(query.stateText) + " came back as " + shown(back.placeText) + " "
                                  + shown(back.addition) + " " + shown(back.stateText));
    if (queryKind(query) != refKind(query))
        fail("queryKind", "query " + shown(query.addition) + " " + shown(query.stateText));
}

}  // namespace

namespace {

// The reader's other searches find the same at every level, from every
// starting byte over stretches long enough for every level's steps and tails.
void checkWideSearch(std::string_view bytes)
{
    const WideSearch& wide = wideSearch(Instructions::Wide);
    for (const Instructions level : {Instructions::Baseline, Instructions::Portable}) {
        const WideSearch& other = wideSearch(level);
        for (std::size_t from = 0; from < bytes.size(); ++from) {
            // The limit of 300 bytes keeps the work in proportion to the input: each start costs
            // at most 300 bytes, not the whole remainder.
            const std::size_t n = std::min<std::size_t>(bytes.size() - from, 300);
            const char* p = bytes.data() + from;
            // Compared as pointers into the same bytes, so both levels have to find the very same
            // place, or both none.
            if (findQuote(Instructions::Wide, p, p + n) != findQuote(level, p, p + n)
                || findLineEnd(Instructions::Wide, p, p + n) != findLineEnd(level, p, p + n)
                || wide.firstSequence(p, n) != other.firstSequence(p, n))
                fail("searches over many bytes at once",
                     "a level differs from the wide one from " + std::to_string(from));
        }
    }
}

// The line scan finds the same lines at every level of instructions (the
// reader uses whichever the processor has), and a common line it finds reads
// item by item as the same 13 fields.
void checkLineScan(std::string_view bytes)
{
    LineScan wide(bytes.size(), RegisterReader::maxFieldSize, Instructions::Wide);
    LineScan baseline(bytes.size(), RegisterReader::maxFieldSize, Instructions::Baseline);
    LineScan portable(bytes.size(), RegisterReader::maxFieldSize, Instructions::Portable);
    for (std::size_t from = 0; from < bytes.size(); ++from) {
        // The scan is tried only where a quote stands, and a quote in the middle of a field is
        // tried like one at the start of a line, so it also meets text that is no common line.
        if (bytes[from] != '"')
            continue;
        for (const bool inputEnds : {false, true}) {
            CommonLine a;
            const LineScan::Result found = wide.scan(bytes, from, inputEnds, nullptr, a);
            for (LineScan* other : {&baseline, &portable}) {
                CommonLine b;
                // The positions are compared only when the line is a common one; for other results
                // the answer itself has to agree and the rest of the struct is left out.
                const bool same = found == other->scan(bytes, from, inputEnds, nullptr, b)
                                  && (found != LineScan::Result::Common
                                      || (a.begin == b.begin && a.separators == b.separators && a.close == b.close
                                          && a.end == b.end && a.crLf == b.crLf));
                if (!same)
                    fail(other == &baseline ? "line scan, baseline and wide instructions"
                                            : "line scan, portable and wide instructions",
                         "they differ on the line at " + std::to_string(from) + (inputEnds ? " (input ends)" : ""));
            }
            if (found != LineScan::Result::Common)
                continue;
            RegisterReader reader;
            // Gets the line alone, up to and including its line end, so that being at the end
            // afterwards proves the scan and the reader agree on its length.
            reader.openBytes(bytes.substr(from, a.end - from));
            const ParishRecord record = reader.readRecord();
            // A separator is the position of a closing quote followed by a comma and an opening
            // quote, so the next field starts three further on. For "ab","c" with begin 0 the
            // first separator is 3: length 3 - 0 - 1 = 2. The second field starts at 6 and, with
            // the next separator at 7, has length 7 - 3 - 3 = 1. The last piece holds the
            // remaining ten fields uncut.
            const RecordView view(bytes.substr(a.begin + 1, a.separators[0] - a.begin - 1),
                                  bytes.substr(a.separators[0] + 3, a.separators[1] - a.separators[0] - 3),
                                  bytes.substr(a.separators[1] + 3, a.separators[2] - a.separators[1] - 3),
                                  bytes.substr(a.separators[2] + 3, a.close - a.separators[2] - 3), {});
            if (view.toRecord() != record || !reader.atEnd())
                fail("line scan against the item-by-item reader", "line at " + std::to_string(from) + " "
                                                                      + shown(bytes.substr(from, a.end - from))
                                                                      + " reads as " + shown(record));
        }
    }
}

// (a) Every way of reading gives the same records, and (b) written and read
// back every record is the same.
std::vector<ParishRecord> checkReading(std::string_view bytes, std::size_t odd, unsigned flags)
{
    constexpr std::size_t whole = RegisterReader::defaultBufferSize;
    std::vector<std::uint64_t> offsets;
    // This reading is checked against refRead() first and then serves as the yardstick for all
    // others, so a failure further down points to the way of reading and not to the format.
    const std::vector<ParishRecord> records = readItemByItem(bytes, odd, offsets);
    expectSameRecords("reader against the format's rules", refRead(bytes), records);
    expectSameRecords("readRecord, default buffer, reused record", records, readReusing(bytes, whole));
    expectSameRecords("nextRecord, default buffer", records, readViews(bytes, whole, false, nullptr));
    std::vector<std::uint64_t> viewOffsets;
    expectSameRecords("atEnd + nextRecord, chosen buffer", records, readViews(bytes, odd, true, &viewOffsets));
    if (viewOffsets != offsets) {
        std::string detail;
        // Both lists have the same length here: each holds one offset per record, and the record
        // counts were found equal just before.
        for (std::size_t i = 0; i < offsets.size(); ++i)
            detail += " " + std::to_string(offsets[i]) + "/" + std::to_string(viewOffsets[i]);
        fail("offsets of readRecord and nextRecord", "record offsets (readRecord/nextRecord):" + detail);
    }
    expectSameRecords("readRecord and nextRecord taking turns", records, readMixed(bytes, odd, (flags & 16) != 0));
    checkSeek(bytes, odd, records, offsets);

    checkLineScan(bytes);
    checkWideSearch(bytes);

    // Written anew, the records are in the writer's own form, which need not be that of the input.
    // Reading it has to give the same fields again.
    const std::string copy = written(records);
    expectSameRecords("written and read back, readRecord", records, readReusing(copy, odd));
    expectSameRecords("written and read back, nextRecord", records, readViews(copy, odd, false, nullptr));
    expectSameRecords("written and read back, nextRecord, default buffer", records,
                      readViews(copy, whole, true, nullptr));
    return records;
}

// Inputs beyond the fuzzer's length limit, checked once per process: items
// longer than a field keeps, and lines longer than the default buffer.
void checkLongInputs()
{
    const std::size_t cap = RegisterReader::maxFieldSize;
    // Five characters more than a field keeps, in quotes, so the field is cut while the items
    // behind it must still be found.
    std::string quotedLine = "\"" + std::string(cap + 5, 'q') + "\"";
    for (int i = 1; i < 13; ++i)
        quotedLine += ",\"f\"";
    quotedLine += "\r\n";
    // Here no field is too long, but the line is: cap - 100 letters, twelve more fields of ten and
    // the quotes, commas and line end come to cap + 60 characters.
    std::string commonLine = "\"" + std::string(cap - 100, 'c') + "\"";
    for (int i = 1; i < 13; ++i)
        commonLine += ",\"" + std::string(10, static_cast<char>('a' + i)) + "\"";
    commonLine += "\r\n";
    const std::string shortLine = "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\",\"k\",\"l\",\"m\"\r\n";
    // In order: a quoted and an unquoted item over the limit; blanks that straddle the limit, of
    // which the cut keeps one and the trimming removes it; an unclosed quote of twice the limit;
    // long common lines around a short one; and more blanks between two records than a field could
    // hold.
    const std::vector<std::string> inputs{
        quotedLine + shortLine,
        std::string(cap + 3, 'u') + "  \t,x\r\n" + shortLine,
        std::string(cap - 1, 'u') + "   ,x\r\n" + shortLine,
        shortLine + "\"" + std::string(cap * 2, 'z'),
        commonLine + shortLine + commonLine,
        shortLine + std::string(cap + 10, ' ') + shortLine,
    };
    unsigned flags = 0;
    for (const std::string& input : inputs) {
        for (const std::size_t size :
             {std::size_t{7}, std::size_t{4096}, std::size_t{65535}, RegisterReader::defaultBufferSize}) {
            checkReading(input, size, flags);
            // Switches bit 4, which tells readMixed() whether nextRecord() begins. Four sizes
            // follow one another for each input, so sizes 7 and 65535 begin with readRecord() and
            // the other two with nextRecord().
            flags ^= 16;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // All 256 values are tried once before the first input, as the match rules build on this
    // function. The counter is an int because an unsigned char would wrap round and never reach
    // 256.
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        if (lowerChar(ch) != refLowerChar(ch))
            fail("lowerChar", "character " + shown(std::string(1, ch)) + " lowers to "
                                  + shown(std::string(1, lowerChar(ch))) + ", expected "
                                  + shown(std::string(1, refLowerChar(ch))));
    }
    // Called before atexit() on purpose: handlers and the destructors of statics run in reverse
    // order, so the path made here still exists when removeWorkFolder() uses it at the end of the
    // process.
    workFolder();
    std::atexit(removeWorkFolder);
    checkLongInputs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Input input = splitInput(data, size);
    // These records come from the plain bytes, without the encoding check of a database. The
    // checks per record and the pick lookup use them, while checkDatabaseReading() reads the same
    // bytes again with conversion.
    const std::vector<ParishRecord> records = checkReading(input.database, input.bufferSize, input.flags);
    checkDatabaseReading(input);

    // (c) to (e) per record.
    checkQueryConversion(input.query);
    // One matcher serves all records of the input, as in a search run, so a state it carried from
    // one record to the next would show up as a wrong answer.
    const RecordMatcher matcher(input.query);
    for (std::size_t i = 0; i < records.size(); ++i)
        checkRecord(input, matcher, records[i], i);

    // (f) and the search run, through files.
    if (records.size() <= fileCheckLimit) {
        // Both use the same folder and the same result name, one after the other; the first
        // deletes its result file before the second sets up its own.
        checkPickLookup(records, input.flags);
        checkSearchRun(input, records);
    }
    return 0;
}
