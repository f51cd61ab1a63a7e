#pragma once

#include "register/outcome.h"
#include "register/register_files.h"
#include "register/record_view.h"
#include "register/register_writer.h"
#include "search/search_query.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>

namespace ortelan {

// False when both place and state are empty; an addition alone is no input.
bool hasSearchInput(const SearchQuery& query);

struct SearchRun {
    Outcome outcome;
    std::size_t hitCount = 0;
    bool cancelled = false;  // the progress function asked to stop; no result file
};

// Told how far a search has read: bytes of the database read so far and the
// database's size in bytes (0 when the size is not known). Answers false to
// cancel the search. Called from the thread that runs the search.
using SearchProgress = std::function<bool(std::uint64_t bytesRead, std::uint64_t totalBytes)>;

// Told of what a run writes to the result file, in file order, so that the
// list is made in the same pass. Called from the thread that runs the search.
struct ResultWritten {
    // Each record as it is written, with where its line begins in the file
    // and where it ended in the database (see unknownEnd). Answers false
    // when it can take no more; the run then fails as if the file could not
    // be written. The view is valid only during the call.
    std::function<bool(const RecordView& record, std::uint64_t offset, std::uint64_t end)> record;
    // The lines of the records told of since the last call, once they are in
    // the file (see LinesWritten); the last ones when the file is closed.
    LinesWritten lines;
};

class RegisterReader;

// Makes `reader` ask `progress` before each block it reads of `database`,
// with the database's size in bytes as the total (0 when it is unknown);
// nothing when `progress` is empty. `progress` must outlive the reading.
void askBeforeEachBlock(RegisterReader& reader, const std::filesystem::path& database, const SearchProgress& progress);

// Opens the database of `files` with `reader` for a search run and, when
// `progress` is given, makes the reader ask it before each block it reads
// (`progress` must outlive the reading). A database that holds no record is
// a failure too (Problem::DatabaseEmpty). On failure the earlier result file
// is discarded, as after every failed run, and the outcome says why.
Outcome openDatabaseForSearch(RegisterReader& reader, const SearchFiles& files, const SearchProgress& progress);

// Scans the database of `files` and writes every matching record, in database
// order, to the result file in their folder; returns the number of matches. Call only
// for a query with input. The result file is put in place only once it holds
// the whole result; on any failure the outcome says what failed, nothing of
// the run is left, and an earlier result file is deleted (never what a link
// of its name points at). `progress`, if given, is asked before each block of
// the database is read; when it cancels, nothing of the run is left, the
// earlier result file is deleted and the run is marked cancelled. `written`,
// if given, is told of every record written and of its line.
SearchRun runSearch(const SearchQuery& query, const SearchFiles& files = {}, const SearchProgress& progress = {},
                    const ResultWritten& written = {});

// How writing one record of a run went.
enum class RecordWrite { Written, WriteFailed, ListFull };

// Writes one record of a run with `writer` and tells `written` of it and of
// where it ended in the database.
RecordWrite writeResultRecord(RegisterWriter& writer, const RecordView& record, const ResultWritten& written,
                              std::uint64_t end = unknownEnd);

// The failure of a run whose list could take no more lines.
Outcome listFull(const std::filesystem::path& folder);

}  // namespace ortelan
