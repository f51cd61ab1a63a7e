#pragma once

// One window per working folder: two windows in one folder would overwrite
// each other's result file. The lock is a file in the folder (QLockFile),
// held for as long as the program runs; one left by a program that has
// ended, even by a crash, is taken over.

#include <QLockFile>
#include <QString>

#include <filesystem>

class FolderLock {
public:
    // Tries to take the lock of `folder`.
    explicit FolderLock(const std::filesystem::path& folder);

    // False when another running program holds the folder's lock. True when
    // this one holds it, and also when no lock can be made there (a folder
    // without write access, where no result file can be written either).
    bool taken() const { return taken_; }

private:
    QLockFile lock_;
    bool taken_ = false;
};

// The name of the lock file in a working folder.
QString folderLockName();
