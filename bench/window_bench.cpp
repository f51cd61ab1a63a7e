// Speed of the window's search and pick commands, end to end: the search
// button runs the search, lists the result file in German order and shows
// the list; selecting a line shows its record. The window is real (Qt
// Widgets on the "offscreen" platform unless QT_QPA_PLATFORM says
// otherwise), its messages go to a presenter that counts them instead of
// showing boxes.
//
//   window_bench [--register_dir=DIR] [Google Benchmark flags]
//
// A timed search ends when the events it left (the list's layout and
// painting) have been processed. "window/search_alone" runs the core's
// search on the same database without a window or a list, the yardstick of
// what listing costs. The "list" benchmarks search a database of
// 140,000 records of one state for that state, so every record is listed;
// their counter "bytes per line" is what the window's heap holds for the
// list after the search beyond what it held with an empty list (the result
// file is not in memory; from the C library's allocator statistics), divided
// by the lines, and "peak bytes per line" the most resident memory the
// process took above that while it searched and sorted (from
// /proc/self/status, Linux only).

#include "bench_registers.h"

#include "ui/main_window.h"
#include "ui/message_presenter.h"

#include "register/register_files.h"
#include "register/register_reader.h"
#include "register/register_writer.h"
#include "search/search_run.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QAbstractItemModel>
#include <QAccessible>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <malloc.h>

using namespace ortelan;

namespace {

constexpr std::size_t smallDatabase = 10'000;
constexpr std::size_t largeDatabase = 1'000'000;

class CountingMessages final : public MessagePresenter {
public:
    void show(QWidget*, const QString& title, const QString&) override
    {
        ++count;
        last = title;
    }
    int count = 0;
    QString last;
};

QString fromBytes(const std::string& cp1252)
{
    return QString::fromLatin1(cp1252.data(), static_cast<qsizetype>(cp1252.size()));
}

// A shown window on the database of `records` records, its fields holding
// the query, which has learnt the order of its database, as it has before a
// user's first search.
struct Window {
    CountingMessages messages;
    std::unique_ptr<MainWindow> window;

    Window(std::size_t records, const SearchQuery& query) : Window(bench::databaseFolder(records), query) { }

    Window(const std::filesystem::path& folder, const SearchQuery& query) : window(std::make_unique<MainWindow>(folder))
    {
        window->setMessagePresenter(&messages);
        window->setExitHook([] {});
        window->show();
        // The benchmark queries hold only Latin-1 characters.
        const design::Controls& ui = window->controls();
        ui.placeField->setText(fromBytes(query.placeText));
        ui.additionField->setText(fromBytes(query.addition));
        ui.stateField->setText(fromBytes(query.stateText));
        (query.mode == MatchMode::Contains ? ui.containsOption : ui.beginsOption)->setChecked(true);
        QApplication::processEvents();
        learnOrder();
    }

    bool fieldsHold(const SearchQuery& query) const
    {
        return window->controls().placeField->text() == fromBytes(query.placeText)
               && window->controls().stateField->text() == fromBytes(query.stateText);
    }

    // Runs the search command until the window shows its outcome.
    void search()
    {
        window->controls().searchButton->click();
        while (window->searching())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
    }

    // Waits until the window has learnt the list's order of its database,
    // as it does shortly after it opened it; false when it has not after a
    // while.
    bool learnOrder()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!window->knowsListOrder() && std::chrono::steady_clock::now() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        return window->knowsListOrder();
    }
    // Makes the window forget the order, as a database chosen anew does. A
    // search started before the events are processed again is sorted: the
    // window learns the order only while no search runs.
    void forgetOrder(const std::filesystem::path& folder) { window->useDatabase(databasePath(folder)); }

    QListView* list() const { return window->controls().resultList; }
    int lines() const { return list()->model()->rowCount(); }
};

// The demonstration database that comes with the program, copied into a
// folder of its own so that the result file is not written beside the sources.
const std::filesystem::path& demonstrationFolder()
{
    static const std::filesystem::path folder = [] {
        const auto path = std::filesystem::temp_directory_path() / "ortelan-bench-demonstration";
        std::filesystem::create_directories(path);
        std::filesystem::copy_file(ORTELAN_DEMO_DATABASE, path / "velbrin-gesamt.txt",
                                   std::filesystem::copy_options::overwrite_existing);
        return path;
    }();
    return folder;
}

void searchCommand(benchmark::State& state, const std::filesystem::path& folder, const SearchQuery& query)
{
    Window window(folder, query);
    if (!window.fieldsHold(query)) {
        state.SkipWithError("the input fields do not hold the query");
        return;
    }
    const std::uint64_t bytes = bench::fileSize(folder / "velbrin-gesamt.txt");
    for (auto _ : state)
        window.search();
    if (window.messages.count > 0) {
        state.SkipWithError(("the window showed a message: " + window.messages.last.toStdString()).c_str());
        return;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["list lines"] = window.lines();
}

// Selecting a line near the end of a long list shows its record.
void pickCommand(benchmark::State& state, const std::filesystem::path& folder, const SearchQuery& query)
{
    Window window(folder, query);
    window.search();
    QListView* list = window.list();
    if (window.messages.count > 0 || window.lines() < 10) {
        state.SkipWithError("the search gave no list to pick from");
        return;
    }
    const int rows[2] = {window.lines() - 5, window.lines() - 6};
    int turn = 0;
    for (auto _ : state) {
        // A changed selection runs the pick command.
        list->setCurrentIndex(list->model()->index(rows[turn], 0));
        turn ^= 1;
        QApplication::processEvents();
    }
    if (window.messages.count > 0) {
        state.SkipWithError(("the window showed a message: " + window.messages.last.toStdString()).c_str());
        return;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["list lines"] = window.lines();
}

constexpr std::size_t listedLines = 140'000;

// A database of `listedLines` generated records, every one in Steiermark.
const std::filesystem::path& oneStateFolder()
{
    static const std::filesystem::path folder = [] {
        const auto path = bench::workFolder() / ("one-state-" + std::to_string(listedLines));
        std::filesystem::create_directories(path);
        if (!std::filesystem::exists(databasePath(path))) {
            RegisterReader reader;
            RegisterWriter writer;
            if (!reader.open(databasePath(bench::databaseFolder(listedLines))).ok()
                || !writer.create(databasePath(path)).ok()) {
                std::fprintf(stderr, "cannot make the database of one state\n");
                std::exit(2);
            }
            ParishRecord record;
            while (!reader.atEnd()) {
                reader.readRecord(record);
                record.state = "Stmk";
                writer.writeRecord(record);
            }
            if (!reader.close().ok() || !writer.close().ok()) {
                std::fprintf(stderr, "cannot make the database of one state\n");
                std::exit(2);
            }
        }
        return path;
    }();
    return folder;
}

// The resident memory of the process and its peak since the last reset, in
// bytes, from /proc (Linux); 0 elsewhere.
std::size_t statusBytes(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    std::size_t kilobytes = 0;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0)
            kilobytes = std::strtoull(line + length, nullptr, 10);
    }
    std::fclose(status);
    return kilobytes * 1024;
}

// The bytes the C library's allocator has handed out and not taken back.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void resetPeak()
{
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

struct ListMemory {
    double perLine = 0;      // held by the list, in bytes per line
    double peakPerLine = 0;  // at the peak while it was made
    double order = 0;        // held for the learnt order, in bytes per record of the database
};

// The memory of a list: the resident memory with the list emptied by a
// search with no match, against the same window after the search that lists
// every record, and the peak between; with the order learnt after the
// search with no match, or with the database chosen anew just before, so
// that the list is sorted.
ListMemory listMemory(bool orderLearnt)
{
    ListMemory memory;
    Window filled(oneStateFolder(), SearchQuery{"xyz", "", "", MatchMode::Begins});
    // Forgotten, so that the heap at the start holds no order.
    filled.forgetOrder(oneStateFolder());
    malloc_trim(0);
    const std::size_t heapAtStart = heapInUse();
    filled.search();
    if (orderLearnt && !filled.learnOrder())
        return {};
    if (orderLearnt)
        memory.order = (double(heapInUse()) - double(heapAtStart)) / double(listedLines);
    filled.window->controls().placeField->clear();
    filled.window->controls().stateField->setText(QStringLiteral("Stmk"));
    if (!orderLearnt)
        filled.forgetOrder(oneStateFolder());
    malloc_trim(0);
    const std::size_t heapBefore = heapInUse();
    const std::size_t before = statusBytes("VmRSS:");
    resetPeak();
    filled.search();
    const std::size_t peak = statusBytes("VmHWM:");
    memory.perLine = (double(heapInUse()) - double(heapBefore)) / double(listedLines);
    memory.peakPerLine = (double(peak) - double(before)) / double(listedLines);
    return memory;
}

// All `listedLines` records listed, in German order, by a window that has
// learnt the order after it opened the database; "order learnt ms" is how
// long after the start of its making that was.
void listCommand(benchmark::State& state)
{
    const SearchQuery query{"", "", "Stmk", MatchMode::Begins};
    const auto opened = std::chrono::steady_clock::now();
    Window window(oneStateFolder(), query);
    if (!window.window->knowsListOrder()) {
        state.SkipWithError("the window did not learn the order");
        return;
    }
    const std::chrono::duration<double, std::milli> learntAfter = std::chrono::steady_clock::now() - opened;
    for (auto _ : state)
        window.search();
    const ListMemory sorted = listMemory(false);
    const ListMemory learnt = listMemory(true);
    if (window.messages.count > 0 || window.lines() != int(listedLines)) {
        state.SkipWithError("the search did not list every record");
        return;
    }
    state.counters["list lines"] = window.lines();
    state.counters["accessibility on"] = QAccessible::isActive() ? 1 : 0;
    state.counters["bytes per line"] = sorted.perLine;
    state.counters["peak bytes per line"] = sorted.peakPerLine;
    state.counters["learnt: bytes per line"] = learnt.perLine;
    state.counters["learnt: peak bytes per line"] = learnt.peakPerLine;
    state.counters["learnt order: bytes per record"] = learnt.order;
    state.counters["order learnt ms"] = learntAfter.count();
}

// The search run alone on the same database, writing the same result file
// without making a list: what listing the lines costs is the difference.
void searchAlone(benchmark::State& state)
{
    const SearchQuery query{"", "", "Stmk", MatchMode::Begins};
    std::size_t hits = 0;
    for (auto _ : state)
        hits = runSearch(query, oneStateFolder()).hitCount;
    if (hits != listedLines) {
        state.SkipWithError("the search did not find every record");
        return;
    }
    state.counters["hits"] = double(hits);
}

// The median of `values`.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The two above in turns, each listing timed against a search alone run just
// before it: on a shared machine the speed of both drifts alike, so the
// ratio of each pair says more than the ratio of two separate benchmarks.
// Its time is that of the listings; "listed against alone" is the median of
// the ratios. "order_learnt" 1: the window has learnt the order; 0: it
// lists as after its start, sorting every list. "replacing" 1: each of the
// two replaces the result file the other has just written, as every search
// does; 0: neither finds a result file, so that the system's freeing of the
// old one is timed in neither.
void listAgainstSearchAlone(benchmark::State& state)
{
    const SearchQuery query{"", "", "Stmk", MatchMode::Begins};
    const bool orderLearnt = state.range(0) != 0;
    const bool replacing = state.range(1) != 0;
    Window window(oneStateFolder(), query);
    if (orderLearnt) {
        if (!window.window->knowsListOrder()) {
            state.SkipWithError("the window did not learn the order");
            return;
        }
    }
    std::vector<double> ratios;
    std::vector<double> alone;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        if (!orderLearnt) {
            // Forgetting it deletes the result file; it is written again,
            // without running the window's events, which would let it learn.
            window.forgetOrder(oneStateFolder());
            runSearch(query, oneStateFolder());
        }
        if (!replacing)
            deleteResultFile(oneStateFolder());
        const Clock::time_point start = Clock::now();
        const std::size_t hits = runSearch(query, oneStateFolder()).hitCount;
        const Clock::time_point searched = Clock::now();
        if (!replacing)
            deleteResultFile(oneStateFolder());
        const Clock::time_point unlisted = Clock::now();
        window.search();
        const Clock::time_point listed = Clock::now();
        if (hits != listedLines) {
            state.SkipWithError("the search did not find every record");
            return;
        }
        const std::chrono::duration<double> searchTime = searched - start;
        const std::chrono::duration<double> listTime = listed - unlisted;
        state.SetIterationTime(listTime.count());
        ratios.push_back(listTime / searchTime);
        alone.push_back(searchTime.count() * 1e3);
    }
    if (window.messages.count > 0 || window.lines() != int(listedLines)) {
        state.SkipWithError("the search did not list every record");
        return;
    }
    state.counters["listed against alone"] = median(ratios);
    state.counters["alone ms"] = median(alone);
}

void registerAll()
{
    benchmark::RegisterBenchmark(("window/list/records:" + std::to_string(listedLines)).c_str(), listCommand)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("window/search_alone/records:" + std::to_string(listedLines)).c_str(), searchAlone)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("window/list_against_search_alone/records:" + std::to_string(listedLines)).c_str(),
                                 listAgainstSearchAlone)
        ->ArgNames({"order_learnt", "replacing"})
        ->ArgsProduct({{0, 1}, {1, 0}})
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();

    // The demonstration database: all of Niederösterreich (573 places), and
    // a query with a single match, which also shows its record at once.
    const SearchQuery lowerAustria{"", "", "N\xD6", MatchMode::Begins};
    const SearchQuery oneMatch{
        "\xD6"
        "blarn",
        "", "", MatchMode::Begins};
    benchmark::RegisterBenchmark(
        "window/search/demonstration/state_NOe",
        [lowerAustria](benchmark::State& state) { searchCommand(state, demonstrationFolder(), lowerAustria); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(
        "window/search/demonstration/one_match",
        [oneMatch](benchmark::State& state) { searchCommand(state, demonstrationFolder(), oneMatch); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(
        "window/pick_nearEnd/demonstration/state_NOe",
        [lowerAustria](benchmark::State& state) { pickCommand(state, demonstrationFolder(), lowerAustria); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    for (const std::size_t records : {smallDatabase, largeDatabase}) {
        const std::string size = "/records:" + std::to_string(records);
        for (const auto& named : bench::queries()) {
            benchmark::RegisterBenchmark(("window/search/" + std::string(named.name) + size).c_str(),
                                         [records, query = named.query](benchmark::State& state) {
                                             searchCommand(state, bench::databaseFolder(records), query);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        const auto& largest = bench::queries()[2];
        benchmark::RegisterBenchmark(("window/pick_nearEnd/" + std::string(largest.name) + size).c_str(),
                                     [records, query = largest.query](benchmark::State& state) {
                                         pickCommand(state, bench::databaseFolder(records), query);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::takeArguments(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
