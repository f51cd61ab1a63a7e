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

class DatabaseRanking final : public QObject {
    Q_OBJECT

public:
    // Starts ranking the records of `database` at once.
    explicit DatabaseRanking(std::filesystem::path database);
    // Asks the work to stop, if it still runs, and waits for it; it stops
    // within a block of the database, or a little of the sort.
    ~DatabaseRanking() override;

    // The database's stamp before it was read, which tells whether it is
    // still the file ranked; nothing when it had none, and then nothing is
    // ranked.
    const std::optional<ortelan::FileStamp>& stamp() const { return stamp_; }

    // The ranks, once finished() has come; nullptr when the database had no
    // stamp or could not be read whole.
    std::shared_ptr<const ortelan::ListRanks> ranks() const;

signals:
    void finished();

private:
    const std::filesystem::path database_;
    const std::optional<ortelan::FileStamp> stamp_;
    std::atomic<bool> stopping_{false};
    // A pool of its own, so that the ranking never keeps a search waiting
    // for a thread of Qt's pool.
    QThreadPool pool_;
    QFutureWatcher<std::shared_ptr<const ortelan::ListRanks>> watcher_;
};
