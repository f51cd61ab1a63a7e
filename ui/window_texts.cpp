/*
 * Holds the German wording for failures as two constant tables, one saying what failed and what to
 * do, the other saying why. Each row carries its own enum value as key, so a reader finds a row by
 * comparing that value and not by its position. The tables are private to this file and leave it
 * only as read-only spans. The texts are UTF-8 templates: their markers still have to be filled
 * in, and they have to be decoded as UTF-8 (as qt() does) or the umlauts are garbled.
 */
#include "ui/window_texts.h"

namespace design::text {

using ortelan::Cause;
using ortelan::Problem;

namespace {

// Every text here uses both markers, %1 before %2, and adds no quotation marks of its own, so %1
// has to arrive already wrapped by quotedName. With a file a.txt and a folder /data, the
// MapMissing text begins "Die Kartendatei „a.txt“ ist im Ordner", then has /data on a line of its
// own, then "nicht vorhanden". Adjacent literals are joined without a separator, so a piece that
// ends in mid-sentence must keep its trailing space.
constexpr ProblemWording problems[] = {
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
    {Problem::DatabaseEmpty, "Datenbank leer",
     "Die Datenbank %1 im Ordner\n%2\nist leer: Sie enthält keine einzige Pfarre, "
     "daher kann keine Suche etwas finden.\n"
     "Bitte legen Sie eine Datenbank mit Einträgen in diesen Ordner oder wählen Sie "
     "eine andere Datenbank."},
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
    {Problem::MapMissing, "Karte nicht gefunden",
     "Die Kartendatei %1 ist im Ordner\n%2\nnicht vorhanden; die Karte kann nicht gezeigt werden.\n"
     "Bitte installieren Sie das Programm neu."},
    {Problem::MapUnreadable, "Karte nicht lesbar",
     "Die Kartendatei %1 im Ordner\n%2\nkann nicht gelesen werden; die Karte kann nicht gezeigt werden.\n"
     "Bitte installieren Sie das Programm neu."},
    {Problem::SearchFailed, "Suche nicht möglich",
     "Die Suche in der Datenbank %1 im Ordner\n%2\nkonnte nicht zu Ende geführt werden.\n"
     "Bitte schließen Sie andere Programme oder suchen Sie enger und versuchen Sie es dann noch einmal."},
};

// These texts have no markers and are whole sentences, because each is put in for %1 of
// causeFollows, after "Näheres: ". A cause without a row has no wording here; unknownCause, with
// the system's code, is the text for that case. Utf16 is the one row that also tells the user what
// to do.
constexpr CauseWording causes[] = {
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
    {Cause::NoResources, "Der Arbeitsspeicher oder andere Mittel des Systems reichen dafür nicht aus."},
    {Cause::Utf16,
     "Die Datei ist als UTF-16 (Unicode) gespeichert. Bitte speichern Sie sie als "
     "Windows-1252 (ANSI) oder als UTF-8."},
};

}  // namespace

std::span<const ProblemWording> problemWordings()
{
    // The span takes its length from the array, so a new row needs no count to be changed. Nothing
    // is copied, and the array has static storage, so the span stays valid after the return.
    return problems;
}

std::span<const CauseWording> causeWordings()
{
    return causes;
}

}  // namespace design::text
