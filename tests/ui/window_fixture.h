#pragma once

// Helpers for the window's tests: a small parish database in the real file
// format, a message presenter that records instead of showing, and typing
// that also works for umlauts.

#include "ui/main_window.h"
#include "ui/message_presenter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

class QAbstractItemView;
class QWidget;

namespace uitest {

// One record as UTF-8 texts, in the file's field order.
using Fields = std::array<const char*, 13>;

// The records of the test database:
//   three places beginning with "Marienkirchen" in "OÖ" (one with a
//   name-index code in its remark), two "St. Marienkirchen" in "OÖ", a
//   "Marienkirchen" in "NÖ", two "Neukirchen" in different districts of "OÖ",
//   the only "Öblarn" (every field different), and a few others.
const std::vector<Fields>& fixtureRecords();

// Writes records as the database is written: Windows-1252, every field in
// double quotes, CR LF after every record.
void writeDatabase(const QString& file, const std::vector<Fields>& records);

// The file system path of a folder given as a QString.
std::filesystem::path fsPath(const QString& path);

struct Message {
    QString title;
    QString text;
};

class RecordingMessages final : public MessagePresenter {
public:
    void show(QWidget* parent, const QString& title, const QString& text) override;
    QList<Message> messages;
};

// A window working in a temporary folder that holds the test database,
// showing its messages into `messages` and counting its exits.
struct WindowFixture {
    // `withDatabase` false leaves the folder without a database.
    explicit WindowFixture(bool withDatabase = true);
    ~WindowFixture();

    QString file(const char* name) const;  // a file in the folder
    template <typename T> T* control(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    QTemporaryDir dir;
    RecordingMessages messages;
    int exits = 0;
    std::unique_ptr<MainWindow> window;
};

// Types a text into a widget, one key event per character with the
// character as its text, so that umlauts arrive as typed.
void typeText(QWidget* widget, const QString& text);

// Clicks a line of a list with the mouse, as a user picks it. False when the
// list has no such line (use it as QVERIFY(clickRow(...))).
[[nodiscard]] bool clickRow(QAbstractItemView* list, int row);

// The number of lines of a list, and the row of its current line (-1: none).
int rowCount(const QAbstractItemView* list);
int currentRow(const QAbstractItemView* list);
// The rows of its selected lines.
QList<int> selectedRows(const QAbstractItemView* list);

// The texts of all lines of a list, top to bottom.
QStringList listTexts(const QAbstractItemView* list);

// The list header box's text before the first search, and the column header
// it shows after a search that found something.
extern const QString initialHeader;
QString listHeaderText();

// The names of the 13 value boxes and the remark box, and the texts they
// show.
QStringList valueBoxNames();
QStringList valueBoxTexts(const MainWindow& window);

// Whether QCollator here orders as ICU does, which the list's table follows.
// A collation without ICU (a static Qt on Windows) passes over hyphens.
bool collatorIsIcu();

}  // namespace uitest
