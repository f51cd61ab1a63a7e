// One search run from the command line, for timing it against other tools:
//
//   search_cli [--item-by-item] FOLDER PLACE STATE MODE [ADDITION]
//
// reads FOLDER/velbrin-gesamt.txt and writes FOLDER/ergebdat.txt exactly as
// the window's search does. MODE is "beginnt" or "enthält" (also written
// "enthaelt"). PLACE, STATE and ADDITION may be empty (""); each is taken as
// UTF-8 when it is valid UTF-8 and otherwise as Windows-1252 bytes. Prints
// the number of hits; exits 1 when the search fails, 2 on wrong arguments.
//
// With --item-by-item the run reads every record item by item (readRecord)
// and passes over nothing: the reference the search run's result file must
// equal byte for byte.

#include "register/codepage.h"
#include "register/register_files.h"
#include "register/register_reader.h"
#include "register/register_writer.h"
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
    std::fprintf(stderr, "usage: search_cli [--item-by-item] FOLDER PLACE STATE beginnt|enthält [ADDITION]\n");
    return 2;
}

SearchRun searchItemByItem(const SearchQuery& query, const std::filesystem::path& folder)
{
    RegisterReader reader;
    if (Outcome opened = reader.open(databasePath(folder)); !opened.ok())
        return {opened, 0};
    RegisterWriter writer;
    if (Outcome created = writer.create(resultPath(folder)); !created.ok())
        return {created, 0};
    const RecordMatcher matcher(query);
    ParishRecord record;
    std::size_t hits = 0;
    while (!reader.atEnd()) {
        reader.readRecord(record);
        if (matcher(record) && writer.writeRecord(record))
            ++hits;
    }
    const Outcome read = reader.close();
    const Outcome written = writer.close();
    return {written.ok() ? read : written, hits};
}

}  // namespace

int main(int argc, char** argv)
{
    const bool itemByItem = argc > 1 && std::string_view(argv[1]) == "--item-by-item";
    if (itemByItem) {
        --argc;
        ++argv;
    }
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

    const SearchRun run =
        itemByItem ? searchItemByItem(query, argv[1]) : runSearch(query, std::filesystem::path(argv[1]));
    if (!run.outcome.ok()) {
        std::fprintf(stderr, "search_cli: %s: failed (cause %d, system error %d)\n", run.outcome.file.string().c_str(),
                     static_cast<int>(run.outcome.cause), run.outcome.code);
        return 1;
    }
    std::printf("%zu\n", run.hitCount);
    return 0;
}
