// The program information box: the unscrambling, the three paragraphs, and
// the box opened by a click on the logo.

#include "window_fixture.h"

#include "register/codepage.h"
#include "ui/info_text.h"
#include "ui/logo_picture.h"

#include <QTest>

#include <string>

using namespace ortelan;

using namespace uitest;

class TestInfoText : public QObject {
    Q_OBJECT

private slots:
    void unscrambleUndoesTheCyclicKey_data();
    void unscrambleUndoesTheCyclicKey();
    void paragraphs();
    void clickOnTheLogoShowsTheBox();
};

void TestInfoText::unscrambleUndoesTheCyclicKey_data()
{
    QTest::addColumn<QByteArray>("plain");  // Windows-1252, 330 characters
    QTest::addColumn<QByteArray>("key");    // 33 characters

    QByteArray counting;
    for (int i = 0; i < 330; ++i)
        counting += char(32 + i % 95);
    QTest::newRow("printable text, printable key") << counting << QByteArray("Pfarrmatriken des Landes ob der E");

    // Umlauts and "ß" leave room only for small key codes; the key's codes
    // also differ at every position, so a key used out of step shows.
    QByteArray umlauts;
    const QByteArray pattern("\xe4\xf6\xfc\xdf\xc4\xd6\xdc Matriken ");
    while (umlauts.size() < 330)
        umlauts += pattern;
    umlauts.truncate(330);
    QByteArray smallKey;
    for (int j = 0; j < 33; ++j)
        smallKey += char(1 + j % 3);
    QTest::newRow("umlauts, small key codes") << umlauts << smallKey;
}

void TestInfoText::unscrambleUndoesTheCyclicKey()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, key);
    QCOMPARE(plain.size(), 330);
    QCOMPARE(key.size(), 33);

    std::string scrambled;
    for (int k = 0; k < plain.size(); ++k) {
        const int code = static_cast<unsigned char>(plain[k]) + static_cast<unsigned char>(key[k % 33]);
        QVERIFY(code <= 255);
        scrambled += char(code);
    }

    const std::string result = unscramble(scrambled, std::string(key.constData(), 33));

    QCOMPARE(QByteArray(result.data(), qsizetype(result.size())), plain);
}

void TestInfoText::paragraphs()
{
    const QString info = buildInfoText();
    const QStringList paragraphs = info.split(QStringLiteral("\r\r"));
    QCOMPARE(paragraphs.size(), 3);

    // The stored paragraph unscrambles to 330 characters of readable text.
    const QString a = paragraphs[0];
    QCOMPARE(fromUtf8(a.toUtf8().toStdString()).value_or(std::string()).size(), std::size_t(330));
    for (const QChar c : a)
        QVERIFY2(c.isPrint(), qPrintable(QStringLiteral("unprintable character %1 in %2").arg(int(c.unicode())).arg(a)));
    QVERIFY2(a.startsWith(QStringLiteral("Ortelan, Version 7,")), qPrintable(a));

    QVERIFY(paragraphs[1].contains(QStringLiteral("Statistik Austria, CC BY 4.0")));
    // The map's source, as its licence asks.
    QVERIFY(paragraphs[1].contains(QStringLiteral("Grenzen: Statistik Austria, F. Perlot, CC BY 4.0")));
    QVERIFY(!contactAddress().isEmpty());
    QCOMPARE(paragraphs[2], QStringLiteral("Für die Richtigkeit der Angaben kann nicht garantiert werden. "
                                           "Sollten Sie Fehler entdecken, bitte wir um Rückmeldung unter ")
                                + contactAddress());
    QCOMPARE(buildInfoText(), info);
}

void TestInfoText::clickOnTheLogoShowsTheBox()
{
    WindowFixture f;
    auto* logo = f.ui().logo;
    QVERIFY(logo);

    QTest::mouseClick(logo, Qt::LeftButton);
    QTest::mouseClick(logo, Qt::LeftButton, {}, QPoint(140, 90));

    QString expected = buildInfoText();
    expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QCOMPARE(f.messages.messages.size(), 2);
    for (const Message& message : f.messages.messages) {
        QCOMPARE(message.title, QStringLiteral("  I N F O R M A T I O N   "));
        QCOMPARE(message.text, expected);
    }
}

QTEST_MAIN(TestInfoText)
#include "test_info_text.moc"
