/*
 * Builds the paths of the database and the result file in a folder, and removes the result file
 * without reporting a failure.
 */
#include "register/register_files.h"

#include "register/atomic_file.h"

#include <system_error>

namespace ortelan {

std::filesystem::path absoluteFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    const std::filesystem::path absolute =
        folder.empty() ? std::filesystem::current_path(error) : std::filesystem::absolute(folder, error);
    // The normal form is worked out on the text alone: /a/b/../c becomes /a/c even when b is a
    // link.
    return error ? folder : absolute.lexically_normal();
}

std::filesystem::path databasePath(const std::filesystem::path& folder)
{
    return folder / databaseFileName;
}

std::filesystem::path resultPath(const std::filesystem::path& folder)
{
    return folder / resultFileName;
}

void discardResult(const std::filesystem::path& folder)
{
    // Only ever a file (or a link): a folder of that name is not ours to remove.
    std::error_code ignored;
    const auto path = resultPath(folder);
    // remove() would also delete an empty folder, hence the check. symlink_status() does not
    // follow links, so a link to a folder is removed while the folder stays.
    if (std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::directory)
        std::filesystem::remove(path, ignored);
}

void deleteResultFile(const std::filesystem::path& folder)
{
    discardResult(folder);
    removeLeftovers(folder, resultFileName);
}

}  // namespace ortelan
