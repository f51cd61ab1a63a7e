/*
 * Works out the folders that the choice of a data folder starts from, and turns the outcome of
 * that choice into a message. nameApplication() has to run before systemFolderPlaces(), because Qt
 * builds the user's data folder from the application name. Installed files are found by trying a
 * fixed list of places relative to the executable's folder; the demonstration database takes the
 * same path as other installed files.
 */
#include "ui/program_folder.h"

#include "register/register_files.h"
#include "ui/failure_message.h"
#include "ui/message_presenter.h"
#include "ui/text_conversion.h"
#include "ui/window_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

namespace fs = std::filesystem;
using namespace ortelan;

namespace {

// Where the installation puts the demonstration database, relative to the
// program's own folder.
QString installedDataFolder()
{
#if defined(_WIN32)
    return QStringLiteral(".");
#elif defined(__APPLE__)
    return QStringLiteral("../Resources");
#else
    return QStringLiteral(ORTELAN_INSTALLED_DATA_FOLDER);
#endif
}

QString userDataFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
#if !defined(_WIN32) && !defined(__APPLE__)
    // The XDG rules: a relative XDG_DATA_HOME is not to be used; the default
    // stands for it.
    if (QDir::isRelativePath(folder))
        folder = QDir::homePath() + QStringLiteral("/.local/share/") + QCoreApplication::applicationName();
#endif
    return folder;
}

}  // namespace

void nameApplication()
{
#if defined(_WIN32) || defined(__APPLE__)
    QCoreApplication::setApplicationName(QStringLiteral("Ortelan"));
#else
    QCoreApplication::setApplicationName(QStringLiteral("ortelan"));
#endif
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("at.ortelan.Ortelan"));
}

fs::path installedDemoDatabase(const QString& programFolder)
{
    return installedDataFile(programFolder, QString::fromLatin1(ortelan::databaseFileName));
}

fs::path installedDataFile(const QString& programFolder, const QString& name)
{
    const QDir folder(programFolder);
    // The installed place comes first, so its file wins over one beside the program. On macOS, a
    // program folder ending in Contents/MacOS joined with ../Resources is cleaned to
    // Contents/Resources.
    for (const QString& place : {installedDataFolder(), QStringLiteral(".")}) {
        const QString file = QDir::cleanPath(folder.absoluteFilePath(place + QLatin1Char('/') + name));
        if (QFile::exists(file))
            return filePath(file);
    }
    return {};
}

FolderPlaces systemFolderPlaces(const QStringList& arguments)
{
    FolderPlaces places;
    // Entry 0 is the program's name, so a folder given by the user is entry 1; later entries are
    // ignored, and without one commandLine keeps its initial value.
    if (arguments.size() > 1)
        places.commandLine = filePath(arguments.at(1));
    places.workingDirectory = filePath(QDir::currentPath());
    places.userData = filePath(userDataFolder());
    places.demoDatabase = installedDemoDatabase(QCoreApplication::applicationDirPath());
    return places;
}

void reportDataFolder(const DataFolder& chosen, MessagePresenter& messages, QWidget* parent)
{
    const QString folder = pathText(chosen.folder);
    namespace text = design::text;
    const QString database = text::qt(text::quotedName).arg(QString::fromLatin1(ortelan::databaseFileName));
    QString title;
    QString message;
    switch (chosen.problem) {
    case FolderProblem::None:
        return;
    case FolderProblem::FolderMissing:
        title = text::qt(text::folderMissingTitle);
        // Both values go in through one arg() call: with chained calls, a folder name containing
        // "%2" would itself be filled in.
        message = text::qt(text::folderMissing).arg(folder, database);
        break;
    case FolderProblem::FolderNotMade:
        title = text::qt(text::folderNotMadeTitle);
        message = text::qt(text::folderNotMade).arg(folder);
        break;
    case FolderProblem::CopyFailed:
        title = text::qt(text::copyFailedTitle);
        message = text::qt(text::copyFailed).arg(folder, database);
        break;
    }
    // The cause is formatted on its own and then appended, so percent signs in the folder name are
    // not taken for place markers.
    if (chosen.cause != Cause::None)
        message += text::qt(text::causeFollows).arg(causeText(chosen.cause, chosen.code));
    messages.show(parent, title, message);
}
