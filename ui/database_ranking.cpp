/*
 * Ranks a database in the background as soon as the object is made. The constructor takes the
 * file's stamp, then starts one task on the object's own pool; the watcher brings its result back
 * and finished() is emitted.
 */
#include "ui/database_ranking.h"

#include "present/result_index.h"
#include "register/register_reader.h"
#include "ui/german_order.h"

#include <QtConcurrent/QtConcurrentRun>

#include <utility>

using namespace ortelan;

DatabaseRanking::DatabaseRanking(std::filesystem::path database)
    : database_(std::move(database)),
      stamp_(fileStamp(database_))
{
    pool_.setMaxThreadCount(1);
    // Connected before setFuture(), so that even a task that ends at once is not missed.
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this] { emit finished(); });
    watcher_.setFuture(QtConcurrent::run(&pool_, [this]() -> std::shared_ptr<const ListRanks> {
        // Without ranks the lists are sorted as before; no failure of
        // their making is the user's concern.
        try {
            // One check serves both the reading and the ranking, so a stop is noticed in either.
            const auto keepGoing = [this] { return !stopping_.load(); };
            RegisterReader reader;
            if (!stamp_ || !reader.open(database_).ok())
                return nullptr;
            reader.setBlockCheck([keepGoing](std::uint64_t) { return keepGoing(); });
            std::optional<ListRanks> ranks = rankRecords(reader, CollatorTieBreak{}, keepGoing);
            return ranks ? std::make_shared<const ListRanks>(std::move(*ranks)) : nullptr;
        } catch (...) {
            return nullptr;
        }
    }));
}

DatabaseRanking::~DatabaseRanking()
{
    // The task uses members through `this`, so they must outlive it: first the flag, then the
    // wait.
    stopping_ = true;
    watcher_.waitForFinished();
}

std::shared_ptr<const ListRanks> DatabaseRanking::ranks() const
{
    // result() would block while the task runs, hence the test first.
    return watcher_.isFinished() ? watcher_.result() : nullptr;
}
