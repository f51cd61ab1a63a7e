#pragma once

// After a search without a match: the places spelled similarly, found by
// the tolerant search (search/similar_search.h), and what the remark box
// says about them.

#include "present/list_line.h"
#include "register/outcome.h"
#include "search/search_query.h"

#include <QString>

#include <filesystem>
#include <vector>

struct SimilarResults {
    ortelan::Outcome outcome;
    // The list lines of the places found, best first; the result file holds
    // their records in this order.
    std::vector<ortelan::ListLine> lines;
};

// Runs the tolerant search for the query in `folder`, which rewrites the
// result file with the places found, and reads their lines back.
SimilarResults findSimilarPlaces(const ortelan::SearchQuery& query, const std::filesystem::path& folder);

// The remark caption over the similar places: "Ähnliche Schreibweisen".
QString similarCaption();

// What the remark box says while the list shows similar places.
QString similarExplanation();
