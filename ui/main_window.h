#pragma once

// The program's one window. Its controls come from the design table in
// window_design.cpp as a set of typed members (design::Controls); their
// object names stay those of the design (Text10, List1, Command2, ...).
//
// How events reach the core: every user event is handled by one member
// function that runs its command to the end. The handlers take the fields'
// text through the one conversion seam (text_conversion.h), call the core's
// plain functions with the window's folder and put what they return into the
// controls. The search command alone hands its work (runSearch, then the
// list of the result file) to Qt's thread pool and returns; the window is
// then in its searching state (a RunningSearch), goes on painting and taking
// events, and after half a second shows the progress with a button to
// cancel. When the work has ended, the window shows its outcome. A search
// without a match is followed, once its box is closed, by the tolerant search
// for similar spellings (similar_search.h), run the same way. List1 shows a
// ResultListModel, which reads a line's text from the result file when the
// line is shown. A failure the core reports as an Outcome is shown as a
// German message box (failure_message.h); every message box goes through the
// MessagePresenter. Every text the window shows is in window_texts.h.

#include "register/parish_record.h"
#include "register/register_files.h"
#include "search/search_query.h"
#include "ui/database_ranking.h"
#include "ui/file_dialog.h"
#include "ui/message_presenter.h"
#include "ui/running_search.h"
#include "ui/window_design.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class MapWindow;
class QCloseEvent;
class QUrl;
class QProgressDialog;
class RecordActions;
class ResultListModel;
namespace ortelan {
struct Outcome;
}  // namespace ortelan

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // Builds the window and runs the start-up: deletes a result file left
    // from an earlier run in the folder of `workFiles`, sets the "beginnt" option
    // and builds the information text. The folder receives the result file
    // (empty means the working directory); the database may lie elsewhere.
    explicit MainWindow(ortelan::SearchFiles workFiles = {}, QWidget* parent = nullptr);
    // Stops a running search first and waits for it.
    ~MainWindow() override;

    // The window's controls.
    const design::Controls& controls() const { return ui; }
    // What the user can do with what the window shows (copy, save, print).
    RecordActions& actions() { return *recordActions; }

    // True while a search command's work runs, and the search for similar
    // spellings that follows one without a match: from the command until
    // its outcome is shown.
    bool searching() const { return search != nullptr; }
    // The progress dialog of the running search; nullptr while none runs.
    QProgressDialog* searchProgress() const;

    // Shows every following message through `presenter` instead of message
    // boxes. The presenter must outlive the window; nullptr goes back to
    // message boxes.
    void setMessagePresenter(MessagePresenter* presenter);

    // Replaces what "Programm Beenden" does after deleting the result file;
    // by default it ends the program's event loop.
    void setExitHook(std::function<void()> hook);

    // Opens the map window "Karte" beside this one (Strg+K, and the entry of
    // the list's and the detail area's context menu), or raises it.
    void openMap();
    // The map window once it has been opened; nullptr before.
    MapWindow* map() const { return mapWindow; }

    // The files the window searches and writes: its folder and its database.
    ortelan::SearchFiles files() const { return {folder, database}; }
    // Tells the window which file is the demonstration database installed
    // with the program, for the information box.
    void setDemonstrationDatabase(std::filesystem::path file);

    // Asks for a database ("Datenbank wählen …" in the context menu) and
    // returns; once the user has chosen one, searches it from now on and at
    // the next starts, and the window title shows its base name. A file that
    // cannot be read as a database is refused with its message, and the
    // database stays as it was.
    void chooseDatabase();
    // Uses `file` as the database from now on: the list and the detail
    // area are emptied, the title names it. False, with the message shown,
    // when it cannot be read or holds no record.
    bool useDatabase(const std::filesystem::path& file);
    // Opens the database's folder in the system's file manager.
    void openDatabaseFolder();

    // Asks over `parent` for a database file and hands its name to `chosen`,
    // at once or later; an empty name cancels.
    using DatabaseChooser = std::function<void(QWidget* parent, FileChosen chosen)>;
    // Replaces the dialog (askForFile) that asks for a database file.
    void setDatabaseChooser(DatabaseChooser chooser);
    // Replaces what opens a folder in the file manager (QDesktopServices).
    void setUrlOpener(std::function<bool(const QUrl&)> opener);
    // The text the information box shows now.
    QString infoText() const;
    // True once the window has learnt the list's order of its database,
    // which it starts as soon as it has opened it: long lists of it are then
    // ordered without a sort.
    bool knowsListOrder() const { return listRanks != nullptr; }

signals:
    // The detail area shows another record, or none.
    void shownRecordChanged();

protected:
    // Enter on a focused button presses it; arrow keys and clicks in the list
    // decide where a pick leaves the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The close box ends the program like "Programm Beenden": a running
    // search is stopped and waited for, the result file deleted.
    void closeEvent(QCloseEvent* event) override;

private:
    // Start-up, before the window is shown.
    void startUp();

    // Search command (Command2, Enter in Text10, Text11 or Text38): checks the input, starts
    // the search, which fills the list and shows a single match at once.
    // Does nothing while a search runs, but ends the one for similar
    // spellings.
    void searchCommand();
    // Pick command (a line of List1 selected): shows the line's record. A
    // pick by mouse sends the focus to the place field, one by keys keeps it.
    void pickCommand();
    // Clear button (Command4): empties the three input fields.
    void clearInputs();
    // Help button (Hilfe): ends a search for similar spellings and puts the
    // input guide into the remark box.
    void showHelp();
    // Exit button (Ende): stops a running search, deletes the result file and
    // ends the program.
    void exitProgram();
    // Text38 changed: applies the state-field completion.
    void completeState(const QString& text);

    // Starts the job (a search and the list of its result) on the thread
    // pool and puts the window into its searching state.
    void startSearch(std::unique_ptr<SearchJob> job, RunningSearch::Purpose purpose, const ortelan::SearchQuery& query);
    // The searching state's end: takes the outcome of the work, leaves the
    // searching state and shows what the work found.
    void endSearch();
    // Shows what a search for `query` found: its message when it failed or
    // found nothing, else the header, the list and, for one line, its record.
    // A search without a match is followed by the one for similar spellings.
    void showSearchOutcome(SearchOutcome& outcome, const ortelan::SearchQuery& query);
    // After a search that could read the database: forgets its ranks when it
    // has changed since, and learns them anew when the window has none.
    void learnListOrder(bool ranksMissed);
    // Puts the list of a search that found something under its header;
    // false, with the failure shown, when it could not be listed.
    bool showListing(SearchOutcome& outcome);
    // After a search without a match, once its box is closed: starts the
    // tolerant search for `query`.
    void findSimilarPlaces(const ortelan::SearchQuery& query);
    // Puts the places spelled similarly into the list, best first, if the
    // tolerant search found any.
    void showSimilarPlaces(SearchOutcome& outcome);
    // A command of the user's own ends the search for similar spellings that
    // follows a search without a match, and waits for it to stop.
    void endSimilarSearch();
    // Puts the 13 fields of `currentRecord`, prepared for display, into the
    // value boxes.
    void showCurrentRecord();
    // Empties the list (without a pick), the value boxes and the remark, and
    // sets the remark caption to "Bemerkungen".
    void resetResultArea();
    // Shows the message for a failed command and leaves the list and the
    // details empty: the result file no longer matches what they showed.
    void showFailure(const ortelan::Outcome& outcome);
    void showMessage(const QString& title, const QString& text);
    // Puts the database's base name into the window title.
    void showDatabaseName();

    std::filesystem::path folder;
    std::filesystem::path database;
    std::filesystem::path demonstrationDatabase;
    DatabaseChooser databaseChooser;
    std::function<bool(const QUrl&)> urlOpener;
    design::Controls ui;

    // Working state.
    ortelan::ParishRecord currentRecord;
    std::size_t hitCount = 0;
    QString InfoText;
    ResultListModel* listModel = nullptr;    // the lines of List1
    bool recordShown = false;                // the detail area shows currentRecord
    bool pickByKeys = false;                 // the list was last used with keys, not the mouse
    RecordActions* recordActions = nullptr;  // copy, save and print
    MapWindow* mapWindow = nullptr;          // "Karte", made when first opened

    // The searching state: the work of the running search command, its
    // progress and what follows it; nullptr while the window waits for a
    // command.
    std::unique_ptr<RunningSearch> search;

    // The list's order of the database, or its learning after a search.
    std::shared_ptr<const ortelan::ListRanks> listRanks;
    std::optional<ortelan::FileStamp> ranksStamp;  // of the database they were made of
    std::unique_ptr<DatabaseRanking> ranking;
    QTimer learnTimer;
    static constexpr int learnDelayMs = 300;

    BoxMessagePresenter messageBoxes;
    MessagePresenter* messages = &messageBoxes;
    std::function<void()> exitHook;
};
