/*
 * Turns the argument list into one CommandLine answer, without printing or ending the program
 * itself. readCommandLine() tests in a fixed order and the first match decides: "/?", a parse
 * error, help, version, then the number of places. So "--help --foo" is refused, while "--help a
 * b" shows the help.
 */
#include "ui/command_line.h"

#include "register/register_files.h"
#include "ui/window_texts.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace {

namespace text = design::text;

QString helpText()
{
    return text::qt(text::commandLineHelp).arg(QString::fromLatin1(ortelan::databaseFileName));
}

CommandLine refused(const QString& reason)
{
    return {CommandLine::Action::Refuse, {}, text::qt(text::commandLineRefused).arg(reason)};
}

// The argument as typed that gave the option `name`, with its dashes.
QString typedOption(const QStringList& arguments, const QString& name)
{
    // The parser reports names without dashes, so the typed form is looked up behind the program's
    // own name: for "foo", the argument "-foo=3" is cut at "=" and gives "-foo".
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
    // Makes "-help" one long option instead of the letters h, e, l and p.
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
        // Parsing can also fail with no unknown option, as when "--help=3" hands a value to an
        // option that takes none.
        if (unknown.isEmpty())
            return refused(text::qt(text::commandLineNotUnderstood));
        const QString option = text::qt(text::quotedName).arg(typedOption(arguments, unknown.first()));
        return refused(text::qt(text::commandLineUnknownOption).arg(option));
    }
    if (parser.isSet(help))
        return {CommandLine::Action::Help, {}, helpText()};
    if (parser.isSet(version))
        return {CommandLine::Action::Version, {}, versionLine() + QLatin1Char('\n')};
    const QStringList places = parser.positionalArguments();
    if (places.size() > 1)
        return refused(text::qt(text::commandLineTwoPlaces));
    // value(0) gives an empty string when no place was typed; first() would need a non-empty list.
    return {CommandLine::Action::Run, places.value(0), {}};
}
