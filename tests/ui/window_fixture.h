#pragma once

// Helpers for the window's tests: a small parish database in the real file
// format, a message presenter that records instead of showing, and typing
// that also works for umlauts.

#include "register/parish_record.h"
#include "ui/main_window.h"
#include "ui/message_presenter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <cstddef>
#include <string>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QAbstractItemView;
class QFileDialog;
class QLineEdit;
class QWidget;

namespace uitest {

// One record as UTF-8 texts, in the file's field order.
using Fields = std::array<const char*, ortelan::ParishRecord::fieldCount>;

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

// Waits until `window` has shown the outcome of its search command, the
// similar spellings after one without a match included; false when it still
// searches after `timeoutMs`. Use it as QVERIFY(searchEnds(window)).
[[nodiscard]] bool searchEnds(const MainWindow& window, int timeoutMs = 20000);

struct Message {
    QString title;
    QString text;
};

class RecordingMessages final : public MessagePresenter {
public:
    void show(QWidget* parent, const QString& title, const QString& text) override;
    QList<Message> messages;
    // Called once a message is recorded, as when the user has closed its box.
    std::function<void()> afterShow;
};

// A window working in a temporary folder that holds the test database,
// showing its messages into `messages` and counting its exits.
struct WindowFixture {
    // `withDatabase` false leaves the folder without a database.
    explicit WindowFixture(bool withDatabase = true);
    ~WindowFixture();

    QString file(const char* name) const;  // a file in the folder
    // The window's controls.
    const design::Controls& ui() const { return window->controls(); }
    // The value box of a field that shows it in one line (every field but
    // the remark).
    QLineEdit* valueLine(std::string ortelan::ParishRecord::*field) const;
    // Types the inputs (an empty text leaves its field empty), presses the
    // search button and waits until the search ends, as searchEnds().
    [[nodiscard]] bool search(const QString& place, const QString& state = {}, const QString& addition = {});
    // searchEnds() of the window: use it as QVERIFY(f.searchEnds()).
    [[nodiscard]] bool searchEnds(int timeoutMs = 20000) const { return uitest::searchEnds(*window, timeoutMs); }
    // Answers the file dialog open over the window as its user does:
    // "accept" chooses `file`, "reject" cancels, "close" closes and deletes
    // the window while the dialog is open. False when the dialog is not gone
    // after that.
    [[nodiscard]] bool answerFileDialog(QFileDialog* dialog, const QString& answer, const QString& file);

    QTemporaryDir dir;
    RecordingMessages messages;
    int exits = 0;
    std::unique_ptr<MainWindow> window;
};

// The column "answer" of a test's table, with a row for each answer of
// WindowFixture::answerFileDialog.
void addFileDialogAnswers();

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

// The control of `window` that the design names `name` (Text10, List1, ...),
// for tables of cases by design name; nullptr when the design has none.
QWidget* designed(const MainWindow& window, const QString& name);

// The texts the 13 value boxes show, the remark box's included, in field
// order.
QStringList valueBoxTexts(const MainWindow& window);

// Whether QCollator here orders as ICU does, which the list's table follows.
// A collation without ICU (a static Qt on Windows) passes over hyphens.
bool collatorIsIcu();

}  // namespace uitest
