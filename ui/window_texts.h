#pragma once

// Every text the user reads in the window, its boxes and its messages, in
// German and UTF-8: the controls' captions, tool tips and names for screen
// readers, the changing captions and remarks, the progress of a search, the
// search messages, the failure messages and their causes, the entries of the
// context menu, the file dialogs and the information box. The designed texts
// are kept exactly as the users have always read them, with their spaces,
// spellings and line breaks ("\r" is a line break in a message box, as "\n"
// is). The fields' captions belong to the record's table of its fields
// (ParishRecord::fields), and the texts made from a record (the state's
// spelled-out name, the microfilm note) to the core.

#include "register/outcome.h"

#include <QString>

#include <array>
#include <span>
#include <string_view>

namespace design::text {

// Three spaces, the program, two spaces, the version, 37 spaces and the
// database's base name (%1), "velbrin-gesamt" for the program's own.
inline constexpr const char* windowTitle = "   Ortelan  Version 7                                     Suchdatei: %1";

// --- The controls' own texts. Buttons mark their access key with "&".
inline constexpr const char* programCaption = "Pfarrmatriken-Suchprogramm für österreichische Pfarren";
inline constexpr const char* logoTip = "Programminformationen";
inline constexpr const char* inputsCaption = "Eingabefelder für die Ortssuche";
inline constexpr const char* clearButton = "Eingabe &Löschen";
inline constexpr const char* placeCaption = "Ortsnamen (auch teilweise)";
inline constexpr const char* additionCaption = "Namenszusatz";
inline constexpr const char* stateCaption = "Bundesland";
inline constexpr const char* searchButton = "&Suchergebnis auflisten";
inline constexpr const char* placeTip = "Bitte Eingeben";
inline constexpr const char* beginsOption = "beginnt";
inline constexpr const char* containsOption = "enthält";
// Two spaces inside, eight at the end.
inline constexpr const char* listCaption = "Liste der gefundenen Orte  der Pfarren        ";
inline constexpr const char* listTip =
    "Klicken Sie den gewünschten Ort an und Sie erhalten Details in den unteren Feldern.";
inline constexpr const char* helpButton = "&Hilfe und Anweisung";
inline constexpr const char* exitButton = "Programm &Beenden";

// What a screen reader calls the list (its caption box becomes the column
// header after a search).
inline constexpr const char* listName = "Liste der gefundenen Orte";

// --- The remark caption and the remark box as the commands change them.
inline constexpr const char* remarksCaption = "Bemerkungen";
inline constexpr const char* pickCaption = "Auswählen der Orte";
inline constexpr const char* helpCaption = "Hilfestellung für die Eingabe";
inline constexpr const char* pickInstruction =
    "Durch einfaches Anklicken kann aus der Liste der gefundenen Orte jener ausgewählt werden, "
    "dessen Matrikenangaben angezeigt werden sollen.";
// The input guide, one paragraph, as the users have always read it.
inline constexpr const char* help =
    "Bei der Ortseingabe genügt es Teile des Namens einzugeben - z. B. 'Marienki'  für "
    "'Marienkirchen'. Als Namenszusatz kann z. B. 'St.' für 'St. Pölten' eingegeben werden. "
    "Die Eingabe des Bundeslandes ist mit 'B', 'K', 'N', 'O', 'Sa', 'St', 'V', 'W' möglich, "
    "schränkt die Suche auf das gewählte Bundesland ein. Im Orte-Eingabefeld muß mindestens "
    "ein Buchstabe enthalten sein, sonst kommt eine Erklärungsfenster. Ausgenommen im "
    "Namesnzusatz genügt generell die Eingabe von Kleinbuchstaben. Im Namenszusatz reicht "
    "'B' für 'Bad', 'S' für 'St.'oder 'M' für 'Markt'.";
// After a search without a match, over the places spelled similarly.
inline constexpr const char* similarCaption = "Ähnliche Schreibweisen";
inline constexpr const char* similarInstruction =
    "Kein Ort entspricht genau Ihrer Eingabe. Die Orte in der Liste werden ähnlich geschrieben; "
    "durch einfaches Anklicken werden die Matrikenangaben des gewünschten Ortes angezeigt.";

// --- The two messages of a search.
inline constexpr const char* noInputTitle = "Keine Suchangaben!";
inline constexpr const char* noInput =
    "Sie haben keine Suchangaben eingegeben!\r"
    "Bitte geben Sie wenigstens 1 Buchstaben ein. Bitte Gross- und Kleinschreibung beachten.";
inline constexpr const char* noMatchTitle = "Keine Daten gefunden";
inline constexpr const char* noMatch =
    "Der eingegebene Ort wurde in den Datenbank nicht gefunden! Vielleicht liegt ein Eingabefehler vor?\r"
    "Verkürzen Sie die Sucheingabe oder verändern Sie diese, z.B. ss zu ß, f zu ph, ei zu ey oder auch ae zu ä, "
    "..tal zu ..thal, etc\r"
    "und auch umgekehrt. Oder wählen Sie die Option >enthält< und suchen Sie nach einem >sicheren< Teil des "
    "Namens.";

// --- The progress of a long search.
inline constexpr const char* progressTitle = "Suche";
// %1 bytes read, %2 the database's size.
inline constexpr const char* progressReading = "Die Datenbank wird durchsucht …\n%1 von %2 gelesen";
// %1 bytes read, the size unknown.
inline constexpr const char* progressReadingUnknownSize = "Die Datenbank wird durchsucht …\n%1 gelesen";
inline constexpr const char* progressListing = "Die gefundenen Orte werden geordnet …";
inline constexpr const char* progressCancel = "Abbrechen";

// --- The tool tip of a list line: %1 the whole place name, %2 the district,
// %3 the state spelled out, %4 the line's number, %5 the number of lines.
inline constexpr const char* lineToolTip = "%1\nBezirk: %2\nBundesland: %3\n%4 von %5";

// --- The context menu of the list and the detail area, with the entries' tool tips.
inline constexpr const char* copyRecord = "Angaben des Ortes kopieren";
inline constexpr const char* copyRecordTip =
    "Kopiert alle Angaben des unten angezeigten Ortes mit ihren Überschriften als Text in die Zwischenablage.";
inline constexpr const char* copyList = "Liste kopieren";
inline constexpr const char* copyListTip =
    "Kopiert die Liste der gefundenen Orte mit vollem Namen, Bezirk und Land in die Zwischenablage.";
inline constexpr const char* saveList = "Liste als CSV-Datei speichern …";
inline constexpr const char* saveListTip =
    "Speichert die gefundenen Orte mit allen Angaben als Datei, die ein Tabellenprogramm "
    "(z. B. Excel oder LibreOffice) direkt öffnet.";
inline constexpr const char* printRecord = "Angaben des Ortes drucken …";
inline constexpr const char* printRecordTip = "Druckt die Angaben des unten angezeigten Ortes auf eine A4-Seite.";
inline constexpr const char* pdfRecord = "Angaben des Ortes als PDF speichern …";
inline constexpr const char* pdfRecordTip =
    "Speichert die Angaben des unten angezeigten Ortes als PDF-Datei (eine A4-Seite).";

// --- Saving the list or a record.
inline constexpr const char* saveListTitle = "Liste speichern";
inline constexpr const char* saveListFilter = "CSV-Dateien (*.csv)";
inline constexpr const char* suggestedListName = "Ortsliste.csv";
inline constexpr const char* pdfTitle = "Angaben als PDF speichern";
inline constexpr const char* pdfFilter = "PDF-Dateien (*.pdf)";
inline constexpr const char* notSavedTitle = "Datei nicht gespeichert";
// %1 the file chosen.
inline constexpr const char* programFileChosen =
    "Die Datei „%1“ gehört zum Programm (Datenbank oder Ergebnisdatei) und wird nicht überschrieben. "
    "Bitte wählen Sie einen anderen Namen.";
// %1 the file, %2 the system's reason.
inline constexpr const char* writeFailed = "Die Datei „%1“ konnte nicht geschrieben werden.\n%2";
inline constexpr const char* notPrintedTitle = "Nicht gedruckt";
inline constexpr const char* notPrinted =
    "Die Angaben konnten nicht gedruckt werden. Bitte prüfen Sie den Drucker und versuchen Sie es noch einmal.";

// --- The map window "Karte", beside the main window.
inline constexpr const char* mapTitle = "Karte";
inline constexpr const char* openMap = "Karte";
inline constexpr const char* openMapTip =
    "Zeigt die Orte der Liste und den unten angezeigten Ort auf einer Karte Österreichs, mit den Pfarren in "
    "der Nähe und den Jahren der Matriken (Strg+K).";
inline constexpr const char* mapTip =
    "Karte der Orte der Liste. Ein Klick auf einen Punkt wählt den Ort in der "
    "Liste aus; mit der Tabulatortaste von Punkt zu Punkt, Eingabetaste wählt aus.";
// %1 place, %2 district, %3 state.
inline constexpr const char* dotTip = "%1\nBezirk: %2\nBundesland: %3";
// %1 kilometres.
inline constexpr const char* scaleBar = "%1 km";
inline constexpr const char* nearbyCaption = "Pfarren in der Nähe";
inline constexpr const char* nearbyRadius = "im Umkreis von";
// %1 kilometres.
inline constexpr const char* radiusChoice = "%1 km";
// The nearby table's columns, and the CSV file's with the state.
inline constexpr const char* nearbyPlace = "Ort / Pfarre";
inline constexpr const char* nearbyDistrict = "Bezirk";
inline constexpr const char* nearbyState = "Bundesland";
inline constexpr const char* nearbyDistance = "km";
inline constexpr const char* nearbyDirection = "Richtung";
inline constexpr const char* nearbyTip = "Ein Klick zeigt den Ort auf der Karte und seine Jahre darunter.";
inline constexpr const char* saveNearby = "Liste &speichern …";
inline constexpr const char* saveNearbyTip = "Speichert die Pfarren in der Nähe als CSV-Datei.";
// %1 the shown place.
inline constexpr const char* suggestedNearbyName = "Pfarren bei %1.csv";
inline constexpr const char* nearbySearching = "Die Datenbank wird durchsucht …";
inline constexpr const char* nearbyNone = "Keine Pfarre der Datenbank liegt so nahe.";
inline constexpr const char* nearbyNoPoint =
    "Für den angezeigten Ort ist kein Punkt auf der Karte bekannt; die Entfernungen können nicht gemessen werden.";
inline constexpr const char* nearbyNothingShown = "Bitte wählen Sie einen Ort aus der Liste.";
// %1 the number kept.
inline constexpr const char* nearbyCut = "Nur die nächsten %1 Pfarren sind aufgeführt.";
// The eight directions, clockwise from north.
inline constexpr const char* compassPoints[] = {"N", "NO", "O", "SO", "S", "SW", "W", "NW"};
inline constexpr const char* timelineCaption = "Matriken im Lauf der Zeit";
inline constexpr const char* timelineNothingShown = "Kein Ort angezeigt.";
inline constexpr const char* unnamedGaps = "Lücken";
// %1 the place, when the map knows only its district.
inline constexpr const char* onlyDistrictKnown = "%1 (nur der Bezirk ist bekannt)";

// --- A file failure the core reported: what failed, for which file and in
// which folder, and what to do; then, after a blank line, why.

// A file's name in German quotation marks: %1 the name.
inline constexpr const char* quotedName = "„%1“";
// %1 the system's explanation of the cause.
inline constexpr const char* causeFollows = "\n\nNäheres: %1";
// A cause the window has no words for: %1 the system's code.
inline constexpr const char* unknownCause = "Das System hat den Fehler Nr. %1 gemeldet.";

// The message for one kind of failure: %1 the file's quoted name, %2 its folder.
struct ProblemWording {
    ortelan::Problem problem;
    const char* title;
    const char* text;
};
std::span<const ProblemWording> problemWordings();

// A cause in the user's words.
struct CauseWording {
    ortelan::Cause cause;
    const char* text;
};
std::span<const CauseWording> causeWordings();

// --- The folder the program works in, when it could not be used as chosen.
inline constexpr const char* folderMissingTitle = "Ordner nicht gefunden";
// %1 the folder, %2 the database's quoted name.
inline constexpr const char* folderMissing =
    "Der beim Start angegebene Ordner\n%1\nist nicht vorhanden oder kein Ordner.\n"
    "Bitte starten Sie das Programm mit dem Ordner, in dem die Datenbank %2 liegt.";
inline constexpr const char* folderNotMadeTitle = "Ordner nicht angelegt";
// %1 the folder.
inline constexpr const char* folderNotMade =
    "Der Ordner für die Datenbank\n%1\nkann nicht angelegt werden.\n"
    "Bitte prüfen Sie, ob dort schon eine Datei dieses Namens liegt oder ob das "
    "Schreiben an dieser Stelle erlaubt ist.";
inline constexpr const char* copyFailedTitle = "Beispieldatenbank nicht kopiert";
// %1 the folder, %2 the database's quoted name.
inline constexpr const char* copyFailed =
    "Die Beispieldatenbank konnte nicht in den Ordner\n%1\nkopiert werden.\n"
    "Bitte beheben Sie die unten genannte Ursache und starten Sie das Programm noch "
    "einmal, oder legen Sie selbst eine Datenbank %2 in diesen Ordner.";

// --- A second start in a folder where the program already runs.
inline constexpr const char* folderInUseTitle = "Ortelan läuft schon";
// %1 the folder.
inline constexpr const char* folderInUse =
    "Ortelan ist in diesem Ordner schon geöffnet:\n%1\n"
    "Bitte arbeiten Sie in dem Fenster weiter, das schon offen ist. Zwei Fenster in einem Ordner "
    "würden einander die Ergebnisliste überschreiben; dieses zweite wird daher nicht geöffnet.";

// --- The command line, answered on the console before the window opens.
// %1 the database's file name.
inline constexpr const char* commandLineHelp =
    "Aufruf: ortelan [Ordner oder Datenbank]\n"
    "       ortelan --help | --version\n"
    "\n"
    "Ortelan zeigt zu einer Pfarre in Österreich, was seine Datenbank über\n"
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
    "  -v, --version  zeigt die Version des Programms an\n";
// %1 why the command line is refused.
inline constexpr const char* commandLineRefused =
    "ortelan: %1\nMit „ortelan --help“ erfahren Sie, wie das Programm aufgerufen wird.\n";
inline constexpr const char* commandLineNotUnderstood = "Die Angaben beim Start sind nicht verständlich.";
// %1 the option as typed, quoted.
inline constexpr const char* commandLineUnknownOption = "Die Option %1 gibt es nicht.";
inline constexpr const char* commandLineTwoPlaces = "Bitte geben Sie höchstens einen Ordner oder eine Datenbank an.";

// --- The information box: its title (two spaces, the spaced-out word, three
// spaces) and its three paragraphs.
inline constexpr const char* infoBoxTitle = "  I N F O R M A T I O N   ";
// Paragraph A, what the program is, kept only in scrambled form (Windows-1252
// codes, each raised by the code of the key character for its position; see
// info_text.h). To change it or the key, write the plain paragraph (330
// characters) and the key (33) into two files and run
// tools/scramble_info.py on them; it checks the lengths and the code ranges
// and prints both literals to paste here.
// clang-format off
inline constexpr char infoParagraphAScrambled[] =
    "\x9f\x85\xd5\xd7\xde\xce\xcf.\x92Y\xd0\xd7\xe1\x93\xbe\xe0\x94\x9c\x98!"
    "\xd7\x9d\xca#g\x8c\xd7\x8f\xc1\x9f\x9ai\x91\xc2\x82\xc8\xe4\xd3\xda\xce"
    "\x22\xd8\xff\xdd\x85\xcf\x96\xbb\xd7\xa0\x85\xd0j\xd3J\xbfq\x22\xf9\xdc"
    "\xe3\xd3\x9c\xa9" "f\x8a\xb3{\x81\xb8\xd3\xda\xcan\xdbh\xd9\xcb\xdd\x9c"
    "\xc2\xd5\xdc\xda\xdah\x8e\x8c\xbbwt\x88\xd2\xd1\xd3\x98" "e!{\xc5" "3\xc6"
    "\xdb\xe0\xd2\xce\x22\xc1u\xdf\x85\xdd\x8e\xb4\xe4\x94\xca\xd5o\xd3\x9cv"
    "Sh\x84\xdb\xe1\xd3J\xb1" "f\x8a\xb7\x87\x81\xd7\xe5\x99\x81y\xd7o\xce\xcd"
    "\xd3J\x9c\xd3\xe8\xd7\xd5l\xd3\x98vht\x89\xca\xe2\xe1\x9eWt\x8a\xbew\x9b"
    "\x92\xc6\xce\xd6h\x9f/\x8b\xad\xd3\x93\xc1\xd3\xe8\xd8\x99!\xe3\x98\xba"
    "#U\x97\xce\xe1\xd0\x8f\x99\xfd\x84\xb8x\xd3\x9e\x92\xb2\xc9g\xd3n\xdf\xca"
    "\xdcVo\xc8\xd9\xd7\xd7\xfd\xdc\x8e\xb8\xff" "e\x8b\xce\xe1\x9aJyf\x88\xc2"
    "\xf7\xc3\xe0\xdb\xe0\xc3\xfe\xd5k\xd0\xd7\x8e\x9f\xbd\xd6\x94\xb3\xcdn\xd3"
    "\x98\xc9lp\x87\xd2\xe9\xd3\x9d" "c!\x85\xb1\x8d\xd6\x92\xd7\xd6\xcfg\x92"
    "E\xd0\xd2\xd3\x9c\xba\xe7\xe2\xcc\x8cv\xdc\x8evi\xfe\x95\x89\xbe\xd0\x8f"
    "\xa9\xf7\x94\xc4x\xd3\xe4\xd7\xd6\xc4j\x92K\xd4\xd3\xe5\x8f\xb8\xe5\xd9"
    "\x85\xcdv\xd4J\xa3lm\x95\xd8\xd5\xd7\x96\xa4" "fO";
// clang-format on
inline constexpr char infoScrambleKey[] =
    "P\x13"
    "arrma\x02r\x03ken*Ortel\x01n*V\x03\x02#ion*7\x01!";
// Terms for passing the program on and the sources of the data.
inline constexpr const char* infoParagraphB =
    "Die kostenlose Weitergabe dieses Programms an Privatpersonen, an Landesarchive und an "
    "gemeinnützige genealogische Vereine ist gestattet. Die Angaben der Datenbank stammen "
    "aus gedruckten Verzeichnissen der Pfarrmatriken, aus Kirchenarchiven und von "
    "Internetseiten; ein gedrucktes Ortsverzeichnis von Österreich diente zur Kontrolle und "
    "für Korrekturen. Die mitgelieferte Vorführdatenbank enthält echte Orts-, Bezirks- und "
    "Bundeslandnamen (Statistik Austria, CC BY 4.0), aber frei erfundene Beispielbestände. "
    "Die Karte zeigt die Grenzen der Bundesländer, Bezirke und Gemeinden mit Stand 2021; "
    "Grenzen: Statistik Austria, F. Perlot, CC BY 4.0.";
// Paragraph C; the request for corrections follows only when the build
// names a contact address (%1).
inline constexpr const char* infoParagraphC = "Für die Richtigkeit der Angaben kann nicht garantiert werden.";
inline constexpr const char* infoCorrectionsTo = " Sollten Sie Fehler entdecken, bitte wir um Rückmeldung unter %1";
// The paragraph on the files in use. %1 the folder, %2 the database.
inline constexpr const char* infoFiles = "Ordner: %1\rDatenbank: %2";
// %1 the number of records, %2 the database's file date.
inline constexpr const char* infoDatabaseFacts = "%1 Einträge, Stand %2";
// %1 the date the database was last changed.
inline constexpr const char* infoDatabaseOneRecord = "1 Eintrag, Stand %1";
// How that date is written.
inline constexpr const char* infoDatabaseDate = "d. MMMM yyyy, HH:mm";
inline constexpr const char* infoDatabaseEmpty = "Die Datenbank ist leer: Sie enthält keine einzige Pfarre.";
inline constexpr const char* infoDatabaseUnreadable = "Die Datenbank kann derzeit nicht gelesen werden.";
inline constexpr const char* infoDemonstration =
    "Das ist die mitgelieferte Beispieldatenbank: Orte, Bezirke und Bundesländer sind echt, "
    "alle Angaben zu den Matriken sind erfundene Beispiele.";
inline constexpr const char* infoOwnDatabase = "Das ist nicht die mitgelieferte Beispieldatenbank.";

// --- The notice of the first start, shown once. %1 the folder, %2 the
// database's quoted name.
inline constexpr const char* firstStartTitle = "Willkommen bei Ortelan";
inline constexpr const char* firstStart =
    "Das Programm zeigt zuerst seine Beispieldatenbank: Die Orte, Bezirke und Bundesländer "
    "darin sind echt, alle Angaben zu den Matriken aber frei erfundene Beispiele.\n\n"
    "Die Beispieldatenbank liegt im Ordner\n%1\n\n"
    "Um mit Ihrer eigenen Datenbank zu arbeiten, wählen Sie im Menü der rechten Maustaste "
    "über der Liste „Datenbank wählen …“, oder legen Sie Ihre Datenbank unter dem Namen %2 "
    "in diesen Ordner. Das Programm merkt sich die gewählte Datenbank für den nächsten Start.";

// --- The database entries of the context menu and their dialog.
inline constexpr const char* chooseDatabase = "Datenbank &wählen …";
inline constexpr const char* chooseDatabaseTip =
    "Wählt die Datei, in der das Programm sucht (Windows-1252 oder UTF-8), auch für die nächsten Starts.";
inline constexpr const char* openFolder = "&Ordner der Datenbank öffnen";
inline constexpr const char* openFolderTip = "Zeigt den Ordner der Datenbank im Dateimanager.";
inline constexpr const char* chooseDatabaseTitle = "Datenbank wählen";
inline constexpr const char* chooseDatabaseFilter = "Textdateien (*.txt);;Alle Dateien (*)";

// A text of this file as a QString.
inline QString qt(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A message text as its box shows it: every CR a line break.
inline QString messageLines(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace design::text
