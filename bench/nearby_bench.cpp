// Speed of the search for parishes nearby beside the designed search, over
// the same database of 1,000,000 records: the nearby search reads the whole
// database once, as the designed search does, so it must take no longer.
// Two databases: the generated one of make_register.py (its place names are
// made up, so few lines name a municipality of the map), and the
// demonstration database repeated to 1,000,000 records (every line a real
// municipality, the most work the nearby search can meet). Around St. Pölten
// at 5, 10 and 20 km.
//
//   nearby_bench [--register_dir=DIR] [Google Benchmark flags]
//
// Times are wall-clock times: the searches read files.

#include "bench_registers.h"

#include "register/register_files.h"
#include "search/map_data.h"
#include "search/nearby_search.h"
#include "search/place_locator.h"
#include "search/search_run.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

using namespace ortelan;

namespace {

constexpr std::size_t largeDatabase = 1'000'000;

const MapData& shippedMap()
{
    static const MapData map = [] {
        MapDataLoad load = readMapData(ORTELAN_MAP_FILE);
        if (!load.outcome.ok()) {
            std::cerr << "nearby_bench: the map file cannot be read\n";
            std::exit(1);
        }
        return std::move(load.map);
    }();
    return map;
}

std::size_t stPoelten()
{
    for (std::size_t m = 0; m < shippedMap().municipalities.size(); ++m)
        if (shippedMap().municipalities[m].code == "30201")
            return m;
    std::exit(1);
}

// The demonstration database, one copy after another, up to `records` records.
std::filesystem::path repeatedDemoFolder(std::size_t records)
{
    static const std::filesystem::path folder = [records] {
        const auto made = bench::workFolder() / ("demonstration-" + std::to_string(records));
        std::filesystem::create_directories(made);
        if (std::filesystem::exists(databasePath(made)))
            return made;
        std::ifstream in(ORTELAN_DEMO_DATABASE, std::ios::binary);
        const std::string demo{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::size_t lines = 0;
        for (const char c : demo)
            lines += c == '\n';
        std::ofstream out(databasePath(made), std::ios::binary);
        for (std::size_t written = 0; written < records; written += lines)
            out << demo;
        return made;
    }();
    return folder;
}

void nearby(benchmark::State& state, const std::filesystem::path& folder, double radiusKm)
{
    const PlaceLocator locator(shippedMap());
    const std::size_t origin = stPoelten();
    std::size_t found = 0;
    for (auto _ : state) {
        const NearbySearch search = findNearby(locator, origin, radiusKm, {}, folder);
        if (!search.outcome.ok()) {
            state.SkipWithError("the nearby search failed");
            return;
        }
        found = search.places.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["places"] = double(found);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bench::fileSize(databasePath(folder))));
}

void designed(benchmark::State& state, const std::filesystem::path& folder, const SearchQuery& query)
{
    for (auto _ : state) {
        const SearchRun run = runSearch(query, folder);
        if (!run.outcome.ok()) {
            state.SkipWithError("the search failed");
            return;
        }
        benchmark::DoNotOptimize(run.hitCount);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bench::fileSize(databasePath(folder))));
}

void registerAll()
{
    const std::string size = "/records:" + std::to_string(largeDatabase);
    const struct {
        const char* name;
        std::filesystem::path (*folder)(std::size_t);
    } databases[] = {{"generated", bench::databaseFolder}, {"demonstration_repeated", repeatedDemoFolder}};
    for (const auto& database : databases) {
        for (const int km : nearbyRadiiKm) {
            benchmark::RegisterBenchmark(
                ("nearby/" + std::string(database.name) + "/km:" + std::to_string(km) + size).c_str(),
                [folder = database.folder, km](benchmark::State& state) { nearby(state, folder(largeDatabase), km); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        for (const bench::NamedQuery& query : bench::queries()) {
            benchmark::RegisterBenchmark(("designed/" + std::string(database.name) + "/" + query.name + size).c_str(),
                                         [folder = database.folder, q = query.query](benchmark::State& state) {
                                             designed(state, folder(largeDatabase), q);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, registerAll);
}
