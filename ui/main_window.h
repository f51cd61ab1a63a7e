#pragma once

// The program's one window. Its controls come from the design table in
// window_design.cpp and are addressed by their design names (Text10, List1,
// Command2, ...).
//
// How events reach the core: every user event is handled by one member
// function that runs its command to the end before the next event is taken.
// The handlers convert the fields' text to Windows-1252 (text_conversion.h),
// call the core's plain functions with the window's folder (runSearch,
// readResultLines, readFirstResult, findPickedRecord, prepareRecord,
// deleteResultFile) and put what they return into the controls. A failure
// the core reports as an Outcome is shown as a German message box
// (failure_message.h); every message box goes through the MessagePresenter.

#include "present/list_line.h"
#include "register/parish_record.h"
#include "ui/message_presenter.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

class LogoPicture;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
namespace ortelan {
struct Outcome;
}

class MainWindow : public QWidget {
    Q_OBJECT

public:
    // Builds the window and runs the start-up: deletes a result file left
    // from an earlier run in `folder`, sets the "beginnt" option and builds
    // the information text. `folder` holds the database and the result file;
    // empty means the working directory.
    explicit MainWindow(std::filesystem::path folder = {}, QWidget* parent = nullptr);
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
    // search, fills the list and shows a single match at once.
    void searchCommand();
    // Pick command (a line of List1 selected): shows the line's record.
    void pickCommand();
    // Clear button (Command4): empties the three input fields.
    void clearInputs();
    // Help button (Hilfe): puts the input guide into the remark box.
    void showHelp();
    // Exit button (Ende): deletes the result file and ends the program.
    void exitProgram();
    // Text38 changed: applies the state-field completion.
    void completeState(const QString& text);

    // Puts the lines into List1 in the list's sorted order.
    void fillList(std::vector<ortelan::ListLine> lines);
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

    std::filesystem::path folder_;

    // Working state.
    ortelan::ParishRecord currentRecord;
    std::size_t hitCount = 0;
    QString InfoText;
    // The lines of List1 in the order of the result file; each item holds
    // the number of its line here.
    std::vector<ortelan::ListLine> listLines_;

    // Controls by their design names.
    QLineEdit* Text7 = nullptr;
    QLineEdit* Text10 = nullptr;
    QLineEdit* Text11 = nullptr;
    QLineEdit* Text17 = nullptr;
    QPlainTextEdit* Text18 = nullptr;
    QLineEdit* Text38 = nullptr;
    QListWidget* List1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Hilfe = nullptr;
    QPushButton* Ende = nullptr;
    LogoPicture* Picture1 = nullptr;
    // The value box of each record field, in field order (Text18 for the remark).
    std::array<QWidget*, ortelan::ParishRecord::fieldCount> fieldBoxes_{};

    BoxMessagePresenter boxes_;
    MessagePresenter* messages_ = &boxes_;
    std::function<void()> exitHook_;
    // Set while the program itself fills or empties the list, so that the
    // list's selection signals do not run the pick command.
    bool fillingList_ = false;
    // Set while the completion rewrites Text38, so that its own change does
    // not run the rules again (completeStateText has already done so).
    bool completing_ = false;
};
