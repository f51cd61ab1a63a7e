// Which folder the program works in, and what becomes of the databases in
// the places it looks at: the folder on the command line, the working
// directory, the user's data folder with the demonstration database copied
// into it on the first start.

#include "window_fixture.h"

#include "ui/data_folder.h"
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

Q_DECLARE_METATYPE(FolderSource)
Q_DECLARE_METATYPE(FolderProblem)

namespace {

const std::string demoBytes = "\"Demo\",\"Bezirk\",\"O\xD6\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
const std::string userBytes = "\"Echt\",\"Bezirk\",\"N\xD6\",\"1700\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
const std::string elsewhereBytes = "\"Anderswo\",\"\",\"Tirol\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";

void writeFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    if (!out.flush())
        qFatal("cannot write %s", file.string().c_str());
}

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// What a place holds before the start, written as the table says:
// "" nothing, "user" a database of the user's, "link" a link to a database
// elsewhere, "dangling" a link to nothing, "file" a plain file where a
// folder should be, "folder" an empty folder.
void prepare(const fs::path& path, const QString& what, const fs::path& elsewhere)
{
    if (what == QLatin1String("user")) {
        fs::create_directories(path.parent_path());
        writeFile(path, userBytes);
    } else if (what == QLatin1String("link")) {
        fs::create_directories(path.parent_path());
        writeFile(elsewhere / "linked.txt", elsewhereBytes);
        fs::create_symlink(elsewhere / "linked.txt", path);
    } else if (what == QLatin1String("dangling")) {
        fs::create_directories(path.parent_path());
        fs::create_symlink(elsewhere / "missing.txt", path);
    } else if (what == QLatin1String("file")) {
        fs::create_directories(path.parent_path());
        writeFile(path, "not a folder");
    } else if (what == QLatin1String("folder")) {
        fs::create_directories(path);
    }
}

// What a database name holds afterwards, in the words of prepare():
// "demo" for a copy of the demonstration database.
QString found(const fs::path& path, const fs::path& elsewhere)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found)
        return {};
    if (fs::is_symlink(status)) {
        const fs::path target = fs::read_symlink(path);
        if (target == elsewhere / "linked.txt" && readFile(target) == elsewhereBytes)
            return QStringLiteral("link");
        if (target == elsewhere / "missing.txt" && !fs::exists(target))
            return QStringLiteral("dangling");
        return QStringLiteral("changed link");
    }
    const std::string bytes = readFile(path);
    if (bytes == demoBytes)
        return QStringLiteral("demo");
    if (bytes == userBytes)
        return QStringLiteral("user");
    return QStringLiteral("something else");
}

// A path as text with forward slashes and nothing left to simplify, so that
// paths compare equal whatever separators Windows gave them.
QString pathText(const fs::path& path)
{
    const std::u16string text = path.lexically_normal().generic_u16string();
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// Whether symbolic links can be made in `folder`: Windows makes them only
// with a right that users seldom have, Wine not at all.
bool linksCanBeMade(const fs::path& folder)
{
    std::error_code error;
    fs::create_symlink(folder / "target", folder / "probe-link", error);
    fs::remove(folder / "probe-link");
    return !error;
}

QStringList namesIn(const fs::path& folder)
{
    QStringList names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        names << QString::fromStdString(entry.path().filename().string());
    names.sort();
    return names;
}

}  // namespace

class TestDataFolder : public QObject {
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
    void message_data();
    void message();
    void systemPlaces_data();
    void systemPlaces();
    void installedDatabase_data();
    void installedDatabase();
};

void TestDataFolder::choice_data()
{
    // The places: the command line ("" none, else a folder name in the test
    // folder), what the working directory's database name holds, what the
    // user's data folder holds (its own state "" missing, "folder" empty,
    // "file" a file in its place) and its database name, whether the
    // demonstration database is installed ("yes", "no", "folder": a folder
    // of that name, which cannot be copied).
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("workingDatabase");
    QTest::addColumn<QString>("userFolder");
    QTest::addColumn<QString>("userDatabase");
    QTest::addColumn<QString>("demo");
    // What comes of it: the folder chosen ("command", "working", "user"),
    // the problem, and what the user's data folder holds afterwards under
    // the database's name.
    QTest::addColumn<FolderSource>("source");
    QTest::addColumn<FolderProblem>("problem");
    QTest::addColumn<QString>("userDatabaseAfter");

    using S = FolderSource;
    using P = FolderProblem;
    QTest::newRow("command line folder") << "named" << "" << "" << "" << "yes" << S::CommandLine << P::None << "";
    QTest::newRow("command line wins over a database in the working directory")
        << "named" << "user" << "" << "" << "yes" << S::CommandLine << P::None << "";
    QTest::newRow("command line folder missing")
        << "missing" << "user" << "" << "" << "yes" << S::CommandLine << P::FolderMissing << "";
    QTest::newRow("command line names a file")
        << "afile" << "" << "" << "" << "yes" << S::CommandLine << P::FolderMissing << "";
    QTest::newRow("working directory with a database")
        << "" << "user" << "" << "" << "yes" << S::WorkingDirectory << P::None << "";
    QTest::newRow("working directory with a link to a database")
        << "" << "link" << "" << "" << "yes" << S::WorkingDirectory << P::None << "";
    QTest::newRow("working directory without a database: a fresh data folder")
        << "" << "" << "" << "" << "yes" << S::UserData << P::None << "demo";
    QTest::newRow("an empty data folder gets the copy")
        << "" << "" << "folder" << "" << "yes" << S::UserData << P::None << "demo";
    QTest::newRow("the user's own database is kept")
        << "" << "" << "folder" << "user" << "yes" << S::UserData << P::None << "user";
    QTest::newRow("a link there is kept")
        << "" << "" << "folder" << "link" << "yes" << S::UserData << P::None << "link";
    QTest::newRow("a dangling link there is kept")
        << "" << "" << "folder" << "dangling" << "yes" << S::UserData << P::None << "dangling";
    QTest::newRow("no demonstration database installed")
        << "" << "" << "" << "" << "no" << S::UserData << P::None << "";
    QTest::newRow("a file where the data folder should be")
        << "" << "" << "file" << "" << "yes" << S::UserData << P::FolderNotMade << "";
    QTest::newRow("the copy fails")
        << "" << "" << "" << "" << "folder" << S::UserData << P::CopyFailed << "";
}

void TestDataFolder::choice()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, workingDatabase);
    QFETCH(QString, userFolder);
    QFETCH(QString, userDatabase);
    QFETCH(QString, demo);
    QFETCH(FolderSource, source);
    QFETCH(FolderProblem, problem);
    QFETCH(QString, userDatabaseAfter);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path root = fsPath(dir.path());
    const fs::path elsewhere = root / "elsewhere";
    const fs::path working = root / "working";
    const fs::path user = root / "data" / "ortelan";
    const fs::path named = root / "named";
    fs::create_directories(elsewhere);
    fs::create_directories(working);
    fs::create_directories(named);
    writeFile(root / "afile", "a file");
    const QStringList links{QStringLiteral("link"), QStringLiteral("dangling")};
    if ((links.contains(workingDatabase) || links.contains(userDatabase)) && !linksCanBeMade(root))
        QSKIP("symbolic links cannot be made here");

    FolderPlaces places;
    if (!commandLine.isEmpty())
        places.commandLine = fs::path("..") / commandLine.toStdString();  // relative to the working directory
    places.workingDirectory = working;
    places.userData = user;
    places.demoDatabase = root / "installed" / "velbrin-gesamt.txt";
    fs::create_directories(root / "installed");
    if (demo == QLatin1String("yes"))
        writeFile(places.demoDatabase, demoBytes);
    else if (demo == QLatin1String("folder"))
        fs::create_directories(places.demoDatabase);

    prepare(working / "velbrin-gesamt.txt", workingDatabase, elsewhere);
    prepare(user, userFolder, elsewhere);
    prepare(user / "velbrin-gesamt.txt", userDatabase, elsewhere);
    const QStringList workingBefore = namesIn(working);

    const DataFolder chosen = chooseDataFolder(places);

    QCOMPARE(chosen.source, source);
    QCOMPARE(chosen.problem, problem);
    QCOMPARE(bool(chosen.error), problem != FolderProblem::None);
    const fs::path expected = source == FolderSource::CommandLine ? root / commandLine.toStdString()
                            : source == FolderSource::WorkingDirectory ? working
                                                                       : user;
    QCOMPARE(pathText(chosen.folder), pathText(expected));

    // The working directory and the user's database are as they were, but
    // for the copy; no partial copy is left anywhere.
    QCOMPARE(found(working / "velbrin-gesamt.txt", elsewhere), workingDatabase);
    QCOMPARE(namesIn(working), workingBefore);
    if (userFolder != QLatin1String("file")) {
        QCOMPARE(found(user / "velbrin-gesamt.txt", elsewhere), userDatabaseAfter);
        QStringList expectedNames;
        if (!userDatabaseAfter.isEmpty())
            expectedNames << QStringLiteral("velbrin-gesamt.txt");
        QCOMPARE(namesIn(user), expectedNames);
    } else {
        QCOMPARE(readFile(user), std::string("not a folder"));
    }
    if (demo == QLatin1String("yes"))
        QCOMPARE(readFile(places.demoDatabase), demoBytes);
    // Only the user's data folder is ever made.
    QCOMPARE(fs::exists(root / "missing"), false);
}

void TestDataFolder::message_data()
{
    QTest::addColumn<FolderProblem>("problem");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("advice");

    QTest::newRow("none") << FolderProblem::None << "" << "";
    QTest::newRow("missing") << FolderProblem::FolderMissing << "Ordner nicht gefunden"
                             << "ist nicht vorhanden oder kein Ordner";
    QTest::newRow("not made") << FolderProblem::FolderNotMade << "Ordner nicht angelegt"
                              << "kann nicht angelegt werden";
    QTest::newRow("copy failed") << FolderProblem::CopyFailed << "Beispieldatenbank nicht kopiert"
                                 << "konnte nicht in den Ordner";
}

// The message names the folder with the system's separators and gives the
// system's reason.
void TestDataFolder::message()
{
    QFETCH(FolderProblem, problem);
    QFETCH(QString, title);
    QFETCH(QString, advice);

    DataFolder chosen;
    chosen.folder = fs::path("/home/anna/Ahnen Forschung");
    chosen.problem = problem;
    if (problem != FolderProblem::None)
        chosen.error = std::make_error_code(std::errc::permission_denied);
    RecordingMessages messages;
    reportDataFolder(chosen, messages, nullptr);

    if (title.isEmpty()) {
        QCOMPARE(messages.messages.size(), 0);
        return;
    }
    QCOMPARE(messages.messages.size(), 1);
    const Message& shown = messages.messages.first();
    QCOMPARE(shown.title, title);
    QVERIFY2(shown.text.contains(advice), qPrintable(shown.text));
    QVERIFY2(shown.text.contains(QStringLiteral("\n") + QDir::toNativeSeparators(QStringLiteral("/home/anna/Ahnen Forschung")) + QStringLiteral("\n")),
             qPrintable(shown.text));
    QVERIFY2(shown.text.endsWith(QStringLiteral("Näheres: ")
                                 + QString::fromLocal8Bit(chosen.error.message())),
             qPrintable(shown.text));
}

void TestDataFolder::systemPlaces_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("commandLine");  // "-" for none
    // XDG_DATA_HOME: "" unset, "absolute" a folder of its own, else as given.
    QTest::addColumn<QString>("dataHome");
    // The user's data folder expected, below XDG_DATA_HOME or the home folder.
    QTest::addColumn<bool>("belowDataHome");
    QTest::addColumn<QString>("userData");

    const QStringList program{QStringLiteral("ortelan")};
    QTest::newRow("no folder named") << program << "-" << "absolute" << true << "ortelan";
    QTest::newRow("a folder named") << QStringList{QStringLiteral("ortelan"), QStringLiteral("Ahnen/Pfarren")}
                                    << "Ahnen/Pfarren" << "absolute" << true << "ortelan";
    QTest::newRow("a folder with umlauts")
        << QStringList{QStringLiteral("ortelan"), QStringLiteral("Matriken Öblarn")} << "Matriken Öblarn"
        << "absolute" << true << "ortelan";
    QTest::newRow("XDG_DATA_HOME unset") << program << "-" << "" << false << ".local/share/ortelan";
    QTest::newRow("XDG_DATA_HOME relative, so not to be used")
        << program << "-" << "relative/data" << false << ".local/share/ortelan";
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

    QTemporaryDir home;
    QTemporaryDir xdg;
    QVERIFY(home.isValid() && xdg.isValid());
    const QByteArray homeBefore = qgetenv("HOME");
    const QByteArray dataHomeBefore = qgetenv("XDG_DATA_HOME");
    const bool dataHomeWasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    if (dataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome == QLatin1String("absolute") ? xdg.path() : dataHome));
    nameApplication();
    const FolderPlaces places = systemFolderPlaces(arguments);
    qputenv("HOME", homeBefore);
    if (dataHomeWasSet)
        qputenv("XDG_DATA_HOME", dataHomeBefore);
    else
        qunsetenv("XDG_DATA_HOME");

    if (commandLine == QLatin1String("-"))
        QVERIFY(!places.commandLine);
    else
        QCOMPARE(pathText(places.commandLine.value_or("-")), commandLine);
    QCOMPARE(pathText(places.workingDirectory), pathText(fsPath(QDir::currentPath())));
#ifdef Q_OS_WIN
    // Windows knows no XDG folders: the data folder is %LOCALAPPDATA%\Ortelan.
    Q_UNUSED(belowDataHome);
    Q_UNUSED(userData);
    const QString expectedUserData = qEnvironmentVariable("LOCALAPPDATA") + QStringLiteral("/Ortelan");
#else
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
    fs::create_directories(root / "bin");
    for (const QString& folder : databases) {
        fs::create_directories(root / folder.toStdString());
        writeFile(root / folder.toStdString() / "velbrin-gesamt.txt", demoBytes);
    }

    const fs::path database = installedDemoDatabase(dir.path() + QStringLiteral("/bin"));

    if (found.isEmpty())
        QCOMPARE(pathText(database), QString());
    else
        QCOMPARE(pathText(database), pathText(root / found.toStdString() / "velbrin-gesamt.txt"));
}

QTEST_MAIN(TestDataFolder)
#include "test_data_folder.moc"
