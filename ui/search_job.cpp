#include "ui/search_job.h"

#include "register/register_files.h"

#include <utility>

using namespace ortelan;

SearchJob::SearchJob(const SearchQuery& query, const std::filesystem::path& folder)
    : SearchJob([query, folder](const SearchProgress& progress) { return runSearch(query, folder, progress); },
                folder, ListOrder::German)
{
}

SearchJob::SearchJob(ResultSearch search, std::filesystem::path folder, ListOrder order)
    : search_(std::move(search)), folder_(std::move(folder)), order_(order)
{
}

void SearchJob::run()
{
    outcome_.run = search_([this](std::uint64_t read, std::uint64_t total) {
        bytesRead_ = read;
        databaseSize_ = total;
        return keepGoing();
    });
    listing_ = true;
    if (outcome_.run.cancelled) {
        outcome_.cancelled = true;
        return;
    }
    if (!outcome_.run.outcome.ok() || outcome_.run.hitCount == 0)
        return;

    outcome_.listing = buildResultList(folder_, order_, [this] { return keepGoing(); });
    if (outcome_.listing.stopped) {
        deleteResultFile(folder_);
        outcome_.cancelled = true;
        return;
    }
    if (outcome_.listing.outcome.ok() && outcome_.listing.list.size() == 1)
        outcome_.first = readFirstResult(folder_);
}
