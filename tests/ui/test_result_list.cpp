// The result list as the window shows it: the core's German order with
// QCollator as its tie-break, checked against QCollator itself on many
// lines, and the model that reads a line's text from the result file.

#include "present/list_line.h"
#include "present/result_file.h"
#include "present/result_index.h"
#include "register/register_files.h"
#include "register/register_writer.h"
#include "ui/german_order.h"
#include "ui/result_list_model.h"
#include "ui/text_conversion.h"
#include "window_fixture.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

using namespace ortelan;

namespace {

// Checks the sorted result list against a second, independently made order. Rows become records
// that listOf() writes to a result file in a temporary folder, feeding the same records and
// offsets to the index builder, and the finished ResultFile is then read back. The order tests
// compare it with an order sorted here or written out by hand, while the model tests move the file
// into a ResultListModel and ask for its rows. Expected lines come from lineOf(), which takes the
// same recordOf() as the writing, so both must go on building records alike.
struct Row {
    std::string place;
    std::string district;
    std::string state;
};

// Fields from index 3 on hold a single x, so two records differ only where their rows do. Rows
// with the same three texts therefore give the same record and the same fingerprint.
ParishRecord recordOf(const Row& row)
{
    ParishRecord record;
    for (std::size_t field = 3; field < ParishRecord::fieldCount; ++field)
        record.field(field).assign(1, 'x');
    record.place = row.place;
    record.district = row.district;
    record.state = row.state;
    return record;
}

std::string lineOf(const Row& row)
{
    return formatListLine(recordOf(row)).text;
}

// Writes the rows as the search run writes its result file in `dir` and
// lists them as the window does; nothing when the writing failed.
std::optional<ResultFile> listOf(const QTemporaryDir& dir, const std::vector<Row>& rows,
                                 ListOrder order = ListOrder::German)
{
    const std::filesystem::path folder = uitest::fsPath(dir.path());
    RegisterWriter writer;
    // The order is fixed when the builder is made; finish() is given the collator tie-break for
    // either order.
    ResultIndexBuilder builder(order);
    if (!writer.create(resultPath(folder)).ok())
        return std::nullopt;
    // The builder gets its input in two ways: the written lines through this callback, and the
    // record with its offset through add(). The callback holds a reference, so the builder has to
    // be there as long as the writer writes lines.
    writer.setLinesWritten([&builder](std::string& lines) { builder.addLines(lines); });
    for (const Row& row : rows) {
        const ParishRecord record = recordOf(row);
        std::uint64_t offset = 0;
        // writeRecord() comes first because it sets the offset that add() takes; the || stops at a
        // failed write, so no record is added without its place.
        if (!writer.writeRecord(record, offset) || !builder.add(record, offset))
            return std::nullopt;
    }
    // The file is closed, and the closing checked, before the index is finished, so a list never
    // stands for a file whose end failed to be written.
    if (!writer.close().ok())
        return std::nullopt;
    std::optional<ResultIndex> index = builder.finish(CollatorTieBreak{});
    if (!index)
        return std::nullopt;
    return ResultFile(folder, std::move(*index));
}

// The rows' numbers, top to bottom, as the list shows them.
std::vector<std::uint32_t> rowsOf(const ResultFile& file, const std::vector<Row>& rows)
{
    // Rows are recognised by fingerprint and the first match wins, so two equal rows would both
    // give the lower number; callers pass distinct rows. A place that matches no row adds nothing,
    // which leaves the result too short and fails the comparison.
    std::vector<std::uint32_t> order;
    for (std::size_t row = 0; row < file.rows(); ++row) {
        const std::optional<RecordPlace> place = file.place(row);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (place && place->fingerprint == fingerprint(recordOf(rows[i]))) {
                order.push_back(std::uint32_t(i));
                break;
            }
        }
    }
    return order;
}

// The file indexes of the rows in QCollator's order of their lines, equal
// lines in file order.
std::vector<std::uint32_t> collatorOrder(const std::vector<Row>& rows)
{
    // The same collator as the tie-break's, so a difference in order cannot come from different
    // collator settings.
    const QCollator collator = CollatorTieBreak::collator();
    std::vector<QString> lines;
    for (const Row& row : rows)
        lines.push_back(fromCp1252(lineOf(row)));
    // Starting from 0, 1, 2 and so on, the stable sort leaves lines that compare equal in file
    // order.
    std::vector<std::uint32_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return collator.compare(lines[a], lines[b]) < 0; });
    return order;
}

std::string randomText(QRandomGenerator& random, const std::string& alphabet, int shortest, int longest)
{
    std::string text;
    // bounded() leaves out its upper end, hence the + 1: for 3 and 5 it is asked for 3 up to but
    // not including 6. A shortest length of 0 can give an empty text.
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
    // Zero is left out too, so 252 characters remain. The counter is an int because a char could
    // not reach 256 to end the loop.
    for (int c = 1; c < 256; ++c) {
        if (c != '"' && c != '\r' && c != '\n')
            all += char(c);
    }
    return all;
}

}  // namespace

// Qt Test calls the private slots in the order declared, and agreesWithQCollator() once for each
// of the seven rows of its _data slot.
class TestResultList : public QObject {
    Q_OBJECT

private slots:
    void agreesWithQCollator_data();
    void agreesWithQCollator();
    void tableDecidesWhereCollationsDiffer();
    void fileOrderKeepsTheFile();
    void modelShowsTheLinesOfTheFile();
    void modelShowsTheLinesOfTheNewList();
    void modelShowsNothingOfAChangedRecord();
};

void TestResultList::agreesWithQCollator_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("seed");

    // The fixed seed gives the same lines on each run, so a failure can be repeated. The kind has
    // to match a branch in agreesWithQCollator(); an unknown one would be treated as states.
    QTest::newRow("German letters") << "letters" << 3000 << 1;
    QTest::newRow("letters, digits and signs") << "signs" << 3000 << 2;
    QTest::newRow("every Windows-1252 character") << "all" << 3000 << 3;
    QTest::newRow("long equal beginnings") << "prefixes" << 2000 << 4;
    QTest::newRow("many long equal beginnings") << "prefixes" << 30000 << 7;
    QTest::newRow("case and accents only") << "variants" << 2000 << 5;
    QTest::newRow("long states") << "states" << 1000 << 6;
}

// Random lines of each kind stand where QCollator puts them, where it
// orders as ICU does.
void TestResultList::agreesWithQCollator()
{
    if (!uitest::collatorIsIcu())
        QSKIP("QCollator here passes over hyphens; the list follows its own table");
    QFETCH(QString, kind);
    QFETCH(int, lines);
    QFETCH(int, seed);

    // Braces are needed: with round brackets this would declare a function taking a quint32 named
    // seed.
    QRandomGenerator random{quint32(seed)};
    // The texts are Windows-1252, one byte a character, so randomText() can pick single bytes
    // without splitting a letter. The escapes are ä, Ä, ö, Ö, ü, Ü and ß.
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
            // The places share their first 25 characters and the districts their first ten, so a
            // comparison has to go far into the line before it finds a difference.
            row = {"St. Marienkirchen an der " + randomText(random, "aAbB\xE4", 0, 3),
                   "Sch\xE4rding " + randomText(random, "aAbB\xE4 ", 0, 12), randomText(random, "aAbB\xE4", 0, 3)};
        } else if (kind == "variants") {
            // Built from forms of o and s alone, so lines of equal length differ by nothing but
            // case, accents and ß.
            row = {randomText(random, "oO\xF6\xD6\xF3\xF2", 3, 5), randomText(random, "sS\xDF", 0, 2), "Stmk"};
        } else {
            row = {randomText(random, letters, 1, 6), "Bezirk", randomText(random, letters, 40, 120)};
        }
        rows.push_back(row);
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    const std::optional<ResultFile> file = listOf(dir, rows);

    QVERIFY(file);
    // Checked before the loop, which runs over the expected rows and asks the file for a line at
    // each of them.
    QCOMPARE(file->rows(), rows.size());
    const std::vector<std::uint32_t> expected = collatorOrder(rows);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string shown = file->lineText(i);
        // Texts are compared, not row numbers, so equal lines may stand in either order here.
        if (shown != lineOf(rows[expected[i]])) {
            // The two lines go into one arg() call because they may contain a % and a digit
            // themselves; in separate calls the second could be put into the text of the first.
            QFAIL(qPrintable(QStringLiteral("line %1: \"%2\" where QCollator has \"%3\"")
                                 .arg(i)
                                 .arg(fromCp1252(shown), fromCp1252(lineOf(rows[expected[i]])))));
        }
    }
}

// Where collations differ (one without ICU passes over the hyphen), the
// table decides, and the collator orders only what the table finds equal.
void TestResultList::tableDecidesWhereCollationsDiffer()
{
    // The first name is split because a hex escape takes in every hex digit that follows: the a of
    // "arl" would otherwise become part of \xDF.
    const std::vector<Row> rows{
        {"Gro\xDF"
         "arl",
         "St. Johann im Pongau", "Salzb"},
        {"gro\xDF-gerungs", "Gm\xFCnd", "N\xD6"},
        {"Gro\xDF-Gerungs", "Gm\xFCnd", "N\xD6"},
        {"Gro\xDF Gerungs", "Gm\xFCnd", "N\xD6"},
    };
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    const std::optional<ResultFile> file = listOf(dir, rows);

    QVERIFY(file);
    // The space sorts before the hyphen and the hyphen before a letter, so Groß Gerungs leads and
    // Großarl ends the list. A collator that passes over hyphens would put Großarl before the two
    // hyphenated names, as a comes before g. Those two differ only in case, the small letter
    // first.
    QCOMPARE(rowsOf(*file, rows), (std::vector<std::uint32_t>{3, 1, 2, 0}));
}

void TestResultList::fileOrderKeepsTheFile()
{
    // Deliberately out of alphabetical order: sorted, these would come out as 1, 2, 0.
    const std::vector<Row> rows{{"Zell", "a", "Tirol"}, {"Au", "b", "Tirol"}, {"Mils", "c", "Tirol"}};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    const std::optional<ResultFile> file = listOf(dir, rows, ListOrder::File);

    QVERIFY(file);
    QCOMPARE(rowsOf(*file, rows), (std::vector<std::uint32_t>{0, 1, 2}));
}

void TestResultList::modelShowsTheLinesOfTheFile()
{
    std::vector<Row> rows;
    // Written from Ort 1999 down to Ort 1000, the file runs opposite to the list, and row n must
    // show Ort 1000 + n. Four digits throughout make the text order the number order.
    for (int i = 999; i >= 0; --i)
        rows.push_back({"Ort " + std::to_string(1000 + i), "B\xFChl", "Tirol"});
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::optional<ResultFile> file = listOf(dir, rows);
    QVERIFY(file);
    ResultListModel model;
    model.setFile(std::move(*file));

    QCOMPARE(model.rowCount(), 1000);
    // Asked in any order, far apart and again, each row shows its own line.
    for (const int row : {0, 999, 500, 1, 998, 0, 513, 1, 63, 64, 62}) {
        const QString expected = fromCp1252(lineOf({"Ort " + std::to_string(1000 + row), "B\xFChl", "Tirol"}));
        QCOMPARE(model.index(row).data().toString(), expected);
        QCOMPARE(model.index(row).data(Qt::AccessibleTextRole).toString(), expected);
    }
    // Row 1000 is one past the last, and the file answers with no place.
    QVERIFY(!model.file().place(1000));
}

// A new list shows its own lines, never those kept of the list before,
// whichever rows of either were read.
void TestResultList::modelShowsTheLinesOfTheNewList()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::vector<Row> before;
    std::vector<Row> after;
    for (int i = 0; i < 300; ++i) {
        before.push_back({"Altort " + std::to_string(100 + i), "Bezirk", "Wien"});
        after.push_back({"Neuort " + std::to_string(100 + i), "Bezirk", "Stmk"});
    }
    ResultListModel model;
    std::optional<ResultFile> first = listOf(dir, before);
    QVERIFY(first);
    model.setFile(std::move(*first));
    // These rows are read so that the model has had the chance to keep their lines; all three are
    // asked for again after the change.
    for (const int row : {0, 150, 299})
        QCOMPARE(model.index(row).data().toString(), fromCp1252(lineOf(before[std::size_t(row)])));

    // Written to the same folder, the second list replaces the file beneath the model's first one,
    // so no row is asked for until setFile() has brought the matching index.
    std::optional<ResultFile> second = listOf(dir, after);
    QVERIFY(second);
    model.setFile(std::move(*second));

    for (const int row : {0, 1, 150, 200, 299})
        QCOMPARE(model.index(row).data().toString(), fromCp1252(lineOf(after[std::size_t(row)])));
}

void TestResultList::modelShowsNothingOfAChangedRecord()
{
    // Wels comes first in the file, but Linz first in the list: row 0 is rows[1] and row 1 is
    // rows[0].
    const std::vector<Row> rows{{"Wels", "Wels", "O\xD6"}, {"Linz", "Linz", "O\xD6"}};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::optional<ResultFile> file = listOf(dir, rows);
    QVERIFY(file);
    ResultListModel model;
    model.setFile(std::move(*file));
    // The same length, so Linz stays where it was and Wels's place holds Graz.
    QVERIFY(listOf(dir, {{"Graz", "Graz", "St"}, {"Linz", "Linz", "O\xD6"}}));

    QCOMPARE(model.index(0).data().toString(), fromCp1252(lineOf(rows[1])));
    // The place of Wels now holds a readable record, Graz, yet the row stays empty instead of
    // showing a line the list was not made from.
    QCOMPARE(model.index(1).data().toString(), QString());
    QVERIFY(model.file().changed());
}

// The model is asked directly, without a view, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestResultList)
#include "test_result_list.moc"
