#pragma once

// Learning the list's order of a database: after a search, every record of
// the database is ranked on a thread of its own, so that the searches after
// it order their lists by the ranks instead of sorting them.

#include "present/list_ranks.h"
#include "register/safe_open.h"

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

// What tells whether a database file is still the one that was ranked: the
// file under the name, its size and the time it was last changed.
struct DatabaseStamp {
    ortelan::FileIdentity identity;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type changed;

    friend bool operator==(const DatabaseStamp&, const DatabaseStamp&) = default;
};

// The stamp of the file `database`; nothing when the system does not tell.
std::optional<DatabaseStamp> stampOf(const std::filesystem::path& database);

class DatabaseRanking final : public QObject {
    Q_OBJECT

public:
    // Starts ranking the records of `database` at once.
    explicit DatabaseRanking(std::filesystem::path database);
    // Asks the work to stop, if it still runs, and waits for it; it stops
    // within a block of the database, or a little of the sort.
    ~DatabaseRanking() override;

    const std::filesystem::path& database() const { return database_; }
    // The database's stamp before it was read; nothing when it had none,
    // and then the ranks are of no use.
    const std::optional<DatabaseStamp>& stamp() const { return stamp_; }

    // The ranks, once finished() has come; nullptr when the database could
    // not be read whole.
    std::shared_ptr<const ortelan::ListRanks> ranks() const;

signals:
    void finished();

private:
    const std::filesystem::path database_;
    const std::optional<DatabaseStamp> stamp_;
    std::atomic<bool> stopping_{false};
    // A pool of its own, so that the ranking never keeps a search waiting
    // for a thread of Qt's pool.
    QThreadPool pool_;
    QFutureWatcher<std::shared_ptr<const ortelan::ListRanks>> watcher_;
};
