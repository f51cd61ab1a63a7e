#pragma once

#include <filesystem>
#include <string_view>

namespace ortelan {

// The parish database, read only.
inline constexpr std::string_view databaseFileName = "velbrin-gesamt.txt";
// The temporary result file, rewritten by every search.
inline constexpr std::string_view resultFileName = "ergebdat.txt";

// The two files live in one folder; an empty folder means the working directory.
std::filesystem::path databasePath(const std::filesystem::path& folder = {});
std::filesystem::path resultPath(const std::filesystem::path& folder = {});

// Deletes the result file in the folder. A missing file or any failure is
// ignored silently.
void deleteResultFile(const std::filesystem::path& folder = {});

}  // namespace ortelan
