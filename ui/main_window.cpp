#include "ui/main_window.h"

#include "present/list_line.h"
#include "present/record_details.h"
#include "present/result_file.h"
#include "register/register_files.h"
#include "register/register_reader.h"
#include "search/map_data.h"
#include "search/search_query.h"
#include "search/search_run.h"
#include "search/similar_search.h"
#include "ui/failure_message.h"
#include "ui/file_dialog.h"
#include "ui/info_text.h"
#include "ui/list_tool_tips.h"
#include "ui/logo_picture.h"
#include "ui/map_window.h"
#include "ui/program_folder.h"
#include "ui/record_actions.h"
#include "ui/result_list_model.h"
#include "ui/search_job.h"
#include "ui/state_completion.h"
#include "ui/text_conversion.h"
#include "ui/user_settings.h"
#include "ui/window_texts.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QCoreApplication>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>

#include <memory>
#include <utility>

using namespace ortelan;
namespace text = design::text;

// The artwork is compiled into this static library; initialising it here
// keeps it linked into every program that opens the window. The logo takes
// its picture when it is made.
static design::Controls buildWithArtwork(QWidget& window)
{
    Q_INIT_RESOURCE(art);
    return design::build(window);
}

namespace {

// Shows a text in a single-line box from its start, however long it is.
void setLine(QLineEdit* box, const QString& text)
{
    box->setText(text);
    box->setCursorPosition(0);
}

// A file as an absolute path; as it is when the system cannot make it one.
std::filesystem::path absoluteFile(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    return error ? file : absolute.lexically_normal();
}

void setBoxText(QWidget* box, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        setLine(line, text);
    else if (auto* remark = qobject_cast<QPlainTextEdit*>(box))
        remark->setPlainText(text);
}

}  // namespace

MainWindow::MainWindow(SearchFiles workFiles, QWidget* parent)
    : QWidget(parent),
      folder(absoluteFolder(workFiles.folder)),
      database(workFiles.database == databasePath(workFiles.folder) ? databasePath(folder)
                                                                    : absoluteFile(workFiles.database)),
      databaseChooser([](QWidget* parent, FileChosen chosen) {
          askForFile(*parent, QFileDialog::AcceptOpen, text::qt(text::chooseDatabaseTitle), QString(),
                     text::qt(text::chooseDatabaseFilter), std::move(chosen));
      }),
      urlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      ui(buildWithArtwork(*this)),
      exitHook([] { QCoreApplication::exit(0); })
{
    showDatabaseName();
    QIcon icon(QStringLiteral(":/art/icon.png"));
    icon.addFile(QStringLiteral(":/art/icon@2x.png"));
    setWindowIcon(icon);

    listModel = new ResultListModel(this);
    ui.resultList->setModel(listModel);
    // Every line of the list is as large as its last one (uniform item
    // sizes). Given that size as its grid, the list lays out a long list
    // without asking it of every line again.
    connect(listModel, &QAbstractItemModel::modelReset, this, [this] {
        const int rows = listModel->rowCount();
        ui.resultList->setGridSize(rows > 0 ? ui.resultList->sizeHintForIndex(listModel->index(rows - 1)) : QSize());
    });

    // The order is learnt as soon as the window has opened its database,
    // and a while after it has shown a search's outcome; never while a
    // search runs, so that it takes no time from one.
    learnTimer.setSingleShot(true);
    connect(&learnTimer, &QTimer::timeout, this, [this] {
        if (listRanks || ranking)
            return;
        if (searching()) {
            learnTimer.start(learnDelayMs);
            return;
        }
        ranking = std::make_unique<DatabaseRanking>(database);
        connect(ranking.get(), &DatabaseRanking::finished, this, [this] {
            listRanks = ranking->ranks();
            ranksStamp = ranking->stamp();
            // Its finished() is still being delivered.
            ranking->setParent(this);
            ranking.release()->deleteLater();
        });
    });

    connect(ui.searchButton, &QPushButton::clicked, this, [this] { searchCommand(); });
    // Enter (Return or the keypad's Enter) starts a search in any of the
    // three input fields, and presses a button that has the focus.
    for (QLineEdit* field : {ui.placeField, ui.additionField, ui.stateField})
        connect(field, &QLineEdit::returnPressed, this, [this] { searchCommand(); });
    for (QPushButton* button : {ui.searchButton, ui.clearButton, ui.helpButton, ui.exitButton})
        button->installEventFilter(this);
    // Keys and clicks in the list, which decide where a pick leaves the focus.
    ui.resultList->installEventFilter(this);
    ui.resultList->viewport()->installEventFilter(this);
    connect(ui.clearButton, &QPushButton::clicked, this, [this] { clearInputs(); });
    connect(ui.containsOption, &QRadioButton::clicked, this, [this] { ui.placeField->setFocus(); });
    connect(ui.stateField, &QLineEdit::textChanged, this, [this](const QString& text) { completeState(text); });
    connect(ui.resultList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { pickCommand(); });
    connect(ui.helpButton, &QPushButton::clicked, this, [this] { showHelp(); });
    connect(ui.logo, &LogoPicture::clicked, this, [this] { showInfoBox(*messages, this, infoText()); });
    connect(ui.exitButton, &QPushButton::clicked, this, [this] { exitProgram(); });

    recordActions = new RecordActions(*this, files(),
                                      {[this] { return recordShown ? &currentRecord : nullptr; },
                                       [this]() -> const ResultFile& { return listModel->file(); },
                                       [this](const QString& title, const QString& text) { showMessage(title, text); },
                                       [this](const Outcome& outcome) { showFailure(outcome); }});
    recordActions->addContextMenu(ui.resultList);
    for (QLineEdit* field : {ui.placeField, ui.additionField, ui.stateField})
        recordActions->addInputField(field);
    for (QWidget* caption : ui.fieldCaptions)
        recordActions->addContextMenu(caption);
    for (QWidget* box : ui.fieldBoxes)
        recordActions->addContextMenu(box);
    new ListToolTips(*ui.resultList, [this]() -> const ResultFile& { return listModel->file(); });
    auto* mapEntry = new QAction(text::qt(text::openMap), this);
    mapEntry->setToolTip(text::qt(text::openMapTip));
    mapEntry->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    mapEntry->setShortcutContext(Qt::WidgetShortcut);  // shown in the menu; the key is the window's shortcut
    connect(mapEntry, &QAction::triggered, this, [this] { openMap(); });
    recordActions->addEntry(mapEntry);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this), &QShortcut::activated, this,
            [this] { openMap(); });
    auto* chooseEntry = new QAction(text::qt(text::chooseDatabase), this);
    chooseEntry->setToolTip(text::qt(text::chooseDatabaseTip));
    connect(chooseEntry, &QAction::triggered, this, [this] { chooseDatabase(); });
    recordActions->addEntry(chooseEntry);
    auto* folderEntry = new QAction(text::qt(text::openFolder), this);
    folderEntry->setToolTip(text::qt(text::openFolderTip));
    connect(folderEntry, &QAction::triggered, this, [this] { openDatabaseFolder(); });
    recordActions->addEntry(folderEntry);

    startUp();
    ui.placeField->setFocus();
}

MainWindow::~MainWindow() = default;

QProgressDialog* MainWindow::searchProgress() const
{
    return search ? search->progressDialog() : nullptr;
}

void MainWindow::setMessagePresenter(MessagePresenter* presenter)
{
    messages = presenter ? presenter : &messageBoxes;
}

void MainWindow::setExitHook(std::function<void()> hook)
{
    exitHook = std::move(hook);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == ui.resultList->viewport()) {
        pickByKeys = false;
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == ui.resultList) {
        pickByKeys = true;
        // The first arrow key in a list without a pick picks its first line,
        // not the line after the one that merely has the focus frame.
        const bool arrow = key == Qt::Key_Down || key == Qt::Key_Up;
        if (arrow && !ui.resultList->selectionModel()->hasSelection() && listModel->rowCount() > 0) {
            ui.resultList->setCurrentIndex(listModel->index(0));
            return true;
        }
        return false;
    }
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        button->click();
        return true;
    }
    return false;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The close box ends the program as "Programm Beenden" does. A running
    // search is stopped and waited for: a stopped search leaves no result file.
    search.reset();
    deleteResultFile(folder);
    QWidget::closeEvent(event);
    if (exitHook)
        exitHook();
}

void MainWindow::startUp()
{
    deleteResultFile(folder);
    ui.beginsOption->setChecked(true);
    InfoText = buildInfoText();
    learnTimer.start(0);
}

void MainWindow::searchCommand()
{
    endSimilarSearch();
    if (searching())
        return;
    const SearchQuery query = searchQuery(ui.placeField->text(), ui.additionField->text(), ui.stateField->text(),
                                          ui.containsOption->isChecked() ? MatchMode::Contains : MatchMode::Begins);
    if (!hasSearchInput(query)) {
        showMessage(text::qt(text::noInputTitle), text::messageLines(text::qt(text::noInput)));
        return;
    }

    resetResultArea();
    // Ranks hold only for the database as it was when they were made.
    if (listRanks) {
        const std::optional<FileStamp> now = fileStamp(database);
        if (!now || now != ranksStamp)
            listRanks.reset();
    }
    startSearch(std::make_unique<SearchJob>(query, files(), listRanks), RunningSearch::Purpose::Search, query);
}

void MainWindow::startSearch(std::unique_ptr<SearchJob> job, RunningSearch::Purpose purpose, const SearchQuery& query)
{
    search = std::make_unique<RunningSearch>(std::move(job), purpose, query, *this);
    connect(search.get(), &RunningSearch::finished, this, [this] { endSearch(); });
}

void MainWindow::endSearch()
{
    std::unique_ptr<RunningSearch> ended = std::move(search);
    SearchOutcome outcome = ended->takeOutcome();
    const RunningSearch::Purpose purpose = ended->purpose();
    const SearchQuery query = ended->query();
    // Its finished() is still being delivered; the window deletes it if it
    // goes first.
    ended->setParent(this);
    ended.release()->deleteLater();

    if (purpose == RunningSearch::Purpose::Search)
        showSearchOutcome(outcome, query);
    else
        showSimilarPlaces(outcome);
}

void MainWindow::showSearchOutcome(SearchOutcome& outcome, const SearchQuery& query)
{
    if (outcome.cancelled)
        return;
    if (!outcome.run.outcome.ok()) {
        showFailure(outcome.run.outcome);
        return;
    }
    learnListOrder(outcome.ranksMissed);
    hitCount = outcome.run.hitCount;
    if (hitCount == 0) {
        // The list stays empty, as designed; the places spelled similarly
        // follow once the box is closed.
        messages->showThen(this, text::qt(text::noMatchTitle), text::messageLines(text::qt(text::noMatch)),
                           [this, query] {
                               if (!searching())
                                   findSimilarPlaces(query);
                           });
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
        ui.placeField->setFocus();
    } else if (hitCount > 1) {
        setLine(ui.remarkCaption, text::qt(text::pickCaption));
        ui.remarkBox->setPlainText(text::qt(text::pickInstruction));
    }
}

void MainWindow::learnListOrder(bool ranksMissed)
{
    if (ranksMissed)
        listRanks.reset();
    if (!listRanks && !ranking)
        learnTimer.start(learnDelayMs);
}

bool MainWindow::showListing(SearchOutcome& outcome)
{
    if (outcome.list.rows() == 0) {
        // The result file was emptied before it could be listed.
        showFailure(resultChanged(folder));
        return false;
    }
    setLine(ui.listHeader, fromCp1252(listHeader()));
    {
        const QSignalBlocker noPick(ui.resultList->selectionModel());
        listModel->setFile(std::move(outcome.list));
    }
    hitCount = std::size_t(listModel->rowCount());
    return true;
}

void MainWindow::findSimilarPlaces(const SearchQuery& query)
{
    // Listed in the order the tolerant search wrote them, best first.
    auto job = std::make_unique<SearchJob>(
        [query, files = files()](const SearchProgress& progress, const ResultWritten& written) {
            return runSimilarSearch(query, files, progress, written);
        },
        files(), ListOrder::File);
    startSearch(std::move(job), RunningSearch::Purpose::SimilarPlaces, query);
}

void MainWindow::showSimilarPlaces(SearchOutcome& outcome)
{
    if (outcome.cancelled)
        return;
    if (!outcome.run.outcome.ok()) {
        showFailure(outcome.run.outcome);
        return;
    }
    // Nothing similar either: the window stays as the search left it.
    if (outcome.run.hitCount == 0 || !showListing(outcome))
        return;
    setLine(ui.remarkCaption, text::qt(text::similarCaption));
    ui.remarkBox->setPlainText(text::qt(text::similarInstruction));
}

void MainWindow::endSimilarSearch()
{
    if (search && search->purpose() == RunningSearch::Purpose::SimilarPlaces)
        search.reset();
}

void MainWindow::pickCommand()
{
    const QModelIndexList selected = ui.resultList->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    const std::optional<RecordPlace> place = listModel->file().place(std::size_t(selected.first().row()));
    if (!place)
        return;

    setLine(ui.remarkCaption, text::qt(text::remarksCaption));
    ui.remarkBox->setPlainText(QString());

    const RecordLookup picked = findPickedRecord(*place, folder);
    if (!picked.outcome.ok()) {
        showFailure(picked.outcome);
        return;
    }
    currentRecord = picked.record;
    showCurrentRecord();
    // A pick by mouse sends the focus back to the place field, as designed;
    // one with the arrow keys keeps it in the list, so that the next key
    // moves on.
    if (!pickByKeys || !ui.resultList->hasFocus())
        ui.placeField->setFocus();
}

void MainWindow::clearInputs()
{
    ui.placeField->clear();
    ui.additionField->clear();
    ui.stateField->clear();
    ui.placeField->setFocus();
}

void MainWindow::showHelp()
{
    endSimilarSearch();
    setLine(ui.remarkCaption, text::qt(text::helpCaption));
    ui.remarkBox->setPlainText(text::qt(text::help));
    ui.placeField->setFocus();
}

void MainWindow::exitProgram()
{
    if (search) {
        // The search deletes its result file once it has stopped.
        search->cancel();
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
    const QSignalBlocker once(ui.stateField);
    ui.stateField->setText(fromCp1252(completed));
    // The caret stands at the start, so Delete takes the code's first letter.
    ui.stateField->setCursorPosition(0);
}

void MainWindow::showCurrentRecord()
{
    prepareRecord(currentRecord);
    recordShown = true;
    for (std::size_t field = 0; field < ParishRecord::fieldCount; ++field)
        setBoxText(ui.fieldBoxes[field], fromCp1252(currentRecord.field(field)));
    emit shownRecordChanged();
}

void MainWindow::resetResultArea()
{
    {
        const QSignalBlocker noPick(ui.resultList->selectionModel());
        listModel->clear();
    }
    hitCount = 0;
    recordShown = false;
    for (QWidget* box : ui.fieldBoxes)
        setBoxText(box, QString());
    setLine(ui.remarkCaption, text::qt(text::remarksCaption));
    emit shownRecordChanged();
}

void MainWindow::openMap()
{
    if (!mapWindow) {
        const QString programFolder = QCoreApplication::applicationDirPath();
        const QString mapName = QString::fromLatin1(mapFileName);
        std::filesystem::path mapFile = installedDataFile(programFolder, mapName);
        if (mapFile.empty())
            mapFile = filePath(programFolder) / mapFileName;
        MapDataLoad load = readMapData(mapFile);
        if (!load.outcome.ok()) {
            const FailureMessage message = failureMessage(load.outcome, folder);
            showMessage(message.title, message.text);
            return;
        }
        mapWindow =
            new MapWindow(files(), std::move(load.map),
                          {[this]() -> const ResultFile& { return listModel->file(); },
                           [this] { return recordShown ? &currentRecord : nullptr; },
                           [this](std::size_t row) { ui.resultList->setCurrentIndex(listModel->index(int(row))); },
                           [this](QWidget& over, const QString& name, std::string csv) {
                               recordActions->saveCsv(over, name, std::move(csv));
                           }},
                          this);
        connect(listModel, &QAbstractItemModel::modelReset, mapWindow, &MapWindow::followList);
        connect(this, &MainWindow::shownRecordChanged, mapWindow, &MapWindow::followRecord);
    }
    mapWindow->showBeside(*this);
}

void MainWindow::setDemonstrationDatabase(std::filesystem::path file)
{
    demonstrationDatabase = std::move(file);
}

void MainWindow::setDatabaseChooser(DatabaseChooser chooser)
{
    databaseChooser = std::move(chooser);
}

void MainWindow::setUrlOpener(std::function<bool(const QUrl&)> opener)
{
    urlOpener = std::move(opener);
}

QString MainWindow::infoText() const
{
    return InfoText + QStringLiteral("\r\r") + filesParagraph({folder, database, demonstrationDatabase});
}

void MainWindow::showDatabaseName()
{
    setWindowTitle(text::qt(text::windowTitle).arg(QFileInfo(pathText(database)).completeBaseName()));
}

void MainWindow::chooseDatabase()
{
    endSimilarSearch();
    if (searching())
        return;
    databaseChooser(this, [window = QPointer<MainWindow>(this)](const QString& chosen) {
        if (chosen.isEmpty() || !window)
            return;
        // As at the command: a database is not changed under a running search.
        window->endSimilarSearch();
        if (window->searching())
            return;
        const std::filesystem::path file = absoluteFile(filePath(chosen));
        if (window->useDatabase(file))
            rememberDatabase(pathText(file));
    });
}

bool MainWindow::useDatabase(const std::filesystem::path& file)
{
    // Read once, so that a file that is no database is refused at once and
    // not at the next search.
    RegisterReader reader;
    if (Outcome opened = openDatabaseForSearch(reader, SearchFiles{folder, file}, {}); !opened.ok()) {
        showFailure(opened);
        return false;
    }
    reader.close();
    ranking.reset();
    listRanks.reset();
    learnTimer.start(0);
    database = file;
    recordActions->setFiles(files());
    resetResultArea();
    deleteResultFile(folder);
    showDatabaseName();
    // The map reads the database of the window that made it.
    if (mapWindow) {
        mapWindow->close();
        mapWindow->deleteLater();
        mapWindow = nullptr;
    }
    return true;
}

void MainWindow::openDatabaseFolder()
{
    urlOpener(QUrl::fromLocalFile(QDir::fromNativeSeparators(pathText(database.parent_path()))));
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
