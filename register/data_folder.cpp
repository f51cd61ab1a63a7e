/*
 * Picks one folder from the given places and hands it back with its source and, if something
 * failed, a problem. Folder and source are set first and the problem is added later, so a failure
 * still tells which folder was meant. Only the user's data folder is changed on disk: it is made,
 * then cleared of partial copies, then given the demonstration database. The copy looks at the
 * target's name before it reads and again after a failed commit, since another start may take the
 * name in between.
 */
#include "register/data_folder.h"

#include "register/register_files.h"
#include "register/safe_open.h"

#include <array>
#include <cstdio>
#include <string>

namespace ortelan {

namespace fs = std::filesystem;

namespace {

// True when anything has the name, a dangling link included.
bool present(const fs::path& path)
{
    std::error_code error;
    // The link itself is asked, not what it points to. A status that cannot be read gives a type
    // other than not_found, so in doubt the name counts as taken and nothing is copied there.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

fs::path absoluteIn(const fs::path& folder, const fs::path& path)
{
    // Works on the text of the path alone, without resolving links: "../b" in "/home/a" gives
    // "/home/b".
    return (path.is_relative() ? folder / path : path).lexically_normal();
}

DataFolder folderFrom(fs::path folder, FolderSource source)
{
    DataFolder chosen;
    chosen.folder = std::move(folder);
    chosen.source = source;
    return chosen;
}

void setProblem(DataFolder& chosen, FolderProblem problem, Cause cause, int code)
{
    chosen.problem = problem;
    chosen.cause = cause;
    chosen.code = code;
}

bool allDigits(std::string_view text)
{
    // Empty text is no number, which rejects a name like ".a.-7.partial".
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Removes what a start ended by force left of the copy: the new files of
// this version and the partial copies of earlier ones.
void removePartialCopies(const fs::path& folder, std::string_view name)
{
    removeLeftovers(folder, name);
    std::error_code ignored;
    // Kept apart from `ignored`: a file that cannot be removed must not end the walk, but a failed
    // listing must.
    std::error_code listing;
    for (fs::directory_iterator entry(folder, listing), end; !listing && entry != end; entry.increment(listing)) {
        if (isFormerPartialName(entry->path().filename(), name)
            && entry->symlink_status(ignored).type() == fs::file_type::regular)
            fs::remove(entry->path(), ignored);
    }
}

}  // namespace

bool isFormerPartialName(const fs::path& fileName, std::string_view name)
{
    // For the name "a", ".a.12-7.partial" has 15 characters, of which 15 - 1 - 2 - 8 = 4 are the
    // numbers "12-7".
    constexpr std::string_view suffix = ".partial";
    const fs::path::string_type& native = fileName.native();
    // The names are plain ASCII but for the target's own name, which is ASCII too.
    std::string text;
    for (const auto c : native) {
        // Where char is signed, a byte from 0x80 on is negative and becomes a huge unsigned long,
        // so one test serves narrow and wide paths.
        if (static_cast<unsigned long>(c) >= 0x80)
            return false;
        text += static_cast<char>(c);
    }
    const std::string_view view(text);
    // The length is tested first, as the index and substr calls after it rely on it.
    if (view.size() < name.size() + 2 + suffix.size() || view[0] != '.' || view.substr(1, name.size()) != name
        || view[name.size() + 1] != '.' || !view.ends_with(suffix))
        return false;
    const std::string_view numbers = view.substr(name.size() + 2, view.size() - name.size() - 2 - suffix.size());
    const std::size_t dash = numbers.find('-');
    return dash != std::string_view::npos && allDigits(numbers.substr(0, dash)) && allDigits(numbers.substr(dash + 1));
}

Outcome copyIfAbsent(const fs::path& source, const fs::path& target, std::span<const AtomicFile::Step> steps)
{
    if (present(target))
        return Outcome::success();
    std::FILE* in = nullptr;
    if (Outcome opened = openRegularFile(source, Problem::DatabaseMissing, Problem::DatabaseUnreadable, in);
        !opened.ok())
        return opened;
    AtomicFile out;
    Outcome outcome = out.create(target, Problem::FileNotWritable);
    std::array<char, 1 << 16> buffer;
    while (outcome.ok()) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        if (got > 0 && !out.write(std::string_view(buffer.data(), got)))
            break;
        // A short read is the end of the file or an error, and only ferror tells which. A file of
        // exactly 65536 bytes takes a second read, of 0 bytes.
        if (got < buffer.size()) {
            if (std::ferror(in))
                outcome = Outcome::failure(Problem::DatabaseReadFailed, source, Cause::InputOutput);
            break;
        }
    }
    std::fclose(in);
    // After a read error the commit is not reached, so half a database never gets the target's
    // name.
    if (!outcome.ok())
        return outcome;
    outcome = out.commit(AtomicFile::Commit::KeepExisting, AtomicFile::Sync::OnDisk, steps);
    // What appeared under the name meanwhile (a second start's copy, say)
    // stays, and is as good as this one.
    if (!outcome.ok() && (outcome.cause == Cause::Exists || present(target)))
        return Outcome::success();
    return outcome;
}

DataFolder chooseDataFolder(const FolderPlaces& places)
{
    const fs::path database{databaseFileName};
    std::error_code error;

    if (places.commandLine) {
        DataFolder chosen =
            folderFrom(absoluteIn(places.workingDirectory, *places.commandLine), FolderSource::CommandLine);
        // Follows links, so a link to a folder will do. A folder named here is never made, and a
        // bad one is reported instead of trying the next place.
        const fs::file_status status = fs::status(chosen.folder, error);
        if (status.type() == fs::file_type::not_found)
            setProblem(chosen, FolderProblem::FolderMissing, Cause::NoSuchFile, 0);
        else if (!fs::is_directory(status))
            setProblem(chosen, FolderProblem::FolderMissing, error ? causeOf(error) : Cause::NotFolder, error.value());
        return chosen;
    }

    const fs::path workingDirectory = places.workingDirectory.lexically_normal();
    if (places.userData.empty() || present(workingDirectory / database))
        return folderFrom(workingDirectory, FolderSource::WorkingDirectory);

    DataFolder chosen = folderFrom(absoluteIn(workingDirectory, places.userData), FolderSource::UserData);
    fs::create_directories(chosen.folder, error);
    if (error || !fs::is_directory(chosen.folder, error)) {
        setProblem(chosen, FolderProblem::FolderNotMade, error ? causeOf(error) : Cause::NotFolder, error.value());
        return chosen;
    }
    removePartialCopies(chosen.folder, databaseFileName);
    if (places.demoDatabase.empty() || !present(places.demoDatabase))
        return chosen;
    // Succeeds without opening the source when the database is already there.
    if (const Outcome copied = copyIfAbsent(places.demoDatabase, chosen.folder / database); !copied.ok())
        setProblem(chosen, FolderProblem::CopyFailed, copied.cause, copied.code);
    return chosen;
}

}  // namespace ortelan
