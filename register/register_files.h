#pragma once

#include "register/outcome.h"

#include <filesystem>
#include <string_view>
#include <utility>

namespace ortelan {

// The parish database, read only.
inline constexpr std::string_view databaseFileName = "velbrin-gesamt.txt";
// The temporary result file, rewritten by every search.
inline constexpr std::string_view resultFileName = "ergebdat.txt";

// The folder as an absolute path, made once when a window starts so that its
// files are found anew by that path for every command, also after the folder
// was deleted and made again: an empty folder means the working directory. A
// folder the system cannot make absolute is given back as it is.
std::filesystem::path absoluteFolder(const std::filesystem::path& folder);

// The program's own database and the result file of a folder; an empty folder
// means the working directory.
std::filesystem::path databasePath(const std::filesystem::path& folder = {});
std::filesystem::path resultPath(const std::filesystem::path& folder = {});

// The files of a search: the database it reads and the folder that receives
// the result file. Given a folder alone, the database is the one in it; a
// user's own database may lie anywhere under any name.
struct SearchFiles {
    std::filesystem::path folder;
    std::filesystem::path database;

    SearchFiles(std::filesystem::path resultFolder = {})  // NOLINT(google-explicit-constructor): a folder names both
        : folder(std::move(resultFolder)),
          database(databasePath(folder))
    {
    }
    SearchFiles(std::filesystem::path resultFolder, std::filesystem::path databaseFile)
        : folder(std::move(resultFolder)),
          database(std::move(databaseFile))
    {
    }
};

// Deletes the result file in the folder, and the new files of the result
// writer that a run ended by force (a crash, a power cut) left there. A
// missing file or any failure is ignored silently.
void deleteResultFile(const std::filesystem::path& folder = {});

// Deletes the result file in the folder, the name alone, and never a folder of
// that name: after a failed search, so that no earlier result stays behind
// the emptied list. Failures are ignored.
void discardResult(const std::filesystem::path& folder = {});

}  // namespace ortelan
