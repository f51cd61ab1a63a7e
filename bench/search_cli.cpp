// One search run from the command line, for timing it against other tools:
//
//   search_cli FOLDER PLACE STATE MODE [ADDITION]
//
// reads FOLDER/velbrin-gesamt.txt and writes FOLDER/ergebdat.txt exactly as
// the window's search does. MODE is "beginnt" or "enthält" (also written
// "enthaelt"). PLACE, STATE and ADDITION may be empty (""); each is taken as
// UTF-8 when it is valid UTF-8 and otherwise as Windows-1252 bytes. Prints
// the number of hits; exits 1 when the search fails, 2 on wrong arguments.

#include "register/codepage.h"
#include "search/search_run.h"

#include <cstdio>
#include <string>
#include <string_view>

using namespace ortelan;

namespace {

std::string cp1252(std::string_view argument)
{
    if (auto converted = fromUtf8(argument))
        return *converted;
    return std::string(argument);
}

int usage()
{
    std::fprintf(stderr, "usage: search_cli FOLDER PLACE STATE beginnt|enthält [ADDITION]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6)
        return usage();
    const std::string_view mode = argv[4];
    SearchQuery query;
    if (mode == "beginnt")
        query.mode = MatchMode::Begins;
    else if (mode == "enth\xC3\xA4lt" || mode == "enthaelt" || mode == "enth\xE4lt")
        query.mode = MatchMode::Contains;
    else
        return usage();
    query.placeText = cp1252(argv[2]);
    query.stateText = cp1252(argv[3]);
    if (argc == 6)
        query.addition = cp1252(argv[5]);
    if (!hasSearchInput(query)) {
        std::fprintf(stderr, "search_cli: no place and no state given\n");
        return 2;
    }

    const SearchRun run = runSearch(query, argv[1]);
    if (!run.outcome.ok()) {
        std::fprintf(stderr, "search_cli: %s: failed (cause %d, system error %d)\n", run.outcome.file.string().c_str(),
                     static_cast<int>(run.outcome.cause), run.outcome.code);
        return 1;
    }
    std::printf("%zu\n", run.hitCount);
    return 0;
}
