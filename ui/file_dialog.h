#pragma once

// The one way the window asks for a file: the system's file dialog, modal to
// the window that asks, without an event loop of its own. The command that
// asks returns at once; what it does with the file follows once the user has
// answered.

#include <QFileDialog>
#include <QString>

#include <functional>

class QWidget;

// Takes the name of the file the user chose; an empty name when the user
// cancelled.
using FileChosen = std::function<void(const QString& file)>;

// Opens a QFileDialog over `parent`, modal to its window, that deletes itself
// once it is closed, and returns at once. It is set up as
// QFileDialog::getOpenFileName (an existing file) or getSaveFileName (any
// name; it asks before a file is replaced) set theirs up: the title, the
// suggested file or folder, the name filter. `chosen` follows once the user
// has answered, and never when `parent` is gone first.
void askForFile(QWidget& parent, QFileDialog::AcceptMode mode, const QString& title, const QString& suggested,
                const QString& filter, FileChosen chosen);
