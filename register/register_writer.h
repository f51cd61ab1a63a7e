#pragma once

#include "register/atomic_file.h"
#include "register/outcome.h"
#include "register/parish_record.h"
#include "register/record_view.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ortelan {

// Told of each block of whole lines once the writer has written it, in file
// order: the lines of the records written since the block before, and none
// of a record not yet written. It may take the bytes by swapping `lines` with
// another string, which the writer empties and writes on into.
using LinesWritten = std::function<void(std::string& lines)>;

// Writes parish records in the register format, one record per line: the 13
// fields in double quotes, separated by commas, the line ended by CR LF. A
// field holding a double quote is written bare (it can only come from an
// unquoted item, which holds no comma and no line break), so every record the
// reader produces reads back exactly.
//
// A file is never written in place: the records go into an AtomicFile,
// which close() renames over the name once every record is written, and
// every other ending removes, leaving whatever stands under the name as it
// was. The result file is rewritten by every search and deleted when the
// program ends, so close() does not wait for the disk.
class RegisterWriter {
public:
    RegisterWriter();
    // Gives up a file not closed, as discard() does.
    ~RegisterWriter();
    RegisterWriter(const RegisterWriter&) = delete;
    RegisterWriter& operator=(const RegisterWriter&) = delete;

    // Makes the new file for `file` in its folder. Nothing under `file` is
    // touched until close().
    Outcome create(const std::filesystem::path& file);

    // Appends to a string in memory instead of a file.
    void createInMemory(std::string& target);

    // Appends one record as one line. Returns false once writing has failed.
    bool writeRecord(const RecordView& record);
    // The same, and tells where the record's line begins in the file.
    bool writeRecord(const RecordView& record, std::uint64_t& offset);

    // Hands every block written from now until close() or discard() to
    // `linesWritten` as well; the last one in close().
    void setLinesWritten(LinesWritten linesWritten);

    // Writes out what is buffered, closes the new file and puts it in place
    // under the file's name. Reports the first failure met since create();
    // after a failure the new file is gone and the name is as it was.
    Outcome close();

    // Removes the new file and leaves the name as it was.
    void discard();

private:
    bool append(const RecordView& record);
    bool flushBuffer();

    AtomicFile file_;
    std::string* memory_ = nullptr;
    std::string buffer_;
    LinesWritten linesWritten_;
    std::uint64_t size_ = 0;  // of everything written since create(), buffered or not
    bool failed_ = false;
};

// The length of the shortest line the writer writes: 13 empty quoted fields
// and CR LF.
inline constexpr std::size_t shortestRecordLine = ParishRecord::fieldCount * 3 + 1;

// Appends the line the writer writes for a record, CR LF included.
void appendRecordLine(std::string& out, const RecordView& record);

}  // namespace ortelan
