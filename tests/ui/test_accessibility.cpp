// What assistive technology learns about the window, read through Qt's
// accessibility interfaces: the window is a window; every input and value
// box is named by its caption (the remark box's name follows its changing
// caption), the list by what it lists; and the logo is a push button named
// "Programminformationen" that opens the information box by click, by the
// accessible press action and by Space, Return or Enter once the Tab key has
// reached it, and that looks as always after a click.

#include "window_fixture.h"

#include "ui/logo_picture.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace uitest;
using ortelan::ParishRecord;

namespace {

QAccessibleInterface* accessible(const WindowFixture& f, const char* name)
{
    QWidget* widget = designed(*f.window, QString::fromLatin1(name));
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

QString accessibleName(const WindowFixture& f, const char* name)
{
    QAccessibleInterface* iface = accessible(f, name);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface for %1>").arg(name);
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowIsAWindow();
    void boxesCarryTheirCaptions_data();
    void boxesCarryTheirCaptions();
    void remarkBoxFollowsItsCaption();
    void listKeepsItsNameAfterASearch();
    void logoIsAPushButton();
    void pressActionOpensTheInformation();
    void keysOpenTheInformation_data();
    void keysOpenTheInformation();
    void logoLooksTheSameAfterAClick();

private:
    // Makes the shared window the active one again (the tests with windows
    // of their own take the activation away).
    void activate();

    WindowFixture* f = nullptr;
};

void TestAccessibility::initTestCase()
{
    f = new WindowFixture;
}

void TestAccessibility::activate()
{
    f->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f->window.get()));
}

void TestAccessibility::cleanupTestCase()
{
    delete f;
}

void TestAccessibility::windowIsAWindow()
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(f->window.get());
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name), f->window->windowTitle());
    // Every box is one of its children.
    QCOMPARE(accessible(*f, "Text19")->parent(), iface);
}

void TestAccessibility::boxesCarryTheirCaptions_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("name");

    const int text = QAccessible::EditableText;
    QTest::newRow("place field") << "Text10" << text << true << "Ortsnamen (auch teilweise)";
    QTest::newRow("name addition field") << "Text11" << text << true << "Namenszusatz";
    QTest::newRow("state field") << "Text38" << text << true << "Bundesland";
    QTest::newRow("list") << "List1" << int(QAccessible::List) << false << "Liste der gefundenen Orte";
    QTest::newRow("place") << "Text4" << text << false << "Ort / Pfarre";
    QTest::newRow("district") << "Text16" << text << false << "Bezirk";
    // The caption box reads "Bundeslandand"; the box is named by the word.
    QTest::newRow("state") << "Text9" << text << false << "Bundesland";
    QTest::newRow("baptism books") << "Text19" << text << false << "Taufbücher";
    QTest::newRow("marriage books") << "Text21" << text << false << "Heiratsbücher";
    QTest::newRow("death books") << "Text23" << text << false << "Sterbebuch";
    QTest::newRow("baptism index") << "Text31" << text << false << "Taufindex";
    QTest::newRow("marriage index") << "Text33" << text << false << "Heiratsindex";
    QTest::newRow("death index") << "Text35" << text << false << "Sterbeindex";
    QTest::newRow("marriage files") << "Text25" << text << false << "Eheakten";
    QTest::newRow("banns") << "Text27" << text << false << "Eheverkündigung";
    QTest::newRow("burial book") << "Text29" << text << false << "Begräbnisbuch";
    QTest::newRow("remark") << "Text18" << text << false << "Bemerkung";
}

void TestAccessibility::boxesCarryTheirCaptions()
{
    QFETCH(QString, box);
    QFETCH(int, role);
    QFETCH(bool, editable);
    QFETCH(QString, name);

    QAccessibleInterface* iface = accessible(*f, box.toLatin1().constData());
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(int(iface->role()), role);
    if (role == QAccessible::EditableText)
        QCOMPARE(!iface->state().readOnly, editable);
}

void TestAccessibility::remarkBoxFollowsItsCaption()
{
    WindowFixture g;
    QTest::mouseClick(g.ui().helpButton, Qt::LeftButton);
    QCOMPARE(accessibleName(g, "Text18"), QStringLiteral("Hilfestellung für die Eingabe"));

    typeText(g.ui().placeField, QStringLiteral("marienki"));
    QTest::mouseClick(g.ui().searchButton, Qt::LeftButton);
    QVERIFY(g.searchEnds());
    QCOMPARE(accessibleName(g, "Text18"), QStringLiteral("Auswählen der Orte"));

    // The caption above the baptism books is the one the user may edit.
    g.ui().fieldCaptions[ortelan::fieldIndex(&ParishRecord::baptismBooks)]->setText(QStringLiteral("Taufen"));
    QCOMPARE(accessibleName(g, "Text19"), QStringLiteral("Taufen"));
}

void TestAccessibility::listKeepsItsNameAfterASearch()
{
    WindowFixture g;
    const QString before = g.ui().listHeader->text();
    typeText(g.ui().placeField, QStringLiteral("marienki"));
    QTest::mouseClick(g.ui().searchButton, Qt::LeftButton);
    QVERIFY(g.searchEnds());
    QVERIFY(g.ui().listHeader->text() != before);
    QCOMPARE(accessibleName(g, "List1"), QStringLiteral("Liste der gefundenen Orte"));
}

void TestAccessibility::logoIsAPushButton()
{
    QAccessibleInterface* iface = accessible(*f, "Picture1");
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::PushButton);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Programminformationen"));
    QVERIFY(iface->state().focusable);
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

void TestAccessibility::pressActionOpensTheInformation()
{
    f->messages.messages.clear();
    QAccessibleActionInterface* actions = accessible(*f, "Picture1")->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(f->messages.messages.size(), 1);
    QCOMPARE(f->messages.messages.first().title, QStringLiteral("  I N F O R M A T I O N   "));
}

void TestAccessibility::keysOpenTheInformation_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("boxes");

    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 0;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
}

void TestAccessibility::keysOpenTheInformation()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, boxes);

    activate();
    // Picture1 comes after the state caption Text36 in the tab order.
    auto* logo = f->ui().logo;
    f->ui().stateCaption->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f->window.get(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(logo));

    f->messages.messages.clear();
    QTest::keyClick(logo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f->messages.messages.size(), boxes);
}

void TestAccessibility::logoLooksTheSameAfterAClick()
{
    activate();
    auto* logo = f->ui().logo;
    f->ui().placeField->setFocus(Qt::OtherFocusReason);
    const QImage unfocused = logo->grab().toImage();

    QTest::mouseClick(logo, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(logo));
    QCOMPARE(logo->grab().toImage(), unfocused);

    // Reached with the Tab key it shows where the focus is.
    f->ui().stateCaption->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f->window.get(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(logo));
    QVERIFY(logo->grab().toImage() != unfocused);
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
