#pragma once

#include "register/outcome.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace ortelan {

// Opens a file for reading without ever waiting on it (not even on a pipe),
// and takes its type from the opened file itself, so that nothing can be
// swapped in between a check and the open. On success `file` is the opened
// file; else it is left as it was, and the outcome is `missing` when nothing
// is found under the name and `unreadable` for every other failure, with its
// cause (a folder or anything else that is no regular file is closed again).
Outcome openRegularFile(const std::filesystem::path& path, Problem missing, Problem unreadable, std::FILE*& file);

// Positions an opened file at a byte offset from its start; false if it cannot.
bool seekFile(std::FILE* file, std::uint64_t offset);

// Which file a name stands for: the same for every name of one file (a hard
// link, a second mount of its folder, a link to it) and different for two
// files that exist at the same time. The device and the file's number on it
// (the volume's serial number and the file index on Windows).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of what stands under `path`, links followed; nothing when
// nothing is there or the system does not tell. Never opens a pipe or a
// device for it.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

// What changes when a file is written: the file under the name, its size and
// the time it was last written, as finely as the system keeps it (the
// standard library's file time is whole seconds on Windows).
struct FileStamp {
    FileIdentity identity;
    std::uint64_t size = 0;
    std::uint64_t written = 0;  // in the system's own units

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of what stands under `path`, links followed; nothing when
// nothing is there or the system does not tell. Never opens a pipe or a
// device for it.
std::optional<FileStamp> fileStamp(const std::filesystem::path& path);

// Whether a device, a pipe or the like stands under `path` (links
// followed), which a file written there must not replace.
bool isSpecialFile(const std::filesystem::path& path);

}  // namespace ortelan
