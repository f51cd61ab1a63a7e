#pragma once

#include "register/line_scan.h"
#include "register/outcome.h"
#include "register/parish_record.h"
#include "register/record_view.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The longest field kept and the encoding check's window; builds that test
// the reader may make them small so that short inputs cross them.
#ifndef ORTELAN_READER_FIELD_CUT
#define ORTELAN_READER_FIELD_CUT (std::size_t{1} << 16)
#endif
#ifndef ORTELAN_READER_ENCODING_WINDOW
#define ORTELAN_READER_ENCODING_WINDOW (std::size_t{1} << 16)
#endif

namespace ortelan {

enum class FileRole { Database, Result };

// Reads parish records from the comma-delimited register format, from a file
// or from bytes in memory, through a buffer of its own: one pass, constant
// memory whatever the size of the input.
//
// The format: 13 consecutive items make one record, normally one line. Spaces
// and tabs before an item are skipped. A quoted item runs to the next double
// quote, commas and line breaks included; anything after the closing quote up
// to the next comma or line end is dropped. An unquoted item runs to the next
// comma or line end and loses its trailing spaces and tabs. CR LF, LF alone
// and CR alone all end a line. Where a record begins, blank lines are skipped.
// A line end outside quotes ends the record, whatever its last item was: the
// missing fields are empty, and items beyond the 13th on a line are passed
// over, so a line with one item too few or too many spoils only its own
// record. A record cut short by the end of the input keeps the items read;
// its other fields are empty.
//
// A database is checked for its encoding as it is read: UTF-16 is refused,
// and a line saved as UTF-8 is converted to Windows-1252 (see the reader's
// source for how a line is judged).
class RegisterReader {
public:
    static constexpr std::size_t defaultBufferSize = 1 << 16;
    // A field keeps at most this many characters; the rest of a longer item
    // (only ever a stray quote that never closes, or binary data) is passed
    // over, so that memory stays small whatever the file holds.
    static constexpr std::size_t maxFieldSize = ORTELAN_READER_FIELD_CUT;
    // How many bytes of a line, from its first one beyond ASCII, decide
    // whether the line is read as UTF-8.
    static constexpr std::size_t defaultEncodingWindow = ORTELAN_READER_ENCODING_WINDOW;

    explicit RegisterReader(std::size_t bufferSize = defaultBufferSize,
                            std::size_t encodingWindow = defaultEncodingWindow);
    ~RegisterReader();
    RegisterReader(const RegisterReader&) = delete;
    RegisterReader& operator=(const RegisterReader&) = delete;

    // Opens a file for reading. Opening never waits (not even on a pipe), and
    // the opened file itself must be a regular file, so a search can never
    // hang on what it finds under the name. The role decides which problems
    // are reported (for the result file, a missing file means it changed
    // since the list was filled) and whether the encoding is checked: only a
    // database can be UTF-8 or UTF-16; the result file is always this
    // program's own Windows-1252.
    Outcome open(const std::filesystem::path& file, FileRole role = FileRole::Database);

    // Reads from bytes in memory, which must outlive the reader's use of them,
    // with the same encoding check as a file of the role.
    Outcome openBytes(std::string_view bytes, FileRole role = FileRole::Result);

    // True when nothing but spaces, tabs and line ends is left, or reading failed.
    bool atEnd();

    // The byte offset from the start of the input at which the next record
    // begins; taken after atEnd(), reading can later resume there with seek().
    std::uint64_t offset() const { return consumed_ + pos_; }

    // Continues reading at a byte offset that offset() gave. False if the
    // input cannot be positioned there, or is a database (whose lines may be
    // converted as they are read, so offsets are not its bytes).
    bool seek(std::uint64_t offset);

    // Reads the next record. Storage of `into` is reused.
    void readRecord(ParishRecord& into);
    ParishRecord readRecord();

    // Reads the next record as views that stay valid until the next call;
    // false at the end. Gives exactly what readRecord gives, but the common
    // line of 13 quoted fields is taken straight from the buffer. With a
    // filter, records of lines of quoted fields that it does not want may be
    // passed over; every other record is given.
    bool nextRecord(RecordView& view, const RecordFilter* filter = nullptr);

    // Asks `keepReading` before each block of the input is read, with the
    // number of the input's bytes read so far; when it answers false, the
    // reader stops as if the input had ended there and stopped() is true
    // until the next open. An empty function is never asked.
    void setBlockCheck(std::function<bool(std::uint64_t bytesRead)> keepReading);
    bool stopped() const { return stopped_; }

    // Closes the input. Reports a read error met on the way, if any.
    Outcome close();

private:
    std::size_t capacity() const { return buffer_.size(); }
    std::size_t readInto(char* target, std::size_t size);
    std::size_t readSource(char* target, std::size_t size);
    std::size_t convertInto(char* target, std::size_t size);
    std::size_t readDirect(char* target, std::size_t size);
    void loadRaw(std::size_t most);
    Outcome startInput(FileRole role);
    bool fill();
    bool refill();
    bool topUp();
    void skipBlanks();
    void skipBlankLines();
    enum class ItemEnd { Comma, LineEnd, EndOfInput };
    ItemEnd consumeItemEnd();
    ItemEnd readItem(std::string& out);
    bool readCommonLine(RecordView& view, const RecordFilter* filter);

    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::uint64_t consumed_ = 0;  // bytes of the input before buffer_[0]
    bool exhausted_ = true;

    LineScan lines_;  // finds the common lines in buffer_

    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::string_view memory_;
    std::string_view memoryWhole_;
    FileRole role_ = FileRole::Database;
    bool readFailed_ = false;
    int readError_ = 0;  // the system's code for the failed read

    // The encoding check of a database. Whole lines without a character
    // spelt in UTF-8 beyond ASCII are read straight into the buffer; the
    // others go through raw_ (at least the window's size) so that a line's
    // first bytes beyond ASCII can be judged with what follows them, and are
    // then copied or converted from UTF-8.
    enum class LineCode : unsigned char { Undecided, Utf8, Windows1252 };
    LineCode judgeLine();
    bool checkEncoding_ = false;
    LineCode lineCode_ = LineCode::Undecided;  // for the rest of the current line
    std::size_t lineRest_ = 0;  // bytes of the line left up to its line end, 0 when not yet seen
    bool lastUtf8_ = false;                    // the last line that gave evidence was UTF-8
    std::size_t window_;
    static constexpr std::size_t lookAheadStep = 1024;  // read at a time to see the rest of a line
    std::vector<char> raw_;
    std::size_t rawPos_ = 0;
    std::size_t rawLen_ = 0;
    bool rawExhausted_ = false;
    std::function<bool(std::uint64_t)> blockCheck_;
    std::uint64_t bytesRead_ = 0;
    bool stopped_ = false;
    ParishRecord scratch_;
    std::string scratchItem_;
};

}  // namespace ortelan
