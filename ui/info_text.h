#pragma once

// The program information box, opened by a click on the logo (Picture1).
// Its text has three paragraphs: what the program is (kept in the program
// only in scrambled form and unscrambled when the window starts), the terms
// for passing it on and the sources of the data, and a request for
// corrections with the contact address, when the build names one. Below
// them the box names the folder and the database in use.

#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

class MessagePresenter;
class QWidget;

// Lowers every Windows-1252 code of `scrambled` by the code of key character
// ((k - 1) mod 33) + 1, for k = 1 .. 330: 10 rounds over the 33 key
// characters. `scrambled` must hold 330 characters and `key` 33.
std::string unscramble(std::string_view scrambled, std::string_view key);

// The address users send corrections to, as configured at build time;
// empty when none is.
QString contactAddress();

// The text of the information box: paragraph A, CR, CR, paragraph B, CR, CR,
// paragraph C, with CR ("\r") between the paragraphs. It never changes while
// the program runs; the window builds it once at start-up.
QString buildInfoText();

// The files the information box names.
struct FilesInUse {
    std::filesystem::path folder;         // the working folder
    std::filesystem::path database;       // the database searched
    std::filesystem::path demonstration;  // the demonstration database installed; empty when none is known
};

// The paragraph on the files in use: the folder and the database, the
// database's number of records and file date (or that it cannot be read),
// and whether it holds the same as the demonstration database.
QString filesParagraph(const FilesInUse& files);

// Whether `database` holds exactly the bytes of `demonstration`.
bool isDemonstrationDatabase(const std::filesystem::path& database, const std::filesystem::path& demonstration);

// Shows the information text modally through `messages`, with the title
// design::text::infoBoxTitle and one OK button.
void showInfoBox(MessagePresenter& messages, QWidget* parent, const QString& infoText);
