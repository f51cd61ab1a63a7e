// What the user is told when a file fails, and that the window stays usable:
// a failed search leaves the list and details empty, a failed pick empties
// them because the result file no longer matches the list. Whatever stands
// under the result file's name, a search never writes through it.

#include "window_fixture.h"

#include "ui/failure_message.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "../file_size_limit.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace ortelan;

using namespace uitest;

namespace {

// Types, clicks and waits for the search to end, so the caller can look at the list straight away.
// A failing QVERIFY in a helper marks the test as failed but returns from the helper alone.
void search(WindowFixture& f, const char* place, const char* state)
{
    f.ui().placeField->setText(QString::fromUtf8(place));
    f.ui().stateField->setText(QString::fromUtf8(state));
    QTest::mouseClick(f.ui().searchButton, Qt::LeftButton);
    QVERIFY(f.searchEnds());
}

// A search with three lines, the second one picked.
void searchAndPick(WindowFixture& f)
{
    // The fixture's records hold three places that fit this input. Later checks rely on that
    // number and on the order of the rows.
    search(f, "marienki", "OÖ");
    QCOMPARE(rowCount(f.ui().resultList), 3);
    // Rows count from 0, so this is the second line.
    QVERIFY(clickRow(f.ui().resultList, 1));
    QVERIFY(!f.valueLine(&ParishRecord::place)->text().isEmpty());
    // The recorder is empty at this point, so the one message counted later can come from nothing
    // but the failure under test.
    QVERIFY(f.messages.messages.isEmpty());
}

// The fixture's folder written the way the messages write it: absolute and with the system's
// separators.
QString nativeFolder(const WindowFixture& f)
{
    return QDir::toNativeSeparators(QDir(f.dir.path()).absolutePath());
}

// Puts a folder under the name of a file. The file has to go first, since mkdir fails on a name
// that is taken; a missing file is fine.
void replaceByFolder(const QString& file)
{
    QVERIFY(!QFile::exists(file) || QFile::remove(file));
    QVERIFY(QDir().mkdir(file));
    // Not empty, so that deleting the result file cannot remove it.
    QFile inside(file + QStringLiteral("/inside.txt"));
    // Opening for writing already creates the file, so nothing has to be written into it.
    QVERIFY(inside.open(QIODevice::WriteOnly));
}

// Removes a file, a link or a folder with its content, if there.
void removePath(const QString& path)
{
    // QFileInfo looks through links. isDir() is therefore true for a link to a folder, whose
    // content must not be deleted, and exists() is false for a dangling link, which still has to
    // go. Asking isSymLink() covers both cases.
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QVERIFY(QDir(path).removeRecursively());
    else if (info.exists() || info.isSymLink())
        QVERIFY(QFile::remove(path));
}

// The state after a failure: no rows, all thirteen value boxes blank, and the caption of the
// remarks back to its bare text, so nothing of the earlier pick is left standing.
void checkEmptied(const WindowFixture& f)
{
    QCOMPARE(rowCount(f.ui().resultList), 0);
    QCOMPARE(valueBoxTexts(*f.window), QStringList(13, QString()));
    QCOMPARE(f.ui().remarkCaption->text(), QStringLiteral("Bemerkungen"));
}

}  // namespace

// The tests fall into two groups. messages, causes and systemReasonsAreGerman check the texts
// without a window; the others drive a real window against files in temporary folders, bring about
// one failure and, apart from resultNameTaken, repair the cause and search again in the same
// window.
class TestFailures : public QObject {
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void causes_data();
    void causes();
    void systemReasonsAreGerman_data();
    void systemReasonsAreGerman();
    void resultNameTaken_data();
    void resultNameTaken();
    void workingFolderDeletedAndMadeAgain();
    void failedSearch_data();
    void failedSearch();
    void failedPick_data();
    void failedPick();
};

// The reasons the system gives for the folder, save and search failures
// users meet, each in a German sentence of the program's own, never the
// system's English words.
void TestFailures::systemReasonsAreGerman_data()
{
    QTest::addColumn<int>("code");
    // The codes are given by name because their numbers differ between systems. The name also
    // becomes the row's title, so a failure shows which code has no sentence.
    std::vector<std::pair<const char*, int>> codes{
        {"ENOENT", ENOENT}, {"ENOTDIR", ENOTDIR}, {"EACCES", EACCES}, {"EPERM", EPERM}, {"EEXIST", EEXIST},
        {"ENOSPC", ENOSPC}, {"EROFS", EROFS},     {"EISDIR", EISDIR}, {"EIO", EIO},     {"ENAMETOOLONG", ENAMETOOLONG},
        {"EMFILE", EMFILE},
    };
#ifdef ELOOP
    // This code and the next are not defined on all systems, so they are added when the headers
    // know them.
    codes.emplace_back("ELOOP", ELOOP);
#endif
#ifdef EDQUOT
    codes.emplace_back("EDQUOT", EDQUOT);
#endif
    for (const auto& [name, code] : codes)
        QTest::newRow(name) << code;
}

void TestFailures::systemReasonsAreGerman()
{
    QFETCH(int, code);
    const Cause cause = causeOfErrno(code);
    // Other is the catch-all told by number and None means no reason at all, so either one would
    // mean that the code has no sentence of its own.
    QVERIFY(cause != Cause::Other && cause != Cause::None);
    const QString sentence = causeText(cause, code);
    QVERIFY(!sentence.isEmpty());
    // The system's own wording for the code is fetched and must not turn up in the sentence, in
    // whatever case it is written.
    QVERIFY2(!sentence.contains(QString::fromLocal8Bit(std::strerror(code)), Qt::CaseInsensitive),
             qPrintable(sentence));
    // The number must not show either: for a code of 2 the sentence may not contain a "2".
    QVERIFY2(!sentence.contains(QString::number(code)), qPrintable(sentence));
    QVERIFY2(sentence.endsWith(QLatin1Char('.')), qPrintable(sentence));
}

void TestFailures::messages_data()
{
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");
    // False hands over an empty path. The message must name the file all the same, so the name
    // then has to come from the problem itself.
    QTest::addColumn<bool>("fileInOutcome");
    QTest::addColumn<QString>("advice");

    // The last column is a piece of the advice that belongs to this problem alone, or nearly so,
    // which shows that the right text was chosen.
    QTest::newRow("database missing") << int(Problem::DatabaseMissing) << "Datenbank nicht gefunden"
                                      << "velbrin-gesamt.txt" << true << "kopieren Sie die Datenbank";
    QTest::newRow("database unreadable") << int(Problem::DatabaseUnreadable) << "Datenbank nicht lesbar"
                                         << "velbrin-gesamt.txt" << true << "Lesen der Datei erlaubt";
    QTest::newRow("database read failed") << int(Problem::DatabaseReadFailed) << "Fehler beim Lesen der Datenbank"
                                          << "velbrin-gesamt.txt" << false << "Datenträger";
    QTest::newRow("database empty") << int(Problem::DatabaseEmpty) << "Datenbank leer"
                                    << "velbrin-gesamt.txt" << true << "keine einzige Pfarre";
    QTest::newRow("result not writable") << int(Problem::ResultNotWritable) << "Ergebnisdatei nicht schreibbar"
                                         << "ergebdat.txt" << true << "Datenträger voll";
    QTest::newRow("result unreadable") << int(Problem::ResultUnreadable) << "Ergebnisdatei nicht lesbar"
                                       << "ergebdat.txt" << false << "Suche noch einmal";
    QTest::newRow("result changed") << int(Problem::ResultChanged) << "Liste nicht mehr aktuell"
                                    << "ergebdat.txt" << true << "nicht mehr aktuell";
    QTest::newRow("search failed") << int(Problem::SearchFailed) << "Suche nicht möglich"
                                   << "velbrin-gesamt.txt" << true << "andere Programme";
}

void TestFailures::messages()
{
    QFETCH(int, problem);
    QFETCH(QString, title);
    QFETCH(QString, fileName);
    QFETCH(bool, fileInOutcome);
    QFETCH(QString, advice);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::filesystem::path folder = fsPath(dir.path());
    // The empty path covers failures reported without a file.
    const std::filesystem::path file = fileInOutcome ? folder / fileName.toStdString() : std::filesystem::path();
    const QString folderText = QDir::toNativeSeparators(QDir(dir.path()).absolutePath());

    // The same failure is told twice, without and with a cause, so that the two texts can be
    // compared below.
    const FailureMessage plain = failureMessage(Outcome::failure(Problem(problem), file), folder);
    const FailureMessage withCause =
        failureMessage(Outcome::failure(Problem(problem), file, Cause::FileInUse, 16), folder);

    QCOMPARE(plain.title, title);
    QVERIFY2(plain.text.contains(QStringLiteral("„%1“").arg(fileName)), qPrintable(plain.text));
    QVERIFY2(plain.text.contains(folderText), qPrintable(plain.text));
    QVERIFY2(plain.text.contains(advice), qPrintable(plain.text));
    // Without a cause the heading for the reason has to be missing too, not just left without a
    // sentence.
    QVERIFY(!plain.text.contains(QStringLiteral("Näheres")));
    QCOMPARE(withCause.title, title);
    // A cause may do nothing but add one paragraph at the end: the text before it stays the same
    // to the letter, and the code 16 does not appear.
    QCOMPARE(withCause.text,
             plain.text + QStringLiteral("\n\nNäheres: Die Datei wird gerade von einem anderen Programm verwendet."));
}

// Every cause the core reports is told in German; one the window has no
// sentence for is told by the system's code.
void TestFailures::causes_data()
{
    QTest::addColumn<int>("cause");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("sentence");

    // The sentence is chosen by the cause, so the codes can be plain numbers that hold on any
    // system. The last row is the one that expects its number in the text.
    QTest::newRow("no such file") << int(Cause::NoSuchFile) << 2 << "ist nicht vorhanden";
    QTest::newRow("no permission") << int(Cause::NoPermission) << 13 << "erlaubt diesen Zugriff";
    QTest::newRow("read-only") << int(Cause::ReadOnlyFileSystem) << 30 << "schreibgeschützt";
    QTest::newRow("no space") << int(Cause::NoSpace) << 28 << "Datenträger ist voll";
    QTest::newRow("is a folder") << int(Cause::IsFolder) << 21 << "Unter diesem Namen liegt ein Ordner, keine Datei.";
    QTest::newRow("not a folder") << int(Cause::NotFolder) << 20 << "ein Ordner sein müsste";
    QTest::newRow("link loop") << int(Cause::LinkLoop) << 40 << "im Kreis";
    QTest::newRow("input/output") << int(Cause::InputOutput) << 5 << "Ein-/Ausgabefehler";
    QTest::newRow("name too long") << int(Cause::NameTooLong) << 36 << "zu lang";
    QTest::newRow("file in use") << int(Cause::FileInUse) << 26 << "anderen Programm";
    QTest::newRow("too many open files") << int(Cause::TooManyOpenFiles) << 24 << "zu viele Dateien";
    // This cause and UTF-16 come with the code 0, as no system error number goes with them.
    QTest::newRow("not a regular file") << int(Cause::NotRegularFile) << 0 << "keine gewöhnliche Datei";
    QTest::newRow("UTF-16") << int(Cause::Utf16) << 0 << "UTF-16";
    QTest::newRow("no memory or threads") << int(Cause::NoResources) << 11 << "Arbeitsspeicher";
    QTest::newRow("another error") << int(Cause::Other) << 1234 << "Das System hat den Fehler Nr. 1234 gemeldet.";
}

void TestFailures::causes()
{
    QFETCH(int, cause);
    QFETCH(int, code);
    QFETCH(QString, sentence);

    // The problem, file and empty folder are the same for all rows, so the cause and its code are
    // all that changes the text.
    const FailureMessage message =
        failureMessage(Outcome::failure(Problem::ResultNotWritable, "ergebdat.txt", Cause(cause), code), {});
    const QString prefix = QStringLiteral("\n\nNäheres: ");
    // A position above 0 means two things: the heading is there, and the message proper stands
    // before it.
    const qsizetype at = message.text.indexOf(prefix);
    QVERIFY2(at > 0, qPrintable(message.text));
    // Only the part after the heading is searched. The advice for this problem has words such as
    // "Datenträger voll" of its own, which could otherwise be taken for the reason.
    const QString told = message.text.mid(at + prefix.size());
    QVERIFY2(told.contains(sentence), qPrintable(told));
    QVERIFY2(told.endsWith(QLatin1Char('.')), qPrintable(told));
}

// The result file's name taken by a link, a pipe or a folder before a search:
// the database and every file a link points at keep their bytes, and the
// window lists the places or says clearly why it cannot.
void TestFailures::resultNameTaken_data()
{
    QTest::addColumn<QString>("taken");
    QTest::addColumn<bool>("listed");

    // Both names are then one and the same file, so emptying the result file in place would empty
    // the database.
    QTest::newRow("hard link to the database") << "hard link" << true;
    // The one row that ends in a message: a folder with something in it cannot be replaced by a
    // file.
    QTest::newRow("a folder") << "folder" << false;
#ifndef Q_OS_WIN
    // These rows are left out on Windows, where QFile::link makes a shortcut instead of a symbolic
    // link and mkfifo does not exist.
    QTest::newRow("symlink to the database") << "symlink database" << true;
    QTest::newRow("symlink to a file elsewhere") << "symlink other" << true;
    // Writing through this link would create missing.txt in the other folder, which the listing of
    // that folder would show.
    QTest::newRow("dangling symlink into another folder") << "symlink dangling" << true;
    // Opening a pipe for writing waits until somebody reads from it, so a search that wrote into
    // it could hang.
    QTest::newRow("a named pipe") << "pipe" << true;
#endif
}

void TestFailures::resultNameTaken()
{
    QFETCH(QString, taken);
    QFETCH(bool, listed);

    WindowFixture f;
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString notes = elsewhere.filePath(QStringLiteral("notes.txt"));
    {
        // The block closes the file, so its bytes are on disk before the search starts.
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Notizen, die bleiben sollen\r\n");
    }
    const QString database = f.file("velbrin-gesamt.txt");
    const QString result = f.file("ergebdat.txt");
    // A file that cannot be opened gives a marker text, so it is not mistaken for an empty one.
    const auto bytesOf = [](const QString& name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    };
    // Read before the links are made, so the comparison is with the fixture's untouched database.
    const QByteArray databaseBefore = bytesOf(database);

    if (taken == "hard link") {
        std::filesystem::create_hard_link(fsPath(database), fsPath(result));
    } else if (taken == "folder") {
        replaceByFolder(result);
    } else if (taken == "symlink database") {
        // A relative target is looked up from the link's own folder, so this points at the
        // database beside it.
        QVERIFY(QFile::link(QStringLiteral("velbrin-gesamt.txt"), result));
    } else if (taken == "symlink other") {
        QVERIFY(QFile::link(notes, result));
    } else if (taken == "symlink dangling") {
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("missing.txt")), result));
    } else if (taken == "pipe") {
#ifndef Q_OS_WIN
        // The mode lets the owner read and write, so the search is not stopped by missing rights.
        QCOMPARE(mkfifo(QFile::encodeName(result).constData(), 0600), 0);
#endif
    }

    search(f, "marienki", "OÖ");

    // These four checks hold for all rows, whether the search succeeded or not.
    QCOMPARE(bytesOf(database), databaseBefore);
    QCOMPARE(bytesOf(notes), QByteArray("Notizen, die bleiben sollen\r\n"));
    // Just the notes may be there: a second name would mean that something was written through the
    // dangling link.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{QStringLiteral("notes.txt")});
    // The two known names and nothing else, so no temporary file may stay behind. QDir::System is
    // needed to have pipes and dangling links listed at all.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
             (QStringList{QStringLiteral("ergebdat.txt"), QStringLiteral("velbrin-gesamt.txt")}));
    if (listed) {
        // value(0) gives an empty message when the list is empty, as it is when all goes well; [0]
        // would reach past the end.
        QVERIFY2(f.messages.messages.isEmpty(), qPrintable(f.messages.messages.value(0).text));
        QCOMPARE(rowCount(f.ui().resultList), 3);
        // The link itself must have been replaced by a real file; a list filled through the link
        // is not enough.
        QVERIFY(!QFileInfo(result).isSymLink());
        // A pick reads the record back, which shows that the new result file really fits the list.
        QVERIFY(clickRow(f.ui().resultList, 2));
        QCOMPARE(f.valueLine(&ParishRecord::place)->text(), QStringLiteral("Marienkirchen bei Schärding"));
    } else {
        QCOMPARE(f.messages.messages.size(), 1);
        const Message message = f.messages.messages[0];
        QCOMPARE(message.title, QStringLiteral("Ergebnisdatei nicht schreibbar"));
        QVERIFY2(message.text.contains(QStringLiteral("„ergebdat.txt“")), qPrintable(message.text));
        QVERIFY2(
            message.text.endsWith(QStringLiteral("\n\nNäheres: Unter diesem Namen liegt ein Ordner, keine Datei.")),
            qPrintable(message.text));
        // The folder in the way keeps its content: the search may not clear it to make room.
        QVERIFY(QFileInfo(result + QStringLiteral("/inside.txt")).exists());
        checkEmptied(f);
    }
}

// A window started in a folder that is later deleted and made again: the
// message names the folder, and once the folder and its database are back the
// next search works.
void TestFailures::workingFolderDeletedAndMadeAgain()
{
#ifdef Q_OS_WIN
    QSKIP("Windows does not delete a folder that a program works in");
#endif
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString folder = parent.filePath(QStringLiteral("Ahnen"));
    QVERIFY(QDir().mkdir(folder));
    writeDatabase(folder + QStringLiteral("/velbrin-gesamt.txt"), fixtureRecords());
    const QString started = QDir::currentPath();
    // The window below is given no folder, so the current directory decides where it works. The
    // old one is remembered to be set again at the end.
    QVERIFY(QDir::setCurrent(folder));
    // Declared before the window, so it is destroyed after it and the window's pointer to it stays
    // valid.
    RecordingMessages messages;
    MainWindow window;
    window.setMessagePresenter(&messages);
    const design::Controls& ui = window.controls();
    // Does what search() does, but for a window that was not made by the fixture.
    const auto searchNow = [&] {
        ui.placeField->setText(QStringLiteral("marienki"));
        ui.stateField->setText(QStringLiteral("OÖ"));
        ui.searchButton->click();
        return searchEnds(window);
    };

    // The process's current directory is gone from here on, so the window cannot ask the system
    // for it again when it names the folder.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(searchNow());
    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(messages.messages[0].title, QStringLiteral("Datenbank nicht gefunden"));
    QVERIFY2(messages.messages[0].text.contains(QDir::toNativeSeparators(QDir(folder).absolutePath())),
             qPrintable(messages.messages[0].text));

    // The folder made again is a new one under the old name, while the process still stands in the
    // deleted one. A relative file name would not lead to this database; the full path does.
    QVERIFY(QDir().mkdir(folder));
    writeDatabase(folder + QStringLiteral("/velbrin-gesamt.txt"), fixtureRecords());
    QVERIFY(searchNow());
    // Still the one message from the first search, so the second brought none.
    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(rowCount(ui.resultList), 3);
    // The current directory belongs to the whole process, so the tests that follow need the old
    // one back, and the temporary folder must not be in use when it is removed.
    QVERIFY(QDir::setCurrent(started));
}

void TestFailures::failedSearch_data()
{
    // A keyword that failedSearch() turns into a change on disk; it has nothing to do with the
    // Cause enum.
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("database missing") << "database missing"
                                      << "Datenbank nicht gefunden"
                                      << "velbrin-gesamt.txt";
    // Something does stand under the name, so the title is "nicht lesbar" and not "nicht
    // gefunden".
    QTest::newRow("database is a folder") << "database folder"
                                          << "Datenbank nicht lesbar"
                                          << "velbrin-gesamt.txt";
    QTest::newRow("result file cannot be created") << "result folder"
                                                   << "Ergebnisdatei nicht schreibbar"
                                                   << "ergebdat.txt";
#ifndef Q_OS_WIN
    QTest::newRow("disk full") << "disk full"
                               << "Ergebnisdatei nicht schreibbar"
                               << "ergebdat.txt";
#endif
}

void TestFailures::failedSearch()
{
    QFETCH(QString, cause);
    QFETCH(QString, title);
    QFETCH(QString, fileName);

    WindowFixture f;
    // The list and details are filled first, so that finding them empty later is the work of the
    // failed search.
    searchAndPick(f);
    const QString database = f.file("velbrin-gesamt.txt");
    const QString result = f.file("ergebdat.txt");
    if (cause == "database missing") {
        QVERIFY(QFile::remove(database));
    } else if (cause == "database folder") {
        replaceByFolder(database);
    } else if (cause == "result folder") {
        replaceByFolder(result);
    }

    {
#ifndef Q_OS_WIN
        // Declared outside the if, so the limit lasts through the search and ends with the block,
        // before the files are repaired below.
        std::unique_ptr<FileSizeLimit> full;
        if (cause == "disk full")
            full = std::make_unique<FileSizeLimit>(200);
#endif
        search(f, "marienki", "OÖ");
    }

    QCOMPARE(f.messages.messages.size(), 1);
    const Message message = f.messages.messages[0];
    QCOMPARE(message.title, title);
    QVERIFY2(message.text.contains(fileName), qPrintable(message.text));
    QVERIFY2(message.text.contains(nativeFolder(f)), qPrintable(message.text));
    checkEmptied(f);

    // Once the cause is gone the same window searches again.
    if (cause.startsWith(QLatin1String("database"))) {
        // Clears the folder that may stand in the database's place; when the file is merely
        // missing this does nothing.
        removePath(database);
        writeDatabase(database, fixtureRecords());
    } else {
        removePath(result);
    }
    search(f, "marienki", "OÖ");
    // The count is still 1, so the search after the repair raised no message of its own.
    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(rowCount(f.ui().resultList), 3);
}

void TestFailures::failedPick_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("title");

    QTest::newRow("result file deleted") << "delete"
                                         << "Liste nicht mehr aktuell";
    QTest::newRow("result file emptied") << "empty"
                                         << "Liste nicht mehr aktuell";
    QTest::newRow("result file rewritten") << "rewrite"
                                           << "Liste nicht mehr aktuell";
    // The one row with another title: a folder cannot be read at all, while the other changes
    // leave a file that is missing or no longer fits the list.
    QTest::newRow("result file replaced by a folder") << "folder"
                                                      << "Ergebnisdatei nicht lesbar";
    QTest::newRow("a second copy started in the folder") << "second copy"
                                                         << "Liste nicht mehr aktuell";
    QTest::newRow("a second copy searched in the folder") << "second copy searched"
                                                          << "Liste nicht mehr aktuell";
}

void TestFailures::failedPick()
{
    QFETCH(QString, change);
    QFETCH(QString, title);

    WindowFixture f;
    searchAndPick(f);
    const QString result = f.file("ergebdat.txt");
    if (change == "delete") {
        QVERIFY(QFile::remove(result));
    } else if (change == "empty") {
        QFile file(result);
        // Truncate empties the file as soon as it is opened; nothing needs to be written.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    } else if (change == "rewrite") {
        // The same places in another order, as another search might leave them.
        std::vector<Fields> others;
        // Inserting at the front turns the order round: A, B, C becomes C, B, A. The file still
        // holds valid records, yet the third row of the list now stands for another place, and the
        // window has to notice that.
        for (const Fields& fields : fixtureRecords())
            if (QByteArray(fields[0]).startsWith("Marienkirchen"))
                others.insert(others.begin(), fields);
        writeDatabase(result, others);
    } else if (change == "folder") {
        replaceByFolder(result);
    }
    // Another copy of the program in the same folder deletes the result file
    // when it starts and rewrites it when it searches.
    std::unique_ptr<MainWindow> second;
    if (change.startsWith(QLatin1String("second copy"))) {
        // The second window lives to the end of the test, so the search after the repair also runs
        // beside it. It reports to the same recorder, so a message from it would count in the
        // check below.
        second = std::make_unique<MainWindow>(fsPath(f.dir.path()));
        second->setMessagePresenter(&f.messages);
    }
    if (change == "second copy searched") {
        // Another search with two results, so the first window's list has three rows and the file
        // fewer.
        second->controls().placeField->setText(QStringLiteral("neukirchen"));
        second->controls().searchButton->click();
        QVERIFY(searchEnds(*second));
        QCOMPARE(rowCount(second->controls().resultList), 2);
    }

    // The second row is already picked, so the third is clicked to make the window read the result
    // file again.
    QVERIFY(clickRow(f.ui().resultList, 2));

    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.messages.messages[0].title, title);
    QVERIFY2(f.messages.messages[0].text.contains(QStringLiteral("ergebdat.txt")),
             qPrintable(f.messages.messages[0].text));
    checkEmptied(f);

    // Removes whatever the change left under the name, a folder included; if the file is already
    // gone, nothing happens.
    removePath(result);
    search(f, "marienki", "OÖ");
    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(rowCount(f.ui().resultList), 3);
    // A pick has to work again too, as the new search has made list and file match.
    QVERIFY(clickRow(f.ui().resultList, 2));
    QCOMPARE(f.valueLine(&ParishRecord::place)->text(), QStringLiteral("Marienkirchen bei Schärding"));
}

// These tests click real widgets, so they need the main that sets up a full application.
QTEST_MAIN(TestFailures)
#include "test_failures.moc"
