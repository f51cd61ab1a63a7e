// Qt's own texts in German: the standard buttons of its dialogs and the line
// edit's context menu, once the program has loaded Qt's translations.

#include "ui/qt_translations.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>

// Loads Qt's German translations once, before a widget is made, and then compares the texts Qt
// gives its own buttons and menu entries with the expected words. If initTestCase() fails, Qt Test
// runs none of the test functions, so a missing translation shows as one failure that names the
// folders searched.
class TestQtTranslations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dialogButtons_data();
    void dialogButtons();
    void lineEditContextMenu();
};

void TestQtTranslations::initTestCase()
{
    QVERIFY2(installQtTranslations(*QCoreApplication::instance()),
             qPrintable(QStringLiteral("no qtbase_de.qm in ") + qtTranslationFolders().join(QStringLiteral(", "))));
}

void TestQtTranslations::dialogButtons_data()
{
    QTest::addColumn<QDialogButtonBox::StandardButton>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("cancel") << QDialogButtonBox::Cancel << QStringLiteral("Abbrechen");
    QTest::newRow("save") << QDialogButtonBox::Save << QStringLiteral("Speichern");
    // The ampersand marks the shortcut letter and is part of the text compared.
    QTest::newRow("yes") << QDialogButtonBox::Yes << QStringLiteral("&Ja");
    QTest::newRow("no") << QDialogButtonBox::No << QStringLiteral("&Nein");
}

void TestQtTranslations::dialogButtons()
{
    QFETCH(QDialogButtonBox::StandardButton, button);
    QFETCH(QString, text);
    QDialogButtonBox box(button);
    QCOMPARE(box.button(button)->text(), text);
}

void TestQtTranslations::lineEditContextMenu()
{
    QLineEdit edit(QStringLiteral("Öblarn"));
    edit.selectAll();
    // createStandardContextMenu() leaves the menu to its caller, who has to delete it.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    // Qt may put the shortcut behind a tab in the text; the part before it is kept, so
    // "&Kopieren\tStrg+C" gives "&Kopieren".
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
    for (const char* expected : {"&Rückgängig", "&Kopieren", "Einf&ügen", "Alles auswählen"})
        QVERIFY2(texts.contains(QString::fromUtf8(expected)), qPrintable(texts.join(QStringLiteral(" | "))));
}

QTEST_MAIN(TestQtTranslations)
#include "test_qt_translations.moc"
