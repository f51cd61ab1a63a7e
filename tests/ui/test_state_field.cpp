// State-field completion: the rules on their own, the field as the user
// types into it, including Delete at the caret the completion leaves at the
// start, and each state's key leading to its parishes, spelled out.

#include "window_fixture.h"

#include "register/codepage.h"
#include "register/federal_states.h"
#include "ui/state_completion.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

using namespace uitest;

// Qt Test runs each private slot as a test, apart from those ending in _data, which fill the table
// for the slot of the same name. A pair must therefore be renamed together.
class TestStateField : public QObject {
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void typing_data();
    void typing();
    void everyStateFindsAndSpellsOut_data();
    void everyStateFindsAndSpellsOut();
};

// Each row gives a whole text and what one call of completeStateText() makes of it, with no field
// or caret involved.
void TestStateField::rules_data()
{
    QTest::addColumn<QByteArray>("text");      // Windows-1252
    QTest::addColumn<QByteArray>("expected");  // Windows-1252

    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("one letter of no state") << QByteArray("x") << QByteArray("x");
    // "s" begins both "Salzb" and "Stmk", so the text stays until a second letter decides.
    QTest::newRow("single s waits") << QByteArray("s") << QByteArray("s");
    QTest::newRow("sa") << QByteArray("sa") << QByteArray("Salzb");
    QTest::newRow("SA in capitals") << QByteArray("SA") << QByteArray("Salzb");
    QTest::newRow("st") << QByteArray("sT") << QByteArray("Stmk");
    QTest::newRow("a code is kept") << QByteArray("Stmk") << QByteArray("Stmk");
    // Only the beginning counts here: "Salzburg" starts with "Sa" and becomes "Salzb", just as the
    // bare "sa" does.
    QTest::newRow("longer text by its first letters") << QByteArray("Salzburg") << QByteArray("Salzb");
    QTest::newRow("o") << QByteArray("o") << QByteArray("O\xd6");
    QTest::newRow("N") << QByteArray("N") << QByteArray("N\xd6");
    // The tails of the codes empty the field, and come before the
    // first-letter rules: "tmk" would otherwise become "Tirol", "orarl" "OÖ".
    QTest::newRow("tail of Stmk") << QByteArray("tmk") << QByteArray("");
    QTest::newRow("tail of Vorarl") << QByteArray("orarl") << QByteArray("");
    QTest::newRow("tail of OÖ and NÖ") << QByteArray("\xd6") << QByteArray("");
    // "Orarl" differs from the tail "orarl" in its capital only, so it falls through to the
    // first-letter rule for "o" and becomes "OÖ".
    QTest::newRow("tails compare case-sensitively") << QByteArray("Orarl") << QByteArray("O\xd6");
    // "Alzb" is no tail because of its capital, and no state begins with "a", so neither rule
    // touches it.
    QTest::newRow("tail in capitals is no tail") << QByteArray("Alzb") << QByteArray("Alzb");
    QTest::newRow("lower-case umlaut stays") << QByteArray("\xf6") << QByteArray("\xf6");
    QTest::newRow("upper-case umlaut first is no state") << QByteArray("\xd6sterreich") << QByteArray("\xd6sterreich");
}

void TestStateField::rules()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);

    const std::string completed = completeStateText(std::string(text.constData(), std::size_t(text.size())));

    // The comparison is made on raw bytes, so an "Ö" has to come back as the single byte D6, not
    // as UTF-8.
    QCOMPARE(QByteArray(completed.data(), qsizetype(completed.size())), expected);
}

// These rows go through the real line edit, where each change of the text may trigger a completion
// that the next step then meets.
void TestStateField::typing_data()
{
    // Steps: "type:TEXT" types one key per character, "insert:TEXT" puts the
    // text in at the caret in one change as pasting does, "delete",
    // "backspace", "home" and "end" press those keys.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");
    // A completion leaves the caret at 0, while text left as typed keeps it behind the last
    // character. The caret thus tells "Stmk" completed (0) from "Stmk" pasted (4).
    QTest::addColumn<int>("caret");

    QTest::newRow("o") << QStringList{"type:o"} << "OÖ" << 0;
    // Delete takes the "O" after the caret and leaves "Ö", which is a tail and empties the field.
    // Without the tail rule the user could not clear a completed code this way.
    QTest::newRow("o, Delete") << QStringList{"type:o", "delete"} << "" << 0;
    QTest::newRow("S waits") << QStringList{"type:S"} << "S" << 1;
    QTest::newRow("S, a") << QStringList{"type:Sa"} << "Salzb" << 0;
    QTest::newRow("s, t") << QStringList{"type:st"} << "Stmk" << 0;
    QTest::newRow("T") << QStringList{"type:T"} << "Tirol" << 0;
    QTest::newRow("b") << QStringList{"type:b"} << "Burgl" << 0;
    QTest::newRow("w") << QStringList{"type:w"} << "Wien" << 0;
    QTest::newRow("n") << QStringList{"type:n"} << "NÖ" << 0;
    QTest::newRow("k") << QStringList{"type:k"} << "Krnt" << 0;
    QTest::newRow("v") << QStringList{"type:v"} << "Vorarl" << 0;
    QTest::newRow("x stays") << QStringList{"type:x"} << "x" << 1;
    // "o" gives "OÖ" with the caret at 0, so "x" lands in front. "xOÖ" begins like no state and
    // stays, with the caret behind the "x".
    QTest::newRow("next key goes before the code") << QStringList{"type:ox"} << "xOÖ" << 1;
    // One change brings in the whole code, which is kept. Typed key by key, "St" would already
    // complete and the "m" would land before it.
    QTest::newRow("Stmk pasted stays") << QStringList{"insert:Stmk"} << "Stmk" << 4;
    QTest::newRow("Stmk pasted, first letter deleted") << QStringList{"insert:Stmk", "home", "delete"} << "" << 0;
    QTest::newRow("Vorarl, Delete") << QStringList{"type:v", "delete"} << "" << 0;
    QTest::newRow("Salzb, Delete") << QStringList{"type:sa", "delete"} << "" << 0;
    QTest::newRow("Stmk, Delete") << QStringList{"type:st", "delete"} << "" << 0;
    QTest::newRow("Burgl, Delete") << QStringList{"type:b", "delete"} << "" << 0;
    QTest::newRow("Wien, Delete") << QStringList{"type:w", "delete"} << "" << 0;
    QTest::newRow("NÖ, Delete") << QStringList{"type:n", "delete"} << "" << 0;
    QTest::newRow("Tirol, Delete") << QStringList{"type:t", "delete"} << "" << 0;
    QTest::newRow("Krnt, Delete") << QStringList{"type:k", "delete"} << "" << 0;
    // Backspace at the end leaves "Tiro", whose first letter completes it to "Tirol" again and
    // moves the caret from the end to 0.
    QTest::newRow("last letter of Tirol taken back") << QStringList{"type:t", "end", "backspace"} << "Tirol" << 0;
    QTest::newRow("Ö key") << QStringList{"type:Ö"} << "" << 0;
    QTest::newRow("ö key") << QStringList{"type:ö"} << "ö" << 1;
    // Inserted in one change because a typed "o" would complete before the second character
    // arrived. The text begins with "o", yet it is not completed since "ł" has no Windows-1252
    // byte.
    QTest::newRow("character outside Windows-1252 left as typed") << QStringList{"insert:oł"} << "oł" << 2;
}

void TestStateField::typing()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    QFETCH(int, caret);

    // Every row gets a new window, so no text or caret position carries over from the row before.
    WindowFixture f;
    auto* field = f.ui().stateField;
    field->setFocus();
    for (const QString& step : steps) {
        if (step.startsWith(QLatin1String("type:")))
            typeText(field, step.mid(5));
        else if (step.startsWith(QLatin1String("insert:")))
            field->insert(step.mid(7));
        else if (step == QLatin1String("delete"))
            QTest::keyClick(field, Qt::Key_Delete);
        else if (step == QLatin1String("backspace"))
            QTest::keyClick(field, Qt::Key_Backspace);
        else if (step == QLatin1String("home"))
            QTest::keyClick(field, Qt::Key_Home);
        else if (step == QLatin1String("end"))
            QTest::keyClick(field, Qt::Key_End);
        else
            QFAIL(qPrintable(QStringLiteral("unknown step %1").arg(step)));
    }

    // Text and caret are checked after the last step only; what the steps between leave behind
    // shows just through its effect on later ones.
    QCOMPARE(field->text(), expected);
    QCOMPARE(field->cursorPosition(), caret);
}

void TestStateField::everyStateFindsAndSpellsOut_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("shownState");

    // The rows come from the program's own table of states, so a state added there is tested
    // without a change here.
    for (const ortelan::FederalState& state : ortelan::federalStates) {
        const std::string name(state.shownName);
        QTest::newRow(name.c_str()) << QString::fromLatin1(state.key.data(), qsizetype(state.key.size()))
                                    << QString::fromStdString("Ort in " + name) << QString::fromStdString(name);
    }
}

// A database holds each state as the state field completes it ("Burgl" for
// Burgenland): typing the state's key finds its one parish, and the detail
// area spells the state out.
void TestStateField::everyStateFindsAndSpellsOut()
{
    QFETCH(QString, key);
    QFETCH(QString, place);
    QFETCH(QString, shownState);

    WindowFixture f;
    // Fields holds bare pointers, so this vector owns the texts: the place at each even index, the
    // state's completion right after it.
    std::vector<std::string> texts;
    for (const ortelan::FederalState& state : ortelan::federalStates) {
        texts.push_back("Ort in " + std::string(state.shownName));
        texts.push_back(ortelan::toUtf8(state.completion));
    }
    // Filled only once texts is complete, since growing that vector could move its strings and
    // leave the pointers dangling. texts must also outlive the writing of the file.
    std::vector<Fields> records;
    for (std::size_t i = 0; i < texts.size(); i += 2)
        records.push_back({texts[i].c_str(), "Bezirk", texts[i + 1].c_str(), "", "", "", "", "", "", "", "", "", ""});
    // Replaces the database the fixture wrote before it created the window, so the test relies on
    // the search reading the file as it stands now.
    writeDatabase(f.file("velbrin-gesamt.txt"), records);

    // The other inputs stay empty, so the state alone has to single out the record.
    typeText(f.ui().stateField, key);
    QTest::mouseClick(f.ui().searchButton, Qt::LeftButton);
    QVERIFY(f.searchEnds());

    // Checked before the value boxes, so that a search ending in a message fails here and not on
    // an empty box.
    QVERIFY(f.messages.messages.isEmpty());
    // No line of the list is clicked first: the test expects a single match to appear in the
    // detail area by itself.
    QCOMPARE(f.valueLine(&ortelan::ParishRecord::place)->text(), place);
    QCOMPARE(f.valueLine(&ortelan::ParishRecord::state)->text(), shownState);
}

// The generated main() creates the application object that the windows need. The .moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestStateField)
#include "test_state_field.moc"
