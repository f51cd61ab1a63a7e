// Start-up of the window: runs as the program does (QApplication, the window,
// show) in a fresh folder, and ends as soon as the window has been shown and
// painted once. It prints the milliseconds from entering main to that point;
// timing the whole process from outside (bench/README.md) adds the loading
// of the program and its libraries.

#include "ui/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    MainWindow window(std::filesystem::path(folder.path().toStdString()));
    window.show();
    QTimer::singleShot(0, &window, [&] {
        std::printf("first shown window after %.1f ms\n", clock.nsecsElapsed() / 1e6);
        app.quit();
    });
    return app.exec();
}
