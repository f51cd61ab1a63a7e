// A search command's work away from the window: the search run, the list of
// its result file and, for a single line, its record. Cancelled while the
// database is read or while the result is listed, it leaves no result file,
// so the file never holds other records than the (empty) list.

#include "window_fixture.h"

#include "present/result_index.h"
#include "register/register_reader.h"
#include "search/search_run.h"
#include "ui/german_order.h"
#include "ui/search_job.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

using namespace ortelan;
using namespace uitest;

namespace {

// Copies of the test records in a database large enough to be read in
// several blocks, so that the search is told its progress between them.
constexpr int copies = 300;

void writeLargeDatabase(const QString& file)
{
    std::vector<Fields> records;
    for (int copy = 0; copy < copies; ++copy)
        records.insert(records.end(), fixtureRecords().begin(), fixtureRecords().end());
    writeDatabase(file, records);
}

}  // namespace

class TestSearchJob : public QObject {
    Q_OBJECT

private slots:
    void cancellingLeavesNoResultFile_data();
    void cancellingLeavesNoResultFile();
    void ranksOfAnotherDatabaseMakeItSearchAgain();
    void aSearchShortOfMemoryOrThreadsFails_data();
    void aSearchShortOfMemoryOrThreadsFails();
};

void TestSearchJob::cancellingLeavesNoResultFile_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<int>("lines");  // in each copy of the test records

    QTest::newRow("not cancelled") << "never" << false << 4;
    QTest::newRow("while the database is read") << "reading" << true << 0;
    QTest::newRow("once the database is read, while the list is made") << "listing" << true << 0;
}

void TestSearchJob::cancellingLeavesNoResultFile()
{
    QFETCH(QString, when);
    QFETCH(bool, cancelled);
    QFETCH(int, lines);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeLargeDatabase(dir.filePath(QStringLiteral("velbrin-gesamt.txt")));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("velbrin-gesamt.txt"))).size() > 4 * 65536);
    const std::filesystem::path folder = fsPath(dir.path());
    const SearchQuery query{"marienki", "", "", MatchMode::Begins};

    // The user cancels at a given moment: `job` is set before run() is called.
    SearchJob* job = nullptr;
    bool resultWritten = false;
    const auto search = [&](const SearchProgress& progress, const ResultWritten& written) {
        SearchRun run = runSearch(
            query, folder,
            [&](std::uint64_t read, std::uint64_t total) {
                if (when == "reading")
                    job->cancel();
                return progress(read, total);
            },
            written);
        resultWritten = QFile::exists(dir.filePath(QStringLiteral("ergebdat.txt")));
        if (when == "listing")
            job->cancel();
        return run;
    };
    auto work = std::make_unique<SearchJob>(search, folder, ListOrder::German);
    job = work.get();

    job->run();

    const SearchOutcome& outcome = job->outcome();
    QCOMPARE(outcome.cancelled, cancelled);
    QCOMPARE(resultWritten, when != "reading");
    QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("ergebdat.txt"))), !cancelled);
    QCOMPARE(int(outcome.list.rows()), lines * copies);
    QVERIFY(outcome.run.outcome.ok());
}

// Ranks made before a record was added and a blank line put first, so that
// no line ends where it did: the job notices the records they do not know,
// searches again and lists every record in order, as a job without ranks
// does.
void TestSearchJob::ranksOfAnotherDatabaseMakeItSearchAgain()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString databaseFile = dir.filePath(QStringLiteral("velbrin-gesamt.txt"));
    const std::filesystem::path folder = fsPath(dir.path());
    writeDatabase(databaseFile, fixtureRecords());
    RegisterReader reader;
    QVERIFY(reader.open(fsPath(databaseFile)).ok());
    std::optional<ListRanks> ranked = rankRecords(reader, CollatorTieBreak{});
    QVERIFY(ranked);
    const auto ranks = std::make_shared<const ListRanks>(std::move(*ranked));

    const SearchQuery query{"", "", "O\xD6", MatchMode::Begins};
    const auto listed = [&](std::shared_ptr<const ListRanks> given, bool missed) {
        SearchJob job(query, folder, std::move(given));
        job.run();
        QStringList texts;
        if (job.outcome().ranksMissed != missed || !job.outcome().run.outcome.ok())
            return texts;
        for (std::size_t row = 0; row < job.outcome().list.rows(); ++row)
            texts << QString::fromLatin1(job.outcome().list.lineText(row));
        return texts;
    };
    const QStringList before = listed(nullptr, false);
    QVERIFY(before.size() >= 5);
    QCOMPARE(listed(ranks, false), before);

    std::vector<Fields> records = fixtureRecords();
    records.insert(records.begin() + 2, {"Altheim", "Braunau am Inn", "OÖ", "", "", "", "", "", "", "", "", "", ""});
    writeDatabase(databaseFile, records);
    QFile file(databaseFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray changed = "\r\n" + file.readAll();
    file.close();
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(changed), changed.size());
    file.close();
    const QStringList after = listed(nullptr, false);
    QCOMPARE(after.size(), before.size() + 1);
    QCOMPARE(listed(ranks, true), after);
}

void TestSearchJob::aSearchShortOfMemoryOrThreadsFails_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("noMemory");  // else no thread

    QTest::newRow("no memory while the database is read") << "reading" << true;
    QTest::newRow("no thread once the result file is written") << "listing" << false;
}

// A search the system leaves without memory or a thread says so: it does
// not pass for a search that found nothing, and leaves no result file, not
// even the one of the search before.
void TestSearchJob::aSearchShortOfMemoryOrThreadsFails()
{
    QFETCH(QString, when);
    QFETCH(bool, noMemory);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString databaseFile = dir.filePath(QStringLiteral("velbrin-gesamt.txt"));
    const QString resultFile = dir.filePath(QStringLiteral("ergebdat.txt"));
    writeLargeDatabase(databaseFile);
    writeDatabase(resultFile, {fixtureRecords().front()});
    const std::filesystem::path folder = fsPath(dir.path());
    const SearchQuery query{"", "", "O\xD6", MatchMode::Begins};

    std::size_t hitsWritten = 0;
    const auto runOut = [noMemory] {
        if (noMemory)
            throw std::bad_alloc();
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    const auto search = [&](const SearchProgress& progress, const ResultWritten& written) {
        SearchRun run = runSearch(
            query, folder,
            [&](std::uint64_t read, std::uint64_t total) {
                if (when == "reading")
                    runOut();
                return progress(read, total);
            },
            written);
        hitsWritten = run.hitCount;
        if (when == "listing")
            runOut();
        return run;
    };
    SearchJob job(search, folder, ListOrder::German);

    job.run();

    const SearchOutcome& outcome = job.outcome();
    QCOMPARE(outcome.run.outcome.problem, Problem::SearchFailed);
    QCOMPARE(outcome.run.outcome.cause, Cause::NoResources);
    QCOMPARE(outcome.run.outcome.file, fsPath(databaseFile));
    QVERIFY(!outcome.cancelled);
    QCOMPARE(outcome.list.rows(), std::size_t(0));
    QVERIFY(!QFile::exists(resultFile));
    if (when == "listing")
        QVERIFY(hitsWritten >= 5);
}

QTEST_MAIN(TestSearchJob)
#include "test_search_job.moc"
