#pragma once

// The program's one window. Its controls come from the design table in
// window_design.cpp and are addressed by their design names (Text10, List1,
// Command2, ...).
//
// How events reach the core: every user event is handled by one member
// function that runs its command to the end. The handlers take the fields'
// text through the one conversion seam (text_conversion.h), call the core's
// plain functions with the window's folder and put what they return into the
// controls. The search command alone hands its work (runSearch, then the
// list of the result file) to a thread of its own and waits for it while the
// window goes on painting and taking events; after half a second it shows
// the progress with a button to cancel. A search without a match is followed,
// as a command of its own once its box is closed, by the tolerant search for
// similar spellings (similar_search.h), run the same way. List1 shows a
// ResultListModel, which reads a line's text from the result file when the
// line is shown. A failure the core reports as an Outcome is shown as a
// German message box (failure_message.h); every message box goes through the
// MessagePresenter.

#include "register/parish_record.h"
#include "search/search_query.h"
#include "ui/message_presenter.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class LogoPicture;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class RecordActions;
class ResultListModel;
class SearchJob;
struct SearchOutcome;
namespace ortelan {
struct Outcome;
struct SearchQuery;
}  // namespace ortelan

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // Builds the window and runs the start-up: deletes a result file left
    // from an earlier run in `workFolder`, sets the "beginnt" option and
    // builds the information text. `workFolder` holds the database and the
    // result file; empty means the working directory.
    explicit MainWindow(std::filesystem::path workFolder = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows every following message through `presenter` instead of message
    // boxes. The presenter must outlive the window; nullptr goes back to
    // message boxes.
    void setMessagePresenter(MessagePresenter* presenter);

    // Replaces what "Programm Beenden" does after deleting the result file;
    // by default it ends the program's event loop.
    void setExitHook(std::function<void()> hook);

private:
    // Start-up, before the window is shown.
    void startUp();

    // Search command (Command2, Enter in Text10): checks the input, runs the
    // search, fills the list and shows a single match at once. Does nothing
    // while a search runs.
    void searchCommand();
    // Pick command (a line of List1 selected): shows the line's record.
    void pickCommand();
    // Clear button (Command4): empties the three input fields.
    void clearInputs();
    // Help button (Hilfe): puts the input guide into the remark box.
    void showHelp();
    // Exit button (Ende): stops a running search, deletes the result file and
    // ends the program.
    void exitProgram();
    // Text38 changed: applies the state-field completion.
    void completeState(const QString& text);

    // Runs the job (a search and the list of its result) on a thread of its
    // own and returns when it is done or cancelled; the events of the window
    // go on meanwhile, and a progress dialog shows after half a second.
    SearchOutcome searchInBackground(SearchJob& job);
    // Shows what a search found: its message when it failed or found
    // nothing, else the header, the list and, for one line, its record.
    void showSearchOutcome(SearchOutcome& outcome);
    // Puts the list of a search that found something under its header;
    // false, with the failure shown, when it could not be listed.
    bool showListing(SearchOutcome& outcome);
    // After a search without a match, once its box is closed: puts the
    // places spelled similarly into the list, best first, if the tolerant
    // search finds any for the query still pending.
    void showSimilarPlaces();
    // Where the records of the list's lines are, top to bottom.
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

    std::filesystem::path folder;

    // Working state.
    ortelan::ParishRecord currentRecord;
    std::size_t hitCount = 0;
    QString InfoText;
    ResultListModel* listModel = nullptr;  // the lines of List1
    SearchJob* runningSearch = nullptr;    // while a search command waits for its work
    bool recordShown = false;              // the detail area shows currentRecord
    // A search without a match, until its similar places are looked for.
    std::optional<ortelan::SearchQuery> similarPending;
    RecordActions* recordActions = nullptr;  // copy, save and print

    // Controls by their design names.
    QLineEdit* Text7 = nullptr;        // list header
    QLineEdit* Text10 = nullptr;       // place
    QLineEdit* Text11 = nullptr;       // addition
    QLineEdit* Text17 = nullptr;       // remark caption
    QPlainTextEdit* Text18 = nullptr;  // remark
    QLineEdit* Text38 = nullptr;       // state
    QListView* List1 = nullptr;        // results
    QRadioButton* Option1 = nullptr;   // beginnt
    QRadioButton* Option2 = nullptr;   // enthält
    QPushButton* Command2 = nullptr;   // search
    QPushButton* Command4 = nullptr;   // clear
    QPushButton* Hilfe = nullptr;      // help
    QPushButton* Ende = nullptr;       // exit
    LogoPicture* Picture1 = nullptr;   // information
    // The value box of each record field, in field order (Text18 for the remark).
    std::array<QWidget*, ortelan::ParishRecord::fieldCount> fieldBoxes{};

    BoxMessagePresenter messageBoxes;
    MessagePresenter* messages = &messageBoxes;
    std::function<void()> exitHook;
};
