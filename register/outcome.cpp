/*
 * Translates error numbers from errno, std::error_code and Windows into one set of causes. causeOf
 * chooses the table by the error's category, since the same number can mean different things in
 * each, while systemFailure goes straight to the errno table. A number its table does not list
 * becomes Cause::Other.
 */
#include "register/outcome.h"

#include <cerrno>

#include "register/windows_api.h"

namespace ortelan {

Outcome Outcome::systemFailure(Problem problem, std::filesystem::path file, int errnoCode)
{
    // The number is kept beside the cause, so that an errno that shares its cause with others, or
    // ends as Cause::Other, can still be told exactly.
    return failure(problem, std::move(file), causeOfErrno(errnoCode), errnoCode);
}

Cause causeOfErrno(int code)
{
    switch (code) {
    // No cause, yet systemFailure still gives a failure: ok() looks at the problem alone.
    case 0:
        return Cause::None;
    case ENOENT:
        return Cause::NoSuchFile;
    case EACCES:
    case EPERM:
        return Cause::NoPermission;
    case EROFS:
        return Cause::ReadOnlyFileSystem;
    case ENOSPC:
        return Cause::NoSpace;
#ifdef EDQUOT
    case EDQUOT:
        return Cause::NoSpace;
#endif
    case EISDIR:
        return Cause::IsFolder;
    case ENOTDIR:
        return Cause::NotFolder;
#ifdef ELOOP
    case ELOOP:
        return Cause::LinkLoop;
#endif
    case EIO:
        return Cause::InputOutput;
    case ENAMETOOLONG:
        return Cause::NameTooLong;
    case EBUSY:
        return Cause::FileInUse;
#ifdef ETXTBSY
    case ETXTBSY:
        return Cause::FileInUse;
#endif
    case EEXIST:
        return Cause::Exists;
    case EMFILE:
    case ENFILE:
        return Cause::TooManyOpenFiles;
    default:
        return Cause::Other;
    }
}

Cause causeOf(const std::error_code& error)
{
    if (!error)
        return Cause::None;
#ifdef _WIN32
    // Has to come before the errno test below, which accepts the system category too: 5 is
    // ERROR_ACCESS_DENIED here and gives NoPermission, but read as an errno it is EIO and would
    // give InputOutput.
    if (error.category() == std::system_category())
        return causeOfWindowsError(static_cast<unsigned long>(error.value()));
#endif
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return causeOfErrno(error.value());
    // Other categories, such as that of the streams, number their errors in their own way, so the
    // value is not looked up.
    return Cause::Other;
}

#ifdef _WIN32
// ERROR_DISK_QUOTA_EXCEEDED, which not every compiler's headers name.
constexpr unsigned long diskQuotaExceeded = 1295;

Cause causeOfWindowsError(unsigned long code)
{
    switch (code) {
    case ERROR_SUCCESS:
        return Cause::None;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return Cause::NoSuchFile;
    case ERROR_ACCESS_DENIED:
        return Cause::NoPermission;
    case ERROR_WRITE_PROTECT:
        return Cause::ReadOnlyFileSystem;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    // A used-up quota counts as a full disk, as EDQUOT does in causeOfErrno.
    case diskQuotaExceeded:
        return Cause::NoSpace;
    case ERROR_DIRECTORY:
        return Cause::NotFolder;
    case ERROR_CANT_RESOLVE_FILENAME:
        return Cause::LinkLoop;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
        return Cause::InputOutput;
    case ERROR_FILENAME_EXCED_RANGE:
        return Cause::NameTooLong;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return Cause::FileInUse;
    case ERROR_TOO_MANY_OPEN_FILES:
        return Cause::TooManyOpenFiles;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return Cause::Exists;
    default:
        return Cause::Other;
    }
}
#endif

}  // namespace ortelan
