// Opens the window on a database, searches for "st. marienki" in "OÖ", picks
// the first line and saves a picture of the window. With --map it searches
// for "kirchberg" instead, picks the Kirchberg of the district of St. Pölten,
// opens the map window and saves a picture of that.
//
//   ortelan_screenshot DATABASE OUTPUT.png [--root] [--map]
//
// The database is copied into a temporary folder first, so the result file
// is written there. Without --root the picture is the window's own drawing;
// with --root it is taken from the screen with ImageMagick's "import",
// window frame included when a window manager draws one.

#include "ui/main_window.h"
#include "ui/map_window.h"
#include "ui/message_presenter.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Reports a message box on the terminal instead of waiting for OK.
class PrintedMessages final : public MessagePresenter {
public:
    void show(QWidget*, const QString& title, const QString& text) override
    {
        std::fprintf(stderr, "message: %s\n%s\n", qPrintable(title), qPrintable(text));
        ++count;
    }
    int count = 0;
};

int fail(const char* what)
{
    std::fprintf(stderr, "ortelan_screenshot: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return fail("usage: ortelan_screenshot DATABASE OUTPUT.png [--root]");
    const QString database = args[1];
    const QString output = QFileInfo(args[2]).absoluteFilePath();
    const bool fromScreen = args.contains(QStringLiteral("--root"));

    QTemporaryDir folder;
    if (!folder.isValid() || !QFile::copy(database, folder.filePath(QStringLiteral("velbrin-gesamt.txt"))))
        return fail("cannot copy the database into a temporary folder");

    PrintedMessages messages;
    MainWindow window(QFileInfo(folder.path()).filesystemAbsoluteFilePath());
    window.setMessagePresenter(&messages);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return fail("the window did not appear");

    const design::Controls& ui = window.controls();
    QListView* list = ui.resultList;
    const bool map = args.contains(QStringLiteral("--map"));
    QTest::keyClicks(ui.placeField, map ? QStringLiteral("kirchberg") : QStringLiteral("st. marienki"));
    if (!map)
        QTest::keyClicks(ui.stateField, QStringLiteral("o"));
    QTest::mouseClick(ui.searchButton, Qt::LeftButton);
    if (!QTest::qWaitFor([&window] { return !window.searching(); }, 20000))
        return fail("the search did not end");
    if (list->model()->rowCount() == 0 || messages.count > 0)
        return fail("the search found nothing");
    int pick = 0;
    for (int row = 0; map && row < list->model()->rowCount(); ++row)
        if (list->model()->index(row, 0).data().toString().contains(QStringLiteral("Pielach")))
            pick = row;
    const QModelIndex first = list->model()->index(pick, 0);
    list->scrollTo(first);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    QWidget* shown = &window;
    if (map) {
        window.openMap();
        MapWindow* mapWindow = window.map();
        if (!mapWindow)
            return fail("the map window did not open");
        mapWindow->resize(1100, 720);
        if (mapWindow->searching()) {
            QSignalSpy listed(mapWindow, &MapWindow::nearbyListed);
            listed.wait(10000);
        }
        shown = mapWindow;
        if (!QTest::qWaitForWindowExposed(shown))
            return fail("the map window did not appear");
    }
    // Let the window paint the picked record, and the caret settle.
    QTest::qWait(700);
    if (fromScreen) {
        const QRect frame = shown->frameGeometry();
        const QString crop =
            QStringLiteral("%1x%2+%3+%4").arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y());
        const int status = QProcess::execute(QStringLiteral("import"),
                                             {QStringLiteral("-window"), QStringLiteral("root"),
                                              QStringLiteral("-crop"), crop, QStringLiteral("+repage"), output});
        if (status != 0)
            return fail("import failed");
    } else if (!shown->grab().save(output)) {
        return fail("cannot save the picture");
    }
    std::printf("%s\n", qPrintable(output));
    return 0;
}
