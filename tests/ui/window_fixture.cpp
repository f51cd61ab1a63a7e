/*
 * Runs a real main window on a small database in a temporary folder, sends it key and mouse
 * events, and reads back what its controls show. The fixture writes the database first, then
 * creates the window and hands it a presenter that records messages, so that no box blocks a test.
 * Searches and file dialogs finish in the event loop, so the helpers that start them wait on a
 * condition and report by their result whether it came true. The free functions work on any
 * widget, list or window passed to them and keep no state of their own.
 */
#include "window_fixture.h"

#include "present/list_line.h"
#include "register/codepage.h"
#include "ui/german_order.h"

#include <QApplication>
#include <QCollator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <span>

using namespace ortelan;

namespace uitest {

const std::vector<Fields>& fixtureRecords()
{
    // The records stand out of alphabetical order, so a list in file order can be told from a
    // sorted one. Tests share this one table, so a changed record can alter the matches of several
    // searches.
    static const std::vector<Fields> records{
        {"Bad Ischl", "Gmunden", "OÖ", "1585-1900", "1585-1900", "1585-1900", "", "", "", "", "", "", ""},
        {"Marienkirchen bei Schärding", "Schärding", "OÖ", "1700-1938", "1701-1938", "1702-1938", "", "", "", "", "",
         "", ""},
        {"Marienkirchen an der Polsenz", "Eferding", "OÖ", "1621-1899", "1623-1899", "1625-1899", "Kopien 1784-1850m-i",
         "1784", "1785", "1786", "1800", "1801", "1802"},
        {"Marienkirchen", "Tulln", "NÖ", "1660-1900", "1660-1900", "1660-1900", "", "", "", "", "", "", ""},
        {"St. Marienkirchen bei Schärding", "Schärding", "OÖ", "1650-1900", "1650-1900", "1650-1900", "Pfarrarchiv", "",
         "", "", "", "", ""},
        {"Marienkirchen am Hausruck", "Ried im Innkreis", "OÖ", "1648-1900", "1650-1900", "1652-1900", "Pfarrarchiv",
         "", "", "", "", "", ""},
        {"Neukirchen", "Gmunden", "OÖ", "1631-1900", "1631-1900", "1631-1900", "", "", "", "", "", "", ""},
        {"Öblarn", "Liezen", "Stmk", "T1650", "H1651", "S1652", "Pfarrchronik", "TI1784", "HI1785", "SI1786", "EA1800",
         "EV1801", "BB1802"},
        {"St. Marienkirchen am Hausruck", "Ried im Innkreis", "OÖ", "1640-1900", "1640-1900", "1640-1900", "", "", "",
         "", "", "", ""},
        {"Neukirchen", "Braunau am Inn", "OÖ", "1612-1900", "1612-1900", "1612-1900", "", "", "", "", "", "", ""},
        {"St. Pölten", "St. Pölten", "NÖ", "1600-1900", "1600-1900", "1600-1900", "", "", "", "", "", "", ""},
        {"Innsbruck", "Innsbruck", "Tirol", "1580-1900", "1580-1900", "1580-1900", "", "", "", "", "", "", ""},
    };
    return records;
}

// Texts go between the quotes unchanged, without any escaping, so they should contain no double
// quote themselves.
void writeDatabase(const QString& file, const std::vector<Fields>& records)
{
    std::string bytes;
    for (const Fields& fields : records) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                bytes += ',';
            bytes += '"';
            // value() throws when the conversion yields nothing, so an unconvertible text stops
            // the test instead of leaving a damaged record.
            bytes += fromUtf8(fields[i]).value();
            bytes += '"';
        }
        bytes += "\r\n";
    }
    // Opened without text mode, so the CR LF written above is not translated again on Windows. An
    // existing file is replaced.
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        qFatal("cannot write the test database %s", qPrintable(file));
}

std::filesystem::path fsPath(const QString& path)
{
    return QFileInfo(path).filesystemAbsoluteFilePath();
}

void RecordingMessages::show(QWidget*, const QString& title, const QString& text)
{
    // Recorded before the callback runs, so afterShow can already read the message. It runs inside
    // show(), while the window still waits for that call to return.
    messages.append({title, text});
    if (afterShow)
        afterShow();
}

WindowFixture::WindowFixture(bool withDatabase)
{
    if (!dir.isValid())
        qFatal("cannot create a temporary folder");
    if (withDatabase)
        writeDatabase(file("velbrin-gesamt.txt"), fixtureRecords());
    // The presenter and the exit hook are set before the window is shown, so that anything it
    // reports from then on reaches the fixture.
    window = std::make_unique<MainWindow>(fsPath(dir.path()));
    window->setMessagePresenter(&messages);
    window->setExitHook([this] { ++exits; });
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the window was not exposed");
}

// Members are destroyed in reverse order of declaration: the window goes first, while the messages
// and the folder it uses still exist.
WindowFixture::~WindowFixture() = default;

QString WindowFixture::file(const char* name) const
{
    return dir.filePath(QString::fromUtf8(name));
}

bool WindowFixture::search(const QString& place, const QString& state, const QString& addition)
{
    // Emptied first, so that one test can search several times. The state is typed and therefore
    // completed: pass "o" to get "OÖ", since typing "OÖ" would put the second letter before the
    // completed code and give "ÖOÖ".
    ui().placeField->clear();
    ui().additionField->clear();
    ui().stateField->clear();
    typeText(ui().placeField, place);
    typeText(ui().additionField, addition);
    typeText(ui().stateField, state);
    QTest::mouseClick(ui().searchButton, Qt::LeftButton);
    return searchEnds();
}

bool WindowFixture::answerFileDialog(QFileDialog* dialog, const QString& answer, const QString& file)
{
    // Becomes null when the dialog is deleted, which makes it usable in the wait below, where the
    // plain pointer could dangle.
    const QPointer<QFileDialog> open = dialog;
    if (answer == QLatin1String("accept")) {
        dialog->selectFile(file);
        // QFileDialog's own accept(), which is protected there.
        static_cast<QDialog*>(dialog)->accept();
    } else if (answer == QLatin1String("reject")) {
        dialog->reject();
    } else {
        // Any answer other than "accept" and "reject" ends here. Afterwards window is null, so
        // ui(), search() and the other members that use it must not be called.
        window->close();
        window.reset();
    }
    // Waiting runs the event loop, which also carries out a deletion the dialog has only
    // scheduled.
    return QTest::qWaitFor([&open] { return open.isNull(); });
}

void addFileDialogAnswers()
{
    QTest::addColumn<QString>("answer");

    QTest::newRow("chosen") << "accept";
    QTest::newRow("cancelled") << "reject";
    QTest::newRow("window closed") << "close";
}

QLineEdit* WindowFixture::valueLine(std::string ParishRecord::*field) const
{
    // The cast gives null for the remark, whose box is a plain text edit; valueBoxTexts() reads
    // that one too.
    return qobject_cast<QLineEdit*>(ui().fieldBoxes.at(fieldIndex(field)));
}

bool searchEnds(const MainWindow& window, int timeoutMs)
{
    // Returns at once when no search is running, so call it after the command that starts one.
    return QTest::qWaitFor([&window] { return !window.searching(); }, timeoutMs);
}

void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        const QString key(c);
        // Qt's key codes for Latin-1 characters are their upper-case code points.
        const int code = c.toUpper().unicode();
        // sendEvent() delivers before it returns, so a completion set off by one character is in
        // place when the next arrives. For "ö" (F6) the code is D6, while the event's text stays
        // "ö".
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, key);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, key);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

bool clickRow(QAbstractItemView* list, int row)
{
    if (!list || !list->model() || row < 0 || row >= list->model()->rowCount())
        return false;
    const QModelIndex index = list->model()->index(row, 0);
    // A line outside the visible part has no spot in the viewport to click, so it is scrolled into
    // view before its rectangle is taken.
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    return true;
}

int rowCount(const QAbstractItemView* list)
{
    // A missing list or model gives -1, which keeps it apart from an empty list with 0.
    return list && list->model() ? list->model()->rowCount() : -1;
}

int currentRow(const QAbstractItemView* list)
{
    return list && list->currentIndex().isValid() ? list->currentIndex().row() : -1;
}

QList<int> selectedRows(const QAbstractItemView* list)
{
    // The rows keep the order of the selection model, which need not be top to bottom.
    QList<int> rows;
    if (list && list->selectionModel()) {
        for (const QModelIndex& index : list->selectionModel()->selectedIndexes())
            rows << index.row();
    }
    return rows;
}

QStringList listTexts(const QAbstractItemView* list)
{
    QStringList texts;
    for (int row = 0; list && list->model() && row < list->model()->rowCount(); ++row)
        texts << list->model()->index(row, 0).data().toString();
    return texts;
}

QWidget* designed(const MainWindow& window, const QString& name)
{
    // The row found here also indexes controls().all, so both must keep the same order.
    const std::span<const design::ControlDesign> rows = design::controls();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (name == QLatin1String(rows[row].name))
            return window.controls().all.at(row);
    }
    return nullptr;
}

QStringList valueBoxTexts(const MainWindow& window)
{
    QStringList texts;
    // A box that is null or of another type still adds an entry, so each later text keeps the
    // index of its field.
    for (const QWidget* box : window.controls().fieldBoxes) {
        if (const auto* line = qobject_cast<const QLineEdit*>(box))
            texts << line->text();
        else if (const auto* remark = qobject_cast<const QPlainTextEdit*>(box))
            texts << remark->toPlainText();
        else
            texts << QStringLiteral("<missing box>");
    }
    return texts;
}

// The double space and the trailing spaces belong to the text and count in comparisons.
const QString initialHeader = QStringLiteral("Liste der gefundenen Orte  der Pfarren        ");

QString listHeaderText()
{
    return QString::fromUtf8(toUtf8(listHeader()).c_str());
}

bool collatorIsIcu()
{
    const QCollator collator = CollatorTieBreak::collator();
    // When the hyphen counts, it sorts before the "a" of "Großarl" and the result is negative.
    // When it is passed over, "G" meets "a" and the order turns round.
    return collator.compare(QStringLiteral("Groß-Gerungs"), QStringLiteral("Großarl")) < 0;
}

}  // namespace uitest
