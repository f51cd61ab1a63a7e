// The window's commands, driven through its widgets: search by button and
// Enter, the list and the pick, the single match, the two search messages,
// help, clear, the mode options, start-up and exit.

#include "window_fixture.h"

#include "present/list_line.h"
#include "register/codepage.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace ortelan;

using namespace uitest;

namespace {

// How long a test waits for the window to learn its database's order: as
// long as for a search, since a loaded machine running Windows programs
// under Wine can be that slow.
constexpr int learningTimeoutMs = 20000;

// Marks the remark box as belonging to a record. The tests expect it after a pick, after a single
// match, and also after a search that finds nothing or is cancelled, so it does not by itself
// prove that a record is shown.
const QString remarksCaption = QStringLiteral("Bemerkungen");
// Stands over the remark box only while several matches wait for a pick. Together with the
// instruction text below it tells a filled list from a shown record.
const QString pickCaption = QStringLiteral("Auswählen der Orte");
const QString pickInstruction = QStringLiteral(
    "Durch einfaches Anklicken kann aus der Liste der gefundenen Orte jener ausgewählt werden, "
    "dessen Matrikenangaben angezeigt werden sollen.");

// Types the inputs and presses the search button.
void search(WindowFixture& f, const QString& place, const QString& state = {}, const QString& addition = {})
{
    // A failing QVERIFY leaves only the function it stands in. Here that is this helper, so the
    // calling test is marked as failed but goes on with its next line. Tests whose later steps
    // depend on the search call f.search() inside their own QVERIFY instead.
    QVERIFY(f.search(place, state, addition));
}

// The expected content of the value boxes when no record is shown: thirteen empty strings, one for
// each box. Comparing whole lists also checks their length, so a box that went missing would be
// noticed.
QStringList emptyBoxes()
{
    return QStringList(13, QString());
}

}  // namespace

// Qt Test calls the private slots in the order of their declaration. A slot ending in _data fills
// the table for the slot of the same name without the ending, which then runs once for each row,
// so both names must change together. The class has no fields: each test builds its own window and
// folder, so no test needs another to have run before it.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void roadOfOneRequest();
    void pickShowsTheRecordOfTheLine_data();
    void pickShowsTheRecordOfTheLine();
    void arrowKeysWalkThroughTheList();
    void singleMatchFillsEveryBox_data();
    void singleMatchFillsEveryBox();
    void fillingAndEmptyingTheListPicksNothing();
    void listLinesLieOneBelowTheOther();
    void listIsInGermanDictionaryOrder_data();
    void listIsInGermanDictionaryOrder();
    void learntOrderFollowsAChangedDatabase_data();
    void learntOrderFollowsAChangedDatabase();
    void learnsTheOrderOfEachDatabaseItOpens();
    void typedTextReachesTheCoreAsWindows1252_data();
    void typedTextReachesTheCoreAsWindows1252();
    void matchModeComesFromTheOptions_data();
    void matchModeComesFromTheOptions();
    void noInputKeepsListAndDetails_data();
    void noInputKeepsListAndDetails();
    void noMatchEmptiesListAndKeepsHeader_data();
    void noMatchEmptiesListAndKeepsHeader();
    void helpFillsRemarkUntilNextSearch();
    void clearEmptiesOnlyTheInputs();
    void enterSearchesInEveryInputField_data();
    void enterSearchesInEveryInputField();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void accessKeys_data();
    void accessKeys();
    void longSearchShowsProgressAndCancels_data();
    void longSearchShowsProgressAndCancels();
    void closingDuringASearchStopsIt_data();
    void closingDuringASearchStopsIt();
    void focusAfterASearch_data();
    void focusAfterASearch();
    void startUpDeletesStaleResultFile();
    void exitDeletesResultFile_data();
    void exitDeletesResultFile();
    void closingEndsTheProgramLikeTheExitButton();
};

// Walks one request from typed keys to the shown record. It types into the fields itself instead
// of using the search helper, so that the completion of the state and the Return key are part of
// the road.
void TestMainWindow::roadOfOneRequest()
{
    WindowFixture f;
    auto* text10 = f.ui().placeField;
    auto* state = f.ui().stateField;
    auto* list = f.ui().resultList;

    QTest::keyClicks(text10, "marienki");
    QTest::keyClicks(state, "o");
    // The single typed "o" must already have become "OÖ" in the field, before the search starts.
    QCOMPARE(state->text(), QStringLiteral("OÖ"));
    QTest::keyClick(text10, Qt::Key_Return);
    // The key press only starts the search, which runs while the window handles events. List and
    // messages may be looked at only after this wait.
    QVERIFY(f.searchEnds());

    QVERIFY(f.messages.messages.isEmpty());
    QCOMPARE(f.ui().listHeader->text(), listHeaderText());
    const QStringList lines = listTexts(list);
    QCOMPARE(lines.size(), 3);
    // A list line begins with three spaces and shows at most 25 characters of the place.
    // "Marienkirchen an der Polsenz" has 28 characters and so ends at "Pols" here, while the value
    // line further down shows it in full.
    QVERIFY(lines[0].startsWith(QStringLiteral("   Marienkirchen am Hausruck")));
    QVERIFY(lines[1].startsWith(QStringLiteral("   Marienkirchen an der Pols")));
    QVERIFY(lines[2].startsWith(QStringLiteral("   Marienkirchen bei Schärdi")));
    QCOMPARE(f.ui().remarkCaption->text(), pickCaption);
    QCOMPARE(f.ui().remarkBox->toPlainText(), pickInstruction);
    // With several matches no record is shown until one is picked.
    QCOMPARE(f.valueLine(&ParishRecord::place)->text(), QString());

    QVERIFY(clickRow(list, 1));

    QVERIFY(f.messages.messages.isEmpty());
    QCOMPARE(f.valueLine(&ParishRecord::place)->text(), QStringLiteral("Marienkirchen an der Polsenz"));
    QCOMPARE(f.valueLine(&ParishRecord::district)->text(), QStringLiteral("Eferding"));
    QCOMPARE(f.valueLine(&ParishRecord::state)->text(), QStringLiteral("Oberoesterreich"));
    QCOMPARE(f.ui().remarkCaption->text(), remarksCaption);
    QCOMPARE(f.ui().remarkBox->toPlainText(),
             QStringLiteral("Kopien  ------ Von diesem Ort gibt es auch Mikrofilme von Matriken im Zeitraum "
                            "1819 bis 1940 und einen Namensindex (Kaspar Mulde) von  1784-1850 in den "
                            "Genealogieforschungsstellen der Velmora zum Auswerten."));
    QCOMPARE(f.window->focusWidget(), text10);
}

void TestMainWindow::listIsInGermanDictionaryOrder_data()
{
    QTest::addColumn<QStringList>("places");  // "place|district", in the expected order

    // A plain comparison of character codes would put "Bu" before "Bö", because ö has a higher
    // code than u. Read as "Bo" it comes first.
    QTest::newRow("umlaut as its base letter") << QStringList{"Böheimkirchen", "Burgkirchen"};
    QTest::newRow("umlaut after its base letter, else equal") << QStringList{"Otz", "Ötz", "Ötztal"};
    QTest::newRow("umlauts before z") << QStringList{"Äpfelbach", "Bad Aussee", "Übelbach", "Zell"};
    // "ß" weighs as "ss" but is one character: its shorter name leaves one
    // more space before the district, which then decides.
    QTest::newRow("ß as ss") << QStringList{"Weisenbach",  "Weißenbach",   "Weissenbach",
                                            "Weißkirchen", "Weisskirchen", "Weisz"};
    // By character codes the capitals would all come before the small letters, with "Zell" ahead
    // of "aflenz". Case decides only between names that are otherwise equal, and then the small
    // letter goes first.
    QTest::newRow("case ignored first") << QStringList{"aflenz", "Bad Ischl", "bruck", "Eben", "zell", "Zell"};
    // The abbreviation is not expanded: "St. Aegyd" stands after "Sankt Pölten". Point and space
    // weigh less than letters, so both "St." names come before "Stadl".
    QTest::newRow("St. and Sankt") << QStringList{"Sankt Anton", "Sankt Pölten", "St. Aegyd",
                                                  "St. Pölten",  "Stadl",        "Steyr"};
    // Three spellings that differ only in the separator: the space goes before the hyphen, and the
    // hyphen before a letter.
    QTest::newRow("hyphen and space") << QStringList{"Groß Gerungs", "Groß-Gerungs", "Großgerungs"};
    // A space weighs less than a letter, so "Au am Leithaberge" comes before "Aub" although it is
    // longer.
    QTest::newRow("short name before longer") << QStringList{"Au", "Au am Leithaberge", "Aub"};
    // The district counts only between equal places. Amstetten would come before Braunau, yet its
    // line is last because "Neukirchen am Walde" is the longer place name.
    QTest::newRow("district after place")
        << QStringList{"Neukirchen|Braunau", "Neukirchen|Gmunden", "Neukirchen am Walde|Amstetten"};
    // Æ sorts as "ae", between "Ab" and "Af"; Œ as "oe", between "Od" and "Oh"; Š as "s", before
    // "T".
    QTest::newRow("letters beyond German") << QStringList{"Abtenau",  "Ærø",      "Afritz",    "Eferding", "Odenburg",
                                                          "Œdenburg", "Ohlsdorf", "Šentjakob", "Tamsweg"};
}

// The list stands in the order of a German dictionary, whatever the order
// of the result file, and agrees with QCollator for a German locale.
void TestMainWindow::listIsInGermanDictionaryOrder()
{
    QFETCH(QStringList, places);

    WindowFixture f;
    // Holds the UTF-8 bytes that the c_str() pointers below refer to. It is filled completely
    // before the first pointer is taken, because a later push_back may move the strings and leave
    // such pointers dangling.
    std::vector<std::array<std::string, 2>> texts;
    for (const QString& entry : places) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        // An entry without "|" gets the district "Bezirk": "Au" becomes Au and Bezirk,
        // "Neukirchen|Gmunden" becomes Neukirchen and Gmunden. With equal districts the place
        // alone decides.
        texts.push_back({parts[0].toStdString(), parts.value(1, QStringLiteral("Bezirk")).toStdString()});
    }
    std::vector<Fields> records;
    // The records are written in the reverse of the expected order, so a list that merely kept the
    // order of the file would fail.
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
        records.push_back({(*it)[0].c_str(), (*it)[1].c_str(), "Stmk", "", "", "", "", "", "", "", "", "", ""});
    writeDatabase(f.file("velbrin-gesamt.txt"), records);
    // The place stays empty and each record lies in "Stmk", so the state alone brings all of them
    // into the list.
    search(f, QString(), QStringLiteral("st"));

    const QStringList shown = listTexts(f.ui().resultList);
    QCOMPARE(shown.size(), places.size());
    // The place is cut out of the line behind the three leading spaces, and the padding after it
    // is trimmed away. The expected name is shortened to 25 characters in the same way, and its
    // district is left off.
    for (int i = 0; i < shown.size(); ++i)
        QCOMPARE(shown[i].mid(3, 27).trimmed(), places[i].section(QLatin1Char('|'), 0, 0).left(25));
    // Once the window has learnt the order of the database, the list
    // stands as before.
    QTRY_VERIFY_WITH_TIMEOUT(f.window->knowsListOrder(), learningTimeoutMs);
    // The same search again, this time with the order already learnt. Both ways of ordering have
    // to give the same lines.
    search(f, QString(), QStringLiteral("st"));
    QCOMPARE(listTexts(f.ui().resultList), shown);
    if (!collatorIsIcu())
        return;  // without ICU QCollator passes over hyphens; the list follows its table
    QCollator german{QLocale(QLocale::German, QLocale::Austria)};
    // Starts at 1 because each line is compared with the one before it. Whole lines are compared,
    // district included, and strictly, so two lines the collator holds to be equal would fail as
    // well.
    for (int i = 1; i < shown.size(); ++i)
        QVERIFY2(german.compare(shown[i - 1], shown[i]) < 0, qPrintable(shown[i - 1] + " / " + shown[i]));
}

void TestMainWindow::learntOrderFollowsAChangedDatabase_data()
{
    // The two rows differ in what gives the change away: an added record makes the file longer,
    // while the renamed place leaves its size as it was.
    QTest::addColumn<bool>("added");  // else a place renamed, its line as long as before
    QTest::newRow("a record added") << true;
    QTest::newRow("a place renamed in its place") << false;
}

// A database changed after the window learnt its order is listed as it is
// now, and the window learns the order anew.
void TestMainWindow::learntOrderFollowsAChangedDatabase()
{
    QFETCH(bool, added);
    WindowFixture f;
    QVERIFY(f.search(QString(), QStringLiteral("o")));
    const QStringList before = listTexts(f.ui().resultList);
    QVERIFY(before.size() >= 5);
    // The database may be changed only after the order is learnt. Changed earlier, there would be
    // no outdated order for the next search to trip over.
    QTRY_VERIFY_WITH_TIMEOUT(f.window->knowsListOrder(), learningTimeoutMs);

    std::vector<Fields> records = fixtureRecords();
    if (added) {
        // Inserted at the front, the record moves each other record further down the file, so
        // whatever was remembered by position no longer fits.
        records.insert(records.begin(), {"Neukirchen", "Aachen", "OÖ", "", "", "", "", "", "", "", "", "", ""});
    } else {
        // Makes sure the record to be renamed is the expected one. "Bad Ischl" and "Abc Ischl"
        // both have nine characters, which keeps the line as long as before while the name moves
        // forward in the order.
        QCOMPARE(QString::fromUtf8(records[0][0]), QStringLiteral("Bad Ischl"));
        records[0][0] = "Abc Ischl";
    }
    // Has to be read before the file is written anew. The comparison after the writing then
    // demands equal sizes for the rename and different sizes for the added record.
    const qint64 sizeBefore = QFileInfo(f.file("velbrin-gesamt.txt")).size();
    writeDatabase(f.file("velbrin-gesamt.txt"), records);
    QCOMPARE(QFileInfo(f.file("velbrin-gesamt.txt")).size() == sizeBefore, !added);
    // A second window that has only searched the changed records supplies the expected list, so
    // the test needs no hand-written one.
    WindowFixture fresh;
    writeDatabase(fresh.file("velbrin-gesamt.txt"), records);
    QVERIFY(fresh.search(QString(), QStringLiteral("o")));
    const QStringList expected = listTexts(fresh.ui().resultList);
    QCOMPARE(expected.size(), before.size() + (added ? 1 : 0));
    // If both lists were equal, a window still showing the old order would pass unnoticed.
    QVERIFY(expected != before);

    // Searches straight after the change, without waiting, so the window has to notice by itself
    // that its learnt order is outdated.
    QVERIFY(f.search(QString(), QStringLiteral("o")));
    QCOMPARE(listTexts(f.ui().resultList), expected);
    QTRY_VERIFY_WITH_TIMEOUT(f.window->knowsListOrder(), learningTimeoutMs);
    // The last search comes after the new order is learnt and must list the same lines as the one
    // before it.
    QVERIFY(f.search(QString(), QStringLiteral("o")));
    QCOMPARE(listTexts(f.ui().resultList), expected);
}

// The window learns the order of its database shortly after opening it, so
// that its first search lists without a sort too; another database chosen
// makes it forget that order and learn the new one's.
void TestMainWindow::learnsTheOrderOfEachDatabaseItOpens()
{
    WindowFixture f;
    // No search has been made yet, so the order must come from the opening of the database alone.
    QTRY_VERIFY_WITH_TIMEOUT(f.window->knowsListOrder(), learningTimeoutMs);

    std::vector<Fields> records = fixtureRecords();
    // Appended at the end of the file although it belongs first among the places called
    // Neukirchen, since Aachen comes before Braunau am Inn and Gmunden. Only a list ordered for
    // the new database shows it at the top.
    records.push_back({"Neukirchen", "Aachen", "OÖ", "", "", "", "", "", "", "", "", "", ""});
    writeDatabase(f.file("andere.txt"), records);
    QVERIFY(f.window->useDatabase(fsPath(f.file("andere.txt"))));
    // Has to follow useDatabase directly. Once the test waits and events run again, the new order
    // may already be known.
    QVERIFY(!f.window->knowsListOrder());
    QTRY_VERIFY_WITH_TIMEOUT(f.window->knowsListOrder(), learningTimeoutMs);
    QVERIFY(f.search(QStringLiteral("neukirchen")));
    const QStringList lines = listTexts(f.ui().resultList);
    QVERIFY(lines.size() >= 2);
    QVERIFY2(lines.first().contains(QStringLiteral("Aachen")), qPrintable(lines.first()));
}

// The rows are counted from 0. The place and the state are typed, and the two expected texts are
// read from the value lines, where they stand unshortened.
void TestMainWindow::pickShowsTheRecordOfTheLine_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("withKeys");
    QTest::addColumn<QString>("expectedPlace");
    QTest::addColumn<QString>("expectedDistrict");

    QTest::newRow("first line by mouse") << "marienki"
                                         << "o" << 0 << false << "Marienkirchen am Hausruck"
                                         << "Ried im Innkreis";
    QTest::newRow("last line by arrow keys") << "marienki"
                                             << "o" << 2 << true << "Marienkirchen bei Schärding"
                                             << "Schärding";
    // The two places called Neukirchen can be told apart only by their district. These rows catch
    // a pick that looks its record up by name instead of by line.
    QTest::newRow("equal names, first district") << "neukirchen"
                                                 << "" << 0 << false << "Neukirchen"
                                                 << "Braunau am Inn";
    QTest::newRow("equal names, second district") << "neukirchen"
                                                  << "" << 1 << false << "Neukirchen"
                                                  << "Gmunden";
    QTest::newRow("equal names, second district by arrow keys") << "neukirchen"
                                                                << "" << 1 << true << "Neukirchen"
                                                                << "Gmunden";
}

void TestMainWindow::pickShowsTheRecordOfTheLine()
{
    QFETCH(QString, place);
    QFETCH(QString, state);
    QFETCH(int, row);
    QFETCH(bool, withKeys);
    QFETCH(QString, expectedPlace);
    QFETCH(QString, expectedDistrict);

    WindowFixture f;
    auto* list = f.ui().resultList;
    search(f, place, state);
    // The search helper cannot stop this test when it fails, so the wanted row is checked before
    // it is picked.
    QVERIFY(rowCount(list) > row);

    if (withKeys) {
        list->setFocus();
        // No line is current after a search, so the first press of Down goes to row 0 and row + 1
        // presses are needed: row 2 takes three. The lines passed on the way are picked as well,
        // and only the last one is checked.
        for (int i = 0; i <= row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
    } else {
        QVERIFY(clickRow(list, row));
    }

    QVERIFY(f.messages.messages.isEmpty());
    QCOMPARE(currentRow(list), row);
    QCOMPARE(f.valueLine(&ParishRecord::place)->text(), expectedPlace);
    QCOMPARE(f.valueLine(&ParishRecord::district)->text(), expectedDistrict);
    QCOMPARE(f.ui().remarkCaption->text(), remarksCaption);
    // A pick by mouse sends the focus back to the place field; one by keys
    // keeps it in the list, so that the next key moves on.
    QCOMPARE(f.window->focusWidget(), withKeys ? static_cast<QWidget*>(list) : f.ui().placeField);
}

// The arrow keys walk through the list one line a key, from its first line,
// and the list keeps the focus all the way; a click then sends it back.
void TestMainWindow::arrowKeysWalkThroughTheList()
{
    WindowFixture f;
    auto* list = f.ui().resultList;
    search(f, "marienki", "o");
    QCOMPARE(rowCount(list), 3);
    list->setFocus();
    // Each pair holds a key and the row expected after it. The fourth Down stays on row 2, so the
    // list does not wrap round to its start, and Up then goes back to row 1.
    for (const auto& [key, row] : std::vector<std::pair<Qt::Key, int>>{
             {Qt::Key_Down, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}}) {
        // The key goes to whatever has the focus, not to the list by name. If a pick moved the
        // focus away, the next key would land elsewhere and the row would no longer fit.
        QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(currentRow(list), row);
        QCOMPARE(QApplication::focusWidget(), list);
    }
    QCOMPARE(f.valueLine(&ParishRecord::place)->text(), QStringLiteral("Marienkirchen an der Polsenz"));
    QVERIFY(clickRow(list, 0));
    QCOMPARE(QApplication::focusWidget(), f.ui().placeField);
    QVERIFY(f.messages.messages.isEmpty());
}

// One row for each of the thirteen value boxes, named by the object name under which the test
// finds the widget.
void TestMainWindow::singleMatchFillsEveryBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("expected");

    // Every field of the one "Öblarn" record differs, so a box showing the
    // wrong field is seen.
    QTest::newRow("place") << "Text4"
                           << "Öblarn";
    QTest::newRow("district") << "Text16"
                              << "Liezen";
    QTest::newRow("state, spelled out") << "Text9"
                                        << "Steiermark";
    QTest::newRow("baptism books") << "Text19"
                                   << "T1650";
    QTest::newRow("marriage books") << "Text21"
                                    << "H1651";
    QTest::newRow("death books") << "Text23"
                                 << "S1652";
    QTest::newRow("remark") << "Text18"
                            << "Pfarrchronik";
    QTest::newRow("baptism index") << "Text31"
                                   << "TI1784";
    QTest::newRow("marriage index") << "Text33"
                                    << "HI1785";
    QTest::newRow("death index") << "Text35"
                                 << "SI1786";
    QTest::newRow("marriage files") << "Text25"
                                    << "EA1800";
    QTest::newRow("banns") << "Text27"
                           << "EV1801";
    QTest::newRow("burial book") << "Text29"
                                 << "BB1802";
}

void TestMainWindow::singleMatchFillsEveryBox()
{
    QFETCH(QString, box);
    QFETCH(QString, expected);

    WindowFixture f;
    // Typed with its umlaut, lower case.
    typeText(f.ui().placeField, QStringLiteral("öblarn"));
    QTest::keyClick(f.ui().placeField, Qt::Key_Return);
    QVERIFY(f.searchEnds());

    QVERIFY(f.messages.messages.isEmpty());
    QCOMPARE(rowCount(f.ui().resultList), 1);
    // The single record is shown although its line is not selected: the boxes are filled by the
    // search itself and not by a pick.
    QVERIFY(selectedRows(f.ui().resultList).isEmpty());
    QCOMPARE(f.ui().remarkCaption->text(), remarksCaption);
    // Looks the widget up by its name and checks it at once, since a misspelt name in the table
    // would otherwise be used as a null pointer.
    QWidget* widget = designed(*f.window, box);
    QVERIFY(widget);
    // The remark box is a QPlainTextEdit and the others are line edits, and the two classes have
    // differently named functions for reading their text. A name added to the table must belong to
    // one of these two.
    const QString shown = qobject_cast<QPlainTextEdit*>(widget) ? qobject_cast<QPlainTextEdit*>(widget)->toPlainText()
                                                                : qobject_cast<QLineEdit*>(widget)->text();
    QCOMPARE(shown, expected);
    QCOMPARE(f.window->focusWidget(), f.ui().placeField);
}

// Filling or emptying a list can change its current line without the user doing anything. Such
// changes must not count as a pick, neither on the first fill nor when a picked line disappears.
void TestMainWindow::fillingAndEmptyingTheListPicksNothing()
{
    WindowFixture f;
    auto* list = f.ui().resultList;

    search(f, "marienki", "o");
    QCOMPARE(rowCount(list), 3);
    QCOMPARE(f.ui().remarkCaption->text(), pickCaption);
    // Only the six boxes before the remark box are looked at, since that one holds the instruction
    // at this point.
    QCOMPARE(valueBoxTexts(*f.window).mid(0, 6), QStringList(6, QString()));

    // With a line picked, the next search empties the list again without a pick.
    QVERIFY(clickRow(list, 0));
    // Proves that a record is on show, so that the empty boxes after the next search mean
    // something.
    QVERIFY(!f.valueLine(&ParishRecord::place)->text().isEmpty());
    search(f, "neukirchen");

    QVERIFY(f.messages.messages.isEmpty());
    QCOMPARE(rowCount(list), 2);
    QVERIFY(selectedRows(list).isEmpty());
    QCOMPARE(f.ui().remarkCaption->text(), pickCaption);
    QCOMPARE(f.ui().remarkBox->toPlainText(), pickInstruction);
    QStringList boxes = valueBoxTexts(*f.window);
    boxes.removeAt(6);  // the remark box holds the instruction
    // Thirteen boxes without the remark box leave twelve, and all of them must have lost the
    // record shown before.
    QCOMPARE(boxes, QStringList(12, QString()));
}

// Each line of the list is as high as it asks to be, directly below the one
// before, as wide as the list, and a click on it finds it; also after a
// second search lists other lines.
void TestMainWindow::listLinesLieOneBelowTheOther()
{
    WindowFixture f;
    auto* list = f.ui().resultList;
    for (const char* place : {"marienki", "neukirchen"}) {
        QVERIFY(f.search(QString::fromLatin1(place)));
        QVERIFY(rowCount(list) >= 2);
        for (int row = 0; row < rowCount(list); ++row) {
            // The rows are found through the model and measured through the view, so the test sees
            // the layout the view really uses, also for the second place, whose lines replace the
            // first ones.
            const QModelIndex index = list->model()->index(row, 0);
            const QRect rect = list->visualRect(index);
            QCOMPARE(rect.height(), list->sizeHintForIndex(index).height());
            QCOMPARE(rect.width(), list->viewport()->width());
            // QRect::bottom() is the last pixel row inside the rectangle. A line from 0 with a
            // height of 18 ends at 17, so the next one starts at 18. The first line has none above
            // it to compare with.
            if (row > 0)
                QCOMPARE(rect.top(), list->visualRect(list->model()->index(row - 1, 0)).bottom() + 1);
            QCOMPARE(list->indexAt(rect.center()).row(), row);
        }
    }
}

void TestMainWindow::typedTextReachesTheCoreAsWindows1252_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("found");  // the place of the one line, or empty for no match

    QTest::newRow("umlaut") << "öd"
                            << ""
                            << "Öd";
    // Windows-1252 has the euro sign at 0x80 and Š at 0x8A, where Latin-1 holds control
    // characters. A conversion by way of Latin-1 would therefore lose both, though it would handle
    // the umlauts.
    QTest::newRow("euro sign, beyond Latin-1") << "€"
                                               << ""
                                               << "€uro";
    QTest::newRow("Š, beyond Latin-1") << "šentjakob"
                                       << ""
                                       << "Šentjakob";
    // Only "n" is typed here. The Ö that the completion adds has to be converted too, or the state
    // "NÖ" in the record would not match.
    QTest::newRow("state completed with its umlaut") << ""
                                                     << "n"
                                                     << "Wiener Neustadt";
    // The snowman must not simply be dropped. The remaining "Ö" would then find "Öd", and the row
    // would show a match instead of the message.
    QTest::newRow("a character Windows-1252 lacks") << "Ö☃"
                                                    << ""
                                                    << "";
}

// The typed text reaches the search as the database's Windows-1252, the
// state completion's text as well; a character no record can hold matches
// nothing but is still input.
void TestMainWindow::typedTextReachesTheCoreAsWindows1252()
{
    QFETCH(QString, place);
    QFETCH(QString, state);
    QFETCH(QString, found);

    WindowFixture f;
    std::vector<Fields> records;
    // "Oed" is there as a decoy: if ö were treated as "oe", the row "umlaut" would list two places
    // instead of one.
    for (const char* name : {"Öd", "€uro", "Šentjakob", "Oed"})
        records.push_back({name, "Bezirk", "Stmk", "", "", "", "", "", "", "", "", "", ""});
    records.push_back({"Wiener Neustadt", "Bezirk", "NÖ", "", "", "", "", "", "", "", "", "", ""});
    // Replaces the database of a window that is already open, so the search has to read the file
    // as it is now.
    writeDatabase(f.file("velbrin-gesamt.txt"), records);

    search(f, place, state);

    if (found.isEmpty()) {
        QCOMPARE(f.messages.messages.size(), 1);
        QCOMPARE(f.messages.messages[0].title, QStringLiteral("Keine Daten gefunden"));
        QCOMPARE(rowCount(f.ui().resultList), 0);
    } else {
        QVERIFY(f.messages.messages.isEmpty());
        QCOMPARE(rowCount(f.ui().resultList), 1);
        QCOMPARE(f.valueLine(&ParishRecord::place)->text(), found);
    }
}

// The last column is the number of lines expected. 0 stands for a search that finds nothing and
// must bring the message.
void TestMainWindow::matchModeComesFromTheOptions_data()
{
    QTest::addColumn<bool>("contains");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("addition");
    QTest::addColumn<int>("lines");

    // Four places begin this way over all states. Other tests add the state "o" to the same place
    // and get three.
    QTest::newRow("beginnt, start of the name") << false << "marienki"
                                                << "" << 4;
    QTest::newRow("beginnt, middle of the name") << false << "kirchen"
                                                 << "" << 0;
    QTest::newRow("enthält, middle of the name") << true << "kirchen"
                                                 << "" << 8;
    // A word wholly in capitals finds the same eight lines as in small letters, whereas "Marien"
    // in the next row, with only its first letter large, finds none. The two rows hold this
    // difference fast.
    QTest::newRow("enthält, typed in capitals") << true << "KIRCHEN"
                                                << "" << 8;
    QTest::newRow("enthält, capital first letter") << true << "Marien"
                                                   << "" << 0;
    QTest::newRow("beginnt, with addition") << false << "st"
                                            << "St." << 3;
}

void TestMainWindow::matchModeComesFromTheOptions()
{
    QFETCH(bool, contains);
    QFETCH(QString, place);
    QFETCH(QString, addition);
    QFETCH(int, lines);

    WindowFixture f;
    auto* option1 = f.ui().beginsOption;
    auto* option2 = f.ui().containsOption;
    // The rows without "enthält" click no option, so they rely on this one being chosen from the
    // start.
    QVERIFY(option1->isChecked());
    if (contains) {
        // Moves the focus away from the place field first; otherwise the check after the click
        // could not show that choosing an option brings it back.
        f.ui().additionField->setFocus();
        QTest::mouseClick(option2, Qt::LeftButton);
        QVERIFY(option2->isChecked());
        QVERIFY(!option1->isChecked());
        QCOMPARE(f.window->focusWidget(), f.ui().placeField);
    }

    search(f, place, {}, addition);

    // One message when nothing is found and none otherwise, so a message shown next to a good list
    // would fail too.
    QCOMPARE(f.messages.messages.size(), lines == 0 ? 1 : 0);
    if (lines > 0)
        QCOMPARE(rowCount(f.ui().resultList), lines);
    else  // the list then holds the places spelled similarly
        QCOMPARE(f.messages.messages[0].title, QStringLiteral("Keine Daten gefunden"));
}

void TestMainWindow::noInputKeepsListAndDetails_data()
{
    QTest::addColumn<QString>("addition");

    QTest::newRow("nothing typed") << "";
    // An addition on its own does not count as input and must be refused just like empty fields.
    QTest::newRow("only an addition") << "St.";
}

void TestMainWindow::noInputKeepsListAndDetails()
{
    QFETCH(QString, addition);

    WindowFixture f;
    auto* list = f.ui().resultList;
    search(f, "marienki", "o");
    // Picks a line so that list, boxes, caption and result file all hold something that the
    // refused search could destroy.
    QVERIFY(clickRow(list, 2));
    const QStringList lines = listTexts(list);
    const QStringList boxes = valueBoxTexts(*f.window);
    QVERIFY(!boxes[0].isEmpty());

    search(f, {}, {}, addition);

    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.messages.messages[0].title, QStringLiteral("Keine Suchangaben!"));
    QCOMPARE(f.messages.messages[0].text,
             QStringLiteral("Sie haben keine Suchangaben eingegeben!\nBitte geben Sie wenigstens 1 Buchstaben "
                            "ein. Bitte Gross- und Kleinschreibung beachten."));
    QCOMPARE(listTexts(list), lines);
    QCOMPARE(valueBoxTexts(*f.window), boxes);
    QCOMPARE(f.ui().remarkCaption->text(), remarksCaption);
    // The result file of the first search must survive, since the list that stays on show came
    // from that search.
    QVERIFY(QFile::exists(f.file("ergebdat.txt")));
}

void TestMainWindow::noMatchEmptiesListAndKeepsHeader_data()
{
    QTest::addColumn<bool>("listBefore");

    QTest::newRow("first search") << false;
    QTest::newRow("after a list") << true;
}

void TestMainWindow::noMatchEmptiesListAndKeepsHeader()
{
    QFETCH(bool, listBefore);

    WindowFixture f;
    auto* list = f.ui().resultList;
    if (listBefore) {
        search(f, "marienki", "o");
        QVERIFY(clickRow(list, 0));
        QVERIFY(!f.valueLine(&ParishRecord::place)->text().isEmpty());
    }
    // Taken before the failing search, because the expected header depends on the row: the initial
    // text if nothing was listed yet, the column titles after a list. A search without a match
    // must leave either one alone.
    const QString headerBefore = f.ui().listHeader->text();
    QCOMPARE(headerBefore, listBefore ? listHeaderText() : initialHeader);

    search(f, "xyz");

    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.messages.messages[0].title, QStringLiteral("Keine Daten gefunden"));
    QCOMPARE(f.messages.messages[0].text,
             QStringLiteral("Der eingegebene Ort wurde in den Datenbank nicht gefunden! Vielleicht liegt ein "
                            "Eingabefehler vor?\n"
                            "Verkürzen Sie die Sucheingabe oder verändern Sie diese, z.B. ss zu ß, f zu ph, ei zu ey "
                            "oder auch ae zu ä, ..tal zu ..thal, etc\n"
                            "und auch umgekehrt. Oder wählen Sie die Option >enthält< und suchen Sie nach einem "
                            ">sicheren< Teil des Namens."));
    // Nothing may remain of the earlier list, nor of the record picked from it.
    QCOMPARE(rowCount(list), 0);
    QCOMPARE(f.ui().listHeader->text(), headerBefore);
    QCOMPARE(f.ui().remarkCaption->text(), remarksCaption);
    QCOMPARE(valueBoxTexts(*f.window), emptyBoxes());
}

void TestMainWindow::helpFillsRemarkUntilNextSearch()
{
    WindowFixture f;
    // Puts the focus in another field, so that finding it in the place field afterwards is the
    // work of the help button.
    f.ui().stateField->setFocus();
    QTest::mouseClick(f.ui().helpButton, Qt::LeftButton);

    QCOMPARE(f.ui().remarkCaption->text(), QStringLiteral("Hilfestellung für die Eingabe"));
    QCOMPARE(f.ui().remarkBox->toPlainText(),
             QStringLiteral("Bei der Ortseingabe genügt es Teile des Namens einzugeben - z. B. 'Marienki'  für "
                            "'Marienkirchen'. Als Namenszusatz kann z. B. 'St.' für 'St. Pölten' eingegeben werden. "
                            "Die Eingabe des Bundeslandes ist mit 'B', 'K', 'N', 'O', 'Sa', 'St', 'V', 'W' möglich, "
                            "schränkt die Suche auf das gewählte Bundesland ein. Im Orte-Eingabefeld muß mindestens "
                            "ein Buchstabe enthalten sein, sonst kommt eine Erklärungsfenster. Ausgenommen im "
                            "Namesnzusatz genügt generell die Eingabe von Kleinbuchstaben. Im Namenszusatz reicht "
                            "'B' für 'Bad', 'S' für 'St.'oder 'M' für 'Markt'."));
    QCOMPARE(f.window->focusWidget(), f.ui().placeField);

    // Any search that shows a record replaces the help. The remark box must be empty afterwards,
    // so no part of the help text may stay behind.
    search(f, "innsbruck");
    QCOMPARE(f.ui().remarkCaption->text(), remarksCaption);
    QCOMPARE(f.ui().remarkBox->toPlainText(), QString());
}

void TestMainWindow::clearEmptiesOnlyTheInputs()
{
    WindowFixture f;
    auto* list = f.ui().resultList;
    // All three inputs are filled, so that each of them has something to lose when the fields are
    // cleared.
    search(f, "marienki", "o", "M");
    QCOMPARE(rowCount(list), 3);
    QVERIFY(clickRow(list, 1));
    // The list, the boxes and the header are noted after the pick and before the clearing; they
    // are then compared as a whole.
    const QStringList lines = listTexts(list);
    const QStringList boxes = valueBoxTexts(*f.window);
    const QString headerBefore = f.ui().listHeader->text();
    f.ui().additionField->setFocus();

    QTest::mouseClick(f.ui().clearButton, Qt::LeftButton);

    QCOMPARE(f.ui().placeField->text(), QString());
    QCOMPARE(f.ui().additionField->text(), QString());
    QCOMPARE(f.ui().stateField->text(), QString());
    QCOMPARE(listTexts(list), lines);
    QCOMPARE(currentRow(list), 1);
    QCOMPARE(valueBoxTexts(*f.window), boxes);
    QCOMPARE(f.ui().listHeader->text(), headerBefore);
    QCOMPARE(f.window->focusWidget(), f.ui().placeField);
    QVERIFY(f.messages.messages.isEmpty());
}

// The fields are given by object name and the keys as int, which the test turns back into Qt::Key.
// Return and the Enter of the keypad are two different keys in Qt, so a handler for one does not
// cover the other.
void TestMainWindow::enterSearchesInEveryInputField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("searches");

    QTest::newRow("Return in the place field") << "Text10" << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter in the place field") << "Text10" << int(Qt::Key_Enter) << true;
    QTest::newRow("Return in the addition field") << "Text11" << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter in the addition field") << "Text11" << int(Qt::Key_Enter) << true;
    QTest::newRow("Return in the state field") << "Text38" << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter in the state field") << "Text38" << int(Qt::Key_Enter) << true;
    QTest::newRow("Return on the search button") << "Command2" << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter on the search button") << "Command2" << int(Qt::Key_Enter) << true;
    // The counter-example: Return in the list must not search, so neither lines nor a result file
    // may appear.
    QTest::newRow("Return in the list") << "List1" << int(Qt::Key_Return) << false;
}

void TestMainWindow::enterSearchesInEveryInputField()
{
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(bool, searches);

    WindowFixture f;
    QTest::keyClicks(f.ui().placeField, "marienki");
    QTest::keyClicks(f.ui().stateField, "o");
    QWidget* target = designed(*f.window, field);
    QVERIFY(target);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    // Also called in the row where no search starts, so the wait has to succeed at once when
    // nothing is running.
    QVERIFY(f.searchEnds());

    QCOMPARE(rowCount(f.ui().resultList), searches ? 3 : 0);
    // The result file is a second witness beside the list: it exists exactly when a search has
    // run, since a new window starts without one.
    QCOMPARE(QFile::exists(f.file("ergebdat.txt")), searches);
    QVERIFY(f.messages.messages.isEmpty());
}

// Enter on a focused button presses it, as Space does.
void TestMainWindow::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("Return clears") << "Command4" << int(Qt::Key_Return) << "clear";
    QTest::newRow("keypad Enter clears") << "Command4" << int(Qt::Key_Enter) << "clear";
    QTest::newRow("Return shows the help") << "Hilfe" << int(Qt::Key_Return) << "help";
    QTest::newRow("Return ends the program") << "Ende" << int(Qt::Key_Return) << "exit";
}

void TestMainWindow::enterPressesTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, outcome);

    WindowFixture f;
    // Gives the clear button something to empty. With an empty field the check for "clear" would
    // be true in each row.
    QTest::keyClicks(f.ui().placeField, "marienki");
    QWidget* target = designed(*f.window, button);
    QVERIFY(target);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));

    // Each check compares what happened with what the row expects, so the effects of the other
    // buttons are ruled out at the same time. Return on "Hilfe", for example, must neither empty
    // the field nor end the program.
    QCOMPARE(f.ui().placeField->text().isEmpty(), outcome == QLatin1String("clear"));
    QCOMPARE(f.ui().remarkCaption->text() == QStringLiteral("Hilfestellung f\u00fcr die Eingabe"),
             outcome == QLatin1String("help"));
    QCOMPARE(f.exits, outcome == QLatin1String("exit") ? 1 : 0);
}

void TestMainWindow::accessKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("effect");

    QTest::newRow("Alt+S searches") << int(Qt::Key_S) << "search";
    QTest::newRow("Alt+L clears") << int(Qt::Key_L) << "clear";
    QTest::newRow("Alt+H shows the help") << int(Qt::Key_H) << "help";
    QTest::newRow("Alt+B ends the program") << int(Qt::Key_B) << "exit";
}

void TestMainWindow::accessKeys()
{
    QFETCH(int, key);
    QFETCH(QString, effect);

    WindowFixture f;
    // Qt carries out shortcuts only in the active window, so the test waits until it is active
    // before it presses any key.
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QTest::keyClicks(f.ui().placeField, "marienki");

    // These four tell the effects apart by what can be seen. The search is known by its four
    // lines, the number for "marienki" without a state.
    const auto searched = [&] { return rowCount(f.ui().resultList) == 4; };
    const auto cleared = [&] { return f.ui().placeField->text().isEmpty(); };
    const auto helped = [&] { return f.ui().remarkCaption->text() == QStringLiteral("Hilfestellung für die Eingabe"); };
    const auto ended = [&] { return f.exits == 1; };

    // The key goes to the window and not to a button, as it would when the user is typing
    // somewhere else. The wait below ends at the first effect, and the comparisons then demand
    // that it is the right one and the only one.
    QTest::keyClick(f.window.get(), Qt::Key(key), Qt::AltModifier);

    // An access key clicks its button with a short animation.
    QTRY_VERIFY(searched() || cleared() || helped() || ended());
    QCOMPARE(searched(), effect == "search");
    QCOMPARE(cleared(), effect == "clear");
    QCOMPARE(helped(), effect == "help");
    QCOMPARE(ended(), effect == "exit");
}

void TestMainWindow::longSearchShowsProgressAndCancels_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("Abbrechen") << "button";
    QTest::newRow("Escape in the progress") << "escape";
    QTest::newRow("Programm Beenden before the progress shows") << "exit";
}

// A search over a huge database runs while the window goes on taking
// events: a second search is not started, the progress shows only after a
// while, and cancelling leaves no result file, an empty list and no message.
void TestMainWindow::longSearchShowsProgressAndCancels()
{
    QFETCH(QString, how);

    WindowFixture f;
    // Fills the list and writes a result file first, so that their absence at the end is the doing
    // of the cancelled search.
    search(f, "marienki", "o");
    QCOMPARE(rowCount(f.ui().resultList), 3);
    {
        // Tens of gigabytes of zeros that take no room on the disk.
        QFile database(f.file("velbrin-gesamt.txt"));
        QVERIFY(database.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The cast makes the shift a 64-bit one, as 64 << 30 does not fit into 32 bits. The result
        // is 68,719,476,736 bytes, which the progress text shows as "68,7 GB" in units of a
        // thousand million bytes.
        if (!database.resize(qint64(64) << 30))
            QSKIP("the file system has no room for a sparse file of 64 GB");
    }

    // A QPointer becomes null by itself when its dialog is deleted. The test uses this at the end
    // to see that the dialog is gone and not merely hidden.
    QPointer<QProgressDialog> progress;
    // The timers fill these variables while the search is running, and they are checked after it.
    // A QVERIFY inside a lambda would leave only the lambda. Their starting values are the failing
    // ones, so a timer that did not fire cannot let the test pass.
    bool sameProgressAfterSecondSearch = false;
    bool shownAtFirst = true;
    QString label;
    int barMaximum = -1;
    QString cancelText;
    QTimer early;
    early.setSingleShot(true);
    connect(&early, &QTimer::timeout, f.window.get(), [&] {
        progress = f.window->searchProgress();
        // The dialog must exist by now but not be visible. A missing dialog counts as shown, so
        // that it fails as well.
        shownAtFirst = !progress || progress->isVisible();
        // A second search while one runs does nothing.
        f.ui().searchButton->click();
        QTest::keyClick(f.ui().placeField, Qt::Key_Return);
        // A second search would have brought a dialog of its own; the same pointer shows that the
        // first one is still at work.
        sameProgressAfterSecondSearch = progress && f.window->searchProgress() == progress;
        if (how == "exit")
            f.ui().exitButton->click();
    });
    QTimer watch;
    connect(&watch, &QTimer::timeout, f.window.get(), [&] {
        QProgressDialog* dialog = f.window->searchProgress();
        // Looks again at each tick until the dialog is visible. Once the button's text is noted
        // this returns early, so the cancelling is sent only once.
        if (!dialog || !dialog->isVisible() || !cancelText.isEmpty())
            return;
        label = dialog->labelText();
        barMaximum = dialog->maximum();
        for (auto* button : dialog->findChildren<QPushButton*>())
            cancelText = button->text();
        if (how == "button")
            QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Both timers have to be started before the search, because the call below does not return
    // until the search has ended. They fire from the event loop that runs meanwhile.
    early.start(100);
    watch.start(20);

    search(f, QString(), QStringLiteral("o"));

    QVERIFY(sameProgressAfterSecondSearch);
    QVERIFY(!shownAtFirst);
    // In this row the program is ended before the progress becomes visible, so there is no label,
    // bar or button text to check.
    if (how == "exit") {
        QCOMPARE(f.exits, 1);
    } else {
        QCOMPARE(cancelText, QStringLiteral("Abbrechen"));
        QVERIFY2(label.startsWith(QStringLiteral("Die Datenbank wird durchsucht")), qPrintable(label));
        QVERIFY2(label.contains(QStringLiteral(" von 68,7 GB gelesen")), qPrintable(label));
        // The size is known, so the bar shows how much is read, not that
        // something goes on.
        QVERIFY(barMaximum > 0);
    }
    // From here on all three rows must agree: however the search was stopped, it leaves no trace
    // in the window or on the disk.
    QVERIFY(!f.window->searching());
    QVERIFY(progress.isNull());
    QVERIFY(!QFile::exists(f.file("ergebdat.txt")));
    QCOMPARE(rowCount(f.ui().resultList), 0);
    QVERIFY(f.messages.messages.isEmpty());
    QCOMPARE(f.ui().remarkCaption->text(), remarksCaption);
    QCOMPARE(valueBoxTexts(*f.window), emptyBoxes());
}

// Closing keeps the window object alive, destroying does not. The two take different roads to
// stopping the search.
void TestMainWindow::closingDuringASearchStopsIt_data()
{
    QTest::addColumn<bool>("destroy");

    QTest::newRow("the window closed") << false;
    QTest::newRow("the window destroyed") << true;
}

// The close box, or the end of the program, while a search reads a huge
// database: the search stops at once and leaves no result file.
void TestMainWindow::closingDuringASearchStopsIt()
{
    QFETCH(bool, destroy);

    WindowFixture f;
    {
        QFile database(f.file("velbrin-gesamt.txt"));
        QVERIFY(database.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (!database.resize(qint64(64) << 30))
            QSKIP("the file system has no room for a sparse file of 64 GB");
    }
    // Sets the finished abbreviation directly, so this test does not depend on the completion of
    // typed keys.
    f.ui().stateField->setText(QStringLiteral("OÖ"));
    f.ui().searchButton->click();
    QVERIFY(f.window->searching());
    // Lets the search run for a moment and then checks that it is still busy. Otherwise the
    // closing might meet a search that has already ended and prove nothing.
    QTest::qWait(100);
    QVERIFY(f.window->searching());

    QElapsedTimer stopping;
    stopping.start();
    if (destroy) {
        // After this the window and its controls no longer exist. The checks that follow use only
        // the folder, the messages and the exit count, which belong to the fixture.
        f.window.reset();
    } else {
        QVERIFY(f.window->close());
        QVERIFY(!f.window->searching());
    }

    // A search that read on to the end of the file would need about 13.7 GB a second to stay
    // within these five seconds, so the limit tells stopping from finishing.
    QVERIFY2(stopping.elapsed() < 5000, "the search did not stop");
    QVERIFY(!QFile::exists(f.file("ergebdat.txt")));
    QVERIFY(f.messages.messages.isEmpty());
    // The close box ends the program; the window's end alone does not.
    QCOMPARE(f.exits, destroy ? 0 : 1);
}

void TestMainWindow::focusAfterASearch_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("backInThePlaceField");

    QTest::newRow("one match") << "öblarn" << 1 << true;
    QTest::newRow("several matches") << "marienki" << 4 << false;
}

// A single match is shown at once, and the focus goes back to the place
// field for the next search; with several the focus stays where it was.
void TestMainWindow::focusAfterASearch()
{
    QFETCH(QString, place);
    QFETCH(int, lines);
    QFETCH(bool, backInThePlaceField);

    WindowFixture f;
    // QApplication::focusWidget() gives the focus of the active window only, so the window has to
    // be active before the focus can be compared.
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    typeText(f.ui().placeField, place);
    // keyClick sends its key to a widget without moving the focus there, so the button has to be
    // given the focus expressly before Space presses it.
    f.ui().searchButton->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), f.ui().searchButton);

    QTest::keyClick(f.ui().searchButton, Qt::Key_Space);
    QVERIFY(f.searchEnds());

    QCOMPARE(rowCount(f.ui().resultList), lines);
    QCOMPARE(QApplication::focusWidget(),
             backInThePlaceField ? static_cast<QWidget*>(f.ui().placeField) : f.ui().searchButton);
}

void TestMainWindow::startUpDeletesStaleResultFile()
{
    // Sets up its folder by hand instead of using the fixture, because the old result file has to
    // be there before the window is constructed.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString result = dir.filePath(QStringLiteral("ergebdat.txt"));
    writeDatabase(result, {fixtureRecords().front()});
    QVERIFY(QFile::exists(result));

    MainWindow window(fsPath(dir.path()));

    // Checked before the window is even shown: the constructor alone has to delete the file.
    QVERIFY(!QFile::exists(result));
    QVERIFY(window.controls().beginsOption->isChecked());
    QVERIFY(!window.controls().containsOption->isChecked());
    window.show();
    window.activateWindow();
    // The focus can be asked for only once the window is active. The place field must then have it
    // without any click.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), window.controls().placeField);
}

void TestMainWindow::exitDeletesResultFile_data()
{
    QTest::addColumn<bool>("resultPresent");

    QTest::newRow("after a search") << true;
    // Ending the program with no result file to delete must be as quiet as with one, without an
    // error message.
    QTest::newRow("without a result file") << false;
}

void TestMainWindow::exitDeletesResultFile()
{
    QFETCH(bool, resultPresent);

    WindowFixture f;
    if (resultPresent) {
        search(f, "marienki");
        // Makes sure there is a file to delete, since the check after the click would also hold if
        // none had been written.
        QVERIFY(QFile::exists(f.file("ergebdat.txt")));
    }

    QTest::mouseClick(f.ui().exitButton, Qt::LeftButton);

    QVERIFY(!QFile::exists(f.file("ergebdat.txt")));
    QCOMPARE(f.exits, 1);
    QVERIFY(f.messages.messages.isEmpty());
}

// The close box ends the program like "Programm Beenden": the result file
// is deleted, the database stays.
void TestMainWindow::closingEndsTheProgramLikeTheExitButton()
{
    WindowFixture f;
    search(f, "marienki");
    QVERIFY(QFile::exists(f.file("ergebdat.txt")));

    // close() returns true only if the window accepts the closing, so nothing may hold it back.
    QVERIFY(f.window->close());

    QVERIFY(!QFile::exists(f.file("ergebdat.txt")));
    QVERIFY(QFile::exists(f.file("velbrin-gesamt.txt")));
    QCOMPARE(f.exits, 1);
}

// QTEST_MAIN supplies main() with the application object that the widgets need. The class with
// Q_OBJECT is defined in this source file and not in a header, so the moc output has to be
// included after it.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
