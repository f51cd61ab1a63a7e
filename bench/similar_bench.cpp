// Speed of the tolerant search that follows a search without a match: the
// whole path the window takes once the designed search has found nothing
// (the designed search, then the tolerant one writing its places to the
// result file), on the demonstration database and on the generated database
// of 1,000,000 records, and there beside the designed search alone. Then
// the tolerant search alone for long queries (65 and 200 letters compared,
// both longer than a machine word) over 5,000 places of 64 KiB each, made of
// place names one after another: text as long as a field may be.
//
//   similar_bench [--register_dir=DIR] [Google Benchmark flags]
//
// Times are wall-clock times: both searches read and write files.

#include "bench_registers.h"

#include "register/register_files.h"
#include "register/register_reader.h"
#include "register/register_writer.h"
#include "search/search_run.h"
#include "search/similar_search.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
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

constexpr std::size_t longPlaceCount = 5'000;

// Words the long places and queries are made of.
const std::vector<std::string>& placeWords()
{
    static const std::vector<std::string> words{
        "Sankt",       "Marienkirchen", "an",        "der",       "Polsenz",  "Bad",       "Ischl",
        "Waidhofen",   "Ybbs",          "Thaya",     "Kirchberg", "Wechsel",  "Pinkafeld", "Oberwart",
        "Feldkirchen", "Donau",         "Gmunden",   "Hallstatt", "Leoben",   "Judenburg", "Murau",
        "Lienz",       "Matrei",        "Osttirol",  "Bregenz",   "Dornbirn", "Hohenems",  "Zell",
        "See",         "Ziller",        "Mariazell", "Hartberg",  "Weiz",     "Gleisdorf", "Neusiedl",
    };
    return words;
}

// Words drawn from placeWords() with `random`, joined by spaces, until the
// text has `size` characters.
std::string wordsOf(std::mt19937& random, std::size_t size)
{
    std::string text;
    while (text.size() < size) {
        if (!text.empty())
            text += ' ';
        text += placeWords()[random() % placeWords().size()];
    }
    text.resize(size);
    return text;
}

// A folder whose database holds 5,000 records with places of 64 KiB.
std::filesystem::path longPlacesFolder()
{
    static const std::filesystem::path folder = [] {
        const auto made = bench::workFolder() / "long-places";
        if (std::filesystem::exists(databasePath(made)))
            return made;
        std::filesystem::create_directories(made);
        std::mt19937 random(4711);
        RegisterWriter writer;
        Outcome outcome = writer.create(databasePath(made));
        for (std::size_t i = 0; i < longPlaceCount && outcome.ok(); ++i) {
            ParishRecord record;
            record.place = wordsOf(random, RegisterReader::maxFieldSize);
            record.district = "Bezirk";
            record.state = "Stmk";
            record.baptismBooks = "1784-1900";
            writer.writeRecord(record);
        }
        if (outcome.ok())
            outcome = writer.close();
        if (!outcome.ok()) {
            std::cerr << "similar_bench: cannot write the database of long places\n";
            std::exit(1);
        }
        return made;
    }();
    return folder;
}

// A query from the same words that the tolerant search compares as `size`
// letters (spaces left out, "Sankt" as "st"), with one letter changed in its
// middle, so that the designed search finds nothing.
SearchQuery longQuery(std::size_t size)
{
    std::mt19937 random(static_cast<std::mt19937::result_type>(size));
    std::string text = wordsOf(random, 2 * size);
    while (similarForm(text).size() > size)
        text.pop_back();
    text[text.size() / 2] = text[text.size() / 2] == 'q' ? 'j' : 'q';
    return {text, "", "", MatchMode::Contains};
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
template <SearchRun (*search)(const SearchQuery&, const SearchFiles&, const SearchProgress&, const ResultWritten&)>
void searchOnly(benchmark::State& state, const std::filesystem::path& folder, const SearchQuery& query)
{
    for (auto _ : state) {
        const SearchRun run = search(query, folder, {}, {});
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
    for (const std::size_t length : {65, 200}) {
        const SearchQuery query = longQuery(length);
        const std::string name = "similarSearch/longQuery/typed:" + std::to_string(query.placeText.size())
                                 + "/compared:" + std::to_string(length) + "/places:5000x64KiB";
        benchmark::RegisterBenchmark(
            name.c_str(),
            [query](benchmark::State& state) { searchOnly<runSimilarSearch>(state, longPlacesFolder(), query); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv, registerAll);
}
