#pragma once

// A search command's work while it runs: the SearchJob on a thread of Qt's
// pool (QtConcurrent::run), watched by a QFutureWatcher, and the progress
// dialog, which shows after half a second with a button to cancel. The
// window holds one exactly while it searches; it is made when the work
// starts and let go once the window has taken the outcome.

#include "search/search_query.h"
#include "ui/search_job.h"

#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

#include <memory>

class QProgressBar;
class QProgressDialog;
class QWidget;

class RunningSearch final : public QObject {
    Q_OBJECT

public:
    // What the window does with the outcome: show a search's list, or the
    // places spelled similarly after a search without a match.
    enum class Purpose { Search, SimilarPlaces };

    // Starts `job`, the work for `query`, on the thread pool at once; the
    // progress dialog is modal to `window`.
    RunningSearch(std::unique_ptr<SearchJob> job, Purpose purpose, ortelan::SearchQuery query, QWidget& window);
    // Asks the work to stop, if it still runs, and waits for it; the work
    // stops within a block of the database, or a few lines of the list.
    ~RunningSearch() override;

    Purpose purpose() const { return purpose_; }
    const ortelan::SearchQuery& query() const { return query_; }

    // The dialog that shows the progress, until the outcome is taken.
    QProgressDialog* progressDialog() const;

    // Asks the work to stop as soon as it can; finished() follows.
    void cancel();

    // Closes the progress dialog and hands over the outcome. Only after
    // finished(), and once.
    SearchOutcome takeOutcome();

signals:
    // The work has ended, done or cancelled.
    void finished();

private:
    void showProgress();

    const Purpose purpose_;
    const ortelan::SearchQuery query_;
    std::unique_ptr<SearchJob> job_;
    std::unique_ptr<QProgressDialog> progress_;
    QProgressBar* bar_ = nullptr;  // the dialog's
    QTimer update_;
    QFutureWatcher<void> watcher_;
};
