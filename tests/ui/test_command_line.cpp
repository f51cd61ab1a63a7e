/*
 * Hands argument lists to readCommandLine and checks the action, place and output text it returns.
 * The rows of reads_data are run one by one through reads, which puts a program name in front of
 * the row's arguments, as a real argument list has one. A row's place and saying are compared even
 * where they are empty, so a refusal that still carried a place, or a normal start that printed
 * something, would fail.
 */
#include "ui/command_line.h"

#include <QtTest>

// The command line: help and version in German, one folder or database, and
// a German line for everything else.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
};

void TestCommandLine::reads_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("saying");  // part of the output; empty for none

    // The actions travel through the table as plain numbers, so the enum needs no metatype
    // declaration; reads() casts the result the same way.
    const int run = int(CommandLine::Action::Run);
    const int help = int(CommandLine::Action::Help);
    const int version = int(CommandLine::Action::Version);
    const int refuse = int(CommandLine::Action::Refuse);
    QTest::newRow("nothing") << QStringList{} << run << ""
                             << "";
    QTest::newRow("a folder") << QStringList{"/tmp/Pfarren"} << run << "/tmp/Pfarren"
                              << "";
    QTest::newRow("a database file") << QStringList{"Meine Pfarren.txt"} << run << "Meine Pfarren.txt"
                                     << "";
    // After "--" an argument is a place even if it looks like an option, and "--" itself does not
    // become part of it.
    QTest::newRow("a folder after --") << QStringList{"--", "--help"} << run << "--help"
                                       << "";
    QTest::newRow("--help") << QStringList{"--help"} << help << ""
                            << "Aufruf: ortelan [Ordner oder Datenbank]";
    QTest::newRow("-h") << QStringList{"-h"} << help << ""
                        << "zeigt diese Hilfe an";
    QTest::newRow("-help") << QStringList{"-help"} << help << ""
                           << "Datenbankdatei";
    QTest::newRow("/?") << QStringList{"/?"} << help << ""
                        << "Optionen:";
    // Help wins over a place named before it, and the place is dropped.
    QTest::newRow("help with a folder") << QStringList{"Ordner", "--help"} << help << ""
                                        << "Aufruf:";
    QTest::newRow("--version") << QStringList{"--version"} << version << ""
                               << "Ortelan " ORTELAN_VERSION "\n";
    QTest::newRow("-v") << QStringList{"-v"} << version << ""
                        << "Ortelan ";
    QTest::newRow("unknown long option") << QStringList{"--farbe"} << refuse << ""
                                         << "ortelan: Die Option \u201e--farbe\u201c gibt es nicht.\n"
                                            "Mit \u201eortelan --help\u201c erfahren";
    QTest::newRow("unknown short option") << QStringList{"-x"} << refuse << ""
                                          << "\u201e-x\u201c";
    // The closing quote right after the name shows that "=rot" is cut off before the option is
    // quoted.
    QTest::newRow("unknown option with a value") << QStringList{"--farbe=rot"} << refuse << ""
                                                 << "\u201e--farbe\u201c";
    QTest::newRow("two places") << QStringList{"eins", "zwei"} << refuse << ""
                                << "h\u00f6chstens einen Ordner oder eine Datenbank";
}

void TestCommandLine::reads()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, place);
    QFETCH(QString, saying);

    const CommandLine command = readCommandLine(QStringList{QStringLiteral("ortelan")} + arguments);
    QCOMPARE(int(command.action), action);
    QCOMPARE(command.place, place);
    // Any text contains the empty string, so silence has to be checked on its own.
    if (saying.isEmpty())
        QVERIFY(command.output.isEmpty());
    else
        QVERIFY2(command.output.contains(saying), qPrintable(command.output));
    if (!command.output.isEmpty())
        QVERIFY(command.output.endsWith(QLatin1Char('\n')));
    // No English from Qt's own texts.
    for (const char* english : {"Usage", "Options", "Displays", "Unknown option"})
        QVERIFY2(!command.output.contains(QLatin1String(english)), english);
}

// Nothing here needs a window, so a main without a GUI application lets the test run without a
// display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
