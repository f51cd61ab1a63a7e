#include "ui/main_window.h"

#include "present/list_line.h"
#include "present/record_details.h"
#include "present/result_file.h"
#include "register/register_files.h"
#include "search/search_messages.h"
#include "search/search_query.h"
#include "search/search_run.h"
#include "search/similar_search.h"
#include "ui/failure_message.h"
#include "ui/info_text.h"
#include "ui/list_tool_tips.h"
#include "ui/logo_picture.h"
#include "ui/record_actions.h"
#include "ui/result_list_model.h"
#include "ui/search_job.h"
#include "ui/state_completion.h"
#include "ui/text_conversion.h"
#include "ui/window_design.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>

#include <memory>
#include <utility>

using namespace ortelan;

// The artwork is compiled into this static library; initialising it here
// keeps it linked into every program that opens the window.
static void initArtwork()
{
    Q_INIT_RESOURCE(art);
}

namespace {

// How long a search runs before its progress shows, and how often the
// progress is brought up to date.
constexpr int progressDelayMs = 500;
constexpr int progressUpdateMs = 50;
constexpr int progressSteps = 1000;

template <typename T> T* control(QWidget& window, const char* name)
{
    auto* widget = window.findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!widget)
        qFatal("The window has no control %s of the expected kind", name);
    return widget;
}

QString uiText(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Shows a text in a single-line box from its start, however long it is.
void setLine(QLineEdit* box, const QString& text)
{
    box->setText(text);
    box->setCursorPosition(0);
}

void setBoxText(QWidget* box, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        setLine(line, text);
    else if (auto* remark = qobject_cast<QPlainTextEdit*>(box))
        remark->setPlainText(text);
}

void showProgress(QProgressDialog& dialog, const SearchJob& job)
{
    if (job.listing()) {
        dialog.setLabelText(uiText(design::text::progressListing));
        return;
    }
    const QLocale german(QLocale::German, QLocale::Austria);
    const auto size = [&german](std::uint64_t bytes) {
        return german.formattedDataSize(qint64(bytes), 1, QLocale::DataSizeSIFormat);
    };
    const std::uint64_t read = job.bytesRead();
    const std::uint64_t total = job.databaseSize();
    if (total == 0) {
        dialog.setRange(0, 0);
        dialog.setLabelText(uiText(design::text::progressReadingUnknownSize).arg(size(read)));
        return;
    }
    dialog.setValue(int(std::min(read, total) * progressSteps / total));
    dialog.setLabelText(uiText(design::text::progressReading).arg(size(read), size(total)));
}

}  // namespace

MainWindow::MainWindow(std::filesystem::path workFolder, QWidget* parent)
    : QWidget(parent),
      folder(absoluteFolder(workFolder)),
      exitHook([] { QCoreApplication::exit(0); })
{
    initArtwork();
    design::build(*this);
    QIcon icon(QStringLiteral(":/art/icon.png"));
    icon.addFile(QStringLiteral(":/art/icon@2x.png"));
    setWindowIcon(icon);

    Text7 = control<QLineEdit>(*this, "Text7");
    Text10 = control<QLineEdit>(*this, "Text10");
    Text11 = control<QLineEdit>(*this, "Text11");
    Text17 = control<QLineEdit>(*this, "Text17");
    Text18 = control<QPlainTextEdit>(*this, "Text18");
    Text38 = control<QLineEdit>(*this, "Text38");
    List1 = control<QListView>(*this, "List1");
    Option1 = control<QRadioButton>(*this, "Option1");
    Option2 = control<QRadioButton>(*this, "Option2");
    Command2 = control<QPushButton>(*this, "Command2");
    Command4 = control<QPushButton>(*this, "Command4");
    Hilfe = control<QPushButton>(*this, "Hilfe");
    Ende = control<QPushButton>(*this, "Ende");
    Picture1 = control<LogoPicture>(*this, "Picture1");
    for (const design::FieldBox& row : design::fieldBoxes())
        fieldBoxes[row.field] = control<QWidget>(*this, row.box);

    listModel = new ResultListModel(this);
    List1->setModel(listModel);

    connect(Command2, &QPushButton::clicked, this, [this] { searchCommand(); });
    // Enter (Return or the keypad's Enter) starts a search in the place field only.
    connect(Text10, &QLineEdit::returnPressed, this, [this] { searchCommand(); });
    connect(Command4, &QPushButton::clicked, this, [this] { clearInputs(); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Text10->setFocus(); });
    connect(Text38, &QLineEdit::textChanged, this, [this](const QString& text) { completeState(text); });
    connect(List1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { pickCommand(); });
    connect(Hilfe, &QPushButton::clicked, this, [this] { showHelp(); });
    connect(Picture1, &LogoPicture::clicked, this, [this] { showInfoBox(*messages, this, InfoText); });
    connect(Ende, &QPushButton::clicked, this, [this] { exitProgram(); });

    recordActions = new RecordActions(*this, folder,
                                      {[this] { return recordShown ? &currentRecord : nullptr; },
                                       [this]() -> const ResultFile& { return listModel->file(); },
                                       [this](const QString& title, const QString& text) { showMessage(title, text); },
                                       [this](const Outcome& outcome) { showFailure(outcome); }});
    recordActions->addContextMenu(List1);
    for (const design::FieldBox& row : design::fieldCaptions())
        recordActions->addContextMenu(control<QWidget>(*this, row.box));
    for (QWidget* box : fieldBoxes)
        recordActions->addContextMenu(box);
    new ListToolTips(*List1, [this]() -> const ResultFile& { return listModel->file(); });

    startUp();
    Text10->setFocus();
}

MainWindow::~MainWindow() = default;

void MainWindow::setMessagePresenter(MessagePresenter* presenter)
{
    messages = presenter ? presenter : &messageBoxes;
}

void MainWindow::setExitHook(std::function<void()> hook)
{
    exitHook = std::move(hook);
}

void MainWindow::startUp()
{
    deleteResultFile(folder);
    Option1->setChecked(true);
    InfoText = buildInfoText();
}

void MainWindow::searchCommand()
{
    if (runningSearch)
        return;
    similarPending.reset();
    const SearchQuery query = searchQuery(Text10->text(), Text11->text(), Text38->text(),
                                          Option2->isChecked() ? MatchMode::Contains : MatchMode::Begins);
    if (!hasSearchInput(query)) {
        const MessageText message = noInputMessage();
        showMessage(messageText(message.title), messageText(message.text));
        return;
    }

    resetResultArea();
    SearchJob job(query, folder);
    SearchOutcome outcome = searchInBackground(job);
    showSearchOutcome(outcome);
    if (!outcome.cancelled && outcome.run.outcome.ok() && outcome.run.hitCount == 0) {
        // The command ends here as designed, with the list empty; the places
        // spelled similarly follow as a command of their own once the box is
        // closed, unless the user has started another one meanwhile.
        similarPending = query;
        QMetaObject::invokeMethod(this, [this] { showSimilarPlaces(); }, Qt::QueuedConnection);
    }
}

void MainWindow::showSearchOutcome(SearchOutcome& outcome)
{
    if (outcome.cancelled)
        return;
    if (!outcome.run.outcome.ok()) {
        showFailure(outcome.run.outcome);
        return;
    }
    hitCount = outcome.run.hitCount;
    if (hitCount == 0) {
        const MessageText message = noMatchMessage();
        showMessage(messageText(message.title), messageText(message.text));
        return;
    }
    if (!showListing(outcome))
        return;

    if (hitCount == 1) {
        if (!outcome.first.outcome.ok()) {
            showFailure(outcome.first.outcome);
            return;
        }
        currentRecord = outcome.first.record;
        showCurrentRecord();
        Text10->setFocus();
    } else if (hitCount > 1) {
        setLine(Text17, uiText(design::text::pickCaption));
        Text18->setPlainText(uiText(design::text::pickInstruction));
    }
}

bool MainWindow::showListing(SearchOutcome& outcome)
{
    if (outcome.list.rows() == 0) {
        // The result file was emptied before it could be listed.
        showFailure(resultChanged(folder));
        return false;
    }
    setLine(Text7, fromCp1252(listHeader()));
    {
        const QSignalBlocker noPick(List1->selectionModel());
        listModel->setFile(std::move(outcome.list));
    }
    hitCount = std::size_t(listModel->rowCount());
    return true;
}

void MainWindow::showSimilarPlaces()
{
    if (!similarPending || runningSearch)
        return;
    const SearchQuery query = *std::exchange(similarPending, std::nullopt);
    // Listed in the order the tolerant search wrote them, best first.
    SearchJob job(
        [query, this](const SearchProgress& progress, const RecordWritten& written) {
            return runSimilarSearch(query, folder, progress, written);
        },
        folder, ListOrder::File);
    SearchOutcome outcome = searchInBackground(job);
    if (outcome.cancelled)
        return;
    if (!outcome.run.outcome.ok()) {
        showFailure(outcome.run.outcome);
        return;
    }
    // Nothing similar either: the window stays as the search left it.
    if (outcome.run.hitCount == 0 || !showListing(outcome))
        return;
    setLine(Text17, uiText(design::text::similarCaption));
    Text18->setPlainText(uiText(design::text::similarInstruction));
}

SearchOutcome MainWindow::searchInBackground(SearchJob& job)
{
    runningSearch = &job;
    std::unique_ptr<QThread> worker(QThread::create([&job] { job.run(); }));

    QProgressDialog progress(this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setWindowTitle(uiText(design::text::progressTitle));
    progress.setCancelButtonText(uiText(design::text::progressCancel));
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setRange(0, progressSteps);
    progress.setMinimumDuration(progressDelayMs);
    showProgress(progress, job);
    progress.setValue(0);  // from here the dialog shows after its minimum duration
    connect(&progress, &QProgressDialog::canceled, &progress, [&job] { job.cancel(); });
    // Escape closes the dialog without its canceled signal while it is not yet
    // the active window; a closed progress means a cancelled search all the same.
    connect(&progress, &QDialog::rejected, &progress, [&job] { job.cancel(); });

    QTimer update;
    connect(&update, &QTimer::timeout, &progress, [&progress, &job] { showProgress(progress, job); });
    QEventLoop waiting;
    connect(worker.get(), &QThread::finished, &waiting, &QEventLoop::quit);
    worker->start();
    update.start(progressUpdateMs);
    waiting.exec();

    // The loop also ends when the program ends; the work stops first.
    if (!worker->isFinished()) {
        job.cancel();
        worker->wait();
    }
    update.stop();
    runningSearch = nullptr;
    return std::move(job.outcome());
}

void MainWindow::pickCommand()
{
    const QModelIndexList selected = List1->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    const std::optional<RecordPlace> place = listModel->file().place(std::size_t(selected.first().row()));
    if (!place)
        return;

    setLine(Text17, uiText(design::text::remarksCaption));
    Text18->setPlainText(QString());

    const RecordLookup picked = findPickedRecord(*place, folder);
    if (!picked.outcome.ok()) {
        showFailure(picked.outcome);
        return;
    }
    currentRecord = picked.record;
    showCurrentRecord();
    Text10->setFocus();
}

void MainWindow::clearInputs()
{
    Text10->clear();
    Text11->clear();
    Text38->clear();
    Text10->setFocus();
}

void MainWindow::showHelp()
{
    similarPending.reset();
    setLine(Text17, uiText(design::text::helpCaption));
    Text18->setPlainText(uiText(design::text::help));
    Text10->setFocus();
}

void MainWindow::exitProgram()
{
    similarPending.reset();
    if (runningSearch) {
        // The search deletes its result file once it has stopped.
        runningSearch->cancel();
    }
    deleteResultFile(folder);
    if (exitHook)
        exitHook();
}

void MainWindow::completeState(const QString& text)
{
    const std::optional<std::string> typed = toCp1252(text);
    if (!typed)
        return;  // a character no state code holds: left as typed
    const std::string completed = completeStateText(*typed);
    if (completed == *typed)
        return;
    // completeStateText has applied the rules to its own replacements already.
    const QSignalBlocker once(Text38);
    Text38->setText(fromCp1252(completed));
    // The caret stands at the start, so Delete takes the code's first letter.
    Text38->setCursorPosition(0);
}

void MainWindow::showCurrentRecord()
{
    prepareRecord(currentRecord);
    recordShown = true;
    for (std::size_t field = 0; field < ParishRecord::fieldCount; ++field)
        setBoxText(fieldBoxes[field], fromCp1252(currentRecord.field(field)));
}

void MainWindow::resetResultArea()
{
    {
        const QSignalBlocker noPick(List1->selectionModel());
        listModel->clear();
    }
    hitCount = 0;
    recordShown = false;
    for (QWidget* box : fieldBoxes)
        setBoxText(box, QString());
    setLine(Text17, uiText(design::text::remarksCaption));
}

void MainWindow::showFailure(const Outcome& outcome)
{
    resetResultArea();
    const FailureMessage message = failureMessage(outcome, folder);
    showMessage(message.title, message.text);
}

void MainWindow::showMessage(const QString& title, const QString& text)
{
    messages->show(this, title, text);
}
