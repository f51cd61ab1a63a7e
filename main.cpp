#include "ui/command_line.h"
#include "ui/first_start.h"
#include "ui/folder_lock.h"
#include "ui/main_window.h"
#include "ui/message_presenter.h"
#include "ui/program_folder.h"
#include "ui/qt_translations.h"
#include "ui/text_conversion.h"
#include "ui/user_settings.h"
#include "ui/window_texts.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>

namespace {

// Tells the user what the command line asked for, or what was wrong with it,
// and gives the program's exit code.
int answer(const CommandLine& command)
{
    const bool refused = command.action == CommandLine::Action::Refuse;
#ifdef _WIN32
    // A program with a window has no console on Windows.
    QMessageBox box(refused ? QMessageBox::Warning : QMessageBox::Information, QStringLiteral("Ortelan"),
                    command.output.trimmed());
    box.exec();
#else
    std::fputs(command.output.toLocal8Bit().constData(), refused ? stderr : stdout);
#endif
    return refused ? 2 : 0;
}

}  // namespace

int main(int argc, char* argv[])
{
#ifndef _WIN32
    // Help and version are answered before the window system is asked for,
    // so that they work without a display.
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    if (const CommandLine early = readCommandLine(raw);
        early.action == CommandLine::Action::Help || early.action == CommandLine::Action::Version)
        return answer(early);
#endif
    QApplication app(argc, argv);
    nameApplication();
    installQtTranslations(app);
    // Read again without the options Qt itself takes ("-platform" and the like).
    const CommandLine command = readCommandLine(QCoreApplication::arguments());
    if (command.action != CommandLine::Action::Run)
        return answer(command);
    // A database file given stands for its folder, where it is searched.
    const QFileInfo given(command.place);
    const bool databaseGiven = !command.place.isEmpty() && given.isFile();
    QStringList places{QCoreApplication::arguments().value(0)};
    if (!command.place.isEmpty())
        places << (databaseGiven ? given.absolutePath() : command.place);
    const ortelan::FolderPlaces found = systemFolderPlaces(places);
    const ortelan::DataFolder data = chooseDataFolder(found);
    ortelan::SearchFiles files(data.folder);
    if (databaseGiven)
        files.database = filePath(given.absoluteFilePath());
    else if (data.source == ortelan::FolderSource::UserData && QFileInfo(chosenDatabase()).isFile())
        files.database = filePath(chosenDatabase());  // the user's own, chosen at an earlier start
    BoxMessagePresenter boxes;
    const FolderLock lock(data.folder);
    if (!lock.taken()) {
        namespace text = design::text;
        // The program's own event loop shows the box, and ends with it.
        boxes.showThen(nullptr, text::qt(text::folderInUseTitle),
                       text::qt(text::folderInUse).arg(pathText(data.folder)), [] { QCoreApplication::exit(1); });
        return app.exec();
    }
    MainWindow window(files);
    window.setDemonstrationDatabase(found.demoDatabase);
    window.show();
    reportDataFolder(data, boxes, &window);
    showFirstStartNotice(window, found.demoDatabase, boxes);
    return app.exec();
}
