#pragma once

#include "register/outcome.h"
#include "search/search_query.h"

#include <cstddef>
#include <filesystem>

namespace ortelan {

// False when both place and state are empty; an addition alone is no input.
bool hasSearchInput(const SearchQuery& query);

struct SearchRun {
    Outcome outcome;
    std::size_t hitCount = 0;
};

// Scans the database in `folder` and writes every matching record, in database
// order, to the result file there; returns the number of matches. Call only
// for a query with input. The result file is put in place only once it holds
// the whole result; on any failure the outcome says what failed, nothing of
// the run is left, and an earlier result file is deleted (never what a link
// of its name points at).
SearchRun runSearch(const SearchQuery& query, const std::filesystem::path& folder = {});

}  // namespace ortelan
