#include "ui/window_design.h"

#include "register/parish_record.h"
#include "ui/logo_picture.h"
#include "ui/text_conversion.h"
#include "ui/wrapping_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>

#include <array>
#include <string_view>

namespace design {

namespace {

constexpr FontDesign windowFont{};
constexpr FontDesign sans825{Face::MsSans, 8.25, false};
constexpr FontDesign sans825Bold{Face::MsSans, 8.25, true};
constexpr FontDesign sans975Bold{Face::MsSans, 9.75, true};
constexpr FontDesign microsoftSans825{Face::MicrosoftSans, 8.25, false};
constexpr FontDesign serif1125Bold{Face::TimesNewRoman, 11.25, true};
constexpr FontDesign serif975Bold{Face::TimesNewRoman, 9.75, true};
constexpr FontDesign courier12Bold{Face::Courier, 12, true};

constexpr Align L = Align::Left;
constexpr Align C = Align::Centre;

using K = Kind;
using ortelan::GridCell;
using ortelan::ParishRecord;

// The text of a field's caption box, which is ParishRecord::fields' to say.
constexpr const char* fieldCaption = "";

// The window, control by control. Positions and sizes in twips.
// clang-format off
constexpr std::array<ControlDesign, 43> controlTable{{
    // name       kind                left  top   width height text                                                        font              align tool tip
    // --- upper part: title, inputs, options, buttons, logo
    {"Text15",   K::Caption,          120,  120, 7455,  375, "Pfarrmatriken-Suchprogramm für österreichische Pfarren",    sans975Bold,      C, ""},
    {"Picture1", K::Picture,         7680,  120, 2175, 1380, "",                                                          windowFont,       L, "Programminformationen"},
    {"Text5",    K::Caption,          120,  600, 5295,  375, "Eingabefelder für die Ortssuche",                           sans975Bold,      C, ""},
    {"Command4", K::Button,          5520,  600, 2055,  345, "Eingabe &Löschen",                                          sans825,          C, ""},
    {"Text6",    K::Caption,          120,  960, 2295,  285, "Ortsnamen (auch teilweise)",                                sans825,          C, ""},
    {"Text37",   K::Caption,         2520,  960, 1455,  285, "Namenszusatz",                                              sans825,          C, ""},
    {"Text36",   K::Caption,         4080,  960, 1335,  285, "Bundesland",                                                sans825,          C, ""},
    {"Command2", K::Button,          5520,  960, 2055,  540, "&Suchergebnis auflisten",                                   sans825Bold,      C, ""},
    {"Text10",   K::Input,            120, 1200, 2295,  300, "",                                                          windowFont,       L, "Bitte Eingeben"},
    {"Text11",   K::Input,           2520, 1200, 1455,  300, "",                                                          windowFont,       L, ""},
    {"Text38",   K::Input,           4080, 1200, 1335,  300, "",                                                          windowFont,       L, ""},
    {"Option1",  K::Option,           120, 1560, 1215,  255, "beginnt",                                                   sans825,          L, ""},
    {"Option2",  K::Option,          1320, 1560,  975,  255, "enthält",                                                   microsoftSans825, L, ""},
    // --- middle part: header and result list
    {"Text7",    K::Caption,          120, 1920, 9735,  285, "Liste der gefundenen Orte  der Pfarren        ",            sans825,          L, ""},
    {"List1",    K::List,             120, 2175, 9735, 1200, "",                                                          windowFont,       L,
     "Klicken Sie den gewünschten Ort an und Sie erhalten Details in den unteren Feldern."},
    {"Hilfe",    K::Button,          8640, 3480, 1215,  615, "&Hilfe und Anweisung",                                      sans825,          C, ""},
    {"Ende",     K::Button,          8640, 4200, 1215, 1335, "Programm &Beenden",                                         sans825Bold,      C, ""},
    // --- detail area, column 1: place, district, state
    {"Text1",    K::Caption,          120, 3480, 3495,  285, fieldCaption,                                                sans825,          L, ""},
    {"Text4",    K::Value,            120, 3720, 3495,  375, "",                                                          serif1125Bold,    L, ""},
    {"Text12",   K::Caption,          120, 4200, 3495,  285, fieldCaption,                                                sans825,          L, ""},
    {"Text16",   K::Value,            120, 4440, 3495,  375, "",                                                          serif1125Bold,    L, ""},
    {"Text8",    K::Caption,          120, 4920, 3495,  285, fieldCaption,                                                sans825,          L, ""},
    {"Text9",    K::Value,            120, 5160, 3495,  405, "",                                                          serif1125Bold,    L, ""},
    // --- column 2: books
    {"Text2",    K::EditableCaption, 3720, 3480, 1575,  285, fieldCaption,                                                sans825,          L, ""},
    {"Text19",   K::Value,           3720, 3720, 1575,  375, "",                                                          courier12Bold,    C, ""},
    {"Text20",   K::Caption,         3720, 4200, 1575,  285, fieldCaption,                                                sans825,          L, ""},
    {"Text21",   K::Value,           3720, 4440, 1575,  375, "",                                                          courier12Bold,    C, ""},
    {"Text22",   K::Caption,         3720, 4920, 1575,  285, fieldCaption,                                                sans825,          L, ""},
    {"Text23",   K::Value,           3720, 5160, 1575,  375, "",                                                          courier12Bold,    C, ""},
    // --- column 3: indexes
    {"Text30",   K::Caption,         5400, 3480, 1575,  285, fieldCaption,                                                sans825,          L, ""},
    {"Text31",   K::Value,           5400, 3720, 1575,  375, "",                                                          courier12Bold,    C, ""},
    {"Text32",   K::Caption,         5400, 4200, 1575,  285, fieldCaption,                                                sans825,          L, ""},
    {"Text33",   K::Value,           5400, 4440, 1575,  375, "",                                                          courier12Bold,    C, ""},
    {"Text34",   K::Caption,         5400, 4920, 1575,  285, fieldCaption,                                                sans825,          L, ""},
    {"Text35",   K::Value,           5400, 5160, 1575,  375, "",                                                          courier12Bold,    C, ""},
    // --- column 4: marriage files, banns, burial book
    {"Text24",   K::Caption,         7080, 3480, 1455,  285, fieldCaption,                                                sans825,          L, ""},
    {"Text25",   K::Value,           7080, 3720, 1455,  375, "",                                                          courier12Bold,    C, ""},
    {"Text26",   K::Caption,         7080, 4200, 1455,  285, fieldCaption,                                                sans825,          L, ""},
    {"Text27",   K::Value,           7080, 4440, 1455,  375, "",                                                          courier12Bold,    C, ""},
    {"Text28",   K::Caption,         7080, 4920, 1455,  285, fieldCaption,                                                sans825,          L, ""},
    {"Text29",   K::Value,           7080, 5160, 1455,  375, "",                                                          courier12Bold,    C, ""},
    // --- remark
    {"Text17",   K::Caption,          120, 5640, 9735,  285, fieldCaption,                                                sans825,          L, ""},
    {"Text18",   K::Remark,           120, 5880, 9735, 1335, "",                                                          serif975Bold,     L, ""},
}};

constexpr std::array<const char*, 43> tabOrderTable{
    "Text10", "Text11", "Text38", "Command2", "Ende", "Command4", "List1",
    "Text5", "Text6", "Text15", "Text7", "Text37",
    "Text1", "Text4", "Text8", "Text9", "Text12", "Text16", "Text17", "Text18", "Text2",
    "Text19", "Text20", "Text21", "Text22", "Text23", "Text24", "Text25", "Text26", "Text27",
    "Text28", "Text29", "Text30", "Text31", "Text32", "Text33", "Text34", "Text35",
    "Hilfe", "Text36", "Picture1", "Option1", "Option2",
};

// The detail area's boxes cell by cell (GridCell): the caption box and the
// value box below it. Which field each cell shows is ParishRecord::fields'
// to say, and so is the text of its caption box.
struct CellBoxes {
    const char* caption;
    const char* value;
};

constexpr std::array<std::array<CellBoxes, GridCell::rows>, GridCell::columns> gridBoxTable{{
    {{{"Text1", "Text4"},   {"Text12", "Text16"}, {"Text8", "Text9"}}},
    {{{"Text2", "Text19"},  {"Text20", "Text21"}, {"Text22", "Text23"}}},
    {{{"Text30", "Text31"}, {"Text32", "Text33"}, {"Text34", "Text35"}}},
    {{{"Text24", "Text25"}, {"Text26", "Text27"}, {"Text28", "Text29"}}},
}};
// The wide box below the grid: the remark box under its caption, which the
// window replaces while the box shows other texts.
constexpr CellBoxes wideBoxes{"Text17", "Text18"};

constexpr CellBoxes boxesAt(GridCell cell)
{
    return cell.row == GridCell::wideRow ? wideBoxes : gridBoxTable[cell.column][cell.row];
}

template <const char* CellBoxes::*box> constexpr std::array<FieldBox, ParishRecord::fieldCount> fieldBoxesBy()
{
    std::array<FieldBox, ParishRecord::fieldCount> table{};
    for (std::size_t field = 0; field < table.size(); ++field)
        table[field] = {boxesAt(ParishRecord::fields[field].cell).*box, field};
    return table;
}

constexpr std::array<FieldBox, ParishRecord::fieldCount> fieldBoxTable = fieldBoxesBy<&CellBoxes::value>();
constexpr std::array<FieldBox, ParishRecord::fieldCount> fieldCaptionTable = fieldBoxesBy<&CellBoxes::caption>();

// What a screen reader calls each input and value box: the text of the
// caption box above it, following the caption when it changes (the remark's
// caption changes with what the remark box shows), or a fixed name where the
// caption does not name the box.
struct AccessibleName {
    const char* box;
    const char* caption;  // nullptr: the fixed name
    const char* name;
};

constexpr std::array<AccessibleName, 17> accessibleNameTable{{
    {"Text10", "Text6", nullptr},
    {"Text11", "Text37", nullptr},
    {"Text38", "Text36", nullptr},
    // The list's caption box becomes the column header after a search.
    {"List1", nullptr, "Liste der gefundenen Orte"},
    {"Text4", "Text1", nullptr},
    {"Text16", "Text12", nullptr},
    // Its caption box reads "Bundeslandand".
    {"Text9", nullptr, "Bundesland"},
    {"Text19", "Text2", nullptr},
    {"Text21", "Text20", nullptr},
    {"Text23", "Text22", nullptr},
    {"Text31", "Text30", nullptr},
    {"Text33", "Text32", nullptr},
    {"Text35", "Text34", nullptr},
    {"Text25", "Text24", nullptr},
    {"Text27", "Text26", nullptr},
    {"Text29", "Text28", nullptr},
    {"Text18", "Text17", nullptr},
}};
// clang-format on

constexpr FontDesign windowDefaultFont{Face::Courier, 9.75, false};

// Marks the window that build() made.
constexpr const char* designedWindowProperty = "ortelanDesignedWindow";

// Assistive technology is told that the window is a window (a frame on the
// desktop, with its title), not the plain pane Qt takes a top-level QWidget
// for.
QAccessibleInterface* windowAccessible(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->isWindow() && widget->property(designedWindowProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

void setBase(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Base, colour);
    widget.setPalette(palette);
}

// The text a box of the table starts with.
QString startText(const ControlDesign& row)
{
    for (const FieldBox& caption : fieldCaptionTable) {
        if (std::string_view(caption.box) == row.name)
            return fromCp1252(ParishRecord::fields[caption.field].screenCaption);
    }
    return QString::fromUtf8(row.text);
}

QLineEdit* lineBox(const ControlDesign& row, QWidget& window, bool readOnly)
{
    auto* box = new QLineEdit(&window);
    box->setReadOnly(readOnly);
    box->setAlignment((row.align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    box->setText(startText(row));
    box->setCursorPosition(0);
    return box;
}

QWidget* create(const ControlDesign& row, QWidget& window)
{
    switch (row.kind) {
    case Kind::Caption:
    case Kind::EditableCaption: {
        QLineEdit* box = lineBox(row, window, row.kind == Kind::Caption);
        setBase(*box, captionColour());
        return box;
    }
    case Kind::Input: {
        QLineEdit* box = lineBox(row, window, false);
        setBase(*box, inputColour());
        return box;
    }
    case Kind::Value: {
        QLineEdit* box = lineBox(row, window, true);
        setBase(*box, systemWindowColour());
        return box;
    }
    case Kind::Remark: {
        auto* box = new QPlainTextEdit(&window);
        box->setReadOnly(true);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box->setWordWrapMode(QTextOption::WordWrap);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setBase(*box, systemWindowColour());
        return box;
    }
    case Kind::Button: {
        auto* button = new WrappingButton(QString::fromUtf8(row.text), &window);
        // Enter and Escape have no window-wide meaning.
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    }
    case Kind::Option: {
        auto* option = new QRadioButton(QString::fromUtf8(row.text), &window);
        QPalette palette = option->palette();
        palette.setColor(QPalette::Window, systemWindowColour());
        option->setPalette(palette);
        option->setBackgroundRole(QPalette::Window);
        option->setAutoFillBackground(true);
        return option;
    }
    case Kind::List: {
        // Sorted: the window's list model holds the lines in German order.
        auto* list = new QListView(&window);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Every line has the same height in the fixed-pitch font, so the
        // view asks only for the lines it shows, however long the list.
        list->setUniformItemSizes(true);
        setBase(*list, systemWindowColour());
        return list;
    }
    case Kind::Picture:
        return new LogoPicture(&window);
    }
    return nullptr;
}

}  // namespace

QColor windowColour() { return QColor(255, 192, 192); }
QColor captionColour() { return QColor(255, 255, 192); }
QColor inputColour() { return QColor(192, 255, 255); }
QColor systemWindowColour() { return QApplication::palette().color(QPalette::Active, QPalette::Base); }

std::span<const ControlDesign> controls() { return controlTable; }
std::span<const FieldBox> fieldBoxes() { return fieldBoxTable; }
std::span<const FieldBox> fieldCaptions() { return fieldCaptionTable; }

QFont font(const FontDesign& design)
{
    QFont result;
    switch (design.face) {
    case Face::MsSans:
        result.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arial", "DejaVu Sans"});
        result.setStyleHint(QFont::SansSerif);
        break;
    case Face::MicrosoftSans:
        result.setFamilies({"Microsoft Sans Serif", "MS Sans Serif", "Liberation Sans", "Arial", "DejaVu Sans"});
        result.setStyleHint(QFont::SansSerif);
        break;
    case Face::TimesNewRoman:
        result.setFamilies({"Times New Roman", "Liberation Serif", "DejaVu Serif"});
        result.setStyleHint(QFont::Serif);
        break;
    case Face::Window:
        return font(windowDefaultFont);
    case Face::Courier:
        result.setFamilies({"Courier", "Courier New", "Liberation Mono", "DejaVu Sans Mono"});
        result.setStyleHint(QFont::Monospace);
        result.setFixedPitch(true);
        break;
    }
    result.setPointSizeF(design.points);
    result.setBold(design.bold);
    return result;
}

void build(QWidget& window)
{
    // Before anything that tells assistive technology about the window.
    static const bool windowAccessibleInstalled = (QAccessible::installFactory(windowAccessible), true);
    Q_UNUSED(windowAccessibleInstalled);
    window.setProperty(designedWindowProperty, true);
    window.setWindowTitle(QString::fromUtf8(windowTitle.data(), qsizetype(windowTitle.size())));
    // A close box, but no minimise and no maximise button; not resizable.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    window.setFixedSize(clientWidth, clientHeight);
    window.setFont(font(windowDefaultFont));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, windowColour());
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    for (const ControlDesign& row : controlTable) {
        QWidget* widget = create(row, window);
        widget->setObjectName(QString::fromLatin1(row.name));
        widget->setGeometry(pixels(row.left), pixels(row.top), pixels(row.width), pixels(row.height));
        if (row.font.face != Face::Window)
            widget->setFont(font(row.font));
        if (*row.toolTip != '\0')
            widget->setToolTip(QString::fromUtf8(row.toolTip));
        // The logo has no text; its tool tip says what it does.
        if (row.kind == Kind::Picture)
            widget->setAccessibleName(QString::fromUtf8(row.toolTip));
    }

    for (const AccessibleName& row : accessibleNameTable) {
        auto* box = window.findChild<QWidget*>(QString::fromLatin1(row.box), Qt::FindDirectChildrenOnly);
        Q_ASSERT(box);
        if (!row.caption) {
            box->setAccessibleName(QString::fromUtf8(row.name));
            continue;
        }
        auto* caption = window.findChild<QLineEdit*>(QString::fromLatin1(row.caption), Qt::FindDirectChildrenOnly);
        Q_ASSERT(caption);
        box->setAccessibleName(caption->text().trimmed());
        QObject::connect(caption, &QLineEdit::textChanged, box,
                         [box](const QString& text) { box->setAccessibleName(text.trimmed()); });
    }

    QWidget* previous = nullptr;
    for (const char* name : tabOrderTable) {
        auto* widget = window.findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        Q_ASSERT(widget);
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

}  // namespace design
