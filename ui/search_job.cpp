#include "ui/search_job.h"

#include "register/register_files.h"
#include "register/register_writer.h"
#include "ui/german_order.h"

#include <exception>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace ortelan;

namespace {

// Gives the memory the list's making took and gave up back to the system,
// before the window lays out the list: the C library keeps it otherwise.
void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

SearchJob::SearchJob(const SearchQuery& query, const SearchFiles& files, std::shared_ptr<const ListRanks> ranks)
    : SearchJob([query, files](const SearchProgress& progress,
                               const ResultWritten& written) { return runSearch(query, files, progress, written); },
                files, ListOrder::German, std::move(ranks))
{
}

SearchJob::SearchJob(ResultSearch search, SearchFiles files, ListOrder order, std::shared_ptr<const ListRanks> ranks)
    : search_(std::move(search)),
      files_(std::move(files)),
      order_(order),
      ranks_(std::move(ranks))
{
}

void SearchJob::run()
{
    // A search the system leaves without memory or a thread fails as such:
    // it must not look like a search that found nothing, nor leave a result
    // file behind that no list shows.
    const auto failed = [this](Cause cause, int code) {
        outcome_ = SearchOutcome{};
        outcome_.run.outcome = Outcome::failure(Problem::SearchFailed, files_.database, cause, code);
        deleteResultFile(files_.folder);
    };
    try {
        if (!runWith(ranks_)) {
            outcome_ = SearchOutcome{};
            outcome_.ranksMissed = true;
            runWith(nullptr);
        }
    } catch (const std::bad_alloc&) {
        failed(Cause::NoResources, 0);
    } catch (const std::system_error& error) {
        const bool exhausted =
            error.code() == std::errc::resource_unavailable_try_again || error.code() == std::errc::not_enough_memory;
        failed(exhausted ? Cause::NoResources : causeOf(error.code()), error.code().value());
    } catch (const std::exception&) {
        failed(Cause::None, 0);
    }
}

bool SearchJob::runWith(const std::shared_ptr<const ListRanks>& ranks)
{
    listing_ = false;
    ResultIndexBuilder builder(order_, ranks);
    outcome_.run = search_(
        [this](std::uint64_t read, std::uint64_t total) {
            bytesRead_ = read;
            databaseSize_ = total;
            return keepGoing();
        },
        ResultWritten{[&builder](const RecordView& record, std::uint64_t offset, std::uint64_t end) {
                          return builder.add(record, offset, end);
                      },
                      [&builder](std::string& lines) { builder.addLines(lines); }});
    listing_ = true;
    if (outcome_.run.cancelled) {
        outcome_.cancelled = true;
        return true;
    }
    if (!outcome_.run.outcome.ok() || outcome_.run.hitCount == 0)
        return true;

    std::optional<ResultIndex> index = builder.finish(CollatorTieBreak{}, [this] { return keepGoing(); });
    if (!index && builder.missedRanks())
        return false;
    if (!index) {
        deleteResultFile(files_.folder);
        outcome_.cancelled = true;
        return true;
    }
    outcome_.list = ResultFile(files_.folder, std::move(*index));
    // Ordered by ranks, the list gave up little.
    if (!ranks)
        releaseFreedMemory();
    if (outcome_.list.rows() == 1)
        outcome_.first = readFirstResult(files_.folder);
    return true;
}
