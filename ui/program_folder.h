#pragma once

// Where the program's folders are on this system, and what the user is told
// when the folder chosen from them (data_folder.h) cannot be used.

#include "register/data_folder.h"

#include <QString>
#include <QStringList>

class MessagePresenter;
class QWidget;

// Names the program for the desktop and for the system's folders: the
// user's data folder is ~/.local/share/ortelan on Linux (the folder the
// program has always used there), %LOCALAPPDATA%\Ortelan on Windows and
// ~/Library/Application Support/Ortelan on macOS. Call after the
// application object is made.
void nameApplication();

// The places on this system: the folder among `arguments` (the program's
// name first, then at most one folder), the working directory, the user's
// data folder and the demonstration database installed with the program.
ortelan::FolderPlaces systemFolderPlaces(const QStringList& arguments);

// The demonstration database installed with the program in `programFolder`
// (the folder of the executable), or an empty path when there is none.
// Looked for where the installation puts it: share/ortelan beside the
// program's bin folder on Linux, the bundle's Resources on macOS, beside the
// program on Windows; and beside the program in a build folder.
std::filesystem::path installedDemoDatabase(const QString& programFolder);

// A file installed with the program in the places where the demonstration
// database is looked for (the map file, for one), or an empty path.
std::filesystem::path installedDataFile(const QString& programFolder, const QString& name);

// Shows, over `parent`, what went wrong with the chosen folder, and nothing
// when nothing did.
void reportDataFolder(const ortelan::DataFolder& chosen, MessagePresenter& messages, QWidget* parent);
