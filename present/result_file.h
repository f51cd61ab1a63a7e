#pragma once

#include "register/outcome.h"
#include "register/register_files.h"
#include "register/register_reader.h"

#include <cstddef>
#include <filesystem>

namespace ortelan {

// Opens the result file in `folder`, lets `work` read it, and closes it. The
// outcome is the first failure of opening, of `work` or of closing; `work`
// takes the reader and returns an Outcome.
template <typename Work>
Outcome readResultFile(const std::filesystem::path& folder, Work&& work,
                       std::size_t bufferSize = RegisterReader::defaultBufferSize)
{
    RegisterReader reader(bufferSize);
    if (Outcome opened = reader.open(resultPath(folder), FileRole::Result); !opened.ok())
        return opened;
    Outcome worked = work(reader);
    Outcome closed = reader.close();
    return worked.ok() ? closed : worked;
}

// The failure of a result file that no longer holds what the list shows.
inline Outcome resultChanged(const std::filesystem::path& folder)
{
    return Outcome::failure(Problem::ResultChanged, resultPath(folder));
}

}  // namespace ortelan
