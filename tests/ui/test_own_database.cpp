// A database of one's own: chosen from the context menu in either encoding,
// searched at once and remembered, named in the title; the folder opened in
// the file manager; and the first-start notice shown once.

#include "window_fixture.h"

#include "ui/first_start.h"
#include "ui/main_window.h"
#include "ui/text_conversion.h"
#include "ui/user_settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace uitest;

// Drives a main window built by WindowFixture and checks what a choice of database does to the
// title, to the remembered setting and to the next search. Tests either replace the file chooser
// by a function, which answers at once or keeps the callback for later, or answer the dialog the
// program opens itself. chosenDatabase() reads the remembered choice back, and f.messages holds
// what the user was told. Because the choice outlives a window, init() empties the settings before
// each test function and each data row.
class TestOwnDatabase : public QObject {
    Q_OBJECT

private slots:
    // Settings in a folder of the test's own, never the user's.
    void initTestCase() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path()); }
    void init();

    void chosenDatabaseIsSearchedAndRemembered_data();
    void chosenDatabaseIsSearchedAndRemembered();
    void unusableDatabaseIsRefused_data();
    void unusableDatabaseIsRefused();
    void aLaterAnswerIsTakenWhileTheWindowIsThere_data();
    void aLaterAnswerIsTakenWhileTheWindowIsThere();
    void theDatabaseDialogIsModalToTheWindowAndAnswersThroughItsSignals_data();
    void theDatabaseDialogIsModalToTheWindowAndAnswersThroughItsSignals();
    void openFolderShowsTheDatabasesFolder();
    void firstStartNoticeIsShownOnce();

private:
    // Has to live as long as the tests run, since initTestCase() points QSettings at its path; the
    // folder is deleted together with the test object.
    QTemporaryDir settingsFolder;
};

namespace {

// A database of one record in a folder of its own.
[[nodiscard]] bool writeOwnDatabase(const QTemporaryDir& folder, QString& own)
{
    own = QDir(folder.path()).filePath(QStringLiteral("Meine Pfarren.txt"));
    QFile file(own);
    // The chain stops at the first failure, and write() gives -1 on an error, hence the
    // comparison. The file is closed as the function returns, so the caller can let the window
    // read it at once.
    return folder.isValid() && file.open(QIODevice::WriteOnly)
           && file.write("\"G\xF6sting\",\"Graz\",\"Stmk\"\r\n") > 0;
}

}  // namespace

void TestOwnDatabase::init()
{
    QVERIFY(settingsFolder.isValid());
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ortelan"),
                       QStringLiteral("ortelan"));
    // Checked before clear(): if the path had not been redirected, clearing would erase the
    // settings of whoever runs the tests.
    QVERIFY2(QFileInfo(settings.fileName()).absolutePath().startsWith(settingsFolder.path()),
             qPrintable(settings.fileName()));
    settings.clear();
}

void TestOwnDatabase::chosenDatabaseIsSearchedAndRemembered_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("place");

    // The letter ö is the single byte F6 in this row and the two bytes C3 B6 in the next; both
    // must be read as the same place. The hex escapes end before the "s", which is no hex digit.
    QTest::newRow("Windows-1252") << QByteArray("\"G\xF6sting\",\"Graz\",\"Stmk\"\r\n") << "Gösting";
    QTest::newRow("UTF-8") << QByteArray("\"G\xC3\xB6sting\",\"Graz\",\"Stmk\"\r\n") << "Gösting";
}

void TestOwnDatabase::chosenDatabaseIsSearchedAndRemembered()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, place);

    // Kept apart from the fixture's working folder, so that a file written beside the database
    // shows up in the last check.
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString own = QDir(elsewhere.path()).filePath(QStringLiteral("Meine Pfarren.txt"));
    QFile file(own);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closed before the window reads it, so that the bytes are in the file and not still in
    // QFile's buffer.
    file.close();

    WindowFixture f;
    // This chooser answers inside the call. The choice has therefore been dealt with when
    // chooseDatabase() returns, and the checks need no event loop.
    f.window->setDatabaseChooser([&own](QWidget*, const FileChosen& chosen) { chosen(own); });
    f.window->chooseDatabase();

    QVERIFY(f.messages.messages.isEmpty());
    QVERIFY2(f.window->windowTitle().endsWith(QStringLiteral("Suchdatei: Meine Pfarren")),
             qPrintable(f.window->windowTitle()));
    // QFileInfo objects are compared instead of strings, so that two spellings of the path to one
    // file count as equal.
    QCOMPARE(QFileInfo(chosenDatabase()), QFileInfo(own));
    // A search for "g" finds the one record there is, and a single match is shown without a click,
    // so the value line can be read directly.
    QVERIFY(f.search(QStringLiteral("g")));
    QCOMPARE(rowCount(f.ui().resultList), 1);
    QCOMPARE(f.valueLine(&ortelan::ParishRecord::place)->text(), place);
    // The result file goes into the working folder; the database's folder is left alone.
    QVERIFY(QFile::exists(f.file("ergebdat.txt")));
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{QStringLiteral("Meine Pfarren.txt")});
}

void TestOwnDatabase::unusableDatabaseIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
    QTest::addColumn<QString>("title");

    QTest::newRow("empty file") << QByteArray(" \r\n") << "Datenbank leer";
    // The length is given because the text contains zero bytes: without it the array would end at
    // the first of them and hold 3 bytes instead of 8.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE\"\0W\0\"\0", 8) << "Datenbank nicht lesbar";
    QTest::newRow("no file") << QByteArray() << "Datenbank nicht gefunden";
}

void TestOwnDatabase::unusableDatabaseIsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);

    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString own = QDir(elsewhere.path()).filePath(QStringLiteral("leer.txt"));
    // The inner block closes the file before the window is made; with empty bytes the path stays
    // without a file.
    if (!bytes.isEmpty()) {
        QFile file(own);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    WindowFixture f;
    // Taken before the choice, because a refusal must leave the title and the files in use as they
    // were and remember nothing.
    const QString titleBefore = f.window->windowTitle();
    const std::filesystem::path databaseBefore = f.window->files().database;
    f.window->setDatabaseChooser([&own](QWidget*, const FileChosen& chosen) { chosen(own); });
    f.window->chooseDatabase();

    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.messages.messages.first().title, title);
    QCOMPARE(f.window->windowTitle(), titleBefore);
    QCOMPARE(f.window->files().database, databaseBefore);
    QVERIFY(chosenDatabase().isEmpty());
}

void TestOwnDatabase::aLaterAnswerIsTakenWhileTheWindowIsThere_data()
{
    // "file" the database chosen, "cancel" the choice cancelled, "gone" the
    // window closed and deleted before the answer comes.
    QTest::addColumn<QString>("answer");

    QTest::newRow("chosen") << "file";
    QTest::newRow("cancelled") << "cancel";
    QTest::newRow("window gone") << "gone";
}

// The command returns with its question open; the answer comes through the
// event loop.
void TestOwnDatabase::aLaterAnswerIsTakenWhileTheWindowIsThere()
{
    QFETCH(QString, answer);

    QTemporaryDir elsewhere;
    QString own;
    QVERIFY(writeOwnDatabase(elsewhere, own));
    WindowFixture f;
    const QString titleBefore = f.window->windowTitle();
    FileChosen pending;
    // Takes the callback by value and moves it out, so that it is still there after the chooser
    // has returned without an answer.
    f.window->setDatabaseChooser([&pending](QWidget*, FileChosen chosen) { pending = std::move(chosen); });
    f.window->chooseDatabase();
    QVERIFY(pending);
    QCOMPARE(f.window->windowTitle(), titleBefore);
    // reset() leaves f.window null, while the callback lives on in `pending`; that is the case of
    // an answer arriving too late.
    if (answer == QLatin1String("gone")) {
        f.window->close();
        f.window.reset();
    }

    bool answered = false;
    // An empty string stands for a cancelled choice. The "gone" row still hands over the good
    // path, so that only the missing window can be the reason why nothing is remembered.
    QTimer::singleShot(0, qApp, [&] {
        pending(answer == QLatin1String("cancel") ? QString() : own);
        answered = true;
    });
    QTRY_VERIFY(answered);

    QVERIFY(f.messages.messages.isEmpty());
    if (answer == QLatin1String("file")) {
        QVERIFY(f.window->windowTitle().endsWith(QStringLiteral("Suchdatei: Meine Pfarren")));
        QCOMPARE(QFileInfo(chosenDatabase()), QFileInfo(own));
        QVERIFY(f.search(QStringLiteral("g")));
        QCOMPARE(f.valueLine(&ortelan::ParishRecord::place)->text(), QStringLiteral("Gösting"));
        return;
    }
    QVERIFY(chosenDatabase().isEmpty());
    // The window is null in the "gone" row, where there is no title to compare.
    if (f.window)
        QCOMPARE(f.window->windowTitle(), titleBefore);
}

void TestOwnDatabase::theDatabaseDialogIsModalToTheWindowAndAnswersThroughItsSignals_data()
{
    addFileDialogAnswers();
}

// The program's own dialog: the command returns with it open over the
// window, set up as QFileDialog::getOpenFileName sets its dialog up.
void TestOwnDatabase::theDatabaseDialogIsModalToTheWindowAndAnswersThroughItsSignals()
{
#ifdef Q_OS_WIN
    QSKIP("On Windows the dialog is the system's own, not a Qt widget to be answered");
#endif
    QFETCH(QString, answer);

    QTemporaryDir elsewhere;
    QString own;
    QVERIFY(writeOwnDatabase(elsewhere, own));
    WindowFixture f;
    const QString titleBefore = f.window->windowTitle();
    f.window->chooseDatabase();

    // The dialog deletes itself when it closes, and QPointer then turns null where a plain pointer
    // would dangle.
    QPointer<QFileDialog> dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(f.window.get()));
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QVERIFY(!dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Datenbank wählen"));
    QCOMPARE(dialog->nameFilters(),
             QStringList({QStringLiteral("Textdateien (*.txt)"), QStringLiteral("Alle Dateien (*)")}));

    // Of the answers only "accept" may change anything. One that takes the window away leaves
    // f.window null, hence the test before the title is read below.
    QVERIFY(f.answerFileDialog(dialog, answer, own));
    QVERIFY(f.messages.messages.isEmpty());
    if (answer == QLatin1String("accept")) {
        QVERIFY(f.window->windowTitle().endsWith(QStringLiteral("Suchdatei: Meine Pfarren")));
        QCOMPARE(QFileInfo(chosenDatabase()), QFileInfo(own));
    } else {
        QVERIFY(chosenDatabase().isEmpty());
        if (f.window)
            QCOMPARE(f.window->windowTitle(), titleBefore);
    }
}

void TestOwnDatabase::openFolderShowsTheDatabasesFolder()
{
    WindowFixture f;
    QList<QUrl> opened;
    // Stands in for the file manager: the address is recorded and nothing is opened. Returning
    // true reports success.
    f.window->setUrlOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    f.window->openDatabaseFolder();
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened.first().isLocalFile());
    // No database has been chosen in this test, so the folder expected is that of the fixture's
    // own database.
    QCOMPARE(QFileInfo(opened.first().toLocalFile()),
             QFileInfo(QFileInfo(f.file("velbrin-gesamt.txt")).absolutePath()));
}

void TestOwnDatabase::firstStartNoticeIsShownOnce()
{
    WindowFixture f;
    const QString demonstration = f.file("velbrin-gesamt.txt");
    QTemporaryDir other;
    QVERIFY(other.isValid());
    // Another database than the demonstration: no notice, and none remembered.
    showFirstStartNotice(*f.window, fsPath(QDir(other.path()).filePath(QStringLiteral("x.txt"))), f.messages);
    QVERIFY(f.messages.messages.isEmpty());

    // Three calls stand for three starts. One message in all means that the first showed the
    // notice and the other two kept silent; had the call with the other database used the notice
    // up, there would be none.
    for (int start = 0; start < 3; ++start)
        showFirstStartNotice(*f.window, fsPath(demonstration), f.messages);
    QCOMPARE(f.messages.messages.size(), 1);
    const Message& notice = f.messages.messages.first();
    QCOMPARE(notice.title, QStringLiteral("Willkommen bei Ortelan"));
    QVERIFY(notice.text.contains(QStringLiteral("frei erfundene Beispiele")));
    // The path is expected with the separators of the platform, which on Windows are backslashes.
    QVERIFY(notice.text.contains(QDir::toNativeSeparators(QFileInfo(demonstration).absolutePath())));
    QVERIFY(notice.text.contains(QStringLiteral("„Datenbank wählen …“")));
}

// The .moc file is included below because the class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_MAIN(TestOwnDatabase)
#include "test_own_database.moc"
