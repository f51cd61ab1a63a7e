#include "register/register_files.h"

#include "register/register_writer.h"

#include <cerrno>
#include <system_error>

#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ortelan {

std::filesystem::path absoluteFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    const std::filesystem::path absolute =
        folder.empty() ? std::filesystem::current_path(error) : std::filesystem::absolute(folder, error);
    return error ? folder : absolute.lexically_normal();
}

std::filesystem::path databasePath(const std::filesystem::path& folder)
{
    return folder / databaseFileName;
}

std::filesystem::path resultPath(const std::filesystem::path& folder)
{
    return folder / resultFileName;
}

void discardResult(const std::filesystem::path& folder)
{
    // Only ever a file (or a link): a folder of that name is not ours to remove.
    std::error_code ignored;
    const auto path = resultPath(folder);
    if (std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::directory)
        std::filesystem::remove(path, ignored);
}

void deleteResultFile(const std::filesystem::path& folder)
{
    discardResult(folder);
    std::error_code ignored;

    const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
    std::error_code listing;
    for (std::filesystem::directory_iterator entry(where, listing), end; !listing && entry != end;
         entry.increment(listing)) {
        if (isNewFileName(entry->path().filename(), resultFileName)
            && entry->symlink_status(ignored).type() == std::filesystem::file_type::regular)
            std::filesystem::remove(entry->path(), ignored);
    }
}

Outcome openRegularFile(const std::filesystem::path& path, Problem missing, Problem unreadable, std::FILE*& file)
{
    const auto notOpened = [&](int code) {
        return Outcome::systemFailure(code == ENOENT || code == ENOTDIR ? missing : unreadable, path, code);
    };
    const auto failed = [&](int code) { return Outcome::systemFailure(unreadable, path, code); };
#ifdef _WIN32
    // A plain name in a folder names no pipe or device here, and opening does
    // not wait; the type is still checked on the opened file.
    std::FILE* opened = _wfopen(path.c_str(), L"rb");
    if (!opened) {
        int code = errno;
        std::error_code ignored;
        if (code == EACCES && std::filesystem::is_directory(path, ignored))
            return Outcome::failure(unreadable, path, Cause::IsFolder);
        // Windows says "not found" also when a part of the path is a file;
        // the nearest part that is there tells which it is.
        if (code == ENOENT) {
            std::filesystem::path part = path.parent_path();
            while (!part.empty() && part != part.root_path()
                   && std::filesystem::symlink_status(part, ignored).type() == std::filesystem::file_type::not_found)
                part = part.parent_path();
            if (!part.empty() && std::filesystem::exists(part, ignored) && !std::filesystem::is_directory(part, ignored))
                code = ENOTDIR;
        }
        return notOpened(code);
    }
    const auto refuse = [&](Outcome outcome) {
        std::fclose(opened);
        return outcome;
    };
    struct _stat64 info;
    if (_fstat64(_fileno(opened), &info) != 0)
        return refuse(failed(errno));
    const bool folder = (info.st_mode & _S_IFMT) == _S_IFDIR;
    const bool regular = (info.st_mode & _S_IFMT) == _S_IFREG;
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return notOpened(errno);
    std::FILE* opened = nullptr;
    const auto refuse = [&](Outcome outcome) {
        ::close(fd);
        return outcome;
    };
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return refuse(failed(errno));
    const bool folder = S_ISDIR(info.st_mode);
    const bool regular = S_ISREG(info.st_mode);
#endif
    if (!regular)
        return refuse(Outcome::failure(unreadable, path, folder ? Cause::IsFolder : Cause::NotRegularFile));
#ifndef _WIN32
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || !(opened = ::fdopen(fd, "rb")))
        return refuse(failed(errno));
#endif
    file = opened;
    return Outcome::success();
}

bool seekFile(std::FILE* file, std::uint64_t offset)
{
#ifdef _WIN32
    return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

}  // namespace ortelan
