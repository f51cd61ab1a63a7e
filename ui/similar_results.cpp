/*
 * Passes the query through the tolerant search and reads the list lines back from the result file
 * that search leaves in the folder.
 */
#include "ui/similar_results.h"

#include "search/similar_search.h"

using namespace ortelan;

SimilarResults findSimilarPlaces(const SearchQuery& query, const std::filesystem::path& folder)
{
    SimilarResults results;
    const SearchRun run = runSimilarSearch(query, folder);
    results.outcome = run.outcome;
    if (!run.outcome.ok() || run.hitCount == 0)
        return results;
    ResultLines read = readResultLines(folder);
    // The reading's outcome replaces the search's, so an unreadable result file is reported as a
    // failure with no lines.
    results.outcome = read.outcome;
    if (read.outcome.ok())
        results.lines = std::move(read.lines);
    return results;
}

QString similarCaption()
{
    return QStringLiteral("Ähnliche Schreibweisen");
}

QString similarExplanation()
{
    return QStringLiteral(
        "Kein Ort entspricht genau Ihrer Eingabe. Die Orte in der Liste werden ähnlich geschrieben; "
        "durch einfaches Anklicken werden die Matrikenangaben des gewünschten Ortes angezeigt.");
}
