#pragma once

#include "register/outcome.h"

#include <filesystem>
#include <span>
#include <string_view>

namespace ortelan {

// A file that is written whole or not at all. Its bytes go into a new file
// that create() makes beside the target under a fresh hidden name
// (".<name>." and six letters or digits), exclusively: it never opens a file
// that is already there and never follows a link. Only commit(), once every
// byte is written and the new file closed without a failure, gives it the
// target's name. Every other ending removes the new file and leaves whatever
// stands under the name as it was; what a crash leaves is found again by
// removeLeftovers().
class AtomicFile {
public:
    // How commit() gives the new file the target's name.
    enum class Commit {
        Replace,       // in one step over whatever file has the name, a link itself and never what it points at
        KeepExisting,  // only where nothing has the name; else the new file goes and the outcome says Cause::Exists
    };
    // Whether commit() waits until the bytes are on the disk.
    enum class Sync { OnDisk, Cached };
    // The ways KeepExisting can take, tried in the order given until one
    // works where the file system lacks the ones before it.
    enum class Step {
        HardLink,         // a second name for the new file (link; CreateHardLinkW), then its own name goes
        ExclusiveRename,  // a rename that never replaces (renameat2 RENAME_NOREPLACE, renamex_np RENAME_EXCL, MoveFileExW)
        Placeholder,      // the target's name taken by an exclusive create, then replaced by the new file
    };
    static constexpr Step allSteps[] = {Step::HardLink, Step::ExclusiveRename, Step::Placeholder};

    AtomicFile();
    // Gives up a file not committed, as discard() does.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Makes the new file for `target` in its folder; nothing under `target`
    // is touched until commit(). A failure, here or later, is reported as
    // `problem` for the target, with the system's cause.
    Outcome create(const std::filesystem::path& target, Problem problem);

    // Appends bytes to the new file. Returns false once writing has failed;
    // commit() reports the failure.
    bool write(std::string_view bytes);

    // Closes the new file (after waiting for the disk, if asked) and gives
    // it the target's name. Reports the first failure met since create();
    // after a failure the new file is gone and the name is as it was.
    Outcome commit(Commit how, Sync sync, std::span<const Step> steps = allSteps);

    // Removes the new file and leaves the name as it was.
    void discard();

    // Whether a new file is open.
    bool isOpen() const;

private:
    void fail(Cause cause, int code);
    void failWithSystemError();
    void closeFile();
    void removeNewFile();
    void putInPlace();
    bool keepExistingBy(Step step);

#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    std::filesystem::path target_;
    std::filesystem::path newPath_;  // the new file, while there is one
    Problem problem_ = Problem::None;
    bool failed_ = false;
    Cause cause_ = Cause::None;
    int code_ = 0;
};

// Removes from `folder` the new files of AtomicFile for a target named
// `name` that a run ended by force (a crash, a power cut) left there: plain
// files only, never a folder or a link. Failures are ignored.
void removeLeftovers(const std::filesystem::path& folder, std::string_view name);

}  // namespace ortelan
