#pragma once

#include "register/register_files.h"
#include "present/record_details.h"
#include "present/result_file.h"
#include "present/result_index.h"
#include "search/search_query.h"
#include "search/search_run.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

// What a search command computes away from the window's thread.
struct SearchOutcome {
    ortelan::SearchRun run;
    ortelan::ResultFile list;     // the rows of the result file, in the list's order
    ortelan::RecordLookup first;  // read when the list has exactly one line
    bool cancelled = false;       // no result file is left, the list is empty
    bool ranksMissed = false;     // the database has changed since its ranks were made
};

// A search that writes the result file in a folder, told its progress and of
// every record it writes.
using ResultSearch = std::function<ortelan::SearchRun(const ortelan::SearchProgress&, const ortelan::ResultWritten&)>;

// One search command's work: the search run, which makes the list's index as
// it writes the result file, the list's order and, for a single line, its
// record. run() is called on a thread of its own; the other functions may
// be called from any thread meanwhile.
class SearchJob {
public:
    // runSearch for `query` on `files`, its list in German order, ordered by
    // `ranks` when given. When the database holds a record the ranks do not
    // know, the search runs once more and sorts its list.
    SearchJob(const ortelan::SearchQuery& query, const ortelan::SearchFiles& files,
              std::shared_ptr<const ortelan::ListRanks> ranks = {});
    // Any search of the database of `files` that writes the result file in
    // their folder, its list in `order`, by `ranks` when given.
    SearchJob(ResultSearch search, ortelan::SearchFiles files, ortelan::ListOrder order,
              std::shared_ptr<const ortelan::ListRanks> ranks = {});

    // Runs the search and makes its list. When the system gives it no more
    // memory or threads, the outcome is Problem::SearchFailed and no result
    // file is left.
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
    // One run of the search and its list; false when the list could not be
    // ordered by `ranks`.
    bool runWith(const std::shared_ptr<const ortelan::ListRanks>& ranks);

    const ResultSearch search_;
    const ortelan::SearchFiles files_;
    const ortelan::ListOrder order_;
    const std::shared_ptr<const ortelan::ListRanks> ranks_;
    std::atomic<bool> cancelled_{false};
    std::atomic<std::uint64_t> bytesRead_{0};
    std::atomic<std::uint64_t> databaseSize_{0};
    std::atomic<bool> listing_{false};
    SearchOutcome outcome_;
};
