#pragma once

#include "present/record_details.h"
#include "search/search_query.h"
#include "search/search_run.h"
#include "ui/result_list.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>

// What a search command computes away from the window's thread.
struct SearchOutcome {
    ortelan::SearchRun run;
    ResultListing listing;
    ortelan::RecordLookup first;  // read when the list has exactly one line
    bool cancelled = false;       // no result file is left, the list is empty
};

// A search that writes the result file in a folder, told its progress.
using ResultSearch = std::function<ortelan::SearchRun(const ortelan::SearchProgress&)>;

// One search command's work: the search run, the list of its result file and,
// for a single line, its record. run() is called on a thread of its own;
// the other functions may be called from any thread meanwhile.
class SearchJob {
public:
    // runSearch for `query` in `folder`, its list in German order.
    SearchJob(const ortelan::SearchQuery& query, const std::filesystem::path& folder);
    // Any search that writes the result file in `folder`, its list in `order`.
    SearchJob(ResultSearch search, std::filesystem::path folder, ListOrder order);

    void run();

    // Asks the work to stop as soon as it can; it then deletes the result file.
    void cancel() { cancelled_ = true; }

    // How far the search has read the database; the size is 0 when unknown.
    std::uint64_t bytesRead() const { return bytesRead_; }
    std::uint64_t databaseSize() const { return databaseSize_; }
    // True once the search has read the whole database and the list is made.
    bool listing() const { return listing_; }

    // The outcome, once run() has returned.
    SearchOutcome& outcome() { return outcome_; }

private:
    bool keepGoing() const { return !cancelled_; }

    const ResultSearch search_;
    const std::filesystem::path folder_;
    const ListOrder order_;
    std::atomic<bool> cancelled_{false};
    std::atomic<std::uint64_t> bytesRead_{0};
    std::atomic<std::uint64_t> databaseSize_{0};
    std::atomic<bool> listing_{false};
    SearchOutcome outcome_;
};
