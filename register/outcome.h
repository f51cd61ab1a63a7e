#pragma once

#include <filesystem>
#include <string>

namespace ortelan {

// What went wrong with a file, for the window to tell the user. Carries the
// kind of failure, the file concerned and, where there is one, the reason as a
// sentence: the system's own words (in the system's encoding, normally UTF-8)
// or a German sentence of ours in UTF-8.
enum class Problem {
    None,
    DatabaseMissing,     // the database file is not there
    DatabaseUnreadable,  // it is there but cannot be opened or is no regular file
    DatabaseReadFailed,  // reading it failed part-way
    ResultNotWritable,   // the result file could not be created or fully written
    ResultUnreadable,    // the result file could not be opened or read back
    ResultChanged,       // the result file no longer holds what the list shows
};

struct Outcome {
    Problem problem = Problem::None;
    std::filesystem::path file;
    std::string reason;

    bool ok() const { return problem == Problem::None; }

    static Outcome success() { return {}; }
    static Outcome failure(Problem problem, std::filesystem::path file, std::string reason = {})
    {
        return Outcome{problem, std::move(file), std::move(reason)};
    }
};

}  // namespace ortelan
