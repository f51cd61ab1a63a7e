#include "ui/folder_lock.h"

#include "ui/text_conversion.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>

// One window per folder: the lock of a working folder.
class TestFolderLock : public QObject {
    Q_OBJECT

private slots:
    void secondLockInTheSameFolderFails();
    void staleLockIsTakenOver();
    void folderWithoutWriteAccessIsNotRefused();
};

namespace {

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

void TestFolderLock::secondLockInTheSameFolderFails()
{
    QTemporaryDir first;
    QTemporaryDir other;
    QVERIFY(first.isValid() && other.isValid());
    auto held = std::make_unique<FolderLock>(fsPath(first.path()));
    QVERIFY(held->taken());
    QVERIFY(QFile::exists(QDir(first.path()).filePath(folderLockName())));
    QVERIFY(!FolderLock(fsPath(first.path())).taken());
    QVERIFY(FolderLock(fsPath(other.path())).taken());
    // Once the first program has ended, the folder is free again.
    held.reset();
    QVERIFY(!QFile::exists(QDir(first.path()).filePath(folderLockName())));
    QVERIFY(FolderLock(fsPath(first.path())).taken());
}

// A lock a crashed program left behind: its process is gone.
void TestFolderLock::staleLockIsTakenOver()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile left(QDir(folder.path()).filePath(folderLockName()));
    QVERIFY(left.open(QIODevice::WriteOnly));
#ifdef Q_OS_WIN
    // Qt's lock files name the machine on Windows by its COMPUTERNAME.
    const QByteArray machine = qgetenv("COMPUTERNAME");
#else
    const QByteArray machine = QSysInfo::machineHostName().toUtf8();
#endif
    left.write("2147483000\n" + QCoreApplication::applicationName().toUtf8() + "\n" + machine + "\n");
    left.close();
    QVERIFY(FolderLock(fsPath(folder.path())).taken());
}

void TestFolderLock::folderWithoutWriteAccessIsNotRefused()
{
    QVERIFY(FolderLock(fsPath(QStringLiteral("/nonexistent/ortelan/folder"))).taken());
}

QTEST_GUILESS_MAIN(TestFolderLock)
#include "test_folder_lock.moc"
