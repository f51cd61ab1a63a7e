// The program information box: the unscrambling, the three paragraphs, and
// the box opened by a click on the logo.

#include "window_fixture.h"

#include "register/codepage.h"
#include "ui/info_text.h"
#include "ui/logo_picture.h"
#include "ui/main_window.h"
#include "ui/text_conversion.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <string>

using namespace ortelan;

using namespace uitest;

// Tests the information text from the decoding of its stored paragraph up to the finished box.
// Rows of known bytes and keys are scrambled by the test itself, and unscramble has to give the
// bytes back; the paragraph test then takes buildInfoText apart at its double carriage returns.
// The last two tests each build their own WindowFixture: one clicks the logo and reads the
// recorded messages, the other writes a database to the fixture's path and reads infoText, which
// adds a part about the files after three paragraphs.
class TestInfoText : public QObject {
    Q_OBJECT

private slots:
    void unscrambleUndoesTheCyclicKey_data();
    void unscrambleUndoesTheCyclicKey();
    void paragraphs();
    void clickOnTheLogoShowsTheBox();
    void namesTheFilesInUse_data();
    void namesTheFilesInUse();
};

void TestInfoText::unscrambleUndoesTheCyclicKey_data()
{
    QTest::addColumn<QByteArray>("plain");  // Windows-1252, 330 characters
    QTest::addColumn<QByteArray>("key");    // 33 characters

    QByteArray counting;
    // Runs through the codes 32 to 126 and starts over, so each printable ASCII character occurs
    // at least three times. The highest possible sum with the key below is 126 + 116 ("t") = 242,
    // which still fits a byte.
    for (int i = 0; i < 330; ++i)
        counting += char(32 + i % 95);
    QTest::newRow("printable text, printable key") << counting << QByteArray("Pfarrmatriken des Landes ob der E");

    // Umlauts and "ß" leave room only for small key codes; the key's codes
    // also differ at every position, so a key used out of step shows.
    QByteArray umlauts;
    // Seventeen bytes, so twenty repeats make 340 and are cut to 330 below. The highest code is
    // 252 ("ü"); with the largest key code, 3, it gives 255, the most a byte can hold.
    const QByteArray pattern("\xe4\xf6\xfc\xdf\xc4\xd6\xdc Matriken ");
    while (umlauts.size() < 330)
        umlauts += pattern;
    umlauts.truncate(330);
    QByteArray smallKey;
    for (int j = 0; j < 33; ++j)
        smallKey += char(1 + j % 3);
    QTest::newRow("umlauts, small key codes") << umlauts << smallKey;
}

// Scrambles by plain addition right here, so unscramble is held against the scheme itself and not
// against another function of the program.
void TestInfoText::unscrambleUndoesTheCyclicKey()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, key);
    QCOMPARE(plain.size(), 330);
    QCOMPARE(key.size(), 33);

    std::string scrambled;
    for (int k = 0; k < plain.size(); ++k) {
        // Where char is signed, "ü" (0xFC) would count as -4; the casts make it 252. The key
        // starts over after 33 characters, so character 33 is added to key[0] again.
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
    // A failed conversion gives an empty string, whose size 0 fails here. The UTF-8 bytes
    // themselves are not counted, because an umlaut takes two of them.
    QCOMPARE(fromUtf8(a.toUtf8().toStdString()).value_or(std::string()).size(), std::size_t(330));
    for (const QChar c : a)
        QVERIFY2(c.isPrint(),
                 qPrintable(QStringLiteral("unprintable character %1 in %2").arg(int(c.unicode())).arg(a)));
    QVERIFY2(a.startsWith(QStringLiteral("Ortelan, Version 7,")), qPrintable(a));

    QVERIFY(paragraphs[1].contains(QStringLiteral("Statistik Austria, CC BY 4.0")));
    // The map's source, as its licence asks.
    QVERIFY(paragraphs[1].contains(QStringLiteral("Grenzen: Statistik Austria, F. Perlot, CC BY 4.0")));
    // The request for corrections only with an address to send them to.
    const QString noWarranty = QStringLiteral("Für die Richtigkeit der Angaben kann nicht garantiert werden.");
    QCOMPARE(paragraphs[2], contactAddress().isEmpty()
                                ? noWarranty
                                : noWarranty
                                      + QStringLiteral(" Sollten Sie Fehler entdecken, bitte wir um Rückmeldung unter ")
                                      + contactAddress());
    QVERIFY(!info.contains(QLatin1String("example.invalid")) && !info.contains(QLatin1String("Platzhalter")));
    // A second call must give the same text, so building it may not use up or alter what it is
    // built from.
    QCOMPARE(buildInfoText(), info);
}

void TestInfoText::clickOnTheLogoShowsTheBox()
{
    WindowFixture f;
    auto* logo = f.ui().logo;
    QVERIFY(logo);

    QTest::mouseClick(logo, Qt::LeftButton);
    // The click before this one has no position and lands in the middle of the logo; this one goes
    // close to the lower right corner, so reacting near the centre alone is not enough.
    QTest::mouseClick(logo, Qt::LeftButton, {}, QPoint(140, 90));

    QString expected = buildInfoText();
    expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QCOMPARE(f.messages.messages.size(), 2);
    for (const Message& message : f.messages.messages) {
        QCOMPARE(message.title, QStringLiteral("  I N F O R M A T I O N   "));
        // Only the beginning is compared, since what follows the blank line depends on the
        // fixture's folder and database.
        QVERIFY(message.text.startsWith(expected + QStringLiteral("\n\n")));
    }
}

// Below the three paragraphs the box names the folder and the database in
// use, the database's records and date, and whether it is the demonstration
// database.
void TestInfoText::namesTheFilesInUse_data()
{
    QTest::addColumn<QString>("demonstration");  // "same", "other" or "none"
    QTest::addColumn<QByteArray>("database");    // empty: the demonstration database's bytes
    QTest::addColumn<QString>("facts");

    QTest::newRow("the demonstration database")
        << "same" << QByteArray() << "Das ist die mitgelieferte Beispieldatenbank";
    QTest::newRow("a database of one's own")
        << "other" << QByteArray("\"Wien\",\"Wien\",\"Wien\"\r\n") << "1 Eintrag, Stand ";
    QTest::newRow("an own one, the demonstration unknown") << "none" << QByteArray("\"Wien\",\"Wien\",\"Wien\"\r\n")
                                                           << "Das ist nicht die mitgelieferte Beispieldatenbank.";
    // A single space stands for the empty database, because an empty QByteArray in this column
    // selects the demonstration database's bytes.
    QTest::newRow("an empty database") << "other" << QByteArray(" ") << "Die Datenbank ist leer";
    // The length 8 is needed: without it QByteArray would stop at the first zero byte and hold
    // only three bytes.
    QTest::newRow("a database saved as UTF-16")
        << "other" << QByteArray("\xFF\xFE\"\0W\0\"\0", 8) << "kann derzeit nicht gelesen werden";
    // One record a line in the demonstration database.
    QFile demo(QStringLiteral(ORTELAN_DEMO_DATABASE));
    QVERIFY(demo.open(QIODevice::ReadOnly));
    const qsizetype lines = demo.readAll().count("\r\n");
    QTest::newRow("the demonstration database's records")
        << "same" << QByteArray() << QLocale(QLocale::German, QLocale::Austria).toString(lines) + " Einträge";
}

void TestInfoText::namesTheFilesInUse()
{
    QFETCH(QString, demonstration);
    QFETCH(QByteArray, database);
    QFETCH(QString, facts);

    WindowFixture f;
    const std::filesystem::path own = f.window->files().database;
    if (database.isEmpty()) {
        QFile demo(QStringLiteral(ORTELAN_DEMO_DATABASE));
        QVERIFY(demo.open(QIODevice::ReadOnly));
        database = demo.readAll();
    }
    {
        // The inner block ends the file's life and so closes it, which writes out buffered bytes
        // before infoText reads the database.
        QFile file(pathText(own));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(database);
    }
    if (demonstration != QLatin1String("none"))
        f.window->setDemonstrationDatabase(demonstration == QLatin1String("same")
                                               ? std::filesystem::path(ORTELAN_DEMO_DATABASE)
                                               : std::filesystem::path("/nonexistent"));

    const QString info = f.window->infoText();
    // Sections 0 to 2 are the three paragraphs; the rest is about the files, with single carriage
    // returns between its lines.
    const QString files = info.section(QStringLiteral("\r\r"), 3);
    QVERIFY2(files.startsWith(
                 QStringLiteral("Ordner: %1\rDatenbank: %2\r").arg(pathText(f.window->files().folder), pathText(own))),
             qPrintable(files));
    QVERIFY2(files.contains(facts), qPrintable(files));
    // With the number of records comes the date the database was last changed.
    if (files.contains(QStringLiteral(", Stand ")))
        QVERIFY2(files.section(QStringLiteral(", Stand "), 1)
                     .contains(QString::number(QFileInfo(pathText(own)).lastModified().date().year())),
                 qPrintable(files));
    // The opposite statement must be missing. "ist die" does not occur in "Das ist nicht die ...",
    // so the two searches cannot be mistaken for each other.
    QVERIFY(!files.contains(demonstration == QLatin1String("same") ? QStringLiteral("nicht die")
                                                                   : QStringLiteral("ist die")));
}

QTEST_MAIN(TestInfoText)
#include "test_info_text.moc"
