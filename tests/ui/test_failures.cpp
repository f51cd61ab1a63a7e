// What the user is told when a file fails, and that the window stays usable:
// a failed search leaves the list and details empty, a failed pick empties
// them because the result file no longer matches the list.

#include "window_fixture.h"

#include "ui/failure_message.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

using namespace ortelan;

using namespace uitest;

namespace {

void search(WindowFixture& f, const char* place, const char* state)
{
    f.control<QLineEdit>("Text10")->setText(QString::fromUtf8(place));
    f.control<QLineEdit>("Text38")->setText(QString::fromUtf8(state));
    QTest::mouseClick(f.control<QPushButton>("Command2"), Qt::LeftButton);
}

// A search with three lines, the second one picked.
void searchAndPick(WindowFixture& f)
{
    search(f, "marienki", "OÖ");
    QCOMPARE(rowCount(f.control<QListView>("List1")), 3);
    QVERIFY(clickRow(f.control<QListView>("List1"), 1));
    QVERIFY(!f.control<QLineEdit>("Text4")->text().isEmpty());
    QVERIFY(f.messages.messages.isEmpty());
}

QString nativeFolder(const WindowFixture& f)
{
    return QDir::toNativeSeparators(QDir(f.dir.path()).absolutePath());
}

void replaceByFolder(const QString& file)
{
    QVERIFY(!QFile::exists(file) || QFile::remove(file));
    QVERIFY(QDir().mkdir(file));
    // Not empty, so that deleting the result file cannot remove it.
    QFile inside(file + QStringLiteral("/inside.txt"));
    QVERIFY(inside.open(QIODevice::WriteOnly));
}

// Removes a file, a link or a folder with its content, if there.
void removePath(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QVERIFY(QDir(path).removeRecursively());
    else if (info.exists() || info.isSymLink())
        QVERIFY(QFile::remove(path));
}

void checkEmptied(const WindowFixture& f)
{
    QCOMPARE(rowCount(f.control<QListView>("List1")), 0);
    QCOMPARE(valueBoxTexts(*f.window), QStringList(13, QString()));
    QCOMPARE(f.control<QLineEdit>("Text17")->text(), QStringLiteral("Bemerkungen"));
}

}  // namespace

class TestFailures : public QObject {
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void failedSearch_data();
    void failedSearch();
    void failedPick_data();
    void failedPick();
};

void TestFailures::messages_data()
{
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("fileInOutcome");
    QTest::addColumn<QString>("advice");

    QTest::newRow("database missing") << int(Problem::DatabaseMissing) << "Datenbank nicht gefunden"
                                      << "velbrin-gesamt.txt" << true << "kopieren Sie die Datenbank";
    QTest::newRow("database unreadable") << int(Problem::DatabaseUnreadable) << "Datenbank nicht lesbar"
                                         << "velbrin-gesamt.txt" << true << "Lesen der Datei erlaubt";
    QTest::newRow("database read failed") << int(Problem::DatabaseReadFailed) << "Fehler beim Lesen der Datenbank"
                                          << "velbrin-gesamt.txt" << false << "Datenträger";
    QTest::newRow("result not writable") << int(Problem::ResultNotWritable) << "Ergebnisdatei nicht schreibbar"
                                         << "ergebdat.txt" << true << "Datenträger voll";
    QTest::newRow("result unreadable") << int(Problem::ResultUnreadable) << "Ergebnisdatei nicht lesbar"
                                       << "ergebdat.txt" << false << "Suche noch einmal";
    QTest::newRow("result changed") << int(Problem::ResultChanged) << "Liste nicht mehr aktuell"
                                    << "ergebdat.txt" << true << "nicht mehr aktuell";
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
    const std::filesystem::path file = fileInOutcome ? folder / fileName.toStdString() : std::filesystem::path();
    const QString folderText = QDir::toNativeSeparators(QDir(dir.path()).absolutePath());

    const FailureMessage plain = failureMessage(Outcome::failure(Problem(problem), file), folder);
    const FailureMessage withReason =
        failureMessage(Outcome::failure(Problem(problem), file, "Datei ist gesperrt"), folder);

    QCOMPARE(plain.title, title);
    QVERIFY2(plain.text.contains(QStringLiteral("„%1“").arg(fileName)), qPrintable(plain.text));
    QVERIFY2(plain.text.contains(folderText), qPrintable(plain.text));
    QVERIFY2(plain.text.contains(advice), qPrintable(plain.text));
    QVERIFY(!plain.text.contains(QStringLiteral("Näheres")));
    QCOMPARE(withReason.title, title);
    QCOMPARE(withReason.text, plain.text + QStringLiteral("\n\nNäheres: Datei ist gesperrt"));
}

void TestFailures::failedSearch_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("database missing") << "database missing" << "Datenbank nicht gefunden" << "velbrin-gesamt.txt";
    QTest::newRow("database is a folder") << "database folder" << "Datenbank nicht lesbar" << "velbrin-gesamt.txt";
    QTest::newRow("result file cannot be created") << "result folder" << "Ergebnisdatei nicht schreibbar"
                                                   << "ergebdat.txt";
    QTest::newRow("disk full") << "disk full" << "Ergebnisdatei nicht schreibbar" << "ergebdat.txt";
}

void TestFailures::failedSearch()
{
    QFETCH(QString, cause);
    QFETCH(QString, title);
    QFETCH(QString, fileName);

    WindowFixture f;
    searchAndPick(f);
    const QString database = f.file("velbrin-gesamt.txt");
    const QString result = f.file("ergebdat.txt");
    if (cause == "database missing") {
        QVERIFY(QFile::remove(database));
    } else if (cause == "database folder") {
        replaceByFolder(database);
    } else if (cause == "result folder") {
        replaceByFolder(result);
    } else if (cause == "disk full") {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("this system has no /dev/full");
        QVERIFY(QFile::remove(result));
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), result));
    }

    search(f, "marienki", "OÖ");

    QCOMPARE(f.messages.messages.size(), 1);
    const Message message = f.messages.messages[0];
    QCOMPARE(message.title, title);
    QVERIFY2(message.text.contains(fileName), qPrintable(message.text));
    QVERIFY2(message.text.contains(nativeFolder(f)), qPrintable(message.text));
    checkEmptied(f);

    // Once the cause is gone the same window searches again.
    if (cause.startsWith(QLatin1String("database"))) {
        removePath(database);
        writeDatabase(database, fixtureRecords());
    } else {
        removePath(result);
    }
    search(f, "marienki", "OÖ");
    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(rowCount(f.control<QListView>("List1")), 3);
}

void TestFailures::failedPick_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("title");

    QTest::newRow("result file deleted") << "delete" << "Liste nicht mehr aktuell";
    QTest::newRow("result file emptied") << "empty" << "Liste nicht mehr aktuell";
    QTest::newRow("result file rewritten") << "rewrite" << "Liste nicht mehr aktuell";
    QTest::newRow("result file replaced by a folder") << "folder" << "Ergebnisdatei nicht lesbar";
    QTest::newRow("a second copy started in the folder") << "second copy" << "Liste nicht mehr aktuell";
    QTest::newRow("a second copy searched in the folder") << "second copy searched" << "Liste nicht mehr aktuell";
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
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    } else if (change == "rewrite") {
        // The same places in another order, as another search might leave them.
        std::vector<Fields> others;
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
        second = std::make_unique<MainWindow>(fsPath(f.dir.path()));
        second->setMessagePresenter(&f.messages);
    }
    if (change == "second copy searched") {
        second->findChild<QLineEdit*>(QStringLiteral("Text10"))->setText(QStringLiteral("neukirchen"));
        second->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        QCOMPARE(rowCount(second->findChild<QListView*>(QStringLiteral("List1"))), 2);
    }

    QVERIFY(clickRow(f.control<QListView>("List1"), 2));

    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(f.messages.messages[0].title, title);
    QVERIFY2(f.messages.messages[0].text.contains(QStringLiteral("ergebdat.txt")),
             qPrintable(f.messages.messages[0].text));
    checkEmptied(f);

    removePath(result);
    search(f, "marienki", "OÖ");
    QCOMPARE(f.messages.messages.size(), 1);
    QCOMPARE(rowCount(f.control<QListView>("List1")), 3);
    QVERIFY(clickRow(f.control<QListView>("List1"), 2));
    QCOMPARE(f.control<QLineEdit>("Text4")->text(), QStringLiteral("Marienkirchen bei Schärding"));
}

QTEST_MAIN(TestFailures)
#include "test_failures.moc"
