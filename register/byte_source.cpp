/*
 * Gives a reader one interface over two kinds of input: while file_ is set, read() and seek() work
 * on the file, otherwise on the view in memory_. A failed read looks like the end of the input at
 * first, since read() only returns fewer bytes. The error is kept until close() reports it, so a
 * caller must look at that outcome to tell a whole input from a broken one. The block check stays
 * set across close() and open(), while the byte count and the stop start afresh.
 */
#include "register/byte_source.h"

#include "register/safe_open.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ortelan {

namespace {

// The problems a file of the role is reported with.
struct RoleProblems {
    Problem missing;  // for the result file: it changed since the list was filled
    Problem unreadable;
    Problem readFailed;
};

RoleProblems problemsOf(FileRole role)
{
    if (role == FileRole::Database)
        return {Problem::DatabaseMissing, Problem::DatabaseUnreadable, Problem::DatabaseReadFailed};
    return {Problem::ResultChanged, Problem::ResultUnreadable, Problem::ResultUnreadable};
}

}  // namespace

ByteSource::~ByteSource()
{
    close();
}

Outcome ByteSource::open(const std::filesystem::path& file, FileRole role)
{
    // An error still kept from the previous input is dropped here; a caller who wants it calls
    // close() first.
    close();
    role_ = role;
    path_ = file;
    const RoleProblems problems = problemsOf(role);
    if (Outcome opened = openRegularFile(file, problems.missing, problems.unreadable, file_); !opened.ok())
        return opened;
    // setvbuf() must come before the first read of the stream.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    ended_ = false;
    return Outcome::success();
}

void ByteSource::openBytes(std::string_view bytes, FileRole role)
{
    close();
    role_ = role;
    path_.clear();
    memory_ = memoryWhole_ = bytes;
    ended_ = false;
}

std::size_t ByteSource::read(char* target, std::size_t size)
{
    std::size_t got = 0;
    if (file_) {
        // Cleared so that an older code is not taken for this read's; EIO stands in where fread()
        // sets none.
        errno = 0;
        got = std::fread(target, 1, size, file_);
        if (got < size && std::ferror(file_) && !readFailed_) {
            readFailed_ = true;
            readError_ = errno ? errno : EIO;
        }
        // A file of 10 bytes read with size 10 has not ended yet; the next read gets 0 and ends
        // it. Memory ends together with its last byte.
        ended_ = got < size;
    } else {
        got = std::min(size, memory_.size());
        if (got > 0)
            std::memcpy(target, memory_.data(), got);
        memory_.remove_prefix(got);
        ended_ = memory_.empty();
    }
    // seek() leaves this count alone, so bytes read twice count twice.
    bytesRead_ += got;
    return got;
}

bool ByteSource::seek(std::uint64_t offset)
{
    if (file_) {
        if (!seekFile(file_, offset))
            return false;
    } else {
        // An offset equal to the size is accepted and leaves nothing to read.
        if (offset > memoryWhole_.size())
            return false;
        memory_ = memoryWhole_.substr(static_cast<std::size_t>(offset));
    }
    ended_ = false;
    return true;
}

void ByteSource::setBlockCheck(std::function<bool(std::uint64_t)> keepReading)
{
    blockCheck_ = std::move(keepReading);
}

bool ByteSource::nextBlock()
{
    if (!stopped_ && blockCheck_ && !blockCheck_(bytesRead_))
        stopped_ = true;
    return !stopped_;
}

Outcome ByteSource::close()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    memory_ = memoryWhole_ = {};
    ended_ = true;
    bytesRead_ = 0;
    stopped_ = false;
    Outcome outcome;
    if (readFailed_)
        outcome = Outcome::systemFailure(problemsOf(role_).readFailed, path_, readError_);
    readFailed_ = false;
    readError_ = 0;
    return outcome;
}

}  // namespace ortelan
