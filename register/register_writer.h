#pragma once

#include "register/outcome.h"
#include "register/parish_record.h"
#include "register/record_view.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace ortelan {

// Writes parish records in the register format, one record per line: the 13
// fields in double quotes, separated by commas, the line ended by CR LF. A
// field holding a double quote is written bare (it can only come from an
// unquoted item, which holds no comma and no line break), so every record the
// reader produces reads back exactly.
//
// A file is never written in place. The records go into a new file that
// create() makes beside the file's name, exclusively: it never opens a file
// that is already there and never follows a link. Only close(), once every
// record is written and the new file closed without a failure, renames it
// over the name, which replaces the name itself and never what a link there
// points at. Every other ending removes the new file and leaves whatever
// stands under the name as it was.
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
    // The same, and tells where the record's line begins in the file and
    // the record's fingerprint.
    bool writeRecord(const RecordView& record, RecordPlace& written);

    // Writes out what is buffered, closes the new file and puts it in place
    // under the file's name. Reports the first failure met since create();
    // after a failure the new file is gone and the name is as it was.
    Outcome close();

    // Removes the new file and leaves the name as it was.
    void discard();

private:
    bool flushBuffer();
    void fail(Cause cause, int code);
    bool closeFile();
    void removeNewFile();

#ifdef _WIN32
    void* file_ = nullptr;  // the new file's handle
#else
    int file_ = -1;  // the new file's descriptor
#endif
    std::string* memory_ = nullptr;
    std::filesystem::path path_;     // the name the file is put under
    std::filesystem::path newPath_;  // the new file, while there is one
    std::string buffer_;
    std::uint64_t size_ = 0;  // of everything written since create(), buffered or not
    bool failed_ = false;
    Cause cause_ = Cause::None;
    int code_ = 0;
};

// Whether a file name is one of those the writer gives its new files for a
// file named `name` (".<name>." and six letters or digits).
bool isNewFileName(const std::filesystem::path& fileName, std::string_view name);

// Appends the line the writer writes for a record, CR LF included.
void appendRecordLine(std::string& out, const RecordView& record);

}  // namespace ortelan
