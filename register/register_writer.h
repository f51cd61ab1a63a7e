#pragma once

#include "register/outcome.h"
#include "register/parish_record.h"
#include "register/record_view.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace ortelan {

// Writes parish records in the register format, one record per line: the 13
// fields in double quotes, separated by commas, the line ended by CR LF. A
// field holding a double quote is written bare (it can only come from an
// unquoted item, which holds no comma and no line break), so every record the
// reader produces reads back exactly.
//
// Every write, the final flush and the close are checked: a writer that could
// not write everything reports it from close(), never a short file as success.
class RegisterWriter {
public:
    RegisterWriter();
    ~RegisterWriter();
    RegisterWriter(const RegisterWriter&) = delete;
    RegisterWriter& operator=(const RegisterWriter&) = delete;

    // Creates the file or empties an existing one.
    Outcome create(const std::filesystem::path& file);

    // Appends to a string in memory instead of a file.
    void createInMemory(std::string& target);

    // Appends one record as one line. Returns false once writing has failed.
    bool writeRecord(const RecordView& record);
    bool writeRecord(const ParishRecord& record) { return writeRecord(RecordView(record)); }

    // Flushes and closes; reports the first failure met since create().
    Outcome close();

private:
    bool flushBuffer();
    void fail(std::string reason);

    std::FILE* file_ = nullptr;
    std::string* memory_ = nullptr;
    std::filesystem::path path_;
    std::string buffer_;
    bool failed_ = false;
    std::string reason_;
};

// Appends the line the writer writes for a record, CR LF included.
void appendRecordLine(std::string& out, const RecordView& record);
inline void appendRecordLine(std::string& out, const ParishRecord& record)
{
    appendRecordLine(out, RecordView(record));
}

}  // namespace ortelan
