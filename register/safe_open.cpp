/*
 * Opens files for reading only if they prove to be regular files, and tells which file stands
 * under a name and whether it has changed. openRegularFile() opens first and judges the open
 * handle or descriptor, then wraps it in a C stream, so each failure on the way has to close what
 * is held by then. fileStamp() collects identity, size and write time in one query, and
 * fileIdentity() is a part of its answer. Windows and the other systems take separate branches
 * with the same results.
 */
#include "register/safe_open.h"

#include "register/windows_api.h"

#include <cerrno>
#include <cstdint>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace ortelan {

Outcome openRegularFile(const std::filesystem::path& path, Problem missing, Problem unreadable, std::FILE*& file)
{
    const auto notOpened = [&](Cause cause, int code) {
        // A path that leads through something that is no folder counts as missing too, since no
        // file can stand under it.
        const bool absent = cause == Cause::NoSuchFile || cause == Cause::NotFolder;
        return Outcome::failure(absent ? missing : unreadable, path, cause, code);
    };
    const auto failed = [&](int errnoCode) { return Outcome::systemFailure(unreadable, path, errnoCode); };
#ifdef _WIN32
    // Shared in every way, so that the file can still be renamed or deleted
    // while it is read, by the user as by the program itself. A plain
    // name in a folder names no pipe here, and opening does not wait; the type
    // is still checked on the opened file.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const int code = static_cast<int>(error);
        std::error_code ignored;
        // Without the backup flag, Windows refuses to open a folder with "access denied", so this
        // tells a folder from a file the user may not read.
        if (error == ERROR_ACCESS_DENIED && std::filesystem::is_directory(path, ignored))
            return Outcome::failure(unreadable, path, Cause::IsFolder, code);
        // Windows says "not found" also when a part of the path is a file;
        // the nearest part that is there tells which it is.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            // For C:\a\b\c.txt where C:\a is a file, the walk starts at C:\a\b, finds nothing
            // there and stops at C:\a, which exists and is no folder: the cause is NotFolder.
            std::filesystem::path part = path.parent_path();
            while (!part.empty() && part != part.root_path()
                   && std::filesystem::symlink_status(part, ignored).type() == std::filesystem::file_type::not_found)
                part = part.parent_path();
            if (!part.empty() && std::filesystem::exists(part, ignored)
                && !std::filesystem::is_directory(part, ignored))
                return notOpened(Cause::NotFolder, code);
        }
        return notOpened(causeOfWindowsError(error), code);
    }
    const auto refuse = [&](Outcome outcome) {
        CloseHandle(handle);
        return outcome;
    };
    const DWORD type = GetFileType(handle);
    BY_HANDLE_FILE_INFORMATION info{};
    // Only a disk handle is asked for its attributes. For a pipe or a console both flags below
    // come out false, and it is refused as no regular file.
    if (type == FILE_TYPE_DISK && !GetFileInformationByHandle(handle, &info)) {
        const DWORD error = GetLastError();
        return refuse(Outcome::failure(unreadable, path, causeOfWindowsError(error), static_cast<int>(error)));
    }
    const bool folder = type == FILE_TYPE_DISK && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool regular = type == FILE_TYPE_DISK && !folder;
#else
    // O_NONBLOCK lets the open of a pipe without a writer return at once; O_CLOEXEC keeps the
    // descriptor from programs started later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        return notOpened(causeOfErrno(code), code);
    }
    const auto refuse = [&](Outcome outcome) {
        ::close(fd);
        return outcome;
    };
    struct stat info;
    // Asks the descriptor, not the path, so the answer holds for the very file that was opened.
    // errno is read for the outcome before refuse() closes the descriptor and may change it.
    if (::fstat(fd, &info) != 0)
        return refuse(failed(errno));
    const bool folder = S_ISDIR(info.st_mode);
    const bool regular = S_ISREG(info.st_mode);
#endif
    if (!regular)
        return refuse(Outcome::failure(unreadable, path, folder ? Cause::IsFolder : Cause::NotRegularFile));
#ifdef _WIN32
    // On success the descriptor owns the handle. From here on _close() releases both, and refuse()
    // must no longer be used.
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0)
        return refuse(failed(errno));
    std::FILE* opened = _fdopen(fd, "rb");
    if (!opened) {
        const int code = errno;
        _close(fd);
        return failed(code);
    }
#else
    // Now that the file is known to be regular, the flag needed only for the open is taken off,
    // the others kept. If fdopen() fails, the descriptor is still held here and refuse() closes
    // it; once it succeeds, closing the stream closes the descriptor.
    const int flags = ::fcntl(fd, F_GETFL);
    std::FILE* opened = nullptr;
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || !(opened = ::fdopen(fd, "rb")))
        return refuse(failed(errno));
#endif
    file = opened;
    return Outcome::success();
}

// Uses the calls with a wide offset type, because the long that fseek() takes has 32 bits on
// Windows and could not reach beyond 2 GiB.
bool seekFile(std::FILE* file, std::uint64_t offset)
{
#ifdef _WIN32
    return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

std::optional<FileStamp> fileStamp(const std::filesystem::path& path)
{
#ifdef _WIN32
    // No access asked for: that opens any file, also one another program
    // holds, and a folder with the backup flag. A pipe's name is no plain
    // name in a folder, so nothing waits.
    HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known)
        return std::nullopt;
    // Windows gives each 64-bit number as two halves of 32 bits: a high half of 1 and a low half
    // of 5 make 4294967301. The high half is widened before the shift, which would otherwise push
    // it out.
    return FileStamp{
        {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | std::uint64_t{info.nFileIndexLow}},
        (std::uint64_t{info.nFileSizeHigh} << 32) | std::uint64_t{info.nFileSizeLow},
        (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | std::uint64_t{info.ftLastWriteTime.dwLowDateTime}};
#else
    struct stat info;
    // stat() follows links and reads the file's data without opening it, so a pipe cannot make it
    // wait.
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
#ifdef __APPLE__
    const struct timespec written = info.st_mtimespec;
#else
    const struct timespec written = info.st_mtim;
#endif
    // The time becomes one number of nanoseconds: 2 s and 5 ns give 2000000005. Windows counts in
    // other units, so a stamp is only to be compared with one from the same system.
    return FileStamp{{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)},
                     static_cast<std::uint64_t>(info.st_size),
                     static_cast<std::uint64_t>(written.tv_sec) * 1'000'000'000u
                         + static_cast<std::uint64_t>(written.tv_nsec)};
#endif
}

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path)
{
    const std::optional<FileStamp> stamp = fileStamp(path);
    return stamp ? std::optional<FileIdentity>(stamp->identity) : std::nullopt;
}

bool isSpecialFile(const std::filesystem::path& path)
{
    std::error_code ignored;
    const std::filesystem::file_type type = std::filesystem::status(path, ignored).type();
    // A failed query (none) and an empty name (not_found) are not special. A type that is there
    // but cannot be determined (unknown) is, so it is treated like a device.
    return type != std::filesystem::file_type::none && type != std::filesystem::file_type::not_found
           && type != std::filesystem::file_type::regular && type != std::filesystem::file_type::directory;
}

}  // namespace ortelan
