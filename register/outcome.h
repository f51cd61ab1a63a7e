#pragma once

#include <filesystem>
#include <system_error>

namespace ortelan {

// What went wrong with a file, for the window to tell the user: the kind of
// failure, the file concerned, and the cause as a kind with the system's own
// error code. No words for users here; the window gives every cause its
// German sentence.
enum class Problem {
    None,
    DatabaseMissing,     // the database file is not there
    DatabaseUnreadable,  // it is there but cannot be opened or is no regular file
    DatabaseReadFailed,  // reading it failed part-way
    DatabaseEmpty,       // it holds no record at all (nothing, or only blank lines)
    ResultNotWritable,   // the result file could not be created or fully written
    ResultUnreadable,    // the result file could not be opened or read back
    ResultChanged,       // the result file no longer holds what the list shows
    FileNotWritable,     // another file the program writes (a copy, a saved list) could not be made whole
    MapMissing,          // the map file shipped with the program is not there
    MapUnreadable,       // the map file cannot be read or is no map file
    SearchFailed,        // a search of the database could not run to its end
};

// Why it went wrong, as far as the system said or the program found.
enum class Cause {
    None,          // nothing more is known
    NoSuchFile,    // a file or folder of the path is not there
    NoPermission,  // the system does not allow it
    ReadOnlyFileSystem,
    NoSpace,      // the disk or the user's quota is full
    IsFolder,     // a folder stands under the file's name
    NotFolder,    // a part of the path that must be a folder is a file
    LinkLoop,     // links that point at each other, or too many of them
    InputOutput,  // the disk or the connection to it failed
    NameTooLong,
    FileInUse,  // another program holds the file
    TooManyOpenFiles,
    NotRegularFile,  // a device, a pipe or the like stands under the name
    Exists,          // something has the name already, and is kept
    Utf16,           // the database is saved as UTF-16
    NoResources,     // the system gave no more memory or threads
    Other,           // another error of the system, known by its code only
};

struct Outcome {
    Problem problem = Problem::None;
    std::filesystem::path file;
    Cause cause = Cause::None;
    int code = 0;  // the system's error code (errno; GetLastError for calls of Windows itself), 0 without one

    bool ok() const { return problem == Problem::None; }

    static Outcome success() { return {}; }
    static Outcome failure(Problem problem, std::filesystem::path file, Cause cause = Cause::None, int code = 0)
    {
        return Outcome{problem, std::move(file), cause, code};
    }
    // A failure the system reported with an errno value, its cause told by it.
    static Outcome systemFailure(Problem problem, std::filesystem::path file, int errnoCode);
};

// The cause an errno value stands for (Cause::Other for one not named above).
Cause causeOfErrno(int code);

// The cause a system error of the standard library stands for: an errno
// value, or on Windows a code of the system itself.
Cause causeOf(const std::error_code& error);

#ifdef _WIN32
// The cause a Windows error code (GetLastError) stands for.
Cause causeOfWindowsError(unsigned long code);
#endif

}  // namespace ortelan
