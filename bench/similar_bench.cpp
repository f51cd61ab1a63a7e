// Speed of the tolerant search that follows a search without a match: the
// whole path the window takes once the designed search has found nothing
// (the designed search, then the tolerant one writing its places to the
// result file), on the demonstration database and on the generated database
// of 1,000,000 records, and there beside the designed search alone.
//
//   similar_bench [--register_dir=DIR] [Google Benchmark flags]
//
// Times are wall-clock times: both searches read and write files.

#include "bench_registers.h"

#include "register/register_files.h"
#include "search/search_run.h"
#include "search/similar_search.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace ortelan;

namespace {

constexpr std::size_t largeDatabase = 1'000'000;

struct NoMatchQuery {
    const char* name;
    SearchQuery query;
};

// Queries the designed search finds nothing for: two the tolerant search
// answers with nothing either (one and two typing slips allowed), and the
// misspellings users tried on the demonstration database, some of which are
// common in the generated one (up to the 200 places kept).
const std::vector<NoMatchQuery>& noMatchQueries()
{
    static const std::vector<NoMatchQuery> all{
        {"xyzdorf", {"xyzdorf", "", "", MatchMode::Begins}},
        {"xyzquarkdorf", {"xyzquarkdorf", "", "", MatchMode::Begins}},
        {"schaerding", {"schaerding", "", "", MatchMode::Begins}},
        {"ischl_Bad_enthaelt", {"ischl", "Bad", "", MatchMode::Contains}},
        {"Marienkirchen_enthaelt", {"Marienkirchen", "", "", MatchMode::Contains}},
        {"Oetz_enthaelt", {"Oetz", "", "", MatchMode::Contains}},
        {"sankt_marienkirchen_OOe", {"Sankt Marienkirchen", "", "O\xD6", MatchMode::Begins}},
    };
    return all;
}

std::filesystem::path demoFolder()
{
    static const std::filesystem::path folder = [] {
        const auto made = bench::workFolder() / "demonstration";
        std::filesystem::create_directories(made);
        std::filesystem::copy_file(ORTELAN_DEMO_DATABASE, databasePath(made),
                                   std::filesystem::copy_options::overwrite_existing);
        return made;
    }();
    return folder;
}

bool failed(benchmark::State& state, const SearchRun& run)
{
    if (run.outcome.ok())
        return false;
    state.SkipWithError("search failed");
    return true;
}

// The designed search, and when it finds nothing the tolerant search.
void noMatchPath(benchmark::State& state, const std::filesystem::path& folder, const SearchQuery& query)
{
    std::size_t similar = 0;
    for (auto _ : state) {
        const SearchRun exact = runSearch(query, folder);
        if (failed(state, exact))
            return;
        if (exact.hitCount != 0) {
            state.SkipWithError("the designed search found something");
            return;
        }
        const SearchRun run = runSimilarSearch(query, folder);
        if (failed(state, run))
            return;
        similar = run.hitCount;
    }
    state.counters["similar"] = static_cast<double>(similar);
}

// One search alone, designed or tolerant.
template <SearchRun (*search)(const SearchQuery&, const std::filesystem::path&, const SearchProgress&)>
void searchOnly(benchmark::State& state, const std::filesystem::path& folder, const SearchQuery& query)
{
    for (auto _ : state) {
        const SearchRun run = search(query, folder, {});
        if (failed(state, run))
            return;
        benchmark::DoNotOptimize(run.hitCount);
    }
}

void registerAll()
{
    using Body = void (*)(benchmark::State&, const std::filesystem::path&, const SearchQuery&);
    auto add = [](const std::string& name, Body body, bool large, const SearchQuery& query) {
        benchmark::RegisterBenchmark(name.c_str(),
                                     [body, large, query](benchmark::State& state) {
                                         body(state, large ? bench::databaseFolder(largeDatabase) : demoFolder(),
                                              query);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    for (const auto& [name, query] : noMatchQueries())
        add(std::string("noMatchPath/demonstration/") + name, noMatchPath, false, query);
    const std::string size = "/records:" + std::to_string(largeDatabase);
    for (const auto& [name, query] : noMatchQueries()) {
        add(std::string("designedSearch/") + name + size, searchOnly<runSearch>, true, query);
        add(std::string("similarSearch/") + name + size, searchOnly<runSimilarSearch>, true, query);
        add(std::string("noMatchPath/") + name + size, noMatchPath, true, query);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    bench::takeArguments(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
