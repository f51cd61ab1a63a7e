// A search without a match: after the "Keine Daten gefunden" box the list
// shows the places spelled similarly, best first, and a pick works on them
// as on any result; when nothing is similar either, the window is as
// designed. Each list line's tool tip names the whole place.

#include "window_fixture.h"

#include "present/list_line.h"
#include "register/codepage.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

using namespace ortelan;
using namespace uitest;

namespace {

// Drives the real window through searches that match nothing and checks what it shows once the
// message box is closed. search() sets the match mode and runs the command, then placesInList()
// and toolTipOfRow() read the list back as a user would see it. Each test makes its own
// WindowFixture, so its message count starts at zero, and a count of one means that only the
// search without a match showed a box. The expected places depend on the fixture's records and on
// the width at which the list cuts a name.
const QString similarCaption = QStringLiteral("Ähnliche Schreibweisen");
const QString similarText = QStringLiteral(
    "Kein Ort entspricht genau Ihrer Eingabe. Die Orte in der Liste werden ähnlich geschrieben; "
    "durch einfaches Anklicken werden die Matrikenangaben des gewünschten Ortes angezeigt.");

// Takes the addition before the state, while WindowFixture::search() wants the state first. A
// QVERIFY that fails in here marks the test as failed but leaves only this helper, so the caller's
// next lines still run.
void search(WindowFixture& f, const QString& place, const QString& addition, const QString& state, bool contains)
{
    QTest::mouseClick(contains ? f.ui().containsOption : f.ui().beginsOption, Qt::LeftButton);
    QVERIFY(f.search(place, state, addition));
}

// The place column of each list line.
QStringList placesInList(const WindowFixture& f)
{
    QStringList places;
    // The place column starts at position 3. Names arrive already cut to 25 characters, so
    // Marienkirchen bei Schärding reads Marienkirchen bei Schärdi in the expected lists.
    for (const QString& line : listTexts(f.ui().resultList))
        places << line.mid(3, 27).trimmed();
    return places;
}

QString toolTipOfRow(WindowFixture& f, int row)
{
    auto* list = f.ui().resultList;
    QToolTip::hideText();
    // visualRect() is in the viewport's coordinates, so the event goes to the viewport, and the
    // point is mapped to the screen for the event's global position.
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    // sendEvent() returns after the event is handled, so the tip can be read on the next line
    // without waiting.
    QApplication::sendEvent(list->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace

class TestSimilarSpellings : public QObject {
    Q_OBJECT

private slots:
    void noMatchShowsSimilarPlacesBestFirst_data();
    void noMatchShowsSimilarPlacesBestFirst();
    void aSimilarPlaceIsPickedLikeAnyResult();
    void aMatchingSearchAfterwardsIsAsDesigned();
    void aCommandBeforeTheSimilarPlacesComeKeepsItsResult_data();
    void aCommandBeforeTheSimilarPlacesComeKeepsItsResult();
    void everyLineTellsItsWholePlace_data();
    void everyLineTellsItsWholePlace();
};

void TestSimilarSpellings::noMatchShowsSimilarPlacesBestFirst_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("addition");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("contains");
    QTest::addColumn<QStringList>("places");

    // Not sorted as the list sorts: the two without a change come first.
    QTest::newRow("St without a dot")
        << "St Marienkirchen"
        << ""
        << "" << false
        << QStringList{"St. Marienkirchen am Haus", "St. Marienkirchen bei Sch", "Marienkirchen",
                       "Marienkirchen am Hausruck", "Marienkirchen an der Pols", "Marienkirchen bei Schärdi"};
    // The list gets a single line here, yet the test still expects empty value boxes: a lone
    // similar place is not opened by itself.
    QTest::newRow("addition before the place") << "ischl"
                                               << "Bad"
                                               << "" << true << QStringList{"Bad Ischl"};
    QTest::newRow("ae for ä") << "schaerding"
                              << ""
                              << "" << false << QStringList{"Marienkirchen bei Schärdi", "St. Marienkirchen bei Sch"};
    // The state o keeps out the plain Marienkirchen, which lies in Niederoesterreich, so five of
    // the six places of the first row remain.
    QTest::newRow("Sankt, state completed")
        << "Sankt Marienkirchen"
        << ""
        << "o" << false
        << QStringList{"St. Marienkirchen am Haus", "St. Marienkirchen bei Sch", "Marienkirchen am Hausruck",
                       "Marienkirchen an der Pols", "Marienkirchen bei Schärdi"};
    // The empty list makes the test expect the starting header, caption and remark instead of
    // those for similar places.
    QTest::newRow("nothing similar") << "xyzdorf"
                                     << ""
                                     << "" << false << QStringList{};
}

void TestSimilarSpellings::noMatchShowsSimilarPlacesBestFirst()
{
    QFETCH(QString, place);
    QFETCH(QString, addition);
    QFETCH(QString, state);
    QFETCH(bool, contains);
    QFETCH(QStringList, places);

    WindowFixture f;
    search(f, place, addition, state, contains);

    // One box in either case: finding similar places is not announced by a second one.
    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.messages.messages[0].title, QStringLiteral("Keine Daten gefunden"));
    QCOMPARE(placesInList(f), places);
    // Whether places are expected decides the header, caption and remark together, so the three
    // cannot be expected in a mixed state.
    const bool found = !places.isEmpty();
    QCOMPARE(f.ui().listHeader->text(), found ? listHeaderText() : initialHeader);
    QCOMPARE(f.ui().remarkCaption->text(), found ? similarCaption : QStringLiteral("Bemerkungen"));
    QCOMPARE(f.ui().remarkBox->toPlainText(), found ? similarText : QString());
    // The first six value boxes stay empty because nothing has been picked yet.
    QCOMPARE(valueBoxTexts(*f.window).mid(0, 6), QStringList(6, QString()));
}

void TestSimilarSpellings::aSimilarPlaceIsPickedLikeAnyResult()
{
    WindowFixture f;
    search(f, "St Marienkirchen", "", "", false);
    QCOMPARE(placesInList(f).size(), 6);

    // Rows count from 0, so this is the third place of the "St without a dot" search, the plain
    // Marienkirchen.
    QVERIFY(clickRow(f.ui().resultList, 2));

    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.valueLine(&ParishRecord::place)->text(), QStringLiteral("Marienkirchen"));
    QCOMPARE(f.valueLine(&ParishRecord::district)->text(), QStringLiteral("Tulln"));
    QCOMPARE(f.valueLine(&ParishRecord::state)->text(), QStringLiteral("Niederoesterreich"));
    QCOMPARE(f.ui().remarkCaption->text(), QStringLiteral("Bemerkungen"));
    // After the pick the place field has the focus, ready for the next search.
    QCOMPARE(f.window->focusWidget(), f.ui().placeField);
}

void TestSimilarSpellings::aMatchingSearchAfterwardsIsAsDesigned()
{
    WindowFixture f;
    search(f, "schaerding", "", "", false);
    QCOMPARE(placesInList(f).size(), 2);

    search(f, "marienki", "", "o", false);

    // Still the one box of the first search; the second finds matches and shows none. Its three
    // lines replace the two similar places.
    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(placesInList(f),
             (QStringList{"Marienkirchen am Hausruck", "Marienkirchen an der Pols", "Marienkirchen bei Schärdi"}));
    QCOMPARE(f.ui().remarkCaption->text(), QStringLiteral("Auswählen der Orte"));
}

void TestSimilarSpellings::aCommandBeforeTheSimilarPlacesComeKeepsItsResult_data()
{
    QTest::addColumn<bool>("help");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("lines");

    // The new search must end with its own three lines, and help with an empty list. The similar
    // places for schaerding would be two, so a late result would show in either case.
    QTest::newRow("another search") << false << "Auswählen der Orte" << 3;
    QTest::newRow("help") << true << "Hilfestellung für die Eingabe" << 0;
}

void TestSimilarSpellings::aCommandBeforeTheSimilarPlacesComeKeepsItsResult()
{
    QFETCH(bool, help);
    QFETCH(QString, caption);
    QFETCH(int, lines);

    WindowFixture f;
    // The next command comes as soon as the box of the search without a
    // match is closed, while the places spelled similarly are looked for.
    bool similarSearchRan = false;
    const auto nextCommand = [&] {
        // Read before the click, since the click itself may start a search and would make the
        // answer true.
        similarSearchRan = f.window->searching();
        if (help) {
            QTest::mouseClick(f.ui().helpButton, Qt::LeftButton);
        } else {
            f.ui().placeField->setText(QStringLiteral("marienki"));
            f.ui().stateField->setText(QStringLiteral("OÖ"));
            QTest::mouseClick(f.ui().searchButton, Qt::LeftButton);
        }
    };
    f.messages.afterShow = [&] {
        // Queued, so the command runs from the event loop after the box's handling has returned,
        // not in the midst of it. Only the first box triggers it; otherwise a further box would
        // send the command again.
        if (f.messages.messages.size() == 1)
            QMetaObject::invokeMethod(f.window.get(), nextCommand, Qt::QueuedConnection);
    };
    search(f, "schaerding", "", "", false);

    // Without this the test could pass for the wrong reason: had the similar search already ended,
    // there would have been nothing for the command to overtake.
    QVERIFY(similarSearchRan);

    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.ui().remarkCaption->text(), caption);
    QCOMPARE(placesInList(f).size(), lines);
}

void TestSimilarSpellings::everyLineTellsItsWholePlace_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("tip");

    // The list cuts this name to St. Marienkirchen bei Sch, while the tip has it whole. The last
    // line of a tip counts from 1, so row 1 is "2 von 2".
    QTest::newRow("cut in the list") << "st. mar" << 1
                                     << "St. Marienkirchen bei Schärding\nBezirk: Schärding\n"
                                        "Bundesland: Oberoesterreich\n2 von 2";
    QTest::newRow("first of many") << "marienki" << 0
                                   << "Marienkirchen\nBezirk: Tulln\nBundesland: Niederoesterreich\n1 von 4";
    QTest::newRow("state not spelled out")
        << "innsbruck" << 0 << "Innsbruck\nBezirk: Innsbruck\nBundesland: Tirol\n1 von 1";
    // The search matches nothing, so the tip belongs to the last of the six similar places and
    // counts within them.
    QTest::newRow("similar spellings") << "St Marienkirchen" << 5
                                       << "Marienkirchen bei Schärding\nBezirk: Schärding\n"
                                          "Bundesland: Oberoesterreich\n6 von 6";
}

void TestSimilarSpellings::everyLineTellsItsWholePlace()
{
    QFETCH(QString, place);
    QFETCH(int, row);
    QFETCH(QString, tip);

    WindowFixture f;
    search(f, place, "", "", false);

    // The tip is rich text, so the plain expectation goes through the same kind of conversion,
    // which turns its line ends into breaks.
    QCOMPARE(toolTipOfRow(f, row), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal));
}

// Widgets, focus and tool tips need a full application, which this macro sets up before the tests
// run.
QTEST_MAIN(TestSimilarSpellings)
#include "test_similar_spellings.moc"
