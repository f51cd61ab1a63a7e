#include "register/atomic_file.h"

#include "register/windows_api.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>
#include <type_traits>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif
#endif

namespace ortelan {

namespace {

// The new file's name: the target's own with a dot before it (hidden where
// that hides a file) and six random letters or digits after it.
constexpr std::string_view nameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t randomLength = 6;
constexpr int createAttempts = 100;

std::filesystem::path freshName(const std::filesystem::path& target, std::mt19937& random)
{
    std::string suffix = ".";
    for (std::size_t i = 0; i < randomLength; ++i)
        suffix += nameLetters[random() % nameLetters.size()];
    std::filesystem::path leaf(".");
    leaf += target.filename();
    leaf += suffix;
    return target.parent_path() / leaf;
}

#ifdef _WIN32

int lastError()
{
    return static_cast<int>(GetLastError());
}

Cause causeOfCode(int code)
{
    return causeOfWindowsError(static_cast<unsigned long>(code));
}

bool exists(int code)
{
    return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}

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

#else

int lastError()
{
    return errno;
}

Cause causeOfCode(int code)
{
    return causeOfErrno(code);
}

bool exists(int code)
{
    return code == EEXIST;
}

// A rename that fails where the target's name is taken; ENOSYS where the
// system has none.
int renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
#if defined(__linux__) && defined(SYS_renameat2)
    constexpr unsigned noReplace = 1;  // RENAME_NOREPLACE
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), noReplace) == 0)
        return 0;
    // Older kernels and file systems that lack the flag.
    return errno == EINVAL ? ENOSYS : errno;
#elif defined(__APPLE__) && defined(RENAME_EXCL)
    if (::renamex_np(from.c_str(), to.c_str(), RENAME_EXCL) == 0)
        return 0;
    return errno == ENOTSUP || errno == EINVAL ? ENOSYS : errno;
#else
    (void)from;
    (void)to;
    return ENOSYS;
#endif
}

// Waits until the folder's entries, a new name among them, are on the disk.
// Not every system can; it is only tried.
void syncFolder(const std::filesystem::path& folder)
{
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

#endif

// Whether a file name is one of those AtomicFile gives its new files for a
// target named `name`.
bool isAtomicFileName(const std::filesystem::path& fileName, std::string_view name)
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

}  // namespace

void removeLeftovers(const std::filesystem::path& folder, std::string_view name)
{
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
    std::error_code ignored;
    std::error_code listing;
    for (std::filesystem::directory_iterator entry(where, listing), end; !listing && entry != end;
         entry.increment(listing)) {
        if (isAtomicFileName(entry->path().filename(), name)
            && entry->symlink_status(ignored).type() == std::filesystem::file_type::regular)
            std::filesystem::remove(entry->path(), ignored);
    }
}

AtomicFile::AtomicFile() = default;

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::isOpen() const
{
    return !newPath_.empty();
}

Outcome AtomicFile::create(const std::filesystem::path& target, Problem problem)
{
    discard();
    target_ = target;
    problem_ = problem;
    std::random_device entropy;
    std::mt19937 random(entropy());
    for (int attempt = 0; attempt < createAttempts; ++attempt) {
        const std::filesystem::path candidate = freshName(target, random);
#ifdef _WIN32
        HANDLE handle =
            CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            handle_ = handle;
            newPath_ = candidate;
            return Outcome::success();
        }
#else
        const int fd = ::open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            newPath_ = candidate;
            return Outcome::success();
        }
#endif
        const int code = lastError();
        if (!exists(code))
            return Outcome::failure(problem, target, causeOfCode(code), code);
    }
    return Outcome::failure(problem, target, Cause::Exists, 0);
}

void AtomicFile::fail(Cause cause, int code)
{
    if (!failed_) {
        failed_ = true;
        cause_ = cause;
        code_ = code;
    }
}

void AtomicFile::failWithSystemError()
{
    const int code = lastError();
    fail(causeOfCode(code), code);
}

bool AtomicFile::write(std::string_view bytes)
{
    if (!isOpen())
        return false;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0 && !failed_) {
#ifdef _WIN32
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
        if (!WriteFile(handle_, p, chunk, &written, nullptr) || written == 0)
            failWithSystemError();
#else
        const ssize_t written = ::write(fd_, p, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            failWithSystemError();
        else if (written == 0)
            fail(Cause::NoSpace, ENOSPC);
#endif
        if (written > 0) {
            p += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    return !failed_;
}

void AtomicFile::closeFile()
{
#ifdef _WIN32
    if (handle_ && !CloseHandle(handle_))
        failWithSystemError();
    handle_ = nullptr;
#else
    // A file on a network share may report a failed write only here.
    if (fd_ >= 0 && ::close(fd_) != 0 && errno != EINTR)
        failWithSystemError();
    fd_ = -1;
#endif
}

void AtomicFile::removeNewFile()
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

void AtomicFile::putInPlace()
{
#ifdef _WIN32
    if (MoveFileExW(newPath_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING))
        return;
    const DWORD error = GetLastError();
    std::error_code ignored;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(target_, ignored)))
        fail(Cause::IsFolder, static_cast<int>(error));
    else if ((error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) && heldByAnotherProgram(target_))
        fail(Cause::FileInUse, static_cast<int>(error));
    else
        fail(causeOfCode(static_cast<int>(error)), static_cast<int>(error));
#else
    if (std::rename(newPath_.c_str(), target_.c_str()) != 0)
        failWithSystemError();
#endif
}

// True when the step settled it: the new file has the name, or the name was
// taken (then the outcome says so); false when this file system cannot take
// the step, with its failure kept for the case that no later step works.
bool AtomicFile::keepExistingBy(Step step)
{
    int code = 0;
    switch (step) {
    case Step::HardLink:
#ifdef _WIN32
        if (CreateHardLinkW(target_.c_str(), newPath_.c_str(), nullptr))
            return true;  // the new file's own name goes with removeNewFile()
#else
        if (::link(newPath_.c_str(), target_.c_str()) == 0)
            return true;
#endif
        code = lastError();
        break;
    case Step::ExclusiveRename:
#ifdef _WIN32
        // Without MOVEFILE_REPLACE_EXISTING the move keeps whatever has the name.
        if (MoveFileExW(newPath_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH)) {
            newPath_.clear();
            return true;
        }
        code = lastError();
#else
        code = renameWithoutReplacing(newPath_, target_);
        if (code == 0) {
            newPath_.clear();
            return true;
        }
#endif
        break;
    case Step::Placeholder: {
        // The name is taken by an empty file of our own, made exclusively,
        // which the new file then replaces: at no moment does the name stand
        // for half a file.
#ifdef _WIN32
        HANDLE placeholder =
            CreateFileW(target_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (placeholder != INVALID_HANDLE_VALUE) {
            CloseHandle(placeholder);
            if (MoveFileExW(newPath_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                newPath_.clear();
                return true;
            }
            code = lastError();
            DeleteFileW(target_.c_str());
            fail(causeOfCode(code), code);
            return true;
        }
        code = lastError();
#else
        const int placeholder = ::open(target_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (placeholder >= 0) {
            ::close(placeholder);
            if (std::rename(newPath_.c_str(), target_.c_str()) == 0) {
                newPath_.clear();
                return true;
            }
            code = errno;
            ::unlink(target_.c_str());
            fail(causeOfCode(code), code);
            return true;
        }
        code = errno;
#endif
        break;
    }
    }
    if (exists(code)) {
        fail(Cause::Exists, code);
        return true;
    }
    // Kept only for the case that no step works; a later success clears it.
    cause_ = causeOfCode(code);
    code_ = code;
    return false;
}

Outcome AtomicFile::commit(Commit how, Sync sync, std::span<const Step> steps)
{
    if (!isOpen())
        return Outcome::failure(problem_, target_);
    if (sync == Sync::OnDisk && !failed_) {
#ifdef _WIN32
        if (!FlushFileBuffers(handle_))
            failWithSystemError();
#else
        if (::fsync(fd_) != 0)
            failWithSystemError();
#endif
    }
    closeFile();
    if (!failed_) {
        if (how == Commit::Replace) {
            putInPlace();
        } else {
            bool settled = false;
            for (const Step step : steps) {
                if ((settled = keepExistingBy(step)))
                    break;
            }
            if (!settled)
                fail(steps.empty() ? Cause::Other : cause_, steps.empty() ? 0 : code_);
        }
    }
#ifndef _WIN32
    if (!failed_ && sync == Sync::OnDisk)
        syncFolder(target_.parent_path());
#endif
    // After a hard link, and after every failure, the new file's own name goes.
    removeNewFile();
    Outcome outcome;
    if (failed_)
        outcome = Outcome::failure(problem_, target_, cause_, code_);
    failed_ = false;
    cause_ = Cause::None;
    code_ = 0;
    return outcome;
}

void AtomicFile::discard()
{
#ifdef _WIN32
    if (handle_)
        CloseHandle(handle_);
    handle_ = nullptr;
#else
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
#endif
    removeNewFile();
    failed_ = false;
    cause_ = Cause::None;
    code_ = 0;
}

}  // namespace ortelan
