// Speed of the core: the search run for the three benchmark queries, the
// reader alone, its line scan alone with either instruction set, and reading
// back a large result file for the list and for a pick.
//
//   core_bench [--register_dir=DIR] [Google Benchmark flags]
//
// The databases (10,000 and 1,000,000 records, made by make_register.py) are
// generated on first use, before the timed part; see bench_registers.h for
// where they go. Times are wall-clock times: the search run reads and writes
// files, and the system's share of that belongs to it.

#include "bench_registers.h"

#include "present/list_line.h"
#include "present/record_details.h"
#include "register/line_scan.h"
#include "register/register_files.h"
#include "register/register_reader.h"
#include "search/search_run.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

using namespace ortelan;

namespace {

constexpr std::size_t smallDatabase = 10'000;
constexpr std::size_t largeDatabase = 1'000'000;
constexpr std::size_t resultRecords = 100'000;

void setRates(benchmark::State& state, std::uint64_t bytes, std::size_t records)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(records) * state.iterations(), benchmark::Counter::kIsRate);
}

// runSearch over the whole database, writing the result file.
void searchRun(benchmark::State& state, std::size_t records, const SearchQuery& query)
{
    const auto folder = bench::databaseFolder(records);
    const std::uint64_t bytes = bench::fileSize(databasePath(folder));
    std::size_t hits = 0;
    for (auto _ : state) {
        const SearchRun run = runSearch(query, folder);
        if (!run.outcome.ok()) {
            state.SkipWithError(("search failed, system error " + std::to_string(run.outcome.code)).c_str());
            return;
        }
        hits = run.hitCount;
        benchmark::DoNotOptimize(hits);
    }
    setRates(state, bytes, records);
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["hit%"] = 100.0 * static_cast<double>(hits) / static_cast<double>(records);
}

// The reader alone on the database file: nextRecord, which takes the common
// line straight from its buffer, or readRecord, which copies every field.
void readerNext(benchmark::State& state, std::size_t records)
{
    const auto file = databasePath(bench::databaseFolder(records));
    const std::uint64_t bytes = bench::fileSize(file);
    for (auto _ : state) {
        RegisterReader reader;
        if (!reader.open(file).ok()) {
            state.SkipWithError("cannot open the database");
            return;
        }
        RecordView record;
        std::size_t count = 0;
        while (reader.nextRecord(record)) {
            benchmark::DoNotOptimize(record.place().data());
            ++count;
        }
        reader.close();
        if (count != records) {
            state.SkipWithError("the reader found another number of records");
            return;
        }
    }
    setRates(state, bytes, records);
}

void readerRecord(benchmark::State& state, std::size_t records)
{
    const auto file = databasePath(bench::databaseFolder(records));
    const std::uint64_t bytes = bench::fileSize(file);
    for (auto _ : state) {
        RegisterReader reader;
        if (!reader.open(file).ok()) {
            state.SkipWithError("cannot open the database");
            return;
        }
        ParishRecord record;
        std::size_t count = 0;
        while (!reader.atEnd()) {
            reader.readRecord(record);
            benchmark::DoNotOptimize(record.place.data());
            ++count;
        }
        reader.close();
        if (count != records) {
            state.SkipWithError("the reader found another number of records");
            return;
        }
    }
    setRates(state, bytes, records);
}

// The reader on the same bytes held in memory: its parsing without file
// reads.
void readerNextInMemory(benchmark::State& state, std::size_t records)
{
    const auto file = databasePath(bench::databaseFolder(records));
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (auto _ : state) {
        RegisterReader reader;
        reader.openBytes(bytes);
        RecordView record;
        std::size_t count = 0;
        while (reader.nextRecord(record)) {
            benchmark::DoNotOptimize(record.place().data());
            ++count;
        }
        if (count != records) {
            state.SkipWithError("the reader found another number of records");
            return;
        }
    }
    setRates(state, bytes.size(), records);
}

// The line scan alone over the database in memory, fill by fill as the
// reader hands it over, with either instruction set: what the hand-written
// vector code gains. With a query it passes over the lines the query's
// matcher does not want; a line that is not common is passed over to its
// line end, where the reader would read it item by item.
void lineScan(benchmark::State& state, std::size_t records, Instructions instructions, const SearchQuery* query)
{
    const auto file = databasePath(bench::databaseFolder(records));
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string_view all = bytes;
    const std::optional<RecordMatcher> matcher = query ? std::optional<RecordMatcher>(*query) : std::nullopt;
    constexpr std::size_t fill = RegisterReader::defaultBufferSize;
    std::size_t found = 0;
    for (auto _ : state) {
        LineScan scan(fill, RegisterReader::maxFieldSize, instructions);
        found = 0;
        std::size_t start = 0;
        while (start < all.size()) {
            const std::string_view window = all.substr(start, fill);
            const bool ends = start + window.size() == all.size();
            scan.forget();
            std::size_t pos = 0;
            CommonLine line;
            for (;;) {
                const LineScan::Result result = scan.scan(window, pos, ends, matcher ? &*matcher : nullptr, line);
                if (result == LineScan::Result::NeedMore)
                    break;
                if (result == LineScan::Result::Common) {
                    ++found;
                    pos = line.end;
                    continue;
                }
                const std::size_t lineEnd = window.find('\n', line.begin);
                pos = lineEnd == std::string_view::npos ? window.size() : lineEnd + 1;
                if (pos >= window.size())
                    break;
            }
            start += pos > 0 ? pos : window.size();
        }
        benchmark::DoNotOptimize(found);
    }
    setRates(state, bytes.size(), records);
    state.counters["lines"] = static_cast<double>(found);
}

// The list lines of a result file, as the window fills its list.
void resultLines(benchmark::State& state)
{
    const auto folder = bench::resultFolder(resultRecords);
    const std::uint64_t bytes = bench::fileSize(resultPath(folder));
    for (auto _ : state) {
        ResultLines lines = readResultLines(folder);
        if (!lines.outcome.ok() || lines.lines.size() != resultRecords) {
            state.SkipWithError("reading the result file failed");
            return;
        }
        benchmark::DoNotOptimize(lines.lines.data());
    }
    setRates(state, bytes, resultRecords);
}

// The record of a picked list line near the end of the result file.
void pickedRecord(benchmark::State& state)
{
    const auto folder = bench::resultFolder(resultRecords);
    const ResultLines lines = readResultLines(folder);
    if (!lines.outcome.ok() || lines.lines.size() < 10) {
        state.SkipWithError("reading the result file failed");
        return;
    }
    const ListLine& picked = lines.lines[lines.lines.size() - 7];
    for (auto _ : state) {
        RecordLookup lookup = findPickedRecord(picked, folder);
        if (!lookup.outcome.ok()) {
            state.SkipWithError("the picked record was not found");
            return;
        }
        benchmark::DoNotOptimize(lookup.record.place.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void registerAll()
{
    for (const std::size_t records : {smallDatabase, largeDatabase}) {
        const std::string size = "/records:" + std::to_string(records);
        for (const auto& named : bench::queries()) {
            benchmark::RegisterBenchmark(
                ("runSearch/" + std::string(named.name) + size).c_str(),
                [records, query = named.query](benchmark::State& state) { searchRun(state, records, query); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        benchmark::RegisterBenchmark(("reader/nextRecord" + size).c_str(),
                                     [records](benchmark::State& state) { readerNext(state, records); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("reader/readRecord" + size).c_str(),
                                     [records](benchmark::State& state) { readerRecord(state, records); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("reader/nextRecord_inMemory" + size).c_str(),
                                     [records](benchmark::State& state) { readerNextInMemory(state, records); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (const std::size_t records : {smallDatabase, largeDatabase}) {
        const std::string size = "/records:" + std::to_string(records);
        for (const Instructions instructions : {Instructions::Portable, Instructions::Baseline, Instructions::Wide}) {
            const std::string set = instructions == Instructions::Wide       ? "wide"
                                    : instructions == Instructions::Baseline ? "baseline"
                                                                             : "portable";
            benchmark::RegisterBenchmark(
                ("lineScan/" + set + size).c_str(),
                [records, instructions](benchmark::State& state) { lineScan(state, records, instructions, nullptr); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            for (const auto& named : bench::queries()) {
                benchmark::RegisterBenchmark(("lineScan/" + set + "/" + std::string(named.name) + size).c_str(),
                                             [records, instructions, query = named.query](benchmark::State& state) {
                                                 lineScan(state, records, instructions, &query);
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
            }
        }
    }
    const std::string size = "/records:" + std::to_string(resultRecords);
    benchmark::RegisterBenchmark(("readResultLines" + size).c_str(), resultLines)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("findPickedRecord_nearEnd" + size).c_str(), pickedRecord)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, registerAll);
}
