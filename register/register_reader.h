#pragma once

#include "register/byte_source.h"
#include "register/outcome.h"
#include "register/parish_record.h"
#include "register/reader_limits.h"
#include "register/record_filter.h"
#include "register/record_view.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace ortelan {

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
// and a line saved as UTF-8 is converted to Windows-1252 (see
// Windows1252Input for how a line is judged).
//
// The reader is three stages: the bytes of the file or of memory
// (ByteSource), their Windows-1252 text (Windows1252Input), and the items of
// that text (ItemLoop), with the line scan running ahead of the items.
class RegisterReader {
public:
    static constexpr std::size_t defaultBufferSize = 1 << 16;
    // A field keeps at most this many characters; the rest of a longer item
    // (only ever a stray quote that never closes, or binary data) is passed
    // over, so that memory stays small whatever the file holds.
    static constexpr std::size_t maxFieldSize = longestFieldKept;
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
    std::uint64_t offset() const;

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
    bool stopped() const;

    // Closes the input. Reports a read error met on the way, if any.
    Outcome close();

private:
    Outcome startInput();

    struct Stages;
    std::unique_ptr<Stages> stages_;
};

}  // namespace ortelan
