#pragma once

// A full disk for the tests that need one: while a FileSizeLimit lives, no
// file of the process can grow beyond the given size, so a write past it
// fails as it would on a full disk. Not on Windows.

#ifndef _WIN32

#include <csignal>
#include <stdexcept>

#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
        if (getrlimit(RLIMIT_FSIZE, &before_) != 0)
            throw std::runtime_error("cannot read the file size limit");
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            throw std::runtime_error("cannot limit the file size");
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
};

#else

// Windows has no such limit for a process; the tests that need one skip there.
class FileSizeLimit { };

#endif
