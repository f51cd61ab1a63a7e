#pragma once

// What the program is asked on its command line: to show its help or its
// version, or to run in a folder or on a database file. Every text for the
// user is German.

#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Action {
        Run,      // open the window
        Help,     // print `output` and end
        Version,  // print `output` and end
        Refuse,   // print `output` as an error and end
    };
    Action action = Action::Run;
    // The folder or database file given, as typed; empty when none was.
    QString place;
    // What to tell the user for every action but Run, ending in a line break.
    QString output;
};

// Reads the arguments the program was started with (its own name first):
// "-h"/"--help", "-v"/"--version", and at most one folder or database file.
// An unknown option or a second place is refused with a German line that
// points to "--help".
CommandLine readCommandLine(const QStringList& arguments);

// The program's name and version, as "--version" prints it.
QString versionLine();
