#include "ui/running_search.h"

#include "ui/window_texts.h"

#include <QLocale>
#include <QProgressBar>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace {

// How long a search runs before its progress shows, and how often the
// progress is brought up to date.
constexpr int progressDelayMs = 500;
constexpr int progressUpdateMs = 50;
constexpr int progressSteps = 1000;

}  // namespace

RunningSearch::RunningSearch(std::unique_ptr<SearchJob> job, Purpose purpose, ortelan::SearchQuery query,
                             QWidget& window)
    : purpose_(purpose),
      query_(std::move(query)),
      job_(std::move(job)),
      progress_(std::make_unique<QProgressDialog>(&window))
{
    namespace text = design::text;
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setWindowTitle(text::qt(text::progressTitle));
    progress_->setCancelButtonText(text::qt(text::progressCancel));
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    // The dialog's own setValue() would handle events while it shows; the
    // bar is set directly instead.
    bar_ = new QProgressBar(progress_.get());
    progress_->setBar(bar_);
    progress_->setRange(0, progressSteps);
    progress_->setMinimumDuration(progressDelayMs);
    progress_->setValue(0);  // from here the dialog shows after its minimum duration
    showProgress();
    connect(progress_.get(), &QProgressDialog::canceled, this, [this] { cancel(); });
    // Escape closes the dialog without its canceled signal while it is not yet
    // the active window; a closed progress means a cancelled search all the same.
    connect(progress_.get(), &QDialog::rejected, this, [this] { cancel(); });

    connect(&update_, &QTimer::timeout, this, [this] { showProgress(); });
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this] {
        update_.stop();
        emit finished();
    });
    SearchJob* work = job_.get();
    watcher_.setFuture(QtConcurrent::run([work] { work->run(); }));
    update_.start(progressUpdateMs);
}

RunningSearch::~RunningSearch()
{
    if (!watcher_.isFinished()) {
        job_->cancel();
        watcher_.waitForFinished();
    }
}

QProgressDialog* RunningSearch::progressDialog() const
{
    return progress_.get();
}

void RunningSearch::cancel()
{
    job_->cancel();
}

SearchOutcome RunningSearch::takeOutcome()
{
    update_.stop();
    progress_.reset();
    return std::move(job_->outcome());
}

void RunningSearch::showProgress()
{
    if (!progress_)
        return;
    namespace text = design::text;
    QProgressDialog& dialog = *progress_;
    if (job_->listing()) {
        dialog.setLabelText(text::qt(text::progressListing));
        return;
    }
    const QLocale german(QLocale::German, QLocale::Austria);
    const auto size = [&german](std::uint64_t bytes) {
        return german.formattedDataSize(qint64(bytes), 1, QLocale::DataSizeSIFormat);
    };
    const std::uint64_t read = job_->bytesRead();
    const std::uint64_t total = job_->databaseSize();
    if (total == 0) {
        bar_->setRange(0, 0);
        dialog.setLabelText(text::qt(text::progressReadingUnknownSize).arg(size(read)));
        return;
    }
    bar_->setRange(0, progressSteps);
    bar_->setValue(int(std::min(read, total) * progressSteps / total));
    dialog.setLabelText(text::qt(text::progressReading).arg(size(read), size(total)));
}
