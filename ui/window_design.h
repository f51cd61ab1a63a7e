#pragma once

// The design of the window: every control with its name, position, size,
// text, font and tool tip, the colours, the keyboard order and which box shows
// which record field. The whole design is the table in window_design.cpp; this
// header only describes its rows and builds the controls from it.

#include <QColor>
#include <QFont>

#include <cstddef>
#include <span>
#include <string_view>

class QWidget;

namespace design {

// Positions and sizes are in twips, as the window was drawn: 15 twips are
// one pixel at 96 dpi.
inline constexpr int twipsPerPixel = 15;
constexpr int pixels(int twips) { return twips / twipsPerPixel; }

// Client area 9975 x 7350 twips.
inline constexpr int clientWidth = 665;
inline constexpr int clientHeight = 490;

// Three spaces, the program, two spaces, the version, 37 spaces and the
// database's base name.
inline constexpr std::string_view windowTitle =
    "   Ortelan  Version 7                                     Suchdatei: velbrin-gesamt";

// Every text the window shows besides its controls' own captions, tool tips
// and accessible names (those are in the tables of window_design.cpp) and
// the failure messages (failure_message.cpp); UTF-8.
namespace text {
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

// The progress of a long search.
inline constexpr const char* progressTitle = "Suche";
// %1 bytes read, %2 the database's size.
inline constexpr const char* progressReading = "Die Datenbank wird durchsucht …\n%1 von %2 gelesen";
// %1 bytes read, the size unknown.
inline constexpr const char* progressReadingUnknownSize = "Die Datenbank wird durchsucht …\n%1 gelesen";
inline constexpr const char* progressListing = "Die gefundenen Orte werden geordnet …";
inline constexpr const char* progressCancel = "Abbrechen";

// The information box: its title (two spaces, the spaced-out word, three
// spaces) and the paragraphs after the scrambled first one.
inline constexpr const char* infoBoxTitle = "  I N F O R M A T I O N   ";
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
// Followed by the contact address.
inline constexpr const char* infoParagraphC =
    "Für die Richtigkeit der Angaben kann nicht garantiert werden. "
    "Sollten Sie Fehler entdecken, bitte wir um Rückmeldung unter ";

// After a search without a match, over the places spelled similarly.
inline constexpr const char* similarCaption = "Ähnliche Schreibweisen";
inline constexpr const char* similarInstruction =
    "Kein Ort entspricht genau Ihrer Eingabe. Die Orte in der Liste werden ähnlich geschrieben; "
    "durch einfaches Anklicken werden die Matrikenangaben des gewünschten Ortes angezeigt.";

// The tool tip of a list line: %1 the whole place name, %2 the district, %3
// the state spelled out, %4 the line's number, %5 the number of lines.
inline constexpr const char* lineToolTip = "%1\nBezirk: %2\nBundesland: %3\n%4 von %5";

// The context menu of the list and the detail area, with the entries' tool tips.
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

// Saving the list or a record.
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

// The map window.
inline constexpr const char* mapTitle = "Karte";
inline constexpr const char* openMap = "Karte";
inline constexpr const char* openMapTip =
    "Zeigt die Orte der Liste und den unten angezeigten Ort auf einer Karte Österreichs, mit den Pfarren in "
    "der Nähe und den Jahren der Matriken (Strg+K).";
inline constexpr const char* mapTip = "Karte der Orte der Liste. Ein Klick auf einen Punkt wählt den Ort in der "
                                      "Liste aus; mit der Tabulatortaste von Punkt zu Punkt, Eingabetaste wählt aus.";
// %1 place, %2 district, %3 state.
inline constexpr const char* dotTip = "%1\nBezirk: %2\nBundesland: %3";
// %1 kilometres.
inline constexpr const char* scaleBar = "%1 km";
inline constexpr const char* nearbyCaption = "Pfarren in der Nähe";
inline constexpr const char* nearbyRadius = "im Umkreis von";
// %1 kilometres.
inline constexpr const char* radiusChoice = "%1 km";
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
// %1 the place; shown when the map knows only its district or state.
inline constexpr const char* onlyDistrictKnown = "%1 (nur der Bezirk ist bekannt)";
inline constexpr const char* onlyStateKnown = "%1 (nur das Bundesland ist bekannt)";
}  // namespace text

QColor windowColour();   // RGB 255, 192, 192
QColor captionColour();  // RGB 255, 255, 192
QColor inputColour();    // RGB 192, 255, 255
// The system's window background (normally white): value boxes, the remark
// box, the list and the option buttons.
QColor systemWindowColour();

enum class Kind {
    Caption,          // read-only single-line box in the caption colour
    EditableCaption,  // the same, but the user may type into it
    Input,            // editable single-line box in the input colour
    Value,            // read-only single-line box showing one record field
    Remark,           // read-only multi-line box with word wrap and scroll bar
    Button,
    Option,           // one of the two mode options
    List,             // the sorted result list
    Picture,          // the logo that opens the information box
};

enum class Face {
    Window,           // the window's own font: "Courier" 9.75
    MsSans,           // "MS Sans Serif"
    MicrosoftSans,    // "Microsoft Sans Serif"
    TimesNewRoman,    // "Times New Roman"
    Courier,          // "Courier"
};

enum class Align { Left, Centre };

struct FontDesign {
    Face face = Face::Window;
    double points = 0;  // unused for Face::Window
    bool bold = false;
};

struct ControlDesign {
    const char* name;  // object name, used by the code and the tests
    Kind kind;
    int left, top, width, height;  // twips
    const char* text;   // UTF-8; buttons mark their access key with "&"
    FontDesign font;
    Align align;
    const char* toolTip;  // UTF-8, empty for none
};

// Which value box shows which field of a ParishRecord (index into
// ParishRecord::fields).
struct FieldBox {
    const char* box;
    std::size_t field;
};

std::span<const ControlDesign> controls();
// The 13 value boxes, in record field order.
std::span<const FieldBox> fieldBoxes();
// The caption box above each of them, in record field order.
std::span<const FieldBox> fieldCaptions();

// A font with its fallbacks for systems that lack the designed family.
QFont font(const FontDesign& font);

// Creates every control of the table as a child of `window`, sets the
// window's colour, font, title and fixed size, and the tab order. The
// controls are found afterwards by their object names.
void build(QWidget& window);

}  // namespace design
