// The window as designed: a sample of controls with their kind, place, size,
// editability, tool tip and text, the colours, the fonts' fallbacks, the
// keyboard order and the window's frame.

#include "window_fixture.h"

#include "ui/logo_picture.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

using namespace uitest;

// Compares a freshly built window with its expected design, written down here as literal values.
// Qt Test runs initTestCase once before the other tests, so they all share one WindowFixture; they
// only read from it, which keeps them independent of their order. The _data functions supply
// design names with expected values, and the matching tests find the control through designed()
// and compare its properties. The remaining tests go to the window or to design::Controls
// directly, for the title and frame, the focus chain, the push buttons and the pairing of members
// with design names.
class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void controls_data();
    void controls();
    void colours_data();
    void colours();
    void fonts_data();
    void fonts();
    void window();
    void tabOrderStartsInThePlaceField();
    void noButtonIsTheDefault();
    void membersAreTheDesignedControls();

private:
    // Lives from initTestCase to cleanupTestCase, which Qt Test also runs when a test in between
    // has failed.
    WindowFixture* f = nullptr;
};

void TestLayout::initTestCase()
{
    f = new WindowFixture;
}

void TestLayout::cleanupTestCase()
{
    delete f;
}

// The text column counts for line edits and buttons; for the list and the remark box controls()
// does not compare it. Positions are relative to the window, the parent of the controls.
void TestLayout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("readOnly");  // -1: not a text box
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("text");

    QTest::newRow("title") << "Text15"
                           << "QLineEdit" << QRect(8, 8, 497, 25) << 1 << ""
                           << "Pfarrmatriken-Suchprogramm für österreichische Pfarren";
    QTest::newRow("logo") << "Picture1"
                          << "LogoPicture" << QRect(512, 8, 145, 92) << -1 << "Programminformationen"
                          << "";
    QTest::newRow("place field") << "Text10"
                                 << "QLineEdit" << QRect(8, 80, 153, 20) << 0 << "Bitte Eingeben"
                                 << "";
    // text() returns the ampersand that marks the shortcut letter, here Alt+S, so the expected
    // button captions have to carry it too.
    QTest::newRow("search button") << "Command2"
                                   << "QPushButton" << QRect(368, 64, 137, 36) << -1 << ""
                                   << "&Suchergebnis auflisten";
    QTest::newRow("clear button") << "Command4"
                                  << "QPushButton" << QRect(368, 40, 137, 23) << -1 << ""
                                  << "Eingabe &Löschen";
    QTest::newRow("contains option") << "Option2"
                                     << "QRadioButton" << QRect(88, 104, 65, 17) << -1 << ""
                                     << "enthält";
    // The double space and the trailing spaces are part of the caption, as the comparison is
    // exact.
    QTest::newRow("header") << "Text7"
                            << "QLineEdit" << QRect(8, 128, 649, 19) << 1 << ""
                            << "Liste der gefundenen Orte  der Pfarren        ";
    QTest::newRow("list") << "List1"
                          << "QListView" << QRect(8, 145, 649, 80) << -1
                          << "Klicken Sie den gewünschten Ort an und Sie erhalten Details in den unteren Feldern."
                          << "";
    QTest::newRow("state caption") << "Text8"
                                   << "QLineEdit" << QRect(8, 328, 233, 19) << 1 << ""
                                   << "Bundeslandand";
    // The caption above starts at 328 and is 19 high, so it reaches to 347, while this box starts
    // at 344: the two overlap by three pixels. The remark caption (376 + 19 = 395) and its box at
    // 392 do the same.
    QTest::newRow("state box") << "Text9"
                               << "QLineEdit" << QRect(8, 344, 233, 27) << 1 << ""
                               << "";
    QTest::newRow("the editable caption") << "Text2"
                                          << "QLineEdit" << QRect(248, 232, 105, 19) << 0 << ""
                                          << "Taufbücher";
    QTest::newRow("burial book box") << "Text29"
                                     << "QLineEdit" << QRect(472, 344, 97, 25) << 1 << ""
                                     << "";
    QTest::newRow("remark caption") << "Text17"
                                    << "QLineEdit" << QRect(8, 376, 649, 19) << 1 << ""
                                    << "Bemerkung";
    QTest::newRow("remark box") << "Text18"
                                << "QPlainTextEdit" << QRect(8, 392, 649, 89) << 1 << ""
                                << "";
    QTest::newRow("exit button") << "Ende"
                                 << "QPushButton" << QRect(576, 280, 81, 89) << -1 << ""
                                 << "Programm &Beenden";
}

void TestLayout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(int, readOnly);
    QFETCH(QString, toolTip);
    QFETCH(QString, text);

    QWidget* widget = designed(*f->window, name);
    QVERIFY(widget);
    QCOMPARE(widget->objectName(), name);
    // inherits() goes by the meta-object's class name and accepts derived classes, so a control
    // may be a subclass of the class in the row. A class of the program's own is found by its name
    // only if it declares Q_OBJECT.
    QVERIFY2(widget->inherits(className.toLatin1().constData()), widget->metaObject()->className());
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->toolTip(), toolTip);
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        // The flag converts to 0 or 1, so a row that wrongly gives -1 for a text box fails here.
        QCOMPARE(int(line->isReadOnly()), readOnly);
        QCOMPARE(line->text(), text);
    } else if (auto* remark = qobject_cast<QPlainTextEdit*>(widget)) {
        QCOMPARE(int(remark->isReadOnly()), readOnly);
        // A read-only remark must still let the user mark its text with the mouse, for instance to
        // copy it.
        QVERIFY(remark->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(remark->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(remark->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QCOMPARE(button->text(), text);
    }
}

void TestLayout::colours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");  // -1: the colour the widget fills its background with
    QTest::addColumn<QColor>("colour");

    // Taken from the running application, because the base colour depends on the system's style
    // and theme and cannot be written down as a fixed value.
    const QColor system = QApplication::palette().color(QPalette::Base);
    QTest::newRow("window") << "" << -1 << QColor(255, 192, 192);
    QTest::newRow("caption") << "Text15" << int(QPalette::Base) << QColor(255, 255, 192);
    QTest::newRow("detail caption") << "Text26" << int(QPalette::Base) << QColor(255, 255, 192);
    QTest::newRow("input") << "Text38" << int(QPalette::Base) << QColor(192, 255, 255);
    QTest::newRow("value box") << "Text4" << int(QPalette::Base) << system;
    QTest::newRow("list") << "List1" << int(QPalette::Base) << system;
    QTest::newRow("option") << "Option1" << -1 << system;
}

void TestLayout::colours()
{
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QColor, colour);

    // The empty name stands for the window itself, which is not one of the designed controls.
    const QWidget* widget = name.isEmpty() ? f->window.get() : designed(*f->window, name);
    QVERIFY(widget);
    if (role < 0) {
        // A palette colour alone paints nothing on a plain widget: without autoFillBackground the
        // parent's background would show through. The colour is therefore read by the role the
        // widget really fills with.
        QVERIFY(widget->autoFillBackground());
        QCOMPARE(widget->palette().color(widget->backgroundRole()), colour);
    } else {
        QCOMPARE(widget->palette().color(QPalette::ColorRole(role)), colour);
    }
}

void TestLayout::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("fixedPitch");

    // The sizes are whole pixels at 96 dots per inch: 9.75 points are 9.75 * 96 / 72 = 13 pixels,
    // 8.25 are 11, 11.25 are 15 and 12 are 16.
    QTest::newRow("window font in the place field") << "Text10" << 9.75 << false << true;
    QTest::newRow("window font in the list") << "List1" << 9.75 << false << true;
    QTest::newRow("title") << "Text15" << 9.75 << true << false;
    QTest::newRow("small caption") << "Text6" << 8.25 << false << false;
    QTest::newRow("place box") << "Text4" << 11.25 << true << false;
    QTest::newRow("holdings box") << "Text19" << 12.0 << true << true;
    QTest::newRow("remark box") << "Text18" << 9.75 << true << false;
}

void TestLayout::fonts()
{
    QFETCH(QString, name);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, fixedPitch);

    const QWidget* widget = designed(*f->window, name);
    QVERIFY(widget);
    const QFont font = widget->font();
    // pointSizeF() is -1 for a font set in pixels, so this also requires the size to be set in
    // points.
    QCOMPARE(font.pointSizeF(), points);
    QCOMPARE(font.bold(), bold);
    // The list's columns line up only in a fixed-pitch font, whichever
    // fallback the system has.
    QCOMPARE(QFontInfo(font).fixedPitch(), fixedPitch);
}

void TestLayout::window()
{
    MainWindow& window = *f->window;
    // The spaces count: three in front and 37 in the middle, the latter built by number so that
    // they can be checked at a glance.
    QCOMPARE(window.windowTitle(), QStringLiteral("   Ortelan  Version 7") + QString(37, QLatin1Char(' '))
                                       + QStringLiteral("Suchdatei: velbrin-gesamt"));
    QCOMPARE(window.size(), QSize(665, 490));
    // Equal minimum and maximum sizes are what keep the window from being resized; the current
    // size alone would not.
    QCOMPARE(window.minimumSize(), QSize(665, 490));
    QCOMPARE(window.maximumSize(), QSize(665, 490));
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!window.windowIcon().isNull());
}

void TestLayout::tabOrderStartsInThePlaceField()
{
    const QStringList expected{"Text10", "Text11", "Text38", "Command2", "Ende", "Command4", "List1", "Text5"};
    QStringList chain;
    // The focus chain holds widgets whatever their focus policy, so a name in the expected list
    // does not by itself mean that the Tab key stops there.
    QWidget* widget = f->ui().placeField;
    for (int i = 0; widget && i < expected.size(); ++i) {
        chain << widget->objectName();
        // The chain is a ring that also holds the window itself. Its parent is not the window
        // either, so the loop below passes over it as well, and ends at the latest when it comes
        // back round to the place field.
        widget = widget->nextInFocusChain();
        // Skip the inner parts of composite controls (the list's viewport).
        while (widget && widget->parentWidget() != f->window.get())
            widget = widget->nextInFocusChain();
    }
    QCOMPARE(chain, expected);
    // The options are not among the eight names above. No inner parts are skipped here, so Option2
    // has to follow Option1 directly.
    QCOMPARE(f->ui().beginsOption->nextInFocusChain(), f->ui().containsOption);
}

void TestLayout::noButtonIsTheDefault()
{
    for (const QWidget* control : f->ui().all) {
        const auto* button = qobject_cast<const QPushButton*>(control);
        if (!button)
            continue;
        // Qt switches autoDefault on by itself for push buttons inside a QDialog, where Enter
        // typed in a field would then press such a button. Both properties are checked, since an
        // auto-default button need not be the default at the moment.
        QVERIFY2(!button->autoDefault(), qPrintable(button->objectName()));
        QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));
    }
}

// The code reaches the controls by their members, assistive technology and
// the tests by their design names: a member holding another control, or none,
// would show one control's text in another's place.
void TestLayout::membersAreTheDesignedControls()
{
    const design::Controls& ui = f->ui();
    const std::vector<std::pair<const QWidget*, QString>> members{
        {ui.programCaption, "Text15"},  {ui.logo, "Picture1"},         {ui.inputsCaption, "Text5"},
        {ui.clearButton, "Command4"},   {ui.placeCaption, "Text6"},    {ui.additionCaption, "Text37"},
        {ui.stateCaption, "Text36"},    {ui.searchButton, "Command2"}, {ui.placeField, "Text10"},
        {ui.additionField, "Text11"},   {ui.stateField, "Text38"},     {ui.beginsOption, "Option1"},
        {ui.containsOption, "Option2"}, {ui.listHeader, "Text7"},      {ui.resultList, "List1"},
        {ui.helpButton, "Hilfe"},       {ui.exitButton, "Ende"},       {ui.remarkCaption, "Text17"},
        {ui.remarkBox, "Text18"},
    };
    for (const auto& [member, name] : members) {
        // Comes first, because objectName() on a null member would crash the test instead of
        // naming the control.
        QVERIFY2(member, qPrintable(name));
        QCOMPARE(member->objectName(), name);
    }
    // In record field order; the remark lies between the books and the
    // indexes in the record but is shown at the bottom.
    const QStringList boxes{"Text4",  "Text16", "Text9",  "Text19", "Text21", "Text23", "Text18",
                            "Text31", "Text33", "Text35", "Text25", "Text27", "Text29"};
    // Both lists are indexed by the record's field number, so a field added to the record needs an
    // entry at the same position in each. Field 0 is Text4 under caption Text1, field 3 is Text19
    // under Text2, and field 6, the remark, is Text18 under Text17.
    const QStringList captions{"Text1",  "Text12", "Text8",  "Text2",  "Text20", "Text22", "Text17",
                               "Text30", "Text32", "Text34", "Text24", "Text26", "Text28"};
    for (std::size_t field = 0; field < ortelan::ParishRecord::fieldCount; ++field) {
        QVERIFY(ui.fieldBoxes[field] && ui.fieldCaptions[field]);
        QCOMPARE(ui.fieldBoxes[field]->objectName(), boxes[qsizetype(field)]);
        QCOMPARE(ui.fieldCaptions[field]->objectName(), captions[qsizetype(field)]);
    }
    // A set drops duplicates, so a control entered twice in place of another makes the count fall
    // short of the design's.
    const QSet<const QWidget*> distinct(ui.all.begin(), ui.all.end());
    QCOMPARE(qsizetype(distinct.size()), qsizetype(design::controls().size()));
    // Direct children only: the tab order test recognises a control by this parent, and the
    // designed positions are window coordinates only because of it.
    for (const QWidget* control : ui.all)
        QCOMPARE(control->parentWidget(), f->window.get());
}

QTEST_MAIN(TestLayout)
#include "test_layout.moc"
