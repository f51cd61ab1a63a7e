#pragma once

// What the user can do with what the window shows, beyond looking at it:
// copy the shown record or the list to the clipboard, save the list as a CSV
// file for a spreadsheet, print the shown record or save it as a PDF file on
// one A4 page. The entries stand in a context menu on the list and on the
// boxes of the detail area; Strg+S and Strg+P reach them anywhere in the
// window, Strg+C wherever no text is selected (a selection is copied as usual).
// The texts and the CSV file come from present/record_export.h; this class
// only asks for files, talks to the clipboard and the printer, and paints.

#include "present/result_file.h"
#include "present/record_export.h"
#include "register/outcome.h"
#include "register/parish_record.h"
#include "register/register_files.h"
#include "ui/file_dialog.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QPagedPaintDevice;
class QWidget;

class RecordActions : public QObject {
    Q_OBJECT

public:
    // Where the actions find what the window shows.
    struct Sources {
        // The record the detail area shows, prepared for display; nullptr
        // when it shows none.
        std::function<const ortelan::ParishRecord*()> shownRecord;
        // The result file as the list shows it.
        std::function<const ortelan::ResultFile&()> list;
        // Tells the user something, as a message box with the title and text
        // (through the window's MessagePresenter).
        std::function<void(const QString& title, const QString& text)> tell;
        // Tells the user of a failure the core reported and brings the window
        // back to a state that matches the result file.
        std::function<void(const ortelan::Outcome&)> reportFailure;
    };

    // Asks over `parent` for the name of a file to write and hands it to
    // `chosen`, at once or later; an empty name cancels.
    using FileChooser = std::function<void(QWidget* parent, const QString& title, const QString& suggested,
                                           const QString& filter, FileChosen chosen)>;

    // Sets up the actions and the keys on `window`, which reads the database
    // and writes the result file of `files` (a folder alone names both).
    RecordActions(QWidget& window, ortelan::SearchFiles files, Sources sources);

    // Replaces the save dialog (askForFile) that asks for file names.
    void setFileChooser(FileChooser chooser);

    // The window's files from now on, after the user chose another database:
    // saving and printing never write over them.
    void setFiles(ortelan::SearchFiles files);

    // Gives `box` a context menu with the entries: a text box keeps its own
    // entries (copy, select all) above them. In a read-only text box Strg+C
    // copies the selected text, or the whole record when nothing is selected.
    void addContextMenu(QWidget* box);

    // Lets Strg+C in an input field copy the shown record when no text is
    // selected there; a selection is copied as usual.
    void addInputField(QLineEdit* field);

    // The entries, enabled or not by what the window shows now.
    QMenu* createMenu(QWidget* parent);

    // Puts the shown record, as text with the window's captions, on the clipboard.
    void copyRecord();
    // Puts the list (place, district, state of each line) on the clipboard.
    void copyList();
    // Asks for a file name and saves the list there as a CSV file. The
    // commands that ask for a file return at once; each saves what the window
    // showed when it was given, once the name is chosen, and nothing when
    // this is gone by then.
    void saveList();
    // Asks over `over` for a file name, suggesting `suggestedName`, and saves
    // `csv` there by the rules of saveList (never over the database or the
    // result file, written whole or not at all).
    void saveCsv(QWidget& over, const QString& suggestedName, std::string csv);
    // Adds `action` to the context menus, after the entries of this class.
    void addEntry(QAction* action);
    // Opens the print dialog, modal, and returns; the shown record prints on
    // one page once the dialog is accepted.
    void printRecord();
    // Asks for a file name and saves the shown record there as a PDF file.
    void saveRecordAsPdf();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addEntries(QMenu& menu);
    QAction* addAction(const char* text, const char* toolTip, const QKeySequence& keys,
                       void (RecordActions::*command)());
    void addKeys(const QKeySequence& keys, void (RecordActions::*command)());
    void chooseFile(QWidget& over, const QString& title, const QString& suggestedName, const QString& filter,
                    const QString& suffix, FileChosen save);
    bool isProgramFile(const QString& file) const;
    bool readList(std::vector<ortelan::ParishRecord>& records);
    bool paintRecord(QPagedPaintDevice& device, const ortelan::ParishRecord& shown) const;
    void writeSafely(const QString& file, std::string_view bytes);

    QWidget& window_;
    ortelan::SearchFiles files_;
    Sources sources_;
    FileChooser chooseFile_;
    std::vector<QAction*> moreEntries_;
    QAction* copyRecord_ = nullptr;
    QAction* copyList_ = nullptr;
    QAction* saveList_ = nullptr;
    QAction* printRecord_ = nullptr;
    QAction* saveRecordAsPdf_ = nullptr;
};
