#pragma once

#include "register/outcome.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>

namespace ortelan {

enum class FileRole { Database, Result };

// The bytes a reader reads, from a file or from memory, block by block: it
// counts them, asks a block check before each block, and keeps the first
// read error until it is closed.
class ByteSource {
public:
    ByteSource() = default;
    ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Opens a file without ever waiting on it (not even on a pipe) and only
    // when the opened file itself is a regular file. The role decides the
    // problems reported: for the result file, a missing file means it
    // changed since the list was filled.
    Outcome open(const std::filesystem::path& file, FileRole role);

    // Reads from bytes in memory, which must outlive their use.
    void openBytes(std::string_view bytes, FileRole role);

    FileRole role() const { return role_; }
    const std::filesystem::path& path() const { return path_; }

    // Reads up to `size` bytes into `target`; fewer only where the input
    // ends or a read fails, and from then on ended() is true.
    std::size_t read(char* target, std::size_t size);
    bool ended() const { return ended_; }

    // Continues at a byte offset from the start; false if the input cannot
    // be positioned there.
    bool seek(std::uint64_t offset);

    // Asks `keepReading` with the number of bytes read so far; an empty
    // function is never asked.
    void setBlockCheck(std::function<bool(std::uint64_t bytesRead)> keepReading);

    // To be called before each block is read: false when the block check
    // answers so, and stopped() is true from then on until the next open.
    bool nextBlock();
    bool stopped() const { return stopped_; }

    // Closes the input. Reports a read error met on the way, if any.
    Outcome close();

private:
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::string_view memory_;       // what is left to read
    std::string_view memoryWhole_;  // all of it, to seek in
    FileRole role_ = FileRole::Database;
    bool ended_ = true;
    bool readFailed_ = false;
    int readError_ = 0;  // the system's code for the failed read
    std::function<bool(std::uint64_t)> blockCheck_;
    std::uint64_t bytesRead_ = 0;
    bool stopped_ = false;
};

}  // namespace ortelan
