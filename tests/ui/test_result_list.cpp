// The result list as the window keeps it: German order learnt from QCollator
// and checked against it on many lines, file order, equal lines, a stopped
// build, and the model that reads a line's text from the result file.

#include "present/list_line.h"
#include "register/register_files.h"
#include "ui/german_order.h"
#include "ui/result_list.h"
#include "ui/result_list_model.h"
#include "ui/text_conversion.h"
#include "window_fixture.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

using namespace ortelan;

namespace {

struct Row {
    std::string place;
    std::string district;
    std::string state;
};

// Writes the rows as the search run writes its result file (fields in
// Windows-1252, quoted, CR LF).
void writeResult(const QTemporaryDir& dir, const std::vector<Row>& rows)
{
    std::string bytes;
    for (const Row& row : rows) {
        bytes += '"' + row.place + "\",\"" + row.district + "\",\"" + row.state + '"';
        for (int i = 3; i < 13; ++i)
            bytes += ",\"x\"";
        bytes += "\r\n";
    }
    QFile out(dir.filePath(QStringLiteral("ergebdat.txt")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

std::string lineOf(const Row& row)
{
    ParishRecord record;
    record.place = row.place;
    record.district = row.district;
    record.state = row.state;
    return formatListLine(record).text;
}

// The file indexes of the rows in QCollator's order of their lines, equal
// lines in file order.
std::vector<std::uint32_t> collatorOrder(const std::vector<Row>& rows)
{
    QCollator collator{QLocale(QLocale::German, QLocale::Austria)};
    std::vector<QString> lines;
    for (const Row& row : rows)
        lines.push_back(fromCp1252(lineOf(row)));
    std::vector<std::uint32_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return collator.compare(lines[a], lines[b]) < 0; });
    return order;
}

std::string randomText(QRandomGenerator& random, const std::string& alphabet, int shortest, int longest)
{
    std::string text;
    const int length = random.bounded(shortest, longest + 1);
    for (int i = 0; i < length; ++i)
        text += alphabet[std::size_t(random.bounded(int(alphabet.size())))];
    return text;
}

// Every Windows-1252 byte but the double quote, which a quoted field cannot
// hold, and the line ends.
std::string allCharacters()
{
    std::string all;
    for (int c = 1; c < 256; ++c) {
        if (c != '"' && c != '\r' && c != '\n')
            all += char(c);
    }
    return all;
}

}  // namespace

class TestResultList : public QObject {
    Q_OBJECT

private slots:
    void orderIsLearntFromQCollator();
    void agreesWithQCollator_data();
    void agreesWithQCollator();
    void equalLinesKeepTheirFileOrder();
    void fileOrderKeepsTheFile();
    void stoppedBuildLeavesNothing();
    void missingResultFileIsReported();
    void modelShowsTheLinesOfTheFile();
    void modelShowsNothingOfAChangedRecord();
};

// Without learnt weights every list would be sorted by QCollator alone:
// correct, but far too slow for long lists.
void TestResultList::orderIsLearntFromQCollator()
{
    QVERIFY(GermanOrder::instance().hasWeights());
}

void TestResultList::agreesWithQCollator_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("seed");

    QTest::newRow("German letters") << "letters" << 3000 << 1;
    QTest::newRow("letters, digits and signs") << "signs" << 3000 << 2;
    QTest::newRow("every Windows-1252 character") << "all" << 3000 << 3;
    QTest::newRow("long equal beginnings") << "prefixes" << 2000 << 4;
    // More lines of equal beginnings than are sorted in one piece.
    QTest::newRow("many long equal beginnings") << "prefixes" << 70000 << 7;
    QTest::newRow("case and accents only") << "variants" << 2000 << 5;
    QTest::newRow("long states") << "states" << 1000 << 6;
    // Lines of one size that fill the window's blocks of kept fields exactly.
    QTest::newRow("blocks filled exactly") << "fixed" << 40000 << 8;
}

// Random lines of each kind stand exactly where QCollator puts them.
void TestResultList::agreesWithQCollator()
{
    QFETCH(QString, kind);
    QFETCH(int, lines);
    QFETCH(int, seed);

    QRandomGenerator random{quint32(seed)};
    const std::string letters = "aAbBdDeEgGkKlLnNoOsSuUzZ \xE4\xC4\xF6\xD6\xFC\xDC\xDF";
    const std::string signs = letters + "0123456789.-,'()/&+\xB4`\x96\x85\x80\xA0\xAD";
    std::vector<Row> rows;
    for (int i = 0; i < lines; ++i) {
        Row row;
        if (kind == "letters") {
            row = {randomText(random, letters, 1, 30), randomText(random, letters, 0, 22), "O\xD6"};
        } else if (kind == "signs") {
            row = {randomText(random, signs, 1, 30), randomText(random, signs, 0, 22), randomText(random, signs, 0, 6)};
        } else if (kind == "all") {
            row = {randomText(random, allCharacters(), 1, 30), randomText(random, allCharacters(), 0, 22),
                   randomText(random, allCharacters(), 0, 6)};
        } else if (kind == "prefixes") {
            row = {"St. Marienkirchen an der " + randomText(random, "aAbB\xE4", 0, 3),
                   "Sch\xE4rding " + randomText(random, "aAbB\xE4 ", 0, 12), randomText(random, "aAbB\xE4", 0, 3)};
        } else if (kind == "variants") {
            row = {randomText(random, "oO\xF6\xD6\xF3\xF2", 3, 5), randomText(random, "sS\xDF", 0, 2), "Stmk"};
        } else if (kind == "fixed") {
            row = {randomText(random, "abcdefgh", 9, 9), randomText(random, "abcdefgh", 10, 10),
                   randomText(random, "abcdefgh", 10, 10)};
        } else {
            row = {randomText(random, letters, 1, 6), "Bezirk", randomText(random, letters, 40, 120)};
        }
        rows.push_back(row);
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeResult(dir, rows);

    const ResultListing listing = buildResultList(uitest::fsPath(dir.path()), ListOrder::German);

    QVERIFY(listing.outcome.ok());
    QCOMPARE(listing.list.size(), rows.size());
    const std::vector<std::uint32_t> expected = collatorOrder(rows);
#ifdef Q_OS_WIN
    // The static Qt for Windows has no ICU, and QCollator then follows the
    // system's own comparison, which orders some signs beyond the table's
    // letters otherwise. Until the German order is the core's own, fixed on
    // every system, this row is known to differ there.
    QEXPECT_FAIL("every Windows-1252 character", "Qt without ICU compares by the system's comparison", Abort);
#endif
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (listing.list.order[i] != expected[i]) {
            const QString got = fromCp1252(lineOf(rows[listing.list.order[i]]));
            const QString want = fromCp1252(lineOf(rows[expected[i]]));
            QFAIL(qPrintable(QStringLiteral("line %1: \"%2\" where QCollator has \"%3\"").arg(i).arg(got, want)));
        }
    }
}

void TestResultList::equalLinesKeepTheirFileOrder()
{
    // The second field differs only after the district's cut, the records
    // are different but their lines equal.
    const std::vector<Row> rows{
        {"Linz", "Linz (Stadt) und Umgebung 2", "O\xD6"},
        {"Enns", "Linz-Land", "O\xD6"},
        {"Linz", "Linz (Stadt) und Umgebung 1", "O\xD6"},
        {"Linz", "Linz (Stadt) und Umgebung 3", "O\xD6"},
    };
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeResult(dir, rows);

    const ResultListing listing = buildResultList(uitest::fsPath(dir.path()), ListOrder::German);

    QVERIFY(listing.outcome.ok());
    QCOMPARE(listing.list.order, (std::vector<std::uint32_t>{1, 0, 2, 3}));
}

void TestResultList::fileOrderKeepsTheFile()
{
    const std::vector<Row> rows{{"Zell", "a", "Tirol"}, {"Au", "b", "Tirol"}, {"Mils", "c", "Tirol"}};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeResult(dir, rows);

    const ResultListing listing = buildResultList(uitest::fsPath(dir.path()), ListOrder::File);

    QVERIFY(listing.outcome.ok());
    QVERIFY(listing.list.order.empty());
    QCOMPARE(listing.list.size(), std::size_t(3));
    for (std::size_t i = 0; i < rows.size(); ++i)
        QCOMPARE(listing.list.fileIndex(i), i);
    QVERIFY(listing.list.places[0].offset < listing.list.places[1].offset);
}

void TestResultList::stoppedBuildLeavesNothing()
{
    std::vector<Row> rows;
    for (int i = 0; i < 10000; ++i)
        rows.push_back({"Ort " + std::to_string(i), "Bezirk", "Wien"});
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeResult(dir, rows);
    int asked = 0;

    const ResultListing listing =
        buildResultList(uitest::fsPath(dir.path()), ListOrder::German, [&asked] { return ++asked < 2; });

    QVERIFY(listing.stopped);
    QCOMPARE(listing.list.size(), std::size_t(0));
    QCOMPARE(asked, 2);
}

void TestResultList::missingResultFileIsReported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    const ResultListing listing = buildResultList(uitest::fsPath(dir.path()), ListOrder::German);

    QCOMPARE(listing.outcome.problem, Problem::ResultChanged);
    QCOMPARE(listing.list.size(), std::size_t(0));
}

void TestResultList::modelShowsTheLinesOfTheFile()
{
    std::vector<Row> rows;
    for (int i = 999; i >= 0; --i)
        rows.push_back({"Ort " + std::to_string(1000 + i),
                        "B\xFC"
                        "hl",
                        "Tirol"});
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeResult(dir, rows);
    ResultListModel model;
    model.setList(buildResultList(uitest::fsPath(dir.path()), ListOrder::German).list, uitest::fsPath(dir.path()));
    const std::uint64_t recordSize =
        std::uint64_t(QFileInfo(dir.filePath(QStringLiteral("ergebdat.txt"))).size()) / 1000;

    QCOMPARE(model.rowCount(), 1000);
    // Asked in any order, far apart and again, each row shows its own line.
    for (const int row : {0, 999, 500, 1, 998, 0, 513, 1}) {
        const QString expected = fromCp1252(lineOf({"Ort " + std::to_string(1000 + row),
                                                    "B\xFC"
                                                    "hl",
                                                    "Tirol"}));
        QCOMPARE(model.index(row).data().toString(), expected);
        QCOMPARE(model.placeAt(row)->offset, std::uint64_t(999 - row) * recordSize);
    }
    model.setFileOrder(true);
    QCOMPARE(model.index(0).data().toString(), fromCp1252(lineOf(rows[0])));
    QCOMPARE(model.placeAt(1000), std::nullopt);
}

void TestResultList::modelShowsNothingOfAChangedRecord()
{
    const std::vector<Row> rows{{"Wels", "Wels", "O\xD6"}, {"Linz", "Linz", "O\xD6"}};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeResult(dir, rows);
    ResultListModel model;
    model.setList(buildResultList(uitest::fsPath(dir.path()), ListOrder::German).list, uitest::fsPath(dir.path()));
    // The same length, so Linz stays where it was and Wels's place holds Graz.
    writeResult(dir, {{"Graz", "Graz", "St"}, {"Linz", "Linz", "O\xD6"}});

    QCOMPARE(model.index(0).data().toString(), fromCp1252(lineOf(rows[1])));
    QCOMPARE(model.index(1).data().toString(), QString());
}

QTEST_GUILESS_MAIN(TestResultList)
#include "test_result_list.moc"
