#pragma once

// Which folder the program works in: the folder that holds the database
// velbrin-gesamt.txt and receives the result file ergebdat.txt. Where the
// places are on this system is found by the window (ui/program_folder.h).

#include "register/atomic_file.h"
#include "register/outcome.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace ortelan {

// The places the choice looks at.
struct FolderPlaces {
    // The folder named on the command line, if one was.
    std::optional<std::filesystem::path> commandLine;
    // The folder the program was started in.
    std::filesystem::path workingDirectory;
    // The user's own data folder; empty when the system names none.
    std::filesystem::path userData;
    // The demonstration database installed with the program; empty when
    // none was found.
    std::filesystem::path demoDatabase;
};

enum class FolderSource {
    CommandLine,
    WorkingDirectory,
    UserData,
};

enum class FolderProblem {
    None,
    FolderMissing,  // the folder named on the command line is not there or no folder
    FolderNotMade,  // the user's data folder cannot be made
    CopyFailed,     // the demonstration database could not be copied into it
};

struct DataFolder {
    std::filesystem::path folder;  // absolute
    FolderSource source = FolderSource::UserData;
    FolderProblem problem = FolderProblem::None;
    Cause cause = Cause::None;  // the system's reason for the problem, if it gave one
    int code = 0;               // and its code
};

// Chooses the folder: the one on the command line; else the working
// directory if it holds a database (a file or a link of that name); else the
// user's data folder. That folder is made if it is missing, loses the partial
// copies a start ended by force left there, and, when it holds no database
// yet, receives a copy of the demonstration database. A database there, a
// link of its name included, is never replaced. A problem leaves the chosen
// folder in `folder` and is reported in `problem`.
DataFolder chooseDataFolder(const FolderPlaces& places);

// Copies `source` to `target` when nothing of that name exists there yet,
// also not a link: the copy is made whole as an AtomicFile and given the
// target's name without replacing anything that appeared meanwhile (which
// then stays), also where the file system has no hard links. A failure is
// reported as Problem::FileNotWritable for `target` (or the source's
// problem, when it cannot be read); then no file of the copy is left.
// `steps` are the ways tried to give the copy its name.
Outcome copyIfAbsent(const std::filesystem::path& source, const std::filesystem::path& target,
                     std::span<const AtomicFile::Step> steps = AtomicFile::allSteps);

// Whether a file name is one of the names the copy had in earlier versions
// (".<name>.<number>-<number>.partial").
bool isFormerPartialName(const std::filesystem::path& fileName, std::string_view name);

}  // namespace ortelan
