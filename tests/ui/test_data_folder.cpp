// Where the program's folders are on this system, and what the user is told
// when the folder chosen from them cannot be used. The choice itself is
// tested with the core (tests/core/data_folder_test.cpp).

#include "window_fixture.h"

#include "register/data_folder.h"
#include "ui/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
using namespace uitest;

using namespace ortelan;

// QTest keeps table cells in QVariant, which needs the enums declared as metatypes. The macro has
// to stand outside any namespace and before addColumn and QFETCH use the types.
Q_DECLARE_METATYPE(ortelan::FolderProblem)
Q_DECLARE_METATYPE(ortelan::Cause)

namespace {

// \xD6 is a single byte, Ö in Latin-1 and not in UTF-8. The backslash that follows ends the hex
// escape, so no later character is drawn into it.
const std::string demoBytes = "\"Demo\",\"Bezirk\",\"O\xD6\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";

// Writes the bytes exactly as given, or ends the whole test program, so that no test goes on with
// a half-written file.
void writeFile(const fs::path& file, const std::string& bytes)
{
    // Text mode on Windows would turn the \n of \r\n into another \r\n.
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    // Flushing here brings a failed write to light, which the destructor would swallow. A file
    // that could not be opened is caught as well, because the stream is then already in its failed
    // state.
    if (!out.flush())
        qFatal("cannot write %s", file.string().c_str());
}

// A path as text with forward slashes and nothing left to simplify, so that
// paths compare equal whatever separators Windows gave them.
QString pathText(const fs::path& path)
{
    // This works on the text alone and does not ask the disk, so links are not resolved and the
    // path need not exist. Going through UTF-16 keeps umlauts whole whatever the system's narrow
    // encoding is.
    const std::u16string text = path.lexically_normal().generic_u16string();
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

}  // namespace

// The tests run once for each row of their _data methods and share no members, so rows can be
// added or reordered freely. What a test changes outside itself, such as the environment in
// systemPlaces(), it has to put back.
class TestDataFolder : public QObject {
    Q_OBJECT

private slots:
    void message_data();
    void message();
    void systemPlaces_data();
    void systemPlaces();
    void installedDatabase_data();
    void installedDatabase();
};

void TestDataFolder::message_data()
{
    QTest::addColumn<FolderProblem>("problem");
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("advice");
    // The cause in German, at the end of the text.
    QTest::addColumn<QString>("because");

    const QString noPermission =
        QStringLiteral("Das System erlaubt diesen Zugriff auf die Datei oder den Ordner nicht.");
    // The empty title marks the row in which no message may appear at all.
    QTest::newRow("none") << FolderProblem::None << Cause::None << ""
                          << ""
                          << "";
    QTest::newRow("missing") << FolderProblem::FolderMissing << Cause::NoSuchFile << "Ordner nicht gefunden"
                             << "ist nicht vorhanden oder kein Ordner"
                             << "Die Datei oder ein Ordner auf dem Weg zu ihr ist nicht vorhanden.";
    QTest::newRow("not made") << FolderProblem::FolderNotMade << Cause::NoPermission << "Ordner nicht angelegt"
                              << "kann nicht angelegt werden" << noPermission;
    // The three copy failures share title and advice and differ in the cause, so the sentence at
    // the end is what tells them apart.
    QTest::newRow("copy failed, not allowed")
        << FolderProblem::CopyFailed << Cause::NoPermission << "Beispieldatenbank nicht kopiert"
        << "konnte nicht in den Ordner" << noPermission;
    QTest::newRow("copy failed, read-only")
        << FolderProblem::CopyFailed << Cause::ReadOnlyFileSystem << "Beispieldatenbank nicht kopiert"
        << "konnte nicht in den Ordner"
        << "Der Datenträger ist schreibgeschützt; auf ihm kann nichts gespeichert werden.";
    QTest::newRow("copy failed, full")
        << FolderProblem::CopyFailed << Cause::NoSpace << "Beispieldatenbank nicht kopiert"
        << "konnte nicht in den Ordner"
        << "Der Datenträger ist voll, oder der Ihnen zugeteilte Speicherplatz ist aufgebraucht.";
}

// The message names the folder with the system's separators and gives the
// system's reason in German; it blames a full disk only when the disk is full.
void TestDataFolder::message()
{
    QFETCH(FolderProblem, problem);
    QFETCH(Cause, cause);
    QFETCH(QString, title);
    QFETCH(QString, advice);
    QFETCH(QString, because);

    DataFolder chosen;
    chosen.folder = fs::path("/home/anna/Ahnen Forschung");
    chosen.problem = problem;
    chosen.cause = cause;
    // The code is the same in all rows while the causes differ, so the sentence has to follow the
    // cause: the full disk row expects its own text although the code is still 13.
    chosen.code = 13;
    RecordingMessages messages;
    reportDataFolder(chosen, messages, nullptr);

    // With no problem the recorder has to stay empty; the checks below would have no message to
    // look at.
    if (title.isEmpty()) {
        QCOMPARE(messages.messages.size(), 0);
        return;
    }
    QCOMPARE(messages.messages.size(), 1);
    const Message& shown = messages.messages.first();
    QCOMPARE(shown.title, title);
    QVERIFY2(shown.text.contains(advice), qPrintable(shown.text));
    // The line breaks on both sides require the folder to stand on a line of its own. On Windows
    // the separators expected are backslashes.
    QVERIFY2(shown.text.contains(QStringLiteral("\n")
                                 + QDir::toNativeSeparators(QStringLiteral("/home/anna/Ahnen Forschung"))
                                 + QStringLiteral("\n")),
             qPrintable(shown.text));
    // The reason has to be the last paragraph, with nothing after it.
    QVERIFY2(shown.text.endsWith(QStringLiteral("\n\nNäheres: ") + because), qPrintable(shown.text));
    // This compares two truth values, so it works both ways: the full disk row must say "voll",
    // and the read-only row, with the same title, must not.
    QCOMPARE(shown.text.contains(QStringLiteral("voll")), cause == Cause::NoSpace);
}

void TestDataFolder::systemPlaces_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A mark is needed because "no folder named" is an empty optional, which is something other
    // than an empty path.
    QTest::addColumn<QString>("commandLine");  // "-" for none
    // XDG_DATA_HOME: "" unset, "absolute" a folder of its own, else as given.
    QTest::addColumn<QString>("dataHome");
    // The user's data folder expected, below XDG_DATA_HOME or the home folder.
    QTest::addColumn<bool>("belowDataHome");
    QTest::addColumn<QString>("userData");

    const QStringList program{QStringLiteral("ortelan")};
    QTest::newRow("no folder named") << program << "-"
                                     << "absolute" << true << "ortelan";
    QTest::newRow("a folder named") << QStringList{QStringLiteral("ortelan"), QStringLiteral("Ahnen/Pfarren")}
                                    << "Ahnen/Pfarren"
                                    << "absolute" << true << "ortelan";
    QTest::newRow("a folder with umlauts")
        << QStringList{QStringLiteral("ortelan"), QStringLiteral("Matriken Öblarn")} << "Matriken Öblarn"
        << "absolute" << true << "ortelan";
    QTest::newRow("XDG_DATA_HOME unset") << program << "-"
                                         << "" << false << ".local/share/ortelan";
    // The XDG rules ask for absolute paths, so a relative value counts as unset and the folder
    // falls back to the one below the home folder.
    QTest::newRow("XDG_DATA_HOME relative, so not to be used") << program << "-"
                                                               << "relative/data" << false << ".local/share/ortelan";
}

// The user's data folder is the one the program has always used on Linux,
// ortelan in lower case in XDG_DATA_HOME or ~/.local/share.
void TestDataFolder::systemPlaces()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, commandLine);
    QFETCH(QString, dataHome);
    QFETCH(bool, belowDataHome);
    QFETCH(QString, userData);

    // Temporary folders stand in for the user's own, so the result does not depend on the account
    // that runs the test.
    QTemporaryDir home;
    QTemporaryDir xdg;
    QVERIFY(home.isValid() && xdg.isValid());
    const QByteArray homeBefore = qgetenv("HOME");
    const QByteArray dataHomeBefore = qgetenv("XDG_DATA_HOME");
    // qgetenv gives an empty value both for an unset variable and for one set to nothing, so
    // whether it was set is remembered separately.
    const bool dataHomeWasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    if (dataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome == QLatin1String("absolute") ? xdg.path() : dataHome));
    // Qt's standard data folder for a program contains the application's name, so the name is set
    // before the places are asked for.
    nameApplication();
    const FolderPlaces places = systemFolderPlaces(arguments);
    // The environment is put back before the first check, because a failing QCOMPARE leaves the
    // function at once and would pass the changed variables on to the next row.
    qputenv("HOME", homeBefore);
    if (dataHomeWasSet)
        qputenv("XDG_DATA_HOME", dataHomeBefore);
    else
        qunsetenv("XDG_DATA_HOME");

    // If a folder was expected but none came back, value_or puts "-" into the comparison, which
    // then fails with readable text instead of reading an empty optional.
    if (commandLine == QLatin1String("-"))
        QVERIFY(!places.commandLine);
    else
        QCOMPARE(pathText(places.commandLine.value_or("-")), commandLine);
    QCOMPARE(pathText(places.workingDirectory), pathText(fsPath(QDir::currentPath())));
#ifdef Q_OS_WIN
    // Windows knows no XDG folders: the data folder is %LOCALAPPDATA%\Ortelan.
    Q_UNUSED(belowDataHome);
    Q_UNUSED(userData);
    // The expected folder is the same in all rows here, whatever XDG_DATA_HOME holds.
    const QString expectedUserData = qEnvironmentVariable("LOCALAPPDATA") + QStringLiteral("/Ortelan");
#else
    // With "absolute" this gives the xdg folder plus "/ortelan"; in the other two cases it is the
    // home folder plus "/.local/share/ortelan".
    const QString expectedUserData = (belowDataHome ? xdg.path() : home.path()) + QLatin1Char('/') + userData;
#endif
    QCOMPARE(pathText(places.userData), pathText(fsPath(expectedUserData)));
}

void TestDataFolder::installedDatabase_data()
{
    // Where the database lies relative to a folder with bin/ortelan in it:
    // "" nowhere.
    QTest::addColumn<QStringList>("databases");
    QTest::addColumn<QString>("found");

#ifdef Q_OS_WIN
    // The Windows installer puts the database beside the program.
    const QString installed = QStringLiteral("bin");
    QTest::newRow("share/ortelan is not looked at") << QStringList{QStringLiteral("share/ortelan")} << "";
#else
    const QString installed = QStringLiteral("share/ortelan");
#endif
    QTest::newRow("installed") << QStringList{installed} << installed;
    QTest::newRow("beside the program, as in a build folder") << QStringList{QStringLiteral("bin")} << "bin";
    // With a copy in both places the row expects the installed one: share/ortelan here on Linux,
    // bin on Windows, where the other copy is passed over.
    QTest::newRow("the installed one first")
        << QStringList{QStringLiteral("bin"), QStringLiteral("share/ortelan")} << installed;
    QTest::newRow("none") << QStringList{} << "";
    QTest::newRow("not in the working directory's data") << QStringList{QStringLiteral("data")} << "";
}

void TestDataFolder::installedDatabase()
{
    QFETCH(QStringList, databases);
    QFETCH(QString, found);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path root = fsPath(dir.path());
    // bin is made even when the row puts no database there, as it plays the program's folder.
    fs::create_directories(root / "bin");
    for (const QString& folder : databases) {
        // The folder names in the table are plain ASCII, so toStdString gives the same path on any
        // system.
        fs::create_directories(root / folder.toStdString());
        writeFile(root / folder.toStdString() / "velbrin-gesamt.txt", demoBytes);
    }

    const fs::path database = installedDemoDatabase(dir.path() + QStringLiteral("/bin"));

    // An empty path is the sign for "not found", and pathText leaves it empty.
    if (found.isEmpty())
        QCOMPARE(pathText(database), QString());
    else
        QCOMPARE(pathText(database), pathText(root / found.toStdString() / "velbrin-gesamt.txt"));
}

QTEST_MAIN(TestDataFolder)
#include "test_data_folder.moc"
