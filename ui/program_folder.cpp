#include "ui/program_folder.h"

#include "register/register_files.h"
#include "ui/failure_message.h"
#include "ui/message_presenter.h"
#include "ui/text_conversion.h"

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

QString quoted(const QString& text)
{
    return QStringLiteral("\u201e%1\u201c").arg(text);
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
    const QDir folder(programFolder);
    const QString name = QString::fromLatin1(ortelan::databaseFileName);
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
    const QString database = quoted(QString::fromLatin1(ortelan::databaseFileName));
    QString title;
    QString text;
    switch (chosen.problem) {
    case FolderProblem::None:
        return;
    case FolderProblem::FolderMissing:
        title = QStringLiteral("Ordner nicht gefunden");
        text = QStringLiteral("Der beim Start angegebene Ordner\n%1\nist nicht vorhanden oder kein Ordner.\n"
                              "Bitte starten Sie das Programm mit dem Ordner, in dem die Datenbank %2 liegt.")
                   .arg(folder, database);
        break;
    case FolderProblem::FolderNotMade:
        title = QStringLiteral("Ordner nicht angelegt");
        text = QStringLiteral("Der Ordner für die Datenbank\n%1\nkann nicht angelegt werden.\n"
                              "Bitte prüfen Sie, ob dort schon eine Datei dieses Namens liegt oder ob das "
                              "Schreiben an dieser Stelle erlaubt ist.")
                   .arg(folder);
        break;
    case FolderProblem::CopyFailed:
        title = QStringLiteral("Beispieldatenbank nicht kopiert");
        text = QStringLiteral("Die Beispieldatenbank konnte nicht in den Ordner\n%1\nkopiert werden.\n"
                              "Bitte beheben Sie die unten genannte Ursache und starten Sie das Programm noch "
                              "einmal, oder legen Sie selbst eine Datenbank %2 in diesen Ordner.")
                   .arg(folder, database);
        break;
    }
    if (chosen.cause != Cause::None)
        text += QStringLiteral("\n\nNäheres: %1").arg(causeText(chosen.cause, chosen.code));
    messages.show(parent, title, text);
}
