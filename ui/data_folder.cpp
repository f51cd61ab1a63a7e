/*
 * Picks the working folder from the given places and, for the user's data folder, supplies a first
 * database. chooseDataFolder() settles the folder and turns failures into a problem with its error
 * code; copyIfAbsent() does the copying through a platform's copyThroughPartial(). Both versions
 * of that write a partial file beside the target, flush and close it, and only then give it the
 * target's name, so a half-written copy never bears that name.
 */
#include "ui/data_folder.h"

#include "register/register_files.h"

#include <array>
#include <atomic>
#include <random>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// True when anything has the name, a dangling link included.
bool present(const fs::path& path)
{
    // The link itself is looked at, not what it points to. A failed look-up other than "not found"
    // gives another type and so counts as present, which keeps copyIfAbsent() from writing there.
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

fs::path absoluteIn(const fs::path& folder, const fs::path& path)
{
    // Works on the text of the path alone, without asking the disk: "../b" in "/home/a" becomes
    // "/home/b". The result is absolute only if `folder` is.
    return (path.is_relative() ? folder / path : path).lexically_normal();
}

DataFolder folderFrom(fs::path folder, FolderSource source)
{
    DataFolder chosen;
    chosen.folder = std::move(folder);
    chosen.source = source;
    return chosen;
}

// A name for the copy beside `target` that no one uses yet, or is about to.
fs::path partialName(const fs::path& target)
{
    // The counter keeps names apart within this process even if the random number repeats. For
    // "x.txt" a name looks like ".x.txt.123-0.partial"; it lies in the target's folder so that the
    // final link or move stays on one volume.
    static std::atomic<unsigned> counter{0};
    std::random_device entropy;
    std::string name(1, '.');
    name.append(target.filename().string()).append(1, '.').append(std::to_string(entropy()));
    name.append(1, '-').append(std::to_string(counter++)).append(".partial");
    return target.parent_path() / name;
}

// Must be called straight after the failed call, before another system call overwrites the code.
std::error_code lastError()
{
#ifdef _WIN32
    return {static_cast<int>(GetLastError()), std::system_category()};
#else
    return {errno, std::generic_category()};
#endif
}

constexpr int attempts = 100;

#ifdef _WIN32

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // Tells whether closing worked, which counts as true when nothing was open. The handle is
    // marked invalid either way, so the destructor does not close it a second time.
    bool close()
    {
        const bool closed = !valid() || CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }
    void reset(HANDLE handle)
    {
        close();
        handle_ = handle;
    }

private:
    HANDLE handle_;
};

std::error_code copyThroughPartial(const fs::path& source, const fs::path& target)
{
    Handle in(CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!in.valid())
        return lastError();
    if (GetFileType(in.get()) != FILE_TYPE_DISK)
        return std::make_error_code(std::errc::invalid_argument);

    fs::path partial;
    Handle out(INVALID_HANDLE_VALUE);
    for (int attempt = 0; attempt < attempts && !out.valid(); ++attempt) {
        partial = partialName(target);
        out.reset(CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
        // The code is still that of CreateFileW: `out` was invalid when reset() ran, so no
        // CloseHandle came between. Only a taken name leads to another attempt; any other failure
        // would repeat and ends the copy.
        if (!out.valid() && GetLastError() != ERROR_FILE_EXISTS)
            return lastError();
    }
    if (!out.valid())
        return std::make_error_code(std::errc::file_exists);

    std::error_code error;
    std::array<char, 1 << 16> buffer;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in.get(), buffer.data(), DWORD(buffer.size()), &got, nullptr)) {
            error = lastError();
            break;
        }
        if (got == 0)
            break;
        DWORD written = 0;
        if (!WriteFile(out.get(), buffer.data(), got, &written, nullptr)) {
            error = lastError();
            break;
        }
        if (written != got) {
            error = std::make_error_code(std::errc::io_error);
            break;
        }
    }
    // The data goes to the disk before the copy gets its final name.
    if (!error && !FlushFileBuffers(out.get()))
        error = lastError();
    // `out` was opened without sharing, so it has to be closed before the file can be moved. A
    // failed close counts as a failed copy, but does not hide an earlier error.
    if (!out.close() && !error)
        error = lastError();
    // Without MOVEFILE_REPLACE_EXISTING the move keeps whatever has the
    // target's name by now.
    if (!error && !MoveFileExW(partial.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        // A target that appeared meanwhile is no error: `error` stays empty and the caller sees
        // success, with the other file in place.
        const DWORD code = GetLastError();
        if (code != ERROR_ALREADY_EXISTS && code != ERROR_FILE_EXISTS)
            error = std::error_code(static_cast<int>(code), std::system_category());
    }
    // Removes the partial file after a failure or a lost race. After a successful move the name is
    // gone already, and the result of this call is ignored.
    DeleteFileW(partial.c_str());
    return error;
}

#else

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    bool valid() const { return fd_ >= 0; }
    int get() const { return fd_; }
    bool close()
    {
        const bool closed = fd_ < 0 || ::close(fd_) == 0;
        fd_ = -1;
        return closed;
    }
    void reset(int fd)
    {
        close();
        fd_ = fd;
    }

private:
    int fd_;
};

std::error_code writeAll(int fd, const char* data, std::size_t size)
{
    // write() may take less than it was offered: if 40000 of 65536 bytes are written, the loop
    // goes on with the remaining 25536. A call interrupted by a signal is repeated.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return {};
}

std::error_code copyThroughPartial(const fs::path& source, const fs::path& target)
{
    // Opened without blocking, so that a FIFO of that name cannot hold up the start.
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!in.valid())
        return lastError();
    struct stat info {};
    // Asks the open descriptor rather than the path, so the file tested is the one read below. A
    // directory can be opened for reading too and is turned away here.
    if (::fstat(in.get(), &info) != 0)
        return lastError();
    if (!S_ISREG(info.st_mode))
        return std::make_error_code(std::errc::invalid_argument);

    fs::path partial;
    Descriptor out(-1);
    for (int attempt = 0; attempt < attempts && !out.valid(); ++attempt) {
        partial = partialName(target);
        const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        // errno is read before reset(), whose close could change it.
        if (fd < 0 && errno != EEXIST)
            return lastError();
        out.reset(fd);
    }
    if (!out.valid())
        return std::make_error_code(std::errc::file_exists);

    std::error_code error;
    std::array<char, 1 << 16> buffer;
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        // Both an error and the end of the file (0) leave the loop; only the error is kept.
        if (got < 0)
            error = lastError();
        if (got <= 0)
            break;
        if ((error = writeAll(out.get(), buffer.data(), static_cast<std::size_t>(got))))
            break;
    }
    if (!error && ::fsync(out.get()) != 0)
        error = lastError();
    if (!out.close() && !error)
        error = lastError();
    // A second name for the copy, which link() never gives over an existing one.
    if (!error && ::link(partial.c_str(), target.c_str()) != 0 && errno != EEXIST)
        error = lastError();
    ::unlink(partial.c_str());
    // Once linked, the copy keeps the target's name after the partial one is removed. `error` was
    // settled before unlink(), so a failure there is not reported.
    return error;
}

#endif

}  // namespace

// The test here only spares needless copying. A target that appears after it is noticed by the
// link or move at the end, which leaves it alone and also returns no error.
std::error_code copyIfAbsent(const fs::path& source, const fs::path& target)
{
    if (present(target))
        return {};
    return copyThroughPartial(source, target);
}

DataFolder chooseDataFolder(const FolderPlaces& places)
{
    const fs::path database{ortelan::databaseFileName};
    std::error_code error;

    // A folder named by the user is only checked, never made, and receives no demonstration
    // database.
    if (places.commandLine) {
        DataFolder chosen = folderFrom(absoluteIn(places.workingDirectory, *places.commandLine),
                                       FolderSource::CommandLine);
        const fs::file_status status = fs::status(chosen.folder, error);
        if (status.type() == fs::file_type::not_found) {
            chosen.problem = FolderProblem::FolderMissing;
            chosen.error = std::make_error_code(std::errc::no_such_file_or_directory);
        } else if (!fs::is_directory(status)) {
            // A plain file of that name has a status without an error, hence the code supplied
            // here; a folder that cannot be examined keeps the system's own.
            chosen.problem = FolderProblem::FolderMissing;
            chosen.error = error ? error : std::make_error_code(std::errc::not_a_directory);
        }
        return chosen;
    }

    const fs::path workingDirectory = places.workingDirectory.lexically_normal();
    // Without a user folder to fall back on, the working directory is taken even when it holds no
    // database.
    if (places.userData.empty() || present(workingDirectory / database))
        return folderFrom(workingDirectory, FolderSource::WorkingDirectory);

    DataFolder chosen = folderFrom(absoluteIn(workingDirectory, places.userData), FolderSource::UserData);
    fs::create_directories(chosen.folder, error);
    // create_directories() reports no error for a folder that exists already, so the outcome is
    // judged by the error code and by what stands there now.
    if (error || !fs::is_directory(chosen.folder, error)) {
        chosen.problem = FolderProblem::FolderNotMade;
        chosen.error = error ? error : std::make_error_code(std::errc::not_a_directory);
        return chosen;
    }
    // Having no demonstration database is not a problem: the folder is returned without a copy.
    if (places.demoDatabase.empty() || !present(places.demoDatabase))
        return chosen;
    if ((error = copyIfAbsent(places.demoDatabase, chosen.folder / database))) {
        chosen.problem = FolderProblem::CopyFailed;
        chosen.error = error;
    }
    return chosen;
}
