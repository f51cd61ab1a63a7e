// How long the map window "Karte" takes to open: from Strg+K in the main
// window (reading the map file, laying out the window, finding the listed
// places and the shown one on the map) until the window is drawn once,
// after a search on the demonstration database has listed its places. The
// window is real (Qt Widgets on the "offscreen" platform unless
// QT_QPA_PLATFORM says otherwise); the nearby search it starts runs on its
// own thread and is not part of the time.
//
//   map_window_bench [Google Benchmark flags]
//
// The map file is looked for beside the program, where the build puts it.

#include "register/register_files.h"
#include "ui/main_window.h"
#include "ui/map_view.h"
#include "ui/map_window.h"
#include "ui/message_presenter.h"
#include "ui/window_design.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>

namespace {

class CountingMessages final : public MessagePresenter {
public:
    void show(QWidget*, const QString&, const QString&) override { ++count; }
    int count = 0;
};

struct Searched {
    QTemporaryDir dir;
    CountingMessages messages;
    std::unique_ptr<MainWindow> window;
};

// A main window on the demonstration database after a search for `place`.
std::unique_ptr<Searched> searched(const QString& place)
{
    auto s = std::make_unique<Searched>();
    const std::filesystem::path folder = s->dir.path().toStdString();
    std::filesystem::copy_file(ORTELAN_DEMO_DATABASE, ortelan::databasePath(folder));
    s->window = std::make_unique<MainWindow>(folder);
    s->window->setMessagePresenter(&s->messages);
    s->window->show();
    s->window->controls().placeField->setText(place);
    s->window->controls().searchButton->click();
    QTest::qWaitFor([&s] { return !s->window->searching(); }, 20000);
    return s;
}

void openMap(benchmark::State& state, const QString& place)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto s = searched(place);
        state.ResumeTiming();
        s->window->openMap();
        MapWindow* map = s->window->map();
        if (!map) {
            state.SkipWithError("the map window did not open");
            return;
        }
        map->repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        state.counters["dots"] = double(map->view().dots().size());
        s.reset();
        state.ResumeTiming();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    // "st. p": one place, shown at once; "kirchberg": a list of several places; "a": a long list.
    for (const char* place : {"st. p\xc3\xb6lten", "kirchberg", "a"}) {
        benchmark::RegisterBenchmark(("openMap/" + std::string(place)).c_str(),
                                     [place](benchmark::State& state) { openMap(state, QString::fromUtf8(place)); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
