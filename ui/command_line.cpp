#include "ui/command_line.h"

#include "register/register_files.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace {

QString quoted(const QString& text)
{
    return QStringLiteral("\u201e%1\u201c").arg(text);
}

QString helpText()
{
    return QStringLiteral(
               "Aufruf: ortelan [Ordner oder Datenbank]\n"
               "       ortelan --help | --version\n"
               "\n"
               "Ortelan zeigt zu einer Pfarre in \u00d6sterreich, was seine Datenbank \u00fcber\n"
               "ihre Pfarrmatriken verzeichnet.\n"
               "\n"
               "Ordner oder Datenbank:\n"
               "  Ein Ordner, in dem die Datenbank %1 liegt, oder eine\n"
               "  Datenbankdatei beliebigen Namens. Ohne Angabe nimmt das Programm den\n"
               "  Ordner, in dem es gestartet wird, wenn dort eine Datenbank\n"
               "  %1 liegt, sonst seinen eigenen Ordner.\n"
               "\n"
               "Optionen:\n"
               "  -h, --help     zeigt diese Hilfe an\n"
               "  -v, --version  zeigt die Version des Programms an\n")
        .arg(QString::fromLatin1(ortelan::databaseFileName));
}

CommandLine refused(const QString& reason)
{
    return {CommandLine::Action::Refuse, {},
            QStringLiteral("ortelan: %1\nMit \u201eortelan --help\u201c erfahren Sie, wie das Programm "
                           "aufgerufen wird.\n")
                .arg(reason)};
}

// The argument as typed that gave the option `name`, with its dashes.
QString typedOption(const QStringList& arguments, const QString& name)
{
    for (const QString& argument : arguments.mid(1)) {
        if (argument.startsWith(QLatin1Char('-')) && argument.section(QLatin1Char('='), 0, 0).endsWith(name))
            return argument.section(QLatin1Char('='), 0, 0);
    }
    return QStringLiteral("--") + name;
}

}  // namespace

QString versionLine()
{
    return QStringLiteral("Ortelan " ORTELAN_VERSION);
}

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    // "/?" asks for help on Windows.
    if (arguments.size() > 1 && arguments.mid(1).contains(QStringLiteral("/?")))
        return {CommandLine::Action::Help, {}, helpText()};
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            return refused(QStringLiteral("Die Angaben beim Start sind nicht verst\u00e4ndlich."));
        return refused(QStringLiteral("Die Option %1 gibt es nicht.").arg(quoted(typedOption(arguments, unknown.first()))));
    }
    if (parser.isSet(help))
        return {CommandLine::Action::Help, {}, helpText()};
    if (parser.isSet(version))
        return {CommandLine::Action::Version, {}, versionLine() + QLatin1Char('\n')};
    const QStringList places = parser.positionalArguments();
    if (places.size() > 1)
        return refused(QStringLiteral("Bitte geben Sie h\u00f6chstens einen Ordner oder eine Datenbank an."));
    return {CommandLine::Action::Run, places.value(0), {}};
}
