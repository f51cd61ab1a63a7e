#include "search/search_run.h"

#include "register/register_files.h"
#include "register/register_reader.h"
#include "register/register_writer.h"

namespace ortelan {

bool hasSearchInput(const SearchQuery& query)
{
    return !query.placeText.empty() || !query.stateText.empty();
}

Outcome openDatabaseForSearch(RegisterReader& reader, const std::filesystem::path& folder,
                              const SearchProgress& progress)
{
    if (Outcome opened = reader.open(databasePath(folder), FileRole::Database); !opened.ok()) {
        discardResult(folder);
        return opened;
    }
    // A database without a single record would answer every search with
    // "nothing found", as if the parish were not in it.
    if (reader.atEnd()) {
        Outcome read = reader.close();
        discardResult(folder);
        return read.ok() ? Outcome::failure(Problem::DatabaseEmpty, databasePath(folder)) : read;
    }
    if (progress) {
        std::error_code unknown;
        const std::uintmax_t size = std::filesystem::file_size(databasePath(folder), unknown);
        const std::uint64_t total = unknown ? 0 : size;
        reader.setBlockCheck([&progress, total](std::uint64_t bytesRead) { return progress(bytesRead, total); });
    }
    return Outcome::success();
}

SearchRun runSearch(const SearchQuery& query, const std::filesystem::path& folder, const SearchProgress& progress)
{
    RegisterReader reader;
    if (Outcome opened = openDatabaseForSearch(reader, folder, progress); !opened.ok())
        return {opened, 0};
    RegisterWriter writer;
    if (Outcome created = writer.create(resultPath(folder)); !created.ok()) {
        reader.close();
        discardResult(folder);
        return {created, 0};
    }

    const RecordMatcher matcher(query);
    RecordView record;
    std::size_t hitCount = 0;
    bool writeFailed = false;
    while (reader.nextRecord(record, &matcher)) {
        if (matcher(record)) {
            if (!writer.writeRecord(record)) {
                writeFailed = true;
                break;
            }
            ++hitCount;
        }
    }

    if (reader.stopped()) {
        reader.close();
        writer.discard();
        writer.close();
        discardResult(folder);
        return {Outcome::success(), 0, true};
    }
    // A run that could not read the whole database puts nothing in place.
    const Outcome read = reader.close();
    if (!read.ok() && !writeFailed)
        writer.discard();
    const Outcome written = writer.close();
    if (!written.ok() || !read.ok()) {
        discardResult(folder);
        return {written.ok() ? read : written, 0};
    }
    return {Outcome::success(), hitCount};
}

}  // namespace ortelan
