#include "ui/folder_lock.h"

#include "ui/text_conversion.h"

#include <QDir>

QString folderLockName()
{
    return QStringLiteral(".ortelan.lock");
}

FolderLock::FolderLock(const std::filesystem::path& folder) : lock_(QDir(pathText(folder)).filePath(folderLockName()))
{
    // A window stays open for days: only a lock whose program has ended is stale.
    lock_.setStaleLockTime(0);
    taken_ = lock_.tryLock(0) || lock_.error() != QLockFile::LockFailedError;
}
