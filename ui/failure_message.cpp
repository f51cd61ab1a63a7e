#include "ui/failure_message.h"

#include "register/register_files.h"
#include "ui/text_conversion.h"

#include <QStringDecoder>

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

// The system's reason as it came: UTF-8 where the program wrote it, the
// system's own encoding where the operating system did.
QString reasonText(const std::string& reason)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(QByteArrayView(reason.data(), qsizetype(reason.size())));
    if (utf8.hasError())
        text = QString::fromLocal8Bit(reason.data(), qsizetype(reason.size()));
    return text;
}

}  // namespace

FailureMessage failureMessage(const Outcome& outcome, const std::filesystem::path& folder)
{
    const std::filesystem::path file = absoluteFile(outcome, folder);
    const QString name = QStringLiteral("\u201e%1\u201c").arg(pathText(file.filename()));
    const QString where = pathText(file.parent_path());

    FailureMessage message;
    switch (outcome.problem) {
    case Problem::None:
        return message;
    case Problem::DatabaseMissing:
        message.title = QStringLiteral("Datenbank nicht gefunden");
        message.text = QStringLiteral(
            "Die Datenbank %1 ist im Ordner\n%2\nnicht vorhanden.\n"
            "Bitte kopieren Sie die Datenbank in diesen Ordner oder starten Sie das Programm "
            "in dem Ordner, in dem die Datenbank liegt.").arg(name, where);
        break;
    case Problem::DatabaseUnreadable:
        message.title = QStringLiteral("Datenbank nicht lesbar");
        message.text = QStringLiteral(
            "Die Datenbank %1 im Ordner\n%2\nkann nicht gelesen werden.\n"
            "Bitte ersetzen Sie sie durch eine gültige Datenbank oder prüfen Sie, ob das "
            "Lesen der Datei erlaubt ist.").arg(name, where);
        break;
    case Problem::DatabaseReadFailed:
        message.title = QStringLiteral("Fehler beim Lesen der Datenbank");
        message.text = QStringLiteral(
            "Beim Lesen der Datenbank %1 im Ordner\n%2\nist ein Fehler aufgetreten; "
            "die Suche wurde abgebrochen.\n"
            "Bitte prüfen Sie den Datenträger und versuchen Sie es noch einmal.").arg(name, where);
        break;
    case Problem::ResultNotWritable:
        message.title = QStringLiteral("Ergebnisdatei nicht schreibbar");
        message.text = QStringLiteral(
            "Die Ergebnisdatei %1 konnte im Ordner\n%2\nnicht geschrieben werden. "
            "Vielleicht ist der Ordner schreibgeschützt oder der Datenträger voll.\n"
            "Bitte schaffen Sie Platz oder erlauben Sie das Schreiben in diesem Ordner "
            "und suchen Sie dann noch einmal.").arg(name, where);
        break;
    case Problem::ResultUnreadable:
        message.title = QStringLiteral("Ergebnisdatei nicht lesbar");
        message.text = QStringLiteral(
            "Die Ergebnisdatei %1 im Ordner\n%2\nkonnte nicht gelesen werden.\n"
            "Bitte starten Sie die Suche noch einmal.").arg(name, where);
        break;
    case Problem::ResultChanged:
        message.title = QStringLiteral("Liste nicht mehr aktuell");
        message.text = QStringLiteral(
            "Die Ergebnisdatei %1 im Ordner\n%2\nwurde seit der Suche verändert oder "
            "gelöscht und enthält die Orte der Liste nicht mehr. Die Liste ist daher nicht "
            "mehr aktuell und wurde geleert.\n"
            "Bitte starten Sie die Suche noch einmal.").arg(name, where);
        break;
    }
    if (!outcome.reason.empty())
        message.text += QStringLiteral("\n\nNäheres: %1").arg(reasonText(outcome.reason));
    return message;
}
