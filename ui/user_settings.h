#pragma once

// What the program remembers between starts, in the user's settings: the
// database the user chose and whether the first-start notice was shown.

#include <QString>

// The database the user chose last ("Datenbank wählen …"); empty when none.
QString chosenDatabase();
// Remembers `file` as the database for the next start.
void rememberDatabase(const QString& file);

// Whether the notice of the first start has been shown already.
bool firstStartNoticeShown();
// Remembers that it has.
void rememberFirstStartNotice();
