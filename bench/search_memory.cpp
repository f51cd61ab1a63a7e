// Peak memory of one search run:
//
//   search_memory FOLDER [PLACE STATE MODE]
//
// runs runSearch on FOLDER/velbrin-gesamt.txt (by default for the state
// "Stmk" alone; PLACE and STATE as in search_cli, MODE "beginnt" or
// "enthält") and prints the process's peak resident set (getrusage
// ru_maxrss) before and after the run, in kB, with the hit count:
//
//   peak_rss_kb_before=1234 peak_rss_kb=1300 hits=110 outcome=ok
//
// The search run holds only the current record, so the peak after a run on
// any database should stay close to the peak after a run on an empty one.
// bench/memory runs it on databases of several sizes and shapes.

#include "register/codepage.h"
#include "search/search_run.h"

#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <string_view>

using namespace ortelan;

namespace {

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // kB on Linux
}

std::string cp1252(std::string_view argument)
{
    if (auto converted = fromUtf8(argument))
        return *converted;
    return std::string(argument);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 5) {
        std::fprintf(stderr, "usage: search_memory FOLDER [PLACE STATE beginnt|enthält]\n");
        return 2;
    }
    SearchQuery query{"", "", "Stmk", MatchMode::Begins};
    if (argc == 5) {
        const std::string_view mode = argv[4];
        query.placeText = cp1252(argv[2]);
        query.stateText = cp1252(argv[3]);
        query.mode = mode == "beginnt" ? MatchMode::Begins : MatchMode::Contains;
    }

    const long before = peakKilobytes();
    const SearchRun run = runSearch(query, std::filesystem::path(argv[1]));
    const long after = peakKilobytes();
    std::printf("peak_rss_kb_before=%ld peak_rss_kb=%ld hits=%zu outcome=%s system_error=%d\n", before, after,
                run.hitCount, run.outcome.ok() ? "ok" : "failed", run.outcome.code);
    return run.outcome.ok() ? 0 : 1;
}
