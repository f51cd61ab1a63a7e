#pragma once

#include "register/outcome.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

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

// The two files live in one folder; an empty folder means the working directory.
std::filesystem::path databasePath(const std::filesystem::path& folder = {});
std::filesystem::path resultPath(const std::filesystem::path& folder = {});

// Deletes the result file in the folder, and the new files of the result
// writer that a run ended by force (a crash, a power cut) left there. A
// missing file or any failure is ignored silently.
void deleteResultFile(const std::filesystem::path& folder = {});

// Deletes the result file in the folder, the name alone, and never a folder of
// that name: after a failed search, so that no earlier result stays behind
// the emptied list. Failures are ignored.
void discardResult(const std::filesystem::path& folder = {});

// Opens a file for reading without ever waiting on it (not even on a pipe),
// and takes its type from the opened file itself, so that nothing can be
// swapped in between a check and the open. On success `file` is the opened
// file; else it is left as it was, and the outcome is `missing` when nothing
// is found under the name and `unreadable` for every other failure, with its
// cause (a folder or anything else that is no regular file is closed again).
Outcome openRegularFile(const std::filesystem::path& path, Problem missing, Problem unreadable, std::FILE*& file);

// Positions an opened file at a byte offset from its start; false if it cannot.
bool seekFile(std::FILE* file, std::uint64_t offset);

}  // namespace ortelan
