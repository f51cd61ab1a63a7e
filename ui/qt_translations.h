#pragma once

// Qt's own texts in German: the buttons of its dialogs (file, print, the
// overwrite question), the line edit's context menu and the like.

#include <QString>
#include <QStringList>

class QCoreApplication;

// The folders Qt's German translations are looked for in, in this order: the
// system's folder of Qt translations (the distribution's on Linux), the
// folder "translations" beside the program, and the program's own
// resources, where the Windows build carries them.
QStringList qtTranslationFolders();

// Loads Qt's German translations (qtbase_de.qm) from the first of
// qtTranslationFolders() that has them and installs them for the whole
// program; the translator belongs to `app`. Returns false, and changes
// nothing, when no folder has them: Qt's texts then stay English.
bool installQtTranslations(QCoreApplication& app);
