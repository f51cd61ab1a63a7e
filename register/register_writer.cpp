#include "register/register_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>
#include <type_traits>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ortelan {

namespace {

constexpr std::size_t flushThreshold = 1 << 16;

// The new file's name: the file's own with a dot before it (hidden where
// that hides a file) and six random letters or digits after it.
constexpr std::string_view nameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t randomLength = 6;

std::filesystem::path newFileFor(const std::filesystem::path& file, std::mt19937& random)
{
    std::string suffix = ".";
    for (std::size_t i = 0; i < randomLength; ++i)
        suffix += nameLetters[random() % nameLetters.size()];
    std::filesystem::path leaf(".");
    leaf += file.filename();
    leaf += suffix;
    return file.parent_path() / leaf;
}

constexpr int createAttempts = 100;

#ifdef _WIN32
// Whether another program has the file open without letting it be deleted,
// as programs that show a file do: then Windows refuses to replace it, and
// says only "access denied".
bool heldByAnotherProgram(const std::filesystem::path& file)
{
    HANDLE probe = CreateFileW(file.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}
#endif

}  // namespace

bool isNewFileName(const std::filesystem::path& fileName, std::string_view name)
{
    using Char = std::filesystem::path::value_type;
    const auto& text = fileName.native();
    if (text.size() != name.size() + 2 + randomLength || text[0] != Char('.') || text[name.size() + 1] != Char('.'))
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (text[1 + i] != static_cast<Char>(static_cast<unsigned char>(name[i])))
            return false;
    }
    for (std::size_t i = name.size() + 2; i < text.size(); ++i) {
        if (static_cast<std::make_unsigned_t<Char>>(text[i]) >= 0x80
            || nameLetters.find(static_cast<char>(text[i])) == std::string_view::npos)
            return false;
    }
    return true;
}

void appendRecordLine(std::string& out, const RecordView& record)
{
    if (!record.line().empty()) {
        out.append(record.line());
        return;
    }
    const auto fields = record.fields();
    std::size_t length = ParishRecord::fieldCount * 3 + 1;  // quotes, commas, CR LF
    for (const std::string_view value : fields)
        length += value.size();
    const std::size_t start = out.size();
    out.resize(start + length);
    char* p = out.data() + start;
    for (std::size_t i = 0; i < ParishRecord::fieldCount; ++i) {
        const std::string_view value = fields[i];
        if (i > 0)
            *p++ = ',';
        const bool bare = value.find('"') != std::string_view::npos;
        if (!bare)
            *p++ = '"';
        if (!value.empty())
            std::memcpy(p, value.data(), value.size());
        p += value.size();
        if (!bare)
            *p++ = '"';
    }
    *p++ = '\r';
    *p++ = '\n';
    out.resize(static_cast<std::size_t>(p - out.data()));
}

RegisterWriter::RegisterWriter() = default;

RegisterWriter::~RegisterWriter()
{
    discard();
}

Outcome RegisterWriter::create(const std::filesystem::path& file)
{
    discard();
    path_ = file;
    std::random_device entropy;
    std::mt19937 random(entropy());
    for (int attempt = 0; attempt < createAttempts; ++attempt) {
        const std::filesystem::path candidate = newFileFor(file, random);
#ifdef _WIN32
        HANDLE handle = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            file_ = handle;
            newPath_ = candidate;
            return Outcome::success();
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return Outcome::failure(Problem::ResultNotWritable, file, causeOfWindowsError(error),
                                    static_cast<int>(error));
#else
        const int fd = ::open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            file_ = fd;
            newPath_ = candidate;
            return Outcome::success();
        }
        if (errno != EEXIST)
            return Outcome::systemFailure(Problem::ResultNotWritable, file, errno);
#endif
    }
    return Outcome::systemFailure(Problem::ResultNotWritable, file, EEXIST);
}

void RegisterWriter::createInMemory(std::string& target)
{
    discard();
    path_.clear();
    memory_ = &target;
}

bool RegisterWriter::writeRecord(const RecordView& record, RecordPlace& written)
{
    written = {size_, fingerprint(record)};
    return writeRecord(record);
}

bool RegisterWriter::writeRecord(const RecordView& record)
{
    if (failed_ || (newPath_.empty() && !memory_))
        return false;
    const std::size_t before = buffer_.size();
    appendRecordLine(buffer_, record);
    size_ += buffer_.size() - before;
    if (buffer_.size() >= flushThreshold)
        flushBuffer();
    return !failed_;
}

void RegisterWriter::fail(Cause cause, int code)
{
    if (!failed_) {
        failed_ = true;
        cause_ = cause;
        code_ = code;
    }
}

bool RegisterWriter::flushBuffer()
{
    if (!buffer_.empty() && !failed_) {
        if (memory_) {
            memory_->append(buffer_);
        } else if (!newPath_.empty()) {
            const char* p = buffer_.data();
            std::size_t left = buffer_.size();
            while (left > 0 && !failed_) {
#ifdef _WIN32
                DWORD written = 0;
                const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
                if (!WriteFile(file_, p, chunk, &written, nullptr) || written == 0) {
                    const DWORD error = GetLastError();
                    fail(causeOfWindowsError(error), static_cast<int>(error));
                }
#else
                const ssize_t written = ::write(file_, p, left);
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0) {
                    const int code = written < 0 ? errno : ENOSPC;
                    fail(causeOfErrno(code), code);
                }
#endif
                if (written > 0) {
                    p += written;
                    left -= static_cast<std::size_t>(written);
                }
            }
        }
    }
    buffer_.clear();
    return !failed_;
}

bool RegisterWriter::closeFile()
{
#ifdef _WIN32
    if (!file_)
        return true;
    const bool closed = CloseHandle(file_) != 0;
    if (!closed) {
        const DWORD error = GetLastError();
        fail(causeOfWindowsError(error), static_cast<int>(error));
    }
    file_ = nullptr;
#else
    if (file_ < 0)
        return true;
    const bool closed = ::close(file_) == 0;
    if (!closed)
        fail(causeOfErrno(errno), errno);
    file_ = -1;
#endif
    return closed;
}

void RegisterWriter::removeNewFile()
{
    if (newPath_.empty())
        return;
#ifdef _WIN32
    DeleteFileW(newPath_.c_str());
#else
    ::unlink(newPath_.c_str());
#endif
    newPath_.clear();
}

Outcome RegisterWriter::close()
{
    if (newPath_.empty() && !memory_) {
        failed_ = false;
        return Outcome::success();
    }
    flushBuffer();
    if (memory_) {
        memory_ = nullptr;
    } else {
        closeFile();
        if (!failed_) {
#ifdef _WIN32
            if (!MoveFileExW(newPath_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
                const DWORD error = GetLastError();
                std::error_code ignored;
                if (std::filesystem::is_directory(std::filesystem::symlink_status(path_, ignored)))
                    fail(Cause::IsFolder, static_cast<int>(error));
                else if ((error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
                         && heldByAnotherProgram(path_))
                    fail(Cause::FileInUse, static_cast<int>(error));
                else
                    fail(causeOfWindowsError(error), static_cast<int>(error));
            }
#else
            if (std::rename(newPath_.c_str(), path_.c_str()) != 0)
                fail(causeOfErrno(errno), errno);
#endif
        }
        if (failed_)
            removeNewFile();
        newPath_.clear();
    }
    Outcome outcome;
    if (failed_)
        outcome = Outcome::failure(Problem::ResultNotWritable, path_, cause_, code_);
    failed_ = false;
    cause_ = Cause::None;
    code_ = 0;
    return outcome;
}

void RegisterWriter::discard()
{
    closeFile();
    removeNewFile();
    memory_ = nullptr;
    buffer_.clear();
    size_ = 0;
    failed_ = false;
    cause_ = Cause::None;
    code_ = 0;
}

}  // namespace ortelan
