// A search command's work away from the window: the search run, the list of
// its result file and, for a single line, its record. Cancelled while the
// database is read or while the result is listed, it leaves no result file,
// so the file never holds other records than the (empty) list.

#include "window_fixture.h"

#include "search/search_run.h"
#include "ui/search_job.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>
#include <vector>

using namespace ortelan;
using namespace uitest;

class TestSearchJob : public QObject {
    Q_OBJECT

private slots:
    void cancellingLeavesNoResultFile_data();
    void cancellingLeavesNoResultFile();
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
    // Copies of the test records, so that the database is read in several
    // blocks and the work can be cancelled between them.
    constexpr int copies = 300;
    std::vector<Fields> records;
    for (int copy = 0; copy < copies; ++copy)
        records.insert(records.end(), fixtureRecords().begin(), fixtureRecords().end());
    writeDatabase(dir.filePath(QStringLiteral("velbrin-gesamt.txt")), records);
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

QTEST_MAIN(TestSearchJob)
#include "test_search_job.moc"
