// The map window "Karte": the map drawn with a municipality's dot where it
// lies, the list's places as dots that pick their line in the main window
// (by mouse and by Tab and Enter), following searches and picks, the
// parishes nearby around the shown place, saved as CSV, and the books over
// time on the printed page.

#include "window_fixture.h"

#include "search/map_data.h"
#include "ui/holdings_timeline.h"
#include "ui/map_view.h"
#include "ui/map_window.h"
#include "ui/record_actions.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace uitest;
using ortelan::GeoPoint;

namespace {

const ortelan::MapData& shippedMap()
{
    static const ortelan::MapData map = [] {
        ortelan::MapDataLoad load = ortelan::readMapData(ORTELAN_MAP_FILE);
        if (!load.outcome.ok())
            qFatal("the shipped map cannot be read");
        return std::move(load.map);
    }();
    return map;
}

GeoPoint pointOf(const char* code)
{
    for (const ortelan::Municipality& m : shippedMap().municipalities)
        if (m.code == code)
            return m.point;
    qFatal("no municipality %s", code);
    return {};
}

// The box around every pixel that is not water, above the scale bar and credit line.
QRect landBox(const QImage& image, QColor water, int bottomBand)
{
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height() - bottomBand; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == water)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Writes the demonstration database over the fixture's, in place: the window
// may still be reading that one to learn its order, and Windows keeps the
// name of a file deleted while it is open until it is closed.
void useDemonstrationDatabase(WindowFixture& f)
{
    QFile demonstration(QStringLiteral(ORTELAN_DEMO_DATABASE));
    QVERIFY(demonstration.open(QIODevice::ReadOnly));
    const QByteArray bytes = demonstration.readAll();
    QFile database(f.file("velbrin-gesamt.txt"));
    QVERIFY(database.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(database.write(bytes), bytes.size());
}

void search(WindowFixture& f, const QString& place, const QString& state = {})
{
    f.ui().placeField->clear();
    f.ui().stateField->clear();
    typeText(f.ui().placeField, place);
    typeText(f.ui().stateField, state);
    QTest::keyClick(f.ui().placeField, Qt::Key_Return);
    QVERIFY(f.searchEnds());
}

MapWindow* openMap(WindowFixture& f)
{
    QTest::keyClick(f.window.get(), Qt::Key_K, Qt::ControlModifier);
    MapWindow* map = f.window->map();
    if (map)
        map->view().resize(800, 440);
    return map;
}

QString shownPlace(const WindowFixture& f)
{
    return qobject_cast<QLineEdit*>(f.ui().fieldBoxes[0])->text();
}

// Lets a nearby search that has been started finish.
bool nearbyListed(MapWindow& map)
{
    if (!map.searching())
        return true;
    QSignalSpy listed(&map, &MapWindow::nearbyListed);
    return listed.wait(10000);
}

// St. Pölten of the demonstration database shown, the map opened and its
// parishes nearby listed.
void openAroundStPoelten(WindowFixture& f, MapWindow*& map)
{
    useDemonstrationDatabase(f);
    search(f, QStringLiteral("St. P\u00F6lten"));
    map = openMap(f);
    QVERIFY(map);
    QVERIFY(nearbyListed(*map));
}

}  // namespace

class TestMapWindow : public QObject {
    Q_OBJECT

private slots:
    void aMunicipalitysDotIsDrawnWhereItLiesInAustria_data();
    void aMunicipalitysDotIsDrawnWhereItLiesInAustria();
    void opensBesideTheMainWindowWhichStaysAsItWas();
    void clickOnADotPicksThePlaceInTheMainWindow();
    void tabGoesFromDotToDotAndEnterPicks();
    void followsEverySearchAndPick();
    void listsTheParishesNearTheShownOneAndSavesThem();
    void aNearbyPlaceClickedIsShownWithItsYears();
    void aMissingMapIsToldAndNoWindowOpens();
    void theContextMenuEntryOpensIt();
    void thePdfPageShowsTheBooksOverTimeUnderTheRecord();
    // Last: it runs the program's event loop to its end.
    void closingTheMainWindowEndsTheProgramWithTheMapOpen();
};

void TestMapWindow::aMunicipalitysDotIsDrawnWhereItLiesInAustria_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("St. Pölten") << QStringLiteral("30201");
    QTest::newRow("Bregenz, far west") << QStringLiteral("80207");
    QTest::newRow("Eisenstadt, east") << QStringLiteral("10101");
    QTest::newRow("Diex, south") << QStringLiteral("20802");
}

void TestMapWindow::aMunicipalitysDotIsDrawnWhereItLiesInAustria()
{
    QFETCH(QString, code);
    const ortelan::MapData& map = shippedMap();
    MapView view(map);
    view.resize(800, 440);
    const QImage empty = view.grab().toImage();
    const QColor water = empty.pixelColor(2, 2);
    const QRect land = landBox(empty, water, 30);
    QVERIFY(land.width() > 600);

    // Where the point lies between Austria's extremes, as a share of its width and height.
    double west = 180;
    double east = -180;
    double north = -90;
    double south = 90;
    for (const ortelan::MapState& state : map.states) {
        for (const ortelan::GeoRing& ring : state.outline) {
            for (const GeoPoint& p : ring) {
                west = std::min(west, p.lon);
                east = std::max(east, p.lon);
                north = std::max(north, p.lat);
                south = std::min(south, p.lat);
            }
        }
    }
    const GeoPoint point = pointOf(code.toLatin1().constData());
    const QPoint expected(int(std::lround(land.left() + (point.lon - west) / (east - west) * land.width())),
                          int(std::lround(land.top() + (north - point.lat) / (north - south) * land.height())));

    view.setDots({MapDot{point, code, {}, {}}});
    const QImage drawn = view.grab().toImage();
    int nearest = 99;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (drawn.pixelColor(expected + QPoint(dx, dy)) == MapView::dotColour)
                nearest = std::min(nearest, std::max(std::abs(dx), std::abs(dy)));
    QVERIFY2(nearest <= 1, qPrintable(QStringLiteral("no dot at %1,%2").arg(expected.x()).arg(expected.y())));
    QCOMPARE(view.dotAt(expected), 0);
    QCOMPARE(view.dotAt(expected + QPoint(20, 0)), -1);
}

void TestMapWindow::opensBesideTheMainWindowWhichStaysAsItWas()
{
    WindowFixture f;
    const QRect before = f.window->geometry();
    MapWindow* map = openMap(f);
    QVERIFY(map);
    QVERIFY(map->isVisible());
    QVERIFY(map->isWindow());
    QVERIFY(!map->isModal());
    QCOMPARE(map->windowTitle(), QStringLiteral("Karte"));
    QCOMPARE(f.window->geometry(), before);
    // Opened again, it is the same window.
    QCOMPARE(openMap(f), map);
}

void TestMapWindow::clickOnADotPicksThePlaceInTheMainWindow()
{
    WindowFixture f;
    useDemonstrationDatabase(f);
    search(f, QStringLiteral("kirchberg"));
    auto* list = f.ui().resultList;
    QVERIFY(rowCount(list) > 3);
    MapWindow* map = openMap(f);
    QVERIFY(map);
    const std::vector<MapDot>& dots = map->view().dots();
    QCOMPARE(int(dots.size()), rowCount(list));

    for (const int dot : {2, 0}) {
        QTest::mouseClick(&map->view(), Qt::LeftButton, {},
                          map->view().pixelOf(dots[std::size_t(dot)].point).toPoint());
        QVERIFY(currentRow(list) >= 0);
        QCOMPARE(shownPlace(f), dots[std::size_t(dot)].name);
        QVERIFY(listTexts(list).at(currentRow(list)).contains(dots[std::size_t(dot)].district.left(20)));
    }
    // A click beside every dot picks nothing.
    const int row = currentRow(list);
    QTest::mouseClick(&map->view(), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(currentRow(list), row);
}

void TestMapWindow::tabGoesFromDotToDotAndEnterPicks()
{
    WindowFixture f;
    useDemonstrationDatabase(f);
    search(f, QStringLiteral("kirchberg"));
    MapWindow* map = openMap(f);
    QVERIFY(map);
    MapView& view = map->view();
    QVERIFY(view.dots().size() > 2);
    QApplication::setActiveWindow(map);
    view.setFocus(Qt::OtherFocusReason);
    // Focused otherwise than by the keyboard, no dot is reached yet.
    QCOMPARE(view.focusedDot(), -1);
    QTest::keyClick(&view, Qt::Key_Tab);
    QCOMPARE(view.focusedDot(), 0);
    QTest::keyClick(&view, Qt::Key_Tab);
    QTest::keyClick(&view, Qt::Key_Tab);
    QCOMPARE(view.focusedDot(), 2);
    QVERIFY(view.hasFocus());
    QTest::keyClick(&view, Qt::Key_Backtab);
    QCOMPARE(view.focusedDot(), 1);
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(shownPlace(f), view.dots()[1].name);
    QVERIFY(view.accessibleDescription().contains(view.dots()[1].name));
    // Past the last dot, Tab leaves the map.
    for (std::size_t dot = 1; dot < view.dots().size(); ++dot)
        QTest::keyClick(&view, Qt::Key_Tab);
    QVERIFY(!view.hasFocus());
}

void TestMapWindow::followsEverySearchAndPick()
{
    WindowFixture f;
    useDemonstrationDatabase(f);
    MapWindow* map = openMap(f);
    QVERIFY(map);
    QVERIFY(map->view().dots().empty());
    QVERIFY(!map->view().mark().dot);

    // One match: its dot, marked, with its district shaded.
    search(f, QStringLiteral("St. P\u00F6lten"));
    QCOMPARE(shownPlace(f), QStringLiteral("St. P\u00F6lten"));
    QCOMPARE(map->view().dots().size(), std::size_t(1));
    QVERIFY(map->view().mark().dot);
    QCOMPARE(map->view().mark().dot->point, pointOf("30201"));
    QCOMPARE(map->view().mark().label, QStringLiteral("St. P\u00F6lten"));
    QVERIFY(map->view().mark().district);
    QCOMPARE(shippedMap().districts[*map->view().mark().district].code, std::string("302"));

    // Several: the dots change and nothing is marked until a pick.
    search(f, QStringLiteral("kirchberg"));
    QVERIFY(map->view().dots().size() > 3);
    QVERIFY(!map->view().mark().dot);
    QVERIFY(clickRow(f.ui().resultList, 1));
    QVERIFY(map->view().mark().dot);
    QCOMPARE(map->view().mark().label, shownPlace(f));
    QVERIFY(nearbyListed(*map));
}

void TestMapWindow::listsTheParishesNearTheShownOneAndSavesThem()
{
    WindowFixture f;
    MapWindow* map = nullptr;
    openAroundStPoelten(f, map);
    QVERIFY(map);
    QCOMPARE(map->radiusChoice().currentText(), QStringLiteral("10 km"));
    const std::size_t atTen = map->nearby().size();
    QVERIFY(atTen > 3);
    QTableWidget& table = map->nearbyTable();
    QCOMPARE(std::size_t(table.rowCount()), atTen);
    for (int row = 0; row < table.rowCount(); ++row) {
        const ortelan::NearbyPlace& place = map->nearby()[std::size_t(row)];
        QVERIFY(place.distanceKm <= 10.0);
        QCOMPARE(table.item(row, 2)->text(), QString::number(place.distanceKm, 'f', 1).replace('.', ','));
        QVERIFY(QStringList({"N", "NO", "O", "SO", "S", "SW", "W", "NW"}).contains(table.item(row, 3)->text()));
        if (row > 0)
            QVERIFY(map->nearby()[std::size_t(row) - 1].distanceKm <= place.distanceKm);
    }

    map->radiusChoice().setCurrentIndex(0);
    QVERIFY(nearbyListed(*map));
    QVERIFY(map->nearby().size() < atTen);
    map->radiusChoice().setCurrentIndex(2);
    QVERIFY(nearbyListed(*map));
    QVERIFY(map->nearby().size() > atTen);

    const QString saved = f.file("nahe.csv");
    QWidget* over = nullptr;
    f.window->actions().setFileChooser([saved, &over](QWidget* parent, const QString&, const QString& suggested,
                                                      const QString&, const FileChosen& chosen) {
        over = parent;
        chosen(suggested.endsWith(QStringLiteral("Pfarren bei St. P\u00F6lten.csv")) ? saved : QString());
    });
    QVERIFY(map->saveButton().isEnabled());
    QTest::mouseClick(&map->saveButton(), Qt::LeftButton);
    // The dialog is asked for over the map, where the user clicked.
    QCOMPARE(over, static_cast<QWidget*>(map));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.first(), QByteArray("\xEF\xBB\xBFOrt / Pfarre;Bezirk;Bundesland;km;Richtung\r"));
    QCOMPARE(std::size_t(lines.size()), map->nearby().size() + 2);  // and the empty text after the last line end
    const ortelan::NearbyPlace& first = map->nearby().front();
    QVERIFY(lines.at(1).startsWith(
        QString::fromLatin1(first.record.place.c_str(), int(first.record.place.size())).toUtf8() + ';'));
    QVERIFY(lines.at(1).contains(";Niederoesterreich;"));
}

void TestMapWindow::aNearbyPlaceClickedIsShownWithItsYears()
{
    WindowFixture f;
    MapWindow* map = nullptr;
    openAroundStPoelten(f, map);
    QVERIFY(map);
    QTableWidget& table = map->nearbyTable();
    QVERIFY(table.rowCount() > 1);
    const ortelan::NearbyPlace& place = map->nearby()[1];
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(1, 0)).center());
    QVERIFY(map->view().mark().dot);
    QCOMPARE(map->view().mark().dot->point, shippedMap().municipalities[place.municipality].point);
    // The main window still shows its own record.
    QCOMPARE(shownPlace(f), QStringLiteral("St. P\u00F6lten"));

    // The timeline paints the holdings' bars: some pixels of the bar colour in a picture of it.
    QImage picture(600, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        paintHoldingsTimeline(painter, QRectF(0, 0, 600, 300), place.record, map->font());
    }
    int barPixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            barPixels += picture.pixelColor(x, y) == QColor(40, 90, 140);
    QVERIFY(barPixels > 1000);
}

void TestMapWindow::aMissingMapIsToldAndNoWindowOpens()
{
    // The map file is looked for beside the program; hide it for a moment.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/karte-2021.txt");
    const QString hidden = beside + QStringLiteral(".hidden");
    QVERIFY(QFile::rename(beside, hidden));
    WindowFixture f;
    QTest::keyClick(f.window.get(), Qt::Key_K, Qt::ControlModifier);
    QVERIFY(QFile::rename(hidden, beside));
    QVERIFY(!f.window->map());
    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.messages.messages.first().title, QStringLiteral("Karte nicht gefunden"));
}

void TestMapWindow::theContextMenuEntryOpensIt()
{
    WindowFixture f;
    std::unique_ptr<QMenu> menu(f.window->actions().createMenu(f.window.get()));
    QAction* entry = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Karte"))
            entry = action;
    QVERIFY(entry);
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    entry->trigger();
    QVERIFY(f.window->map());
    QVERIFY(f.window->map()->isVisible());
}

void TestMapWindow::closingTheMainWindowEndsTheProgramWithTheMapOpen()
{
    WindowFixture f;
    MapWindow* map = openMap(f);
    QVERIFY(map && map->isVisible());
    // The program's own event loop ends when its last window closes.
    bool timedOut = false;
    QTimer::singleShot(0, f.window.get(), [&f] { f.window->close(); });
    QTimer::singleShot(10000, qApp, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!timedOut);
}

void TestMapWindow::thePdfPageShowsTheBooksOverTimeUnderTheRecord()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) {
#ifdef Q_OS_WIN
        QSKIP("pdftotext reads the printed PDF; Windows has it not");
#else
        QFAIL("pdftotext (poppler-utils, installed by tools/setup) is needed");
#endif
    }
    WindowFixture f;
    writeDatabase(f.file("velbrin-gesamt.txt"), {{"Öblarn", "Liezen", "Stmk", "1702-1899", "ab 1790", "fehlt",
                                                  "Pfarrchronik", "", "", "", "", "", ""}});
    search(f, QStringLiteral("öblarn"));
    QCOMPARE(shownPlace(f), QStringLiteral("Öblarn"));
    const QString file = f.file("Öblarn.pdf");
    f.window->actions().setFileChooser(
        [file](QWidget*, const QString&, const QString&, const QString&, const FileChosen& chosen) { chosen(file); });
    f.window->actions().saveRecordAsPdf();
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(20000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    // The timeline's axis runs from 1700 to this year in steps of fifty; the
    // text of the holding without a year stands in its row as well.
    for (const char* year : {"1700", "1750", "1800", "1850", "1900", "1950", "2000"})
        QVERIFY2(text.contains(QString::fromLatin1(year)), year);
    QCOMPARE(text.count(QStringLiteral("fehlt")), 2);
    QVERIFY(text.indexOf(QStringLiteral("1750")) > text.indexOf(QStringLiteral("Bemerkung")));
}

QTEST_MAIN(TestMapWindow)
#include "test_map_window.moc"
