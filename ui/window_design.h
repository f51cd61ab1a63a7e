#pragma once

// The design of the window: every control with its name, position, size,
// text, font and tool tip, the colours, the keyboard order and which box shows
// which record field. The whole design is the table in window_design.cpp (its
// texts are in window_texts.h); this header describes its rows and builds the
// controls from it into a set of typed members.

#include "register/parish_record.h"

#include <QColor>
#include <QFont>

#include <array>
#include <span>
#include <vector>

class LogoPicture;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace design {

// Positions and sizes are in twips, as the window was drawn: 15 twips are
// one pixel at 96 dpi.
inline constexpr int twipsPerPixel = 15;
constexpr int pixels(int twips)
{
    return twips / twipsPerPixel;
}

// Client area 9975 x 7350 twips.
inline constexpr int clientWidth = 665;
inline constexpr int clientHeight = 490;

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
    Option,   // one of the two mode options
    List,     // the sorted result list
    Picture,  // the logo that opens the information box
};

enum class Face {
    Window,         // the window's own font: "Courier" 9.75
    MsSans,         // "MS Sans Serif"
    MicrosoftSans,  // "Microsoft Sans Serif"
    TimesNewRoman,  // "Times New Roman"
    Courier,        // "Courier"
};

enum class Align { Left, Centre };

struct FontDesign {
    Face face = Face::Window;
    double points = 0;  // unused for Face::Window
    bool bold = false;
};

// The window's controls by what they are for. Each keeps the object name of
// the design (Text10, List1, Command2, ...), which assistive technology and
// the tests read; the code reaches a control only through these members.
struct Controls {
    QLineEdit* programCaption = nullptr;     // Text15
    LogoPicture* logo = nullptr;             // Picture1, opens the information box
    QLineEdit* inputsCaption = nullptr;      // Text5
    QPushButton* clearButton = nullptr;      // Command4
    QLineEdit* placeCaption = nullptr;       // Text6
    QLineEdit* additionCaption = nullptr;    // Text37
    QLineEdit* stateCaption = nullptr;       // Text36
    QPushButton* searchButton = nullptr;     // Command2
    QLineEdit* placeField = nullptr;         // Text10
    QLineEdit* additionField = nullptr;      // Text11
    QLineEdit* stateField = nullptr;         // Text38
    QRadioButton* beginsOption = nullptr;    // Option1, "beginnt"
    QRadioButton* containsOption = nullptr;  // Option2, "enthält"
    QLineEdit* listHeader = nullptr;         // Text7
    QListView* resultList = nullptr;         // List1
    QPushButton* helpButton = nullptr;       // Hilfe
    QPushButton* exitButton = nullptr;       // Ende
    QLineEdit* remarkCaption = nullptr;      // Text17, also the remark's field caption
    QPlainTextEdit* remarkBox = nullptr;     // Text18, also the remark's field box
    // The caption box above each field's value box, and the value box, by
    // field (an index into ParishRecord's fields; the remark's are Text17 and
    // Text18).
    std::array<QLineEdit*, ortelan::ParishRecord::fieldCount> fieldCaptions{};
    std::array<QWidget*, ortelan::ParishRecord::fieldCount> fieldBoxes{};
    // Every control, in the order of the design table (controls()).
    std::vector<QWidget*> all;
};

// Where build() keeps a control of the table in the Controls.
using Place = void (*)(Controls& controls, QWidget* widget);

struct ControlDesign {
    const char* name;  // object name, for assistive technology and the tests
    Kind kind;
    int left, top, width, height;  // twips
    const char* text;              // UTF-8 (window_texts.h); buttons mark their access key with "&"
    FontDesign font;
    Align align;
    const char* toolTip;  // UTF-8 (window_texts.h), empty for none
    int tabPosition;      // the place in the keyboard order, from 0
    Place place;
};

std::span<const ControlDesign> controls();

// A font with its fallbacks for systems that lack the designed family.
QFont font(const FontDesign& font);

// Creates every control of the table as a child of `window`, sets the
// window's colour, font, title and fixed size, the keyboard order and the
// names screen readers read, and returns the controls.
Controls build(QWidget& window);

}  // namespace design
