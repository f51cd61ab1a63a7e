#include "ui/failure_message.h"

#include "register/register_files.h"
#include "ui/text_conversion.h"

#include <string>
#include <system_error>

using namespace ortelan;

namespace {

bool concernsDatabase(Problem problem)
{
    return problem == Problem::DatabaseMissing || problem == Problem::DatabaseUnreadable
        || problem == Problem::DatabaseReadFailed;
}

std::filesystem::path absoluteFile(const Outcome& outcome, const std::filesystem::path& folder)
{
    std::filesystem::path file = outcome.file;
    if (file.empty())
        file = concernsDatabase(outcome.problem) ? databasePath(folder) : resultPath(folder);
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    return error ? file : absolute.lexically_normal();
}

// What failed, for which file (%1) in which folder (%2), and what to do.
struct ProblemText {
    Problem problem;
    const char* title;
    const char* text;
};

constexpr ProblemText problemTexts[] = {
    {Problem::DatabaseMissing, "Datenbank nicht gefunden",
     "Die Datenbank %1 ist im Ordner\n%2\nnicht vorhanden.\n"
     "Bitte kopieren Sie die Datenbank in diesen Ordner oder starten Sie das Programm "
     "in dem Ordner, in dem die Datenbank liegt."},
    {Problem::DatabaseUnreadable, "Datenbank nicht lesbar",
     "Die Datenbank %1 im Ordner\n%2\nkann nicht gelesen werden.\n"
     "Bitte ersetzen Sie sie durch eine gültige Datenbank oder prüfen Sie, ob das "
     "Lesen der Datei erlaubt ist."},
    {Problem::DatabaseReadFailed, "Fehler beim Lesen der Datenbank",
     "Beim Lesen der Datenbank %1 im Ordner\n%2\nist ein Fehler aufgetreten; "
     "die Suche wurde abgebrochen.\n"
     "Bitte prüfen Sie den Datenträger und versuchen Sie es noch einmal."},
    {Problem::ResultNotWritable, "Ergebnisdatei nicht schreibbar",
     "Die Ergebnisdatei %1 konnte im Ordner\n%2\nnicht geschrieben werden. "
     "Vielleicht ist der Ordner schreibgeschützt oder der Datenträger voll.\n"
     "Bitte schaffen Sie Platz oder erlauben Sie das Schreiben in diesem Ordner "
     "und suchen Sie dann noch einmal."},
    {Problem::ResultUnreadable, "Ergebnisdatei nicht lesbar",
     "Die Ergebnisdatei %1 im Ordner\n%2\nkonnte nicht gelesen werden.\n"
     "Bitte starten Sie die Suche noch einmal."},
    {Problem::ResultChanged, "Liste nicht mehr aktuell",
     "Die Ergebnisdatei %1 im Ordner\n%2\nwurde seit der Suche verändert oder "
     "gelöscht und enthält die Orte der Liste nicht mehr. Die Liste ist daher nicht "
     "mehr aktuell und wurde geleert.\n"
     "Bitte starten Sie die Suche noch einmal."},
};

// Why, in the user's words; a cause not listed is told by the system's code.
struct CauseText {
    Cause cause;
    const char* text;
};

constexpr CauseText causeTexts[] = {
    {Cause::NoSuchFile, "Die Datei oder ein Ordner auf dem Weg zu ihr ist nicht vorhanden."},
    {Cause::NoPermission, "Das System erlaubt diesen Zugriff auf die Datei oder den Ordner nicht."},
    {Cause::ReadOnlyFileSystem, "Der Datenträger ist schreibgeschützt; auf ihm kann nichts gespeichert werden."},
    {Cause::NoSpace, "Der Datenträger ist voll, oder der Ihnen zugeteilte Speicherplatz ist aufgebraucht."},
    {Cause::IsFolder, "Unter diesem Namen liegt ein Ordner, keine Datei."},
    {Cause::NotFolder, "Ein Teil des Pfades, der ein Ordner sein müsste, ist eine Datei."},
    {Cause::LinkLoop, "Der Name führt über Verknüpfungen im Kreis und so zu keiner Datei."},
    {Cause::InputOutput, "Der Datenträger oder die Verbindung zu ihm hat einen Fehler gemeldet (Ein-/Ausgabefehler)."},
    {Cause::NameTooLong, "Der Name der Datei oder ihres Ordners ist zu lang."},
    {Cause::FileInUse, "Die Datei wird gerade von einem anderen Programm verwendet."},
    {Cause::TooManyOpenFiles, "Es sind zu viele Dateien zugleich geöffnet."},
    {Cause::NotRegularFile, "Das ist keine gewöhnliche Datei, sondern etwa ein Gerät oder eine Pipe."},
    {Cause::Exists, "Unter diesem Namen liegt schon eine Datei."},
    {Cause::Utf16, "Die Datei ist als UTF-16 (Unicode) gespeichert. Bitte speichern Sie sie als "
                   "Windows-1252 (ANSI) oder als UTF-8."},
};

}  // namespace

QString causeText(Cause cause, int code)
{
    for (const CauseText& row : causeTexts) {
        if (row.cause == cause)
            return QString::fromUtf8(row.text);
    }
    return QStringLiteral("Das System hat den Fehler Nr. %1 gemeldet.").arg(code);
}

FailureMessage failureMessage(const Outcome& outcome, const std::filesystem::path& folder)
{
    const std::filesystem::path file = absoluteFile(outcome, folder);
    const QString name = QStringLiteral("\u201e%1\u201c").arg(pathText(file.filename()));
    const QString where = pathText(file.parent_path());

    FailureMessage message;
    for (const ProblemText& row : problemTexts) {
        if (row.problem == outcome.problem) {
            message.title = QString::fromUtf8(row.title);
            message.text = QString::fromUtf8(row.text).arg(name, where);
        }
    }
    if (message.title.isEmpty())
        return message;
    const bool saidAlready = outcome.cause == Cause::NoSuchFile
                             && (outcome.problem == Problem::DatabaseMissing || outcome.problem == Problem::ResultChanged);
    if (outcome.cause != Cause::None && !saidAlready)
        message.text += QStringLiteral("\n\nNäheres: %1").arg(causeText(outcome.cause, outcome.code));
    return message;
}
