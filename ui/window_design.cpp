#include "ui/window_design.h"

#include "register/parish_record.h"
#include "register/register_files.h"
#include "ui/logo_picture.h"
#include "ui/text_conversion.h"
#include "ui/window_texts.h"
#include "ui/wrapping_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <string>
#include <type_traits>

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

// The places a control of the table takes in the Controls.
template <auto member> void at(Controls& controls, QWidget* widget)
{
    using Pointer = std::remove_reference_t<decltype(controls.*member)>;
    controls.*member = qobject_cast<Pointer>(widget);
}

// The caption box and the value box of a cell of the detail area (GridCell);
// which field the cell shows is ParishRecord::fields' to say.
template <std::size_t column, std::size_t row> constexpr std::size_t fieldIn()
{
    constexpr std::size_t field = ortelan::fieldAt({column, row});
    static_assert(field < ParishRecord::fieldCount, "every cell of the detail area shows a field");
    return field;
}

template <std::size_t column, std::size_t row> void cellCaption(Controls& controls, QWidget* widget)
{
    controls.fieldCaptions[fieldIn<column, row>()] = qobject_cast<QLineEdit*>(widget);
}

template <std::size_t column, std::size_t row> void cellBox(Controls& controls, QWidget* widget)
{
    controls.fieldBoxes[fieldIn<column, row>()] = widget;
}

// The wide box below the grid is the remark box, under its caption.
void remarkCaption(Controls& controls, QWidget* widget)
{
    at<&Controls::remarkCaption>(controls, widget);
    cellCaption<0, GridCell::wideRow>(controls, widget);
}

void remarkBox(Controls& controls, QWidget* widget)
{
    at<&Controls::remarkBox>(controls, widget);
    cellBox<0, GridCell::wideRow>(controls, widget);
}

namespace t = text;
constexpr const char* noText = "";

// The window, control by control. Positions and sizes in twips; "tab" is the
// place in the keyboard order. The texts of the field captions are
// ParishRecord::fields' to say.
// clang-format off
constexpr std::array<ControlDesign, 43> controlTable{{
    // name       kind                left  top   width height text                      font              align tool tip   tab place
    // --- upper part: title, inputs, options, buttons, logo
    {"Text15",   K::Caption,          120,  120, 7455,  375, t::programCaption,          sans975Bold,      C, noText,     9, at<&Controls::programCaption>},
    {"Picture1", K::Picture,         7680,  120, 2175, 1380, noText,                     windowFont,       L, t::logoTip, 40, at<&Controls::logo>},
    {"Text5",    K::Caption,          120,  600, 5295,  375, t::inputsCaption,           sans975Bold,      C, noText,     7, at<&Controls::inputsCaption>},
    {"Command4", K::Button,          5520,  600, 2055,  345, t::clearButton,             sans825,          C, noText,     5, at<&Controls::clearButton>},
    {"Text6",    K::Caption,          120,  960, 2295,  285, t::placeCaption,            sans825,          C, noText,     8, at<&Controls::placeCaption>},
    {"Text37",   K::Caption,         2520,  960, 1455,  285, t::additionCaption,         sans825,          C, noText,    11, at<&Controls::additionCaption>},
    {"Text36",   K::Caption,         4080,  960, 1335,  285, t::stateCaption,            sans825,          C, noText,    39, at<&Controls::stateCaption>},
    {"Command2", K::Button,          5520,  960, 2055,  540, t::searchButton,            sans825Bold,      C, noText,     3, at<&Controls::searchButton>},
    {"Text10",   K::Input,            120, 1200, 2295,  300, noText,                     windowFont,       L, t::placeTip, 0, at<&Controls::placeField>},
    {"Text11",   K::Input,           2520, 1200, 1455,  300, noText,                     windowFont,       L, noText,     1, at<&Controls::additionField>},
    {"Text38",   K::Input,           4080, 1200, 1335,  300, noText,                     windowFont,       L, noText,     2, at<&Controls::stateField>},
    {"Option1",  K::Option,           120, 1560, 1215,  255, t::beginsOption,            sans825,          L, noText,    41, at<&Controls::beginsOption>},
    {"Option2",  K::Option,          1320, 1560,  975,  255, t::containsOption,          microsoftSans825, L, noText,    42, at<&Controls::containsOption>},
    // --- middle part: header and result list
    {"Text7",    K::Caption,          120, 1920, 9735,  285, t::listCaption,             sans825,          L, noText,    10, at<&Controls::listHeader>},
    {"List1",    K::List,             120, 2175, 9735, 1200, noText,                     windowFont,       L, t::listTip,  6, at<&Controls::resultList>},
    {"Hilfe",    K::Button,          8640, 3480, 1215,  615, t::helpButton,              sans825,          C, noText,    38, at<&Controls::helpButton>},
    {"Ende",     K::Button,          8640, 4200, 1215, 1335, t::exitButton,              sans825Bold,      C, noText,     4, at<&Controls::exitButton>},
    // --- detail area, column 1: place, district, state
    {"Text1",    K::Caption,          120, 3480, 3495,  285, noText,                     sans825,          L, noText,    12, cellCaption<0, 0>},
    {"Text4",    K::Value,            120, 3720, 3495,  375, noText,                     serif1125Bold,    L, noText,    13, cellBox<0, 0>},
    {"Text12",   K::Caption,          120, 4200, 3495,  285, noText,                     sans825,          L, noText,    16, cellCaption<0, 1>},
    {"Text16",   K::Value,            120, 4440, 3495,  375, noText,                     serif1125Bold,    L, noText,    17, cellBox<0, 1>},
    {"Text8",    K::Caption,          120, 4920, 3495,  285, noText,                     sans825,          L, noText,    14, cellCaption<0, 2>},
    {"Text9",    K::Value,            120, 5160, 3495,  405, noText,                     serif1125Bold,    L, noText,    15, cellBox<0, 2>},
    // --- column 2: books
    {"Text2",    K::EditableCaption, 3720, 3480, 1575,  285, noText,                     sans825,          L, noText,    20, cellCaption<1, 0>},
    {"Text19",   K::Value,           3720, 3720, 1575,  375, noText,                     courier12Bold,    C, noText,    21, cellBox<1, 0>},
    {"Text20",   K::Caption,         3720, 4200, 1575,  285, noText,                     sans825,          L, noText,    22, cellCaption<1, 1>},
    {"Text21",   K::Value,           3720, 4440, 1575,  375, noText,                     courier12Bold,    C, noText,    23, cellBox<1, 1>},
    {"Text22",   K::Caption,         3720, 4920, 1575,  285, noText,                     sans825,          L, noText,    24, cellCaption<1, 2>},
    {"Text23",   K::Value,           3720, 5160, 1575,  375, noText,                     courier12Bold,    C, noText,    25, cellBox<1, 2>},
    // --- column 3: indexes
    {"Text30",   K::Caption,         5400, 3480, 1575,  285, noText,                     sans825,          L, noText,    32, cellCaption<2, 0>},
    {"Text31",   K::Value,           5400, 3720, 1575,  375, noText,                     courier12Bold,    C, noText,    33, cellBox<2, 0>},
    {"Text32",   K::Caption,         5400, 4200, 1575,  285, noText,                     sans825,          L, noText,    34, cellCaption<2, 1>},
    {"Text33",   K::Value,           5400, 4440, 1575,  375, noText,                     courier12Bold,    C, noText,    35, cellBox<2, 1>},
    {"Text34",   K::Caption,         5400, 4920, 1575,  285, noText,                     sans825,          L, noText,    36, cellCaption<2, 2>},
    {"Text35",   K::Value,           5400, 5160, 1575,  375, noText,                     courier12Bold,    C, noText,    37, cellBox<2, 2>},
    // --- column 4: marriage files, banns, burial book
    {"Text24",   K::Caption,         7080, 3480, 1455,  285, noText,                     sans825,          L, noText,    26, cellCaption<3, 0>},
    {"Text25",   K::Value,           7080, 3720, 1455,  375, noText,                     courier12Bold,    C, noText,    27, cellBox<3, 0>},
    {"Text26",   K::Caption,         7080, 4200, 1455,  285, noText,                     sans825,          L, noText,    28, cellCaption<3, 1>},
    {"Text27",   K::Value,           7080, 4440, 1455,  375, noText,                     courier12Bold,    C, noText,    29, cellBox<3, 1>},
    {"Text28",   K::Caption,         7080, 4920, 1455,  285, noText,                     sans825,          L, noText,    30, cellCaption<3, 2>},
    {"Text29",   K::Value,           7080, 5160, 1455,  375, noText,                     courier12Bold,    C, noText,    31, cellBox<3, 2>},
    // --- remark, shown at the bottom though it lies between the books and the indexes in the record
    {"Text17",   K::Caption,          120, 5640, 9735,  285, noText,                     sans825,          L, noText,    18, remarkCaption},
    {"Text18",   K::Remark,           120, 5880, 9735, 1335, noText,                     serif975Bold,     L, noText,    19, remarkBox},
}};
// clang-format on

// Every control has a place of its own in the keyboard order.
constexpr bool tabPositionsAreAnOrder()
{
    std::array<bool, controlTable.size()> taken{};
    for (const ControlDesign& row : controlTable) {
        if (row.tabPosition < 0 || std::size_t(row.tabPosition) >= taken.size() || taken[std::size_t(row.tabPosition)])
            return false;
        taken[std::size_t(row.tabPosition)] = true;
    }
    return true;
}
static_assert(tabPositionsAreAnOrder());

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

QLineEdit* lineBox(const ControlDesign& row, QWidget& window, bool readOnly)
{
    auto* box = new QLineEdit(&window);
    box->setReadOnly(readOnly);
    box->setAlignment((row.align == Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    box->setText(QString::fromUtf8(row.text));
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
        // Scrolled by pixels, with steps of whole lines: scrolling by items
        // would go through every line of the list each time its size is set.
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setBase(*list, systemWindowColour());
        return list;
    }
    case Kind::Picture:
        return new LogoPicture(&window);
    }
    return nullptr;
}

}  // namespace

QColor windowColour()
{
    return QColor(255, 192, 192);
}
QColor captionColour()
{
    return QColor(255, 255, 192);
}
QColor inputColour()
{
    return QColor(192, 255, 255);
}
QColor systemWindowColour()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

std::span<const ControlDesign> controls()
{
    return controlTable;
}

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

Controls build(QWidget& window)
{
    // Before anything that tells assistive technology about the window.
    static const bool windowAccessibleInstalled = (QAccessible::installFactory(windowAccessible), true);
    Q_UNUSED(windowAccessibleInstalled);
    window.setProperty(designedWindowProperty, true);
    window.setWindowTitle(
        text::qt(text::windowTitle).arg(QFileInfo(QString::fromLatin1(ortelan::databaseFileName)).completeBaseName()));
    // A close box, but no minimise and no maximise button; not resizable.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint);
    window.setFixedSize(clientWidth, clientHeight);
    window.setFont(font(windowDefaultFont));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, windowColour());
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    Controls made;
    std::array<QWidget*, controlTable.size()> tabOrder{};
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
        row.place(made, widget);
        made.all.push_back(widget);
        tabOrder[std::size_t(row.tabPosition)] = widget;
    }
    for (std::size_t field = 0; field < ParishRecord::fieldCount; ++field) {
        made.fieldCaptions[field]->setText(fromCp1252(ParishRecord::fields[field].screenCaption));
        made.fieldCaptions[field]->setCursorPosition(0);
    }

    // What a screen reader calls each input and value box: the text of the
    // caption box above it, following the caption when it changes (the
    // remark's caption changes with what the remark box shows), or a fixed
    // name where the caption does not name the box.
    const auto nameAfter = [](QWidget* box, QLineEdit* caption) {
        box->setAccessibleName(caption->text().trimmed());
        QObject::connect(caption, &QLineEdit::textChanged, box,
                         [box](const QString& text) { box->setAccessibleName(text.trimmed()); });
    };
    nameAfter(made.placeField, made.placeCaption);
    nameAfter(made.additionField, made.additionCaption);
    nameAfter(made.stateField, made.stateCaption);
    made.resultList->setAccessibleName(QString::fromUtf8(text::listName));
    // A box whose caption on screen is not the field's name (the state's
    // reads "Bundeslandand") is named as the outputs name the field.
    for (std::size_t field = 0; field < ParishRecord::fieldCount; ++field) {
        const ortelan::FieldSchema& schema = ParishRecord::fields[field];
        if (schema.screenCaption != schema.outputCaption)
            made.fieldBoxes[field]->setAccessibleName(fromCp1252(schema.outputCaption));
        else
            nameAfter(made.fieldBoxes[field], made.fieldCaptions[field]);
    }

    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    return made;
}

}  // namespace design
