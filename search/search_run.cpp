/*
 * Copies the matching records of the database to the result file in one pass, and holds the steps
 * a search run is built from: opening the database, reporting progress and writing a record.
 * runSearch opens the reader before it creates the writer, so a database that cannot be used never
 * leads to a new file. Each exit without a complete result discards what is there.
 */
#include "search/search_run.h"

#include "register/register_files.h"
#include "register/register_reader.h"
#include "register/register_writer.h"

namespace ortelan {

bool hasSearchInput(const SearchQuery& query)
{
    return !query.placeText.empty() || !query.stateText.empty();
}

void askBeforeEachBlock(RegisterReader& reader, const std::filesystem::path& database, const SearchProgress& progress)
{
    if (!progress)
        return;
    // Taking the error code keeps file_size from throwing, so a size that cannot be read costs
    // only the total, not the search.
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(database, unknown);
    const std::uint64_t total = unknown ? 0 : size;
    reader.setBlockCheck([&progress, total](std::uint64_t bytesRead) { return progress(bytesRead, total); });
}

Outcome openDatabaseForSearch(RegisterReader& reader, const SearchFiles& files, const SearchProgress& progress)
{
    if (Outcome opened = reader.open(files.database, FileRole::Database); !opened.ok()) {
        discardResult(files.folder);
        return opened;
    }
    // A database without a single record would answer every search with
    // "nothing found", as if the parish were not in it.
    if (reader.atEnd()) {
        // Being at the end may also come from a failed read, so the database is called empty only
        // when close() reports no error.
        Outcome read = reader.close();
        discardResult(files.folder);
        return read.ok() ? Outcome::failure(Problem::DatabaseEmpty, files.database) : read;
    }
    askBeforeEachBlock(reader, files.database, progress);
    return Outcome::success();
}

RecordWrite writeResultRecord(RegisterWriter& writer, const RecordView& record, const ResultWritten& written,
                              std::uint64_t end)
{
    if (!written.record)
        return writer.writeRecord(record) ? RecordWrite::Written : RecordWrite::WriteFailed;
    std::uint64_t offset = 0;
    if (!writer.writeRecord(record, offset))
        return RecordWrite::WriteFailed;
    // The record is already written when the list refuses it, so on ListFull the caller has to
    // discard the file.
    return written.record(record, offset, end) ? RecordWrite::Written : RecordWrite::ListFull;
}

Outcome listFull(const std::filesystem::path& folder)
{
    return Outcome::failure(Problem::ResultNotWritable, resultPath(folder));
}

SearchRun runSearch(const SearchQuery& query, const SearchFiles& files, const SearchProgress& progress,
                    const ResultWritten& written)
{
    const std::filesystem::path& folder = files.folder;
    RegisterReader reader;
    if (Outcome opened = openDatabaseForSearch(reader, files, progress); !opened.ok())
        return {opened, 0};
    RegisterWriter writer;
    if (Outcome created = writer.create(resultPath(folder)); !created.ok()) {
        reader.close();
        discardResult(folder);
        return {created, 0};
    }
    writer.setLinesWritten(written.lines);

    const RecordMatcher matcher(query);
    RecordView record;
    std::size_t hitCount = 0;
    RecordWrite write = RecordWrite::Written;
    while (reader.nextRecord(record, &matcher)) {
        // The matcher passed to nextRecord does not replace this test, which alone decides what
        // counts as a hit.
        if (matcher(record)) {
            write = writeResultRecord(writer, record, written, reader.offset());
            if (write != RecordWrite::Written)
                break;
            ++hitCount;
        }
    }
    // After a failed write the writer is not discarded below, because its close() is relied on to
    // say what went wrong.
    const bool writeFailed = write == RecordWrite::WriteFailed;
    if (write == RecordWrite::ListFull) {
        reader.close();
        writer.discard();
        discardResult(folder);
        return {listFull(folder), 0};
    }

    // Checked before the outcome of reading, so that a cancelled run counts as a success with no
    // hits and not as a failure.
    if (reader.stopped()) {
        reader.close();
        writer.discard();
        writer.close();
        discardResult(folder);
        return {Outcome::success(), 0, true};
    }
    // A run that could not read the whole database puts nothing in place.
    const Outcome read = reader.close();
    // discard() has to come before close(), or an incomplete result could be put in place.
    if (!read.ok() && !writeFailed)
        writer.discard();
    const Outcome closed = writer.close();
    if (!closed.ok() || !read.ok()) {
        discardResult(folder);
        // When both failed, the writer's failure is the one reported.
        return {closed.ok() ? read : closed, 0};
    }
    return {Outcome::success(), hitCount};
}

}  // namespace ortelan
