// Copy, save and print: the shown record as text, the list as text and as a
// CSV file, the shown record as a one-page PDF, reached through the context
// menu and Strg+C, Strg+S, Strg+P; the database and the result file are
// never overwritten.

#include "window_fixture.h"

#include "ui/qt_translations.h"
#include "ui/record_actions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <vector>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace uitest;
using ortelan::ParishRecord;

namespace {

// Gives the copy, save and print commands of a window by key or by menu entry and compares the
// clipboard, the files and the messages with fixed texts. The constants hold the output expected
// for the fixture's records. The helpers replace the chooser of file names, so that a save gets
// its name at once through chooseFile() or later through holdFileChoices() and answerLater(); the
// chooser must be in place before the command is given. entry() finds a command by its visible
// text, so a renamed menu entry has to be renamed here too.
const QString polsenzText = QStringLiteral(
    "Ort / Pfarre: Marienkirchen an der Polsenz\n"
    "Bezirk: Eferding\n"
    "Bundesland: Oberoesterreich\n"
    "Taufbücher: 1621-1899\n"
    "Heiratsbücher: 1623-1899\n"
    "Sterbebuch: 1625-1899\n"
    "Taufindex: 1784\n"
    "Heiratsindex: 1785\n"
    "Sterbeindex: 1786\n"
    "Eheakten: 1800\n"
    "Eheverkündigung: 1801\n"
    "Begräbnisbuch: 1802\n"
    "Bemerkung: Kopien  ------ Von diesem Ort gibt es auch Mikrofilme von Matriken im Zeitraum 1819 bis 1940 und "
    "einen Namensindex (Kaspar Mulde) von  1784-1850 in den Genealogieforschungsstellen der Velmora zum "
    "Auswerten.\n");

// The first three bytes are the UTF-8 byte order mark. Thirteen columns follow, separated by
// semicolons, and a row keeps its empty ones: in neukirchenRows seven semicolons in a row stand
// for the six empty fields between the burial years and the remark.
const QByteArray csvHeader =
    "\xEF\xBB\xBFOrt / Pfarre;Bezirk;Bundesland;Taufbücher;Heiratsbücher;Sterbebuch;Taufindex;Heiratsindex;"
    "Sterbeindex;Eheakten;Eheverkündigung;Begräbnisbuch;Bemerkung\r\n";
// The two blanks before "in den" belong to the expected text. This constant has to stay above
// neukirchenRows, which is put together from it at start: within one file such constants are
// initialised in the order of their definition.
const QByteArray microfilmOnly =
    "Von diesem Ort gibt es auch Mikrofilme von Matriken im Zeitraum 1819 bis 1940  in den "
    "Genealogieforschungsstellen der Velmora zum Auswerten.";
// The rows of the list of a search for "neukirchen", in list order.
const QByteArray neukirchenRows =
    "Neukirchen;Braunau am Inn;Oberoesterreich;1612-1900;1612-1900;1612-1900;;;;;;;" + microfilmOnly + "\r\n"
    + "Neukirchen;Gmunden;Oberoesterreich;1631-1900;1631-1900;1631-1900;;;;;;;" + microfilmOnly + "\r\n";

void search(WindowFixture& f, const QString& place, const QString& state = {})
{
    // Checked here, so that a failed search is reported as such and not only as a wrong list or an
    // empty clipboard later on.
    QVERIFY(f.search(place, state));
}

RecordActions* actions(const WindowFixture& f)
{
    // Points into the window, so it is valid only until f.window is reset; the helpers fetch it
    // anew for each use.
    return &f.window->actions();
}

// Keeps every request for a file name unanswered in `pending`, as a dialog
// that is still open.
void holdFileChoices(WindowFixture& f, std::vector<FileChosen>* pending)
{
    // The three texts the command passes along are ignored; only the callback counts. `pending` is
    // kept as a plain pointer, so the vector of the caller must still exist whenever a command is
    // given.
    actions(f)->setFileChooser([pending](QWidget*, const QString&, const QString&, const QString&, FileChosen chosen) {
        pending->push_back(std::move(chosen));
    });
}

// Hands `answer` to the held request through the event loop, as a dialog
// answers after the command has returned.
[[nodiscard]] bool answerLater(const FileChosen& pending, const QString& answer)
{
    // The callback runs inside qWaitFor(), which turns the event loop until the flag is set. If
    // its time runs out first it gives false, which the caller checks.
    bool answered = false;
    QTimer::singleShot(0, qApp, [&pending, &answer, &answered] {
        pending(answer);
        answered = true;
    });
    return QTest::qWaitFor([&answered] { return answered; });
}

// Answers every request for a file name with `file`, and counts them.
void chooseFile(WindowFixture& f, const QString& file, int* asked)
{
    actions(f)->setFileChooser(
        [file, asked](QWidget*, const QString&, const QString&, const QString&, const FileChosen& chosen) {
            // The counter is never set back here, so a test that replaces the chooser with the
            // same counter goes on counting. It shows that the command asked for a name at all,
            // and how often.
            ++*asked;
            chosen(file);
        });
}

// The menu entry with the text, from the list's menu as it is now.
QAction* entry(WindowFixture& f, const QString& text)
{
    // The menu is deleted on return, while callers go on to trigger the action or read its state.
    // This works for actions that the menu shows but does not own.
    std::unique_ptr<QMenu> menu(actions(f)->createMenu(f.window.get()));
    for (QAction* action : menu->actions()) {
        // The whole text must match, the "…" at its end included; without a match the result is
        // null.
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QByteArray readFile(const QString& file)
{
    QFile in(file);
    // A file that cannot be opened gives a marker instead of an empty array, so that it is not
    // mistaken for an empty file.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that does not start, takes longer than 30 seconds or ends with an error gives a
    // marker text. It contains none of the words looked for, so a check that a word is present
    // fails; a check that a word is absent would pass and needs one of the first kind beside it.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

class TestRecordActions : public QObject {
    Q_OBJECT

private slots:
    // Emptied before each test and each row, so that a text copied earlier cannot make a later
    // comparison succeed.
    void init() { QApplication::clipboard()->clear(); }

    void menuEntriesFollowWhatIsShown_data();
    void menuEntriesFollowWhatIsShown();
    void contextMenusHoldTheEntries_data();
    void contextMenusHoldTheEntries();
    void copyKeyCopiesTheShownRecord_data();
    void copyKeyCopiesTheShownRecord();
    void copyKeyKeepsItsMeaningInTextBoxes_data();
    void copyKeyKeepsItsMeaningInTextBoxes();
    void copyListGivesWholeNamesInListOrder_data();
    void copyListGivesWholeNamesInListOrder();
    void saveKeyWritesTheListAsCsv_data();
    void saveKeyWritesTheListAsCsv();
    void saveAndPrintKeysWorkInInputFields();
    void menuShowsTheKeysInGerman();
    void savingNeverOverwritesTheProgramsFiles_data();
    void savingNeverOverwritesTheProgramsFiles();
    void aDatabaseOfTheUsersOwnIsNeverOverwritten();
    void aFailedSaveIsToldAndLeavesNoFile_data();
    void aFailedSaveIsToldAndLeavesNoFile();
    void pdfHoldsTheRecordOnOnePage_data();
    void pdfHoldsTheRecordOnOnePage();
    void aLaterAnswerSavesWhatWasShownAtTheCommand_data();
    void aLaterAnswerSavesWhatWasShownAtTheCommand();
    void anAnswerAfterTheWindowIsGoneSavesNothing();
    void theSaveDialogIsModalToTheWindowAndAnswersThroughItsSignals_data();
    void theSaveDialogIsModalToTheWindowAndAnswersThroughItsSignals();
};

void TestRecordActions::menuEntriesFollowWhatIsShown_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("pickRow");
    QTest::addColumn<bool>("listEntries");
    QTest::addColumn<bool>("recordEntries");

    // A row of -1 means that nothing is clicked. The list entries need a list with lines, the
    // record entries a shown record: two matches give a record only after the click, here on the
    // second line, while a single match is shown at once and enables both kinds.
    QTest::newRow("nothing shown") << "" << -1 << false << false;
    QTest::newRow("list, no record") << "neukirchen" << -1 << true << false;
    QTest::newRow("record picked") << "neukirchen" << 1 << true << true;
    QTest::newRow("single match") << "öblarn" << -1 << true << true;
    QTest::newRow("no match") << "xyz" << -1 << false << false;
}

void TestRecordActions::menuEntriesFollowWhatIsShown()
{
    QFETCH(QString, place);
    QFETCH(int, pickRow);
    QFETCH(bool, listEntries);
    QFETCH(bool, recordEntries);

    WindowFixture f;
    if (!place.isEmpty())
        search(f, place);
    if (pickRow >= 0)
        QVERIFY(clickRow(f.ui().resultList, pickRow));

    std::unique_ptr<QMenu> menu(actions(f)->createMenu(f.window.get()));
    // A QMenu does not show the tooltips of its actions unless told to, so they would exist and
    // never be seen.
    QVERIFY(menu->toolTipsVisible());
    const QList<std::pair<QString, bool>> expected{
        {"Angaben des Ortes kopieren", recordEntries},
        {"Liste kopieren", listEntries},
        {"Liste als CSV-Datei speichern …", listEntries},
        {"Angaben des Ortes drucken …", recordEntries},
        {"Angaben des Ortes als PDF speichern …", recordEntries},
    };
    for (const auto& [text, enabled] : expected) {
        QAction* action = entry(f, text);
        QVERIFY2(action, qPrintable(text));
        QCOMPARE(action->isEnabled(), enabled);
        // An action without a tooltip of its own gives back its text; "Liste kopieren" with its 14
        // characters would fail here.
        QVERIFY(action->toolTip().size() > 30);
    }
}

void TestRecordActions::contextMenusHoldTheEntries_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("ownEntries");

    // The list has no menu of its own, so only the program's entries appear. The text boxes keep
    // their usual editing entries and have the program's added below.
    QTest::newRow("list") << "List1" << false;
    QTest::newRow("value box") << "Text4" << true;
    QTest::newRow("caption box") << "Text12" << true;
    QTest::newRow("remark box") << "Text18" << true;
}

void TestRecordActions::contextMenusHoldTheEntries()
{
    QFETCH(QString, box);
    QFETCH(bool, ownEntries);

    WindowFixture f;
    search(f, "neukirchen");
    QWidget* widget = designed(*f.window, box);
    QVERIFY(widget);
    // Only with this policy does Qt turn a right click into the signal sent below; otherwise the
    // widget would show its standard menu or none.
    QCOMPARE(widget->contextMenuPolicy(), Qt::CustomContextMenu);

    emit widget->customContextMenuRequested(QPoint(5, 5));

    // The emit has returned with the menu still open, so the menu has to be opened without
    // blocking; one run with exec() would hold the test at the line above.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    const QStringList entries{"Angaben des Ortes kopieren",
                              "Liste kopieren",
                              "Liste als CSV-Datei speichern …",
                              "Angaben des Ortes drucken …",
                              "Angaben des Ortes als PDF speichern …",
                              "Karte",
                              "Datenbank &wählen …",
                              "&Ordner der Datenbank öffnen"};
    // Compares the last eight texts, since a text box has entries of its own in front, and their
    // number is left to Qt.
    QCOMPARE(texts.mid(texts.size() - entries.size()), entries);
    QCOMPARE(texts.size() > entries.size(), ownEntries);
    // An open popup takes the mouse and the keys, so it is closed before the next row builds
    // another window.
    menu->close();
}

void TestRecordActions::copyKeyCopiesTheShownRecord_data()
{
    QTest::addColumn<QString>("focus");

    QTest::newRow("list") << "List1";
    QTest::newRow("value box") << "Text4";
    QTest::newRow("remark box") << "Text18";
    QTest::newRow("search button") << "Command2";
    // A line edit without a selection has nothing to copy, which leaves the key free for the
    // record. With a selection the key copies that part, as the next test shows.
    QTest::newRow("place field without a selection") << "Text10";
    QTest::newRow("state field without a selection") << "Text38";
}

void TestRecordActions::copyKeyCopiesTheShownRecord()
{
    QFETCH(QString, focus);

    WindowFixture f;
    search(f, "marienki", "o");
    // The click picks the second line of the list, the record whose full text is polsenzText.
    QVERIFY(clickRow(f.ui().resultList, 1));
    QWidget* widget = designed(*f.window, focus);
    QVERIFY(widget);
    widget->setFocus();

    QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);

    QCOMPARE(QApplication::clipboard()->text(), polsenzText);
}

void TestRecordActions::copyKeyKeepsItsMeaningInTextBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("copied");

    // The place field holds the typed "marienki", so its first three characters are "mar"; the box
    // of the next row shows "Eferding" and gives "Efe".
    QTest::newRow("place field") << "Text10"
                                 << "mar";
    QTest::newRow("value box with a selection") << "Text16"
                                                << "Efe";
}

void TestRecordActions::copyKeyKeepsItsMeaningInTextBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, copied);

    WindowFixture f;
    search(f, "marienki", "o");
    QVERIFY(clickRow(f.ui().resultList, 1));
    auto* line = qobject_cast<QLineEdit*>(designed(*f.window, box));
    QVERIFY(line);
    line->setFocus();
    // Selected after the focus is set, so that the change of focus cannot disturb the selection.
    // If the key copied the whole record here, the clipboard would hold many lines instead of
    // three letters.
    line->setSelection(0, 3);

    QTest::keyClick(line, Qt::Key_C, Qt::ControlModifier);

    QCOMPARE(QApplication::clipboard()->text(), copied);
}

void TestRecordActions::copyListGivesWholeNamesInListOrder_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("text");

    // Columns are separated by tabs and the state is given in its short form, such as "OÖ", while
    // the CSV file writes it out.
    QTest::newRow("sorted list") << "st. mar"
                                 << "Ort\tBezirk\tLand\n"
                                    "St. Marienkirchen am Hausruck\tRied im Innkreis\tOÖ\n"
                                    "St. Marienkirchen bei Schärding\tSchärding\tOÖ\n";
    // Without its full stop the text begins none of the names, so the list holds similar ones in
    // order of likeness. The two "St." names therefore lead, although "M" comes before "S" in the
    // alphabet, and the copy must keep that order.
    QTest::newRow("similar spellings, best first") << "St Marienkirchen"
                                                   << "Ort\tBezirk\tLand\n"
                                                      "St. Marienkirchen am Hausruck\tRied im Innkreis\tOÖ\n"
                                                      "St. Marienkirchen bei Schärding\tSchärding\tOÖ\n"
                                                      "Marienkirchen\tTulln\tNÖ\n"
                                                      "Marienkirchen am Hausruck\tRied im Innkreis\tOÖ\n"
                                                      "Marienkirchen an der Polsenz\tEferding\tOÖ\n"
                                                      "Marienkirchen bei Schärding\tSchärding\tOÖ\n";
}

void TestRecordActions::copyListGivesWholeNamesInListOrder()
{
    QFETCH(QString, place);
    QFETCH(QString, text);

    WindowFixture f;
    search(f, place);
    entry(f, "Liste kopieren")->trigger();

    QCOMPARE(QApplication::clipboard()->text(), text);
}

void TestRecordActions::saveKeyWritesTheListAsCsv_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QByteArray>("rows");

    // Each field has a value of its own, T1650 for baptisms and TI1784 for their index, so that
    // two swapped columns cannot go unnoticed.
    QTest::newRow("single match") << "öblarn"
                                  << QByteArray(
                                         "Öblarn;Liezen;Steiermark;T1650;H1651;S1652;TI1784;HI1785;SI1786;"
                                         "EA1800;EV1801;BB1802;Pfarrchronik\r\n");
    QTest::newRow("two lines, list order") << "neukirchen" << neukirchenRows;
}

void TestRecordActions::saveKeyWritesTheListAsCsv()
{
    QFETCH(QString, place);
    QFETCH(QByteArray, rows);

    WindowFixture f;
    search(f, place);
    int asked = 0;
    // Without a suffix: ".csv" is added.
    chooseFile(f, f.file("Liste"), &asked);
    f.ui().resultList->setFocus();

    QTest::keyClick(f.ui().resultList, Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(asked, 1);
    // Compared byte for byte, including the byte order mark and the line ends. The name read has
    // the suffix that the answer lacked.
    QCOMPARE(readFile(f.file("Liste.csv")), csvHeader + rows);
    QVERIFY(f.messages.messages.isEmpty());
}

// After a pick by mouse the focus is back in the place field: Strg+S and
// Strg+P work there as everywhere in the window.
// With Qt's German translations loaded, as the program loads them, the
// menu writes the keys the German way.
void TestRecordActions::menuShowsTheKeysInGerman()
{
    if (!installQtTranslations(*QCoreApplication::instance()))
        QSKIP("Qt's German translations are not installed");
    WindowFixture f;
    std::unique_ptr<QMenu> menu(actions(f)->createMenu(f.window.get()));
    QStringList keys;
    for (const QAction* action : menu->actions()) {
        // Entries without a key are passed over. NativeText gives the key names in the loaded
        // language, whereas PortableText would write "Ctrl" in every language.
        if (!action->shortcut().isEmpty())
            keys << action->shortcut().toString(QKeySequence::NativeText);
    }
    QVERIFY2(keys.contains(QStringLiteral("Strg+C")) && keys.contains(QStringLiteral("Strg+S"))
                 && keys.contains(QStringLiteral("Strg+P")),
             qPrintable(keys.join(QLatin1Char(' '))));
    // The check above is satisfied by three keys; this one covers the keys of all entries in the
    // menu.
    for (const QString& key : keys)
        QVERIFY2(!key.contains(QLatin1String("Ctrl")), qPrintable(key));
}

void TestRecordActions::saveAndPrintKeysWorkInInputFields()
{
    WindowFixture f;
    search(f, "marienki", "o");
    QVERIFY(clickRow(f.ui().resultList, 1));
    QCOMPARE(QApplication::focusWidget(), f.ui().placeField);
    int asked = 0;
    chooseFile(f, f.file("Liste.csv"), &asked);
    // A line edit that swallowed the key would leave the count below 3. From the second field on
    // the file already exists and is written again, as the replaced chooser asks no question about
    // that.
    for (QLineEdit* field : {f.ui().placeField, f.ui().additionField, f.ui().stateField}) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    }
    QCOMPARE(asked, 3);
    QVERIFY(QFile::exists(f.file("Liste.csv")));

#ifndef Q_OS_WIN
    // The print dialog opens, modal, and the key returns; it is closed
    // unanswered and prints nothing. On Windows the dialog is the system's
    // own, not a Qt widget to be found and closed.
    QTest::keyClick(f.ui().placeField, Qt::Key_P, Qt::ControlModifier);
    // The dialog deletes itself once closed, and the QPointer turns null with it.
    QPointer<QWidget> dialog = QApplication::activeModalWidget();
    QVERIFY(dialog);
    QCOMPARE(QString::fromLatin1(dialog->metaObject()->className()), QStringLiteral("QPrintDialog"));
    dialog->close();
    // The deletion waits for the event loop, so the check is repeated until it has happened.
    QTRY_VERIFY(dialog.isNull());
#endif
    QVERIFY(f.messages.messages.isEmpty());
}

void TestRecordActions::savingNeverOverwritesTheProgramsFiles_data()
{
    QTest::addColumn<QString>("name");
    // How the chosen name reaches the file: "name" its own name, "hard link"
    // a second name of the file, "link" a link to it, "folder link" its
    // own name through a link to its folder.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("command");

    const QString csv = QStringLiteral("Liste als CSV-Datei speichern …");
    const QString pdf = QStringLiteral("Angaben des Ortes als PDF speichern …");
    // Only these two ways are tried on Windows, where QFile::link() makes a shortcut file and not
    // a symbolic link.
    QStringList ways{QStringLiteral("name"), QStringLiteral("hard link")};
#ifndef Q_OS_WIN
    ways << QStringLiteral("link") << QStringLiteral("folder link");
#endif
    // Two files by two ways by two commands give 8 rows on Windows; with the four ways elsewhere
    // there are 16. A row is named like "ergebdat.txt, hard link, pdf".
    for (const char* name : {"velbrin-gesamt.txt", "ergebdat.txt"}) {
        for (const QString& way : ways) {
            for (const QString& command : {csv, pdf}) {
                QTest::addRow("%s, %s, %s", name, qPrintable(way), command == csv ? "csv" : "pdf")
                    << QString::fromLatin1(name) << way << command;
            }
        }
    }
}

// The database and the result file are never written over by a save, by
// whatever name the user reaches them: the files' identity is compared.
void TestRecordActions::savingNeverOverwritesTheProgramsFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, way);
    QFETCH(QString, command);

    WindowFixture f;
    // A single match: the record is shown, and the list holds it.
    search(f, "öblarn");
    const QString own = f.dir.filePath(name);
    // Read after the search, because the search itself writes the result file; an earlier copy
    // would differ for a harmless reason.
    const QByteArray before = readFile(own);
    QString file = own;
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    if (way == QLatin1String("hard link")) {
        file = elsewhere.filePath(QStringLiteral("zweiter Name.txt"));
        // A hard link has no target path to follow: both names lead to the same file with equal
        // right, so comparing resolved paths would not find the match. This overload throws if the
        // link cannot be made.
        std::filesystem::create_hard_link(fsPath(own), fsPath(file));
    } else if (way == QLatin1String("link")) {
        file = elsewhere.filePath(QStringLiteral("Verweis.txt"));
        QVERIFY(QFile::link(own, file));
    } else if (way == QLatin1String("folder link")) {
        QVERIFY(QFile::link(f.dir.path(), elsewhere.filePath(QStringLiteral("Ordner"))));
        // The file name is the same here and only the folder in front of it differs.
        file = elsewhere.filePath(QStringLiteral("Ordner/") + name);
    }
    int asked = 0;
    chooseFile(f, file, &asked);

    QAction* action = entry(f, command);
    QVERIFY(action && action->isEnabled());
    action->trigger();

    // The name was asked for once and then refused. Without this count a command that never got as
    // far as the chooser could not be told from a refused one.
    QCOMPARE(asked, 1);
    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.messages.messages[0].title, QStringLiteral("Datei nicht gespeichert"));
    QVERIFY2(f.messages.messages[0].text.contains(QStringLiteral("gehört zum Programm")),
             qPrintable(f.messages.messages[0].text));
    // Read by both names: a save that put a new file in place of the link would leave the
    // program's file intact and show only under the chosen name.
    QCOMPARE(readFile(own), before);
    QCOMPARE(readFile(file), before);
    // The refusal leaves the list as it was, with its single line.
    QCOMPARE(listTexts(f.ui().resultList).size(), 1);
}

// A database of the user's own, of any name and anywhere, is as safe from a
// save as the one in the folder, which stays safe too.
void TestRecordActions::aDatabaseOfTheUsersOwnIsNeverOverwritten()
{
    WindowFixture f;
    search(f, "öblarn");
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString own = elsewhere.filePath(QStringLiteral("Meine Pfarren.txt"));
    // A copy has the same content as the database in the folder, so `before` serves for comparing
    // both files.
    QVERIFY(QFile::copy(f.dir.filePath(QStringLiteral("velbrin-gesamt.txt")), own));
    const QByteArray before = readFile(own);
    // Tells the actions alone which files to protect: the working folder as before, with the
    // database now elsewhere. The search above has already filled the list that the commands need.
    actions(f)->setFiles(ortelan::SearchFiles(fsPath(f.dir.path()), fsPath(own)));
    int asked = 0;

    chooseFile(f, own, &asked);
    entry(f, "Liste als CSV-Datei speichern …")->trigger();
    QCOMPARE(f.messages.messages.size(), 1);
    QVERIFY(f.messages.messages[0].text.contains(QStringLiteral("gehört zum Programm")));
    QCOMPARE(readFile(own), before);

    const QString folderDatabase = f.dir.filePath(QStringLiteral("velbrin-gesamt.txt"));
    // The same counter is passed on, so after this second command it stands at 2, and the messages
    // have grown to two as well.
    chooseFile(f, folderDatabase, &asked);
    entry(f, "Liste als CSV-Datei speichern …")->trigger();
    QCOMPARE(asked, 2);
    QCOMPARE(f.messages.messages.size(), 2);
    QCOMPARE(readFile(folderDatabase), before);
}

void TestRecordActions::aFailedSaveIsToldAndLeavesNoFile_data()
{
    // What stands in the way: "missing folder" a folder of the path is not
    // there, "folder" a folder has the name, "pipe" a named pipe has it.
    QTest::addColumn<QString>("obstacle");
    // The sentence with the cause, which must come last in the message.
    QTest::addColumn<QString>("because");

    QTest::newRow("missing folder") << "missing folder"
                                    << "Die Datei oder ein Ordner auf dem Weg zu ihr ist nicht vorhanden.";
    QTest::newRow("folder") << "folder"
                            << "Unter diesem Namen liegt ein Ordner, keine Datei.";
#ifndef Q_OS_WIN
    QTest::newRow("pipe") << "pipe"
                          << "Das ist keine gewöhnliche Datei, sondern etwa ein Gerät oder eine Pipe.";
#endif
}

// The message gives the cause in German; nothing is left beside the name,
// and what stands there stays.
void TestRecordActions::aFailedSaveIsToldAndLeavesNoFile()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, because);

    WindowFixture f;
    search(f, "neukirchen");
    QTemporaryDir where;
    QVERIFY(where.isValid());
    // With a missing folder the path gets one more part that nobody creates; in the other cases
    // the name itself is taken before the save begins.
    QString file = where.filePath(QStringLiteral("Liste.csv"));
    if (obstacle == QLatin1String("missing folder"))
        file = where.filePath(QStringLiteral("kein Ordner/Liste.csv"));
    else if (obstacle == QLatin1String("folder"))
        QVERIFY(QDir(where.path()).mkdir(QStringLiteral("Liste.csv")));
#ifndef Q_OS_WIN
    else if (obstacle == QLatin1String("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
#endif
    // Hidden files are listed so that a leftover temporary file with a leading dot is seen, and
    // system files because QDir counts a named pipe among them.
    const QStringList before =
        QDir(where.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int asked = 0;
    chooseFile(f, file, &asked);

    QTest::keyClick(f.ui().resultList, Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.messages.messages[0].title, QStringLiteral("Datei nicht gespeichert"));
    QVERIFY(f.messages.messages[0].text.startsWith(QStringLiteral("Die Datei „")));
    QVERIFY2(f.messages.messages[0].text.endsWith(because), qPrintable(f.messages.messages[0].text));
    QCOMPARE(QDir(where.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             before);
    // Only in this case was the name free before. In the others something has the name and must
    // keep it, so the check is that it has not become an ordinary file.
    if (obstacle == QLatin1String("missing folder"))
        QVERIFY(!QFile::exists(file));
    else
        QVERIFY(!QFileInfo(file).isFile());
}

void TestRecordActions::pdfHoldsTheRecordOnOnePage_data()
{
    QTest::addColumn<QString>("remark");

    QTest::newRow("short remark") << "Pfarrchronik";
    // 400 times 17 characters and "Ende" make a remark of 6804 characters. The last word is there
    // once only, so finding it proves that the end was not cut off.
    QTest::newRow("remark of many lines") << QString(QStringLiteral("Lange Bemerkung. ")).repeated(400) + "Ende";
}

void TestRecordActions::pdfHoldsTheRecordOnOnePage()
{
    QFETCH(QString, remark);

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    // On Windows the missing tools skip the test; elsewhere they fail it, so that the check cannot
    // drop out unnoticed.
    if (pdftotext.isEmpty() || pdfinfo.isEmpty()) {
#ifdef Q_OS_WIN
        QSKIP("pdftotext and pdfinfo read the printed PDF; Windows has them not");
#else
        QFAIL("pdftotext and pdfinfo (poppler-utils, installed by tools/setup) are needed");
#endif
    }

    WindowFixture f;
    // Kept in a variable because constData() points into the array and is valid only while the
    // array exists.
    const QByteArray remarkUtf8 = remark.toUtf8();
    // Replaces the fixture's database before the search reads it. In the file the remark is the
    // seventh field, ahead of the index years, whereas the printed page and the CSV file have it
    // last.
    writeDatabase(f.file("velbrin-gesamt.txt"),
                  {{"Öblarn", "Liezen", "Stmk", "T1650", "H1651", "S1652", remarkUtf8.constData(), "TI1784", "HI1785",
                    "SI1786", "EA1800", "EV1801", "BB1802"}});
    search(f, "öblarn");
    QCOMPARE(f.valueLine(&ParishRecord::place)->text(), QStringLiteral("Öblarn"));
    const QString file = f.file("Öblarn.pdf");
    int asked = 0;
    chooseFile(f, file, &asked);

    entry(f, "Angaben des Ortes als PDF speichern …")->trigger();

    QCOMPARE(asked, 1);
    QVERIFY(f.messages.messages.isEmpty());
    // The line end after the 1 is part of the pattern; without it 10 or 12 pages would match too.
    QVERIFY(run(pdfinfo, {file}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    QVERIFY(run(pdfinfo, {file}).contains(QStringLiteral("A4")));
    // The "-" sends the text to standard output. simplified() turns line breaks and runs of blanks
    // into single blanks, so that a caption or remark broken over two lines is still found.
    const QString text = run(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")}).simplified();
    for (const char* part : {"Pfarrmatriken-Suchprogramm für österreichische Pfarren",
                             "Ort / Pfarre",
                             "Öblarn",
                             "Bezirk",
                             "Liezen",
                             "Bundesland",
                             "Steiermark",
                             "Taufbücher",
                             "T1650",
                             "Heiratsbücher",
                             "H1651",
                             "Sterbebuch",
                             "S1652",
                             "Taufindex",
                             "TI1784",
                             "Heiratsindex",
                             "HI1785",
                             "Sterbeindex",
                             "SI1786",
                             "Eheakten",
                             "EA1800",
                             "Eheverkündigung",
                             "EV1801",
                             "Begräbnisbuch",
                             "BB1802",
                             "Bemerkung"})
        QVERIFY2(text.contains(QString::fromUtf8(part)), part);
    // The caption on screen misspells the state; the page does not.
    QVERIFY(!text.contains(QStringLiteral("Bundeslandand")));
    // For the long remark the last 40 characters hold "Ende" and the two sentences before it; the
    // short one has 12 characters and is compared whole.
    QVERIFY(text.contains(remark.simplified().right(40)));
}

void TestRecordActions::aLaterAnswerSavesWhatWasShownAtTheCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("chosen");  // false: the user cancels

    const QString csv = QStringLiteral("Liste als CSV-Datei speichern …");
    const QString pdf = QStringLiteral("Angaben des Ortes als PDF speichern …");
    QTest::newRow("list, chosen") << csv << true;
    QTest::newRow("list, cancelled") << csv << false;
    QTest::newRow("record, chosen") << pdf << true;
    QTest::newRow("record, cancelled") << pdf << false;
}

// The command returns with its question open; while it is open the window
// goes on to another list and another record. The answer saves the list or
// the record of the moment the command was given.
void TestRecordActions::aLaterAnswerSavesWhatWasShownAtTheCommand()
{
    QFETCH(QString, command);
    QFETCH(bool, chosen);
    const bool pdf = command.contains(QStringLiteral("PDF"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Only the row that really saves a PDF needs the tool; the cancelled one runs without it.
    if (pdf && chosen && pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) reads the saved PDF");

    WindowFixture f;
    search(f, "neukirchen");
    QVERIFY(clickRow(f.ui().resultList, 1));
    // Makes sure that the second "neukirchen" line is shown, since its district is what tells the
    // records apart in the PDF.
    QCOMPARE(f.valueLine(&ParishRecord::district)->text(), QStringLiteral("Gmunden"));
    std::vector<FileChosen> pending;
    holdFileChoices(f, &pending);
    QAction* action = entry(f, command);
    QVERIFY(action && action->isEnabled());
    action->trigger();
    // trigger() has returned with the question unanswered, and nothing has been saved so far.
    QCOMPARE(pending.size(), std::size_t(1));

    // Replaces both the list and the shown record. A command that read them only when the answer
    // comes would save this place instead.
    search(f, "öblarn");
    QCOMPARE(f.valueLine(&ParishRecord::district)->text(), QStringLiteral("Liezen"));
    const QString file = f.file(pdf ? "Angaben.pdf" : "Liste.csv");
    // An empty string is the answer of a user who cancels.
    QVERIFY(answerLater(pending.front(), chosen ? file : QString()));

    QVERIFY(f.messages.messages.isEmpty());
    if (!chosen) {
        QVERIFY(!QFile::exists(file));
    } else if (!pdf) {
        // Both lines of the first search must be there, although the window now shows a list of
        // one.
        QCOMPARE(readFile(file), csvHeader + neukirchenRows);
    } else {
        const QString text = run(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")});
        // Checked before the absence of "Liezen", which a failed run of pdftotext would satisfy as
        // well.
        QVERIFY2(text.contains(QStringLiteral("Gmunden")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Liezen")));
    }
}

// The window closed and gone while the name is asked for: the answer that
// still comes finds nothing to save with and saves nothing.
void TestRecordActions::anAnswerAfterTheWindowIsGoneSavesNothing()
{
    WindowFixture f;
    search(f, "öblarn");
    std::vector<FileChosen> pending;
    holdFileChoices(f, &pending);
    QTest::keyClick(f.ui().resultList, Qt::Key_S, Qt::ControlModifier);
    // Given while the first question is still open, so that the list and the record each have an
    // answer outstanding.
    entry(f, "Angaben des Ortes als PDF speichern …")->trigger();
    QCOMPARE(pending.size(), std::size_t(2));
    f.window->close();
    QCOMPARE(f.exits, 1);
    // Deletes the window while both callbacks live on in `pending`. They must notice that it is
    // gone before they touch it.
    f.window.reset();

    const QStringList files{f.file("Liste.csv"), f.file("Angaben.pdf")};
    // True here means only that the callback ran and returned; whether it saved anything is
    // checked below.
    QVERIFY(answerLater(pending[0], files[0]));
    QVERIFY(answerLater(pending[1], files[1]));
    for (const QString& file : files)
        QVERIFY2(!QFile::exists(file), qPrintable(file));
    QVERIFY(f.messages.messages.isEmpty());
}

void TestRecordActions::theSaveDialogIsModalToTheWindowAndAnswersThroughItsSignals_data()
{
    addFileDialogAnswers();
}

// The program's own save dialog: Strg+S returns with it open over the
// window, set up as the static QFileDialog functions set theirs up.
void TestRecordActions::theSaveDialogIsModalToTheWindowAndAnswersThroughItsSignals()
{
#ifdef Q_OS_WIN
    QSKIP("On Windows the dialog is the system's own, not a Qt widget to be answered");
#endif
    QFETCH(QString, answer);

    WindowFixture f;
    search(f, "neukirchen");
    QTest::keyClick(f.ui().resultList, Qt::Key_S, Qt::ControlModifier);

    QPointer<QFileDialog> dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), f.window.get());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
    // Qt's dialog then asks by itself before an existing file is chosen, and the program relies on
    // that question.
    QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
    QVERIFY(!dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Liste speichern"));
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("CSV-Dateien (*.csv)")});
    // value(0) gives an empty string if the dialog suggests nothing, so the check fails with a
    // message where first() would be out of range. Only the end is compared, as the folder is not
    // at issue.
    QVERIFY2(dialog->selectedFiles().value(0).endsWith(QStringLiteral("/Ortsliste.csv")),
             qPrintable(dialog->selectedFiles().join(QLatin1Char(' '))));

    const QString file = f.file("Liste.csv");
    QVERIFY(f.answerFileDialog(dialog, answer, file));
    QVERIFY(f.messages.messages.isEmpty());
    // Without an acceptance no CSV file may appear. The filter leaves out the database and the
    // result file, which lie in the same folder, and the folder can be listed even after the
    // window has gone.
    if (answer == QLatin1String("accept"))
        QCOMPARE(readFile(file), csvHeader + neukirchenRows);
    else
        QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("*.csv")}), QStringList());
}

QTEST_MAIN(TestRecordActions)
#include "test_record_actions.moc"
