#pragma once

// Which folder the program works in: the folder that holds the database
// velbrin-gesamt.txt and receives the result file ergebdat.txt. Plain C++;
// where the places are on this system is found by program_folder.h.

#include <filesystem>
#include <optional>
#include <system_error>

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
    std::error_code error;  // the system's reason for the problem, if it gave one
};

// Chooses the folder: the one on the command line; else the working
// directory if it holds a database (a file or a link of that name); else the
// user's data folder. That folder is made if it is missing and, when it holds
// no database yet, receives a copy of the demonstration database. A database
// there, a link of its name included, is never replaced. A problem leaves
// the chosen folder in `folder` and is reported in `problem`.
DataFolder chooseDataFolder(const FolderPlaces& places);

// Copies `source` to `target` when nothing of that name exists there yet,
// also not a link: the copy is written under a new name in the same folder,
// made exclusively, and then given the target's name without replacing
// anything that appeared meanwhile (which then stays). Returns the system's
// error when the copy failed; then no file of the copy is left.
std::error_code copyIfAbsent(const std::filesystem::path& source, const std::filesystem::path& target);
