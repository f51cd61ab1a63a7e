#pragma once

#include "register/outcome.h"
#include "register/parish_record.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Reads parish records from the comma-delimited register format, from a file
// or from bytes in memory, through a buffer of its own: one pass, constant
// memory whatever the size of the input.
//
// The format: 13 consecutive items make one record. Spaces and tabs before an
// item are skipped. A quoted item runs to the next double quote, commas and
// line breaks included; anything after the closing quote up to the next comma
// or line end is dropped. An unquoted item runs to the next comma or line end
// and loses its trailing spaces and tabs. CR LF, LF alone and CR alone all end
// a line. Where a record begins, blank lines are skipped. A record cut short by
// the end of the input keeps the items read; its other fields are empty.
enum class FileRole { Database, Result };

class RegisterReader {
public:
    static constexpr std::size_t defaultBufferSize = 1 << 16;

    explicit RegisterReader(std::size_t bufferSize = defaultBufferSize);
    ~RegisterReader();
    RegisterReader(const RegisterReader&) = delete;
    RegisterReader& operator=(const RegisterReader&) = delete;

    // Opens a file for reading. Refuses anything that is not a regular file
    // (a folder, a pipe), so a search can never hang on it. The role decides
    // which problems are reported: for the result file, a missing file means
    // it changed since the list was filled.
    Outcome open(const std::filesystem::path& file, FileRole role = FileRole::Database);

    // Reads from bytes in memory; they must outlive the reader's use of them.
    void openBytes(std::string_view bytes);

    // True when nothing but spaces, tabs and line ends is left, or reading failed.
    bool atEnd();

    // Reads the next record. Storage of `into` is reused.
    void readRecord(ParishRecord& into);
    ParishRecord readRecord();

    // Closes the input. Reports a read error met on the way, if any.
    Outcome close();

private:
    bool fill();
    bool refill();
    void skipBlanks();
    void skipBlankLines();
    void consumeLineEndOrComma();
    void readItem(std::string& out);

    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool exhausted_ = true;

    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::string_view memory_;
    FileRole role_ = FileRole::Database;
    std::string readError_;
};
