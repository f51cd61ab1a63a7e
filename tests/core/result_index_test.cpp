// The list made while the result file is written: the search reports each
// record's place as it writes it, the index orders the lines in German
// order, and the result file gives each row's record and text back.

#include "present/list_line.h"
#include "present/result_file.h"
#include "present/result_index.h"
#include "register/register_files.h"
#include "register/register_reader.h"
#include "register/register_writer.h"
#include "search/search_run.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace ortelan;

namespace {

// How the records reach the writer and the builder: as views of the
// records themselves, or as the reader gives them, as views of their lines.
enum class Views { OfRecords, OfLines };

// Writes `records` as the result file in `folder` with the writer, telling
// `builder` of each record and of the lines written.
void writeResult(const TestFolder& folder, const std::vector<ParishRecord>& records, ResultIndexBuilder& builder,
                 Views views = Views::OfRecords)
{
    RegisterWriter writer;
    ASSERT_TRUE(writer.create(resultPath(folder.path())).ok());
    writer.setLinesWritten([&builder](std::string& lines) { builder.addLines(lines); });
    const auto write = [&](const RecordView& record) {
        std::uint64_t offset = 0;
        return writer.writeRecord(record, offset) && builder.add(record, offset);
    };
    if (views == Views::OfRecords) {
        for (const ParishRecord& record : records)
            ASSERT_TRUE(write(record));
    } else {
        const std::string text = registerText(records);
        RegisterReader reader;
        ASSERT_TRUE(reader.openBytes(text, FileRole::Database).ok());
        RecordView record;
        while (reader.nextRecord(record))
            ASSERT_TRUE(write(record));
        ASSERT_TRUE(reader.close().ok());
    }
    ASSERT_TRUE(writer.close().ok());
}

std::vector<std::uint32_t> germanOrderOf(const TestFolder& folder, const std::vector<ParishRecord>& records)
{
    ResultIndexBuilder builder(ListOrder::German);
    writeResult(folder, records, builder);
    const std::optional<ResultIndex> index = builder.finish(ByteTieBreak{});
    if (!index)
        return {};
    return index->order;
}

struct OrderCase {
    const char* name;
    std::vector<ParishRecord> records;  // in file order
    std::vector<std::uint32_t> order;   // their file indexes, top to bottom

    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

class ListOrderOfLines : public testing::TestWithParam<OrderCase> {
protected:
    TestFolder folder;
};

TEST_P(ListOrderOfLines, followsTheWholeLine)
{
    EXPECT_EQ(germanOrderOf(folder, GetParam().records), GetParam().order);
}

// 24 letters: a place of it and one more letter fills the place column.
const std::string letters24 = "Sankt Marienkirchen am H";

INSTANTIATE_TEST_SUITE_P(
    Lines, ListOrderOfLines,
    testing::ValuesIn(std::vector<OrderCase>{
        {"byPlace",
         {recordOf({"Zell", "a", "Tirol"}),
          recordOf({"\xC4"
                    "rzen",
                    "b", "Tirol"}),
          recordOf({"Au", "c", "Tirol"})},
         {1, 2, 0}},
        // The district differs only beyond its column: equal lines keep their turn.
        {"equalLinesKeepTheirTurn",
         {recordOf({"Linz", "Linz (Stadt) und Umgebung 2", "O\xD6"}), recordOf({"Enns", "Linz-Land", "O\xD6"}),
          recordOf({"Linz", "Linz (Stadt) und Umgebung 1", "O\xD6"}),
          recordOf({"Linz", "Linz (Stadt) und Umgebung 3", "O\xD6"})},
         {1, 0, 2, 3}},
        // The 25th place letter is the last the line shows: its weight
        // counts, and so does its case where the weights are equal.
        {"weightOfTheLastPlaceLetter",
         {recordOf({letters24 + "b", "Ried", "O\xD6"}), recordOf({letters24 + "a", "Ried", "O\xD6"})},
         {1, 0}},
        {"caseOfTheLastPlaceLetter",
         {recordOf({letters24 + "a", "Ried", "O\xD6"}), recordOf({letters24 + "A", "Ried", "O\xD6"})},
         {1, 0}},
        {"placeBeyondItsColumnIsNotSeen",
         {recordOf({letters24 + "au", "Ried", "O\xD6"}), recordOf({letters24 + "aa", "Ried", "O\xD6"})},
         {0, 1}},
        {"caseOfTheLastDistrictLetter",
         {recordOf({"Au", "Bezirk Braunau am In", "O\xD6"}), recordOf({"Au", "Bezirk Braunau am IN", "O\xD6"})},
         {1, 0}},
        {"districtAfterEqualPlaces",
         {recordOf({"Au", "Gmunden", "O\xD6"}), recordOf({"Au", "Bregenz", "Vorarl"})},
         {1, 0}},
        {"stateAfterEqualDistricts",
         {recordOf({"Au", "Bezirk", "Stmk"}), recordOf({"Au", "Bezirk", "N\xD6"}), recordOf({"Au", "Bezirk", ""})},
         {2, 1, 0}},
        {"longStateWhole",
         {recordOf({"Au", "B", std::string(300, 'x') + "b"}), recordOf({"Au", "B", std::string(300, 'x') + "a"})},
         {1, 0}},
        {"shortPlaceBeforeLongerOne",
         {recordOf({"Au bei Linz", "B", "O\xD6"}), recordOf({"Au", "Z", "O\xD6"})},
         {1, 0}},
        // The same letters split otherwise between district and state: the
        // shorter district's column has a space where the other has "b".
        {"districtAndStateSplitOtherwise", {recordOf({"Ort", "Ab", "c"}), recordOf({"Ort", "A", "bc"})}, {1, 0}},
    }),
    [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

std::string randomText(std::mt19937& random, std::string_view alphabet, int shortest, int longest)
{
    std::string text(std::uniform_int_distribution<int>(shortest, longest)(random), ' ');
    for (char& c : text)
        c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    return text;
}

std::string pick(std::mt19937& random, const std::vector<std::string>& texts)
{
    return texts[std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(random)];
}

// A tie-break that finds all texts of equal weights equal: such lines keep
// their turn in the file.
class NoTieBreak final : public TieBreak {
public:
    int compare(std::string_view, std::string_view) const override { return 0; }
};

struct ManyLinesCase {
    const char* name;
    std::vector<ParishRecord> (*records)(std::mt19937& random);
    bool tieBreakDecides;  // else NoTieBreak
    Views views;

    friend void PrintTo(const ManyLinesCase& c, std::ostream* os) { *os << c.name; }
};

// Texts of random letters and signs, of none, one or several weights each.
std::vector<ParishRecord> freeTexts(std::mt19937& random)
{
    const std::string_view alphabet = "aAbBoOsSuU \xE4\xC4\xF6\xD6\xFC\xDC\xDF\xAD\xBC-.19";
    std::vector<ParishRecord> records;
    for (int i = 0; i < 20000; ++i) {
        records.push_back(recordOf({randomText(random, alphabet, 0, 30), randomText(random, alphabet, 0, 24),
                                    randomText(random, alphabet, 0, 3)}));
    }
    return records;
}

// Few places, districts and states, each in several spellings of equal or
// nearly equal weights ("ß" and "ss", a soft hyphen, case, accents, a
// place that begins another), so that many records share a line.
std::vector<ParishRecord> fewSpellings(std::mt19937& random)
{
    const std::vector<std::string> places{"Au",
                                          "AU",
                                          "au",
                                          "\xC4u",
                                          "Au\xAD",
                                          "Au bei Linz",
                                          "Au bei linz",
                                          "Strasse",
                                          "Stra\xDF"
                                          "e",
                                          "STRASSE",
                                          "Stra\xADsse",
                                          "Strass",
                                          "Strasser",
                                          "St. Marein",
                                          "St Marein",
                                          letters24 + "a",
                                          letters24 + "A",
                                          letters24 + "\xE4",
                                          "",
                                          "\xDF",
                                          "ss"};
    const std::vector<std::string> districts{"Linz", "LINZ", "Linz-Land", "Linz Land", "Wels", "", "\xC4u"};
    const std::vector<std::string> states{"O\xD6", "o\xF6", "Stmk", "", "OO"};
    std::vector<ParishRecord> records;
    for (int i = 0; i < 20000; ++i)
        records.push_back(recordOf({pick(random, places), pick(random, districts), pick(random, states)}));
    return records;
}

class ManyLines : public testing::TestWithParam<ManyLinesCase> {
protected:
    const TieBreak& tieBreak() const { return GetParam().tieBreakDecides ? static_cast<const TieBreak&>(bytes) : none; }

    TestFolder folder;
    const ByteTieBreak bytes;
    const NoTieBreak none;
};

// The numbers of `records` in the order a plain stable sort of their line
// texts by the German order puts them.
std::vector<std::uint32_t> sortedByLineText(const std::vector<ParishRecord>& records, const TieBreak& tieBreak)
{
    std::vector<std::string> texts;
    for (const ParishRecord& record : records)
        texts.push_back(formatListLine(record).text);
    std::vector<std::uint32_t> sorted(records.size());
    std::iota(sorted.begin(), sorted.end(), 0u);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return compareGerman(texts[a], texts[b], tieBreak) < 0; });
    return sorted;
}

// Many lines stand where a plain stable sort of their texts by the German
// order puts them.
TEST_P(ManyLines, agreeWithASortOfTheLineTexts)
{
    std::mt19937 random(1784);
    const std::vector<ParishRecord> records = GetParam().records(random);

    ResultIndexBuilder builder(ListOrder::German);
    writeResult(folder, records, builder, GetParam().views);
    const std::optional<ResultIndex> index = builder.finish(tieBreak());
    ASSERT_TRUE(index);
    EXPECT_EQ(index->order, sortedByLineText(records, tieBreak()));
}

INSTANTIATE_TEST_SUITE_P(Lines, ManyLines,
                         testing::ValuesIn(std::vector<ManyLinesCase>{
                             {"freeTexts", freeTexts, true, Views::OfRecords},
                             {"freeTextsNoTieBreak", freeTexts, false, Views::OfRecords},
                             {"freeTextsRead", freeTexts, true, Views::OfLines},
                             {"fewSpellings", fewSpellings, true, Views::OfRecords},
                             {"fewSpellingsNoTieBreak", fewSpellings, false, Views::OfRecords},
                             {"fewSpellingsRead", fewSpellings, true, Views::OfLines},
                         }),
                         [](const testing::TestParamInfo<ManyLinesCase>& info) { return info.param.name; });

// Writes the records of `database` that `keep` wants, by their number in
// it, as the result file in `folder`, as a search does: each told to
// `builder` with where it ended in the database.
void writeSomeOfDatabase(const TestFolder& folder, std::string_view database, std::size_t bufferSize,
                         const std::function<bool(std::size_t)>& keep, ResultIndexBuilder& builder)
{
    RegisterWriter writer;
    ASSERT_TRUE(writer.create(resultPath(folder.path())).ok());
    writer.setLinesWritten([&builder](std::string& lines) { builder.addLines(lines); });
    RegisterReader reader(bufferSize);
    ASSERT_TRUE(reader.openBytes(database, FileRole::Database).ok());
    RecordView record;
    for (std::size_t number = 0; reader.nextRecord(record); ++number) {
        std::uint64_t offset = 0;
        if (keep(number)) {
            ASSERT_TRUE(writer.writeRecord(record, offset) && builder.add(record, offset, reader.offset()));
        }
    }
    ASSERT_TRUE(reader.close().ok());
    ASSERT_TRUE(writer.close().ok());
}

std::shared_ptr<const ListRanks> ranksOf(std::string_view database, const TieBreak& tieBreak)
{
    RegisterReader reader;
    if (!reader.openBytes(database, FileRole::Database).ok())
        return nullptr;
    std::optional<ListRanks> ranked = rankRecords(reader, tieBreak);
    return ranked ? std::make_shared<const ListRanks>(std::move(*ranked)) : nullptr;
}

// The ranks of a whole database order the lines of any of its records as
// sorting their texts does: a short list of many ranks, a long one, and
// records that share their line.
TEST_P(ManyLines, orderedByTheRanksOfTheDatabase)
{
    std::mt19937 random(1784);
    const std::vector<ParishRecord> records = GetParam().records(random);
    const std::string database = registerText(records);
    const std::shared_ptr<const ListRanks> ranks = ranksOf(database, tieBreak());
    ASSERT_TRUE(ranks);
    // Read by the search through a smaller buffer where the records are read.
    const std::size_t bufferSize = GetParam().views == Views::OfLines ? 1000 : RegisterReader::defaultBufferSize;

    const std::vector<std::size_t> everyNth{1, 7, 400};
    for (const std::size_t nth : everyNth) {
        const auto kept = [nth](std::size_t number) { return number % nth == nth / 2; };
        std::vector<ParishRecord> some;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (kept(i))
                some.push_back(records[i]);
        }

        ResultIndexBuilder builder(ListOrder::German, ranks);
        writeSomeOfDatabase(folder, database, bufferSize, kept, builder);
        const std::optional<ResultIndex> index = builder.finish(tieBreak());
        ASSERT_TRUE(index) << nth;
        EXPECT_EQ(index->order, sortedByLineText(some, tieBreak())) << "every " << nth << "th record";
        // The places are those of the records in the file.
        const ResultLines lines = readResultLines(folder.path());
        ASSERT_TRUE(lines.outcome.ok());
        ASSERT_EQ(index->places.size(), lines.lines.size());
        for (std::size_t i = 0; i < lines.lines.size(); ++i)
            ASSERT_EQ(index->places[i], lines.lines[i].place()) << i;
    }
}

// A record whose end the ranks do not know, in a short list and in one
// long enough for the thread: a record not read from the database, or one
// read from a database whose lines stand elsewhere (here, after one more
// blank line). The list cannot be ordered by them, and says so.
TEST(ListRanks, aRecordTheyDoNotKnowIsMissed)
{
    TestFolder folder;
    const std::array<const char*, 3> states{"Stmk", "Wien", "Tirol"};
    std::vector<ParishRecord> records;
    for (int i = 0; i < 9000; ++i)
        records.push_back(recordOf({"Ort" + std::to_string(i % 500), "Bezirk", states[i % 3]}));
    const std::string database = registerText(records);
    const std::shared_ptr<const ListRanks> ranks = ranksOf(database, ByteTieBreak{});
    ASSERT_TRUE(ranks);
    EXPECT_EQ(ranks->rankCount(), 1500u);

    for (const std::size_t count : {std::size_t{3}, records.size()}) {
        const auto first = [count](std::size_t number) { return number < count; };
        ResultIndexBuilder moved(ListOrder::German, ranks);
        writeSomeOfDatabase(folder, "\r\n" + database, RegisterReader::defaultBufferSize, first, moved);
        EXPECT_FALSE(moved.finish(ByteTieBreak{})) << count;
        EXPECT_TRUE(moved.missedRanks()) << count;

        ResultIndexBuilder notRead(ListOrder::German, ranks);
        writeResult(folder, std::vector<ParishRecord>(records.begin(), records.begin() + std::ptrdiff_t(count)),
                    notRead);
        EXPECT_FALSE(notRead.finish(ByteTieBreak{})) << count;
        EXPECT_TRUE(notRead.missedRanks()) << count;

        ResultIndexBuilder known(ListOrder::German, ranks);
        writeSomeOfDatabase(folder, database, RegisterReader::defaultBufferSize, first, known);
        EXPECT_TRUE(known.finish(ByteTieBreak{})) << count;
        EXPECT_FALSE(known.missedRanks()) << count;
    }
}

// A database read only in part gives no ranks: they would miss its other
// records.
TEST(ListRanks, noneFromAStoppedReading)
{
    std::vector<ParishRecord> records;
    for (int i = 0; i < 5000; ++i)
        records.push_back(recordOf({"Ort" + std::to_string(i), "Bezirk", "Wien"}));
    const std::string database = registerText(records);
    RegisterReader reader(4096);
    ASSERT_TRUE(reader.openBytes(database, FileRole::Database).ok());
    reader.setBlockCheck([](std::uint64_t read) { return read < 100'000; });
    EXPECT_FALSE(rankRecords(reader, ByteTieBreak{}));

    RegisterReader whole;
    ASSERT_TRUE(whole.openBytes(database, FileRole::Database).ok());
    EXPECT_FALSE(rankRecords(whole, ByteTieBreak{}, [] { return false; }));
}

// "ss" and "ß" weigh alike, but the column of "ß" has one space more: a
// district that begins with a space and a state with one more make the two
// whole lines weigh alike although their districts and states do not. With
// nothing to break the tie, the lines keep their turn in the file.
TEST(ListOrder, linesOfEqualWeightsKeepTheirTurnWhateverTheirParts)
{
    TestFolder folder;
    const std::vector<ParishRecord> records{recordOf({"\xDF", "X", "O\xD6"}), recordOf({"ss", " X", " O\xD6"})};
    ASSERT_EQ(compareGerman(formatListLine(records[0]).text, formatListLine(records[1]).text, NoTieBreak{}), 0);
    ResultIndexBuilder builder(ListOrder::German);
    writeResult(folder, records, builder);
    const std::optional<ResultIndex> index = builder.finish(NoTieBreak{});
    ASSERT_TRUE(index);
    EXPECT_EQ(index->order, (std::vector<std::uint32_t>{0, 1}));
}

TEST(ListOrder, fileOrderKeepsTheFileAndAStoppedSortGivesNothing)
{
    TestFolder folder;
    std::vector<ParishRecord> records;
    // Enough lines for the sort to start its threads, over many groups.
    for (int i = 0; i < 10000; ++i)
        records.push_back(recordOf(
            {std::string{char('A' + i % 26), char('a' + i / 26 % 26)} + std::to_string(10000 - i), "Bezirk", "Wien"}));

    ResultIndexBuilder inFileOrder(ListOrder::File);
    writeResult(folder, records, inFileOrder);
    const std::optional<ResultIndex> index = inFileOrder.finish(ByteTieBreak{});
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->order.empty());
    EXPECT_EQ(index->size(), records.size());

    // The sort runs on several threads, but only the caller is asked, and
    // any "stop", the first answer or a later one, leaves no index.
    const std::thread::id caller = std::this_thread::get_id();
    for (const int stopAt : {1, 2}) {
        SCOPED_TRACE(stopAt);
        ResultIndexBuilder stopped(ListOrder::German);
        writeResult(folder, records, stopped);
        int asked = 0;
        bool elsewhere = false;
        EXPECT_FALSE(stopped.finish(ByteTieBreak{}, [&] {
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
            return ++asked < stopAt;
        }));
        EXPECT_EQ(asked, stopAt);
        EXPECT_FALSE(elsewhere);
    }

    int asked = 0;
    bool elsewhere = false;
    ResultIndexBuilder going(ListOrder::German);
    writeResult(folder, records, going);
    const std::optional<ResultIndex> sorted = going.finish(ByteTieBreak{}, [&] {
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
        ++asked;
        return true;
    });
    ASSERT_TRUE(sorted);
    EXPECT_EQ(sorted->size(), records.size());
    EXPECT_GE(asked, 2);
    EXPECT_FALSE(elsewhere);
}

// A search stopped while it writes leaves its builder unfinished: the lines
// being numbered meanwhile are dropped with it.
TEST(ListOrder, anUnfinishedBuilderEndsItsWork)
{
    TestFolder folder;
    std::vector<ParishRecord> records;
    for (int i = 0; i < 3 * 4096 + 7; ++i)
        records.push_back(recordOf({"Ort " + std::to_string(i % 977), "Bezirk " + std::to_string(i % 13), "Wien"}));
    for (const std::size_t written : {std::size_t(4096), std::size_t(4097), records.size()}) {
        SCOPED_TRACE(written);
        auto builder = std::make_unique<ResultIndexBuilder>(ListOrder::German);
        writeResult(folder, std::vector<ParishRecord>(records.begin(), records.begin() + std::ptrdiff_t(written)),
                    *builder);
        builder.reset();
    }
}

// The search run's one pass: the places it reports are those of the records
// in the file it leaves, and the index lists exactly them.
TEST(ListOrder, comesFromTheSearchRunsOnePass)
{
    TestFolder folder;
    const std::vector<ParishRecord> database{
        recordOf({"Wels", "Wels(Stadt)", "O\xD6", "1600"}),         recordOf({"Graz", "Graz(Stadt)", "Stmk"}),
        recordOf({"Linz", "Linz(Stadt)", "O\xD6", "quoted \"x\""}), recordOf({"Enns", "Linz-Land", "O\xD6"}),
        recordOf({"Linz", "Linz(Stadt)", "O\xD6", "quoted \"x\""}),
    };
    folder.write(databaseFileName, registerText(database));
    ResultIndexBuilder builder(ListOrder::German);
    const SearchRun run =
        runSearch({"", "", "O\xD6", MatchMode::Begins}, folder.path(), {},
                  ResultWritten{[&builder](const RecordView& record, std::uint64_t offset, std::uint64_t end) {
                                    return builder.add(record, offset, end);
                                },
                                [&builder](std::string& lines) { builder.addLines(lines); }});
    ASSERT_TRUE(run.outcome.ok());
    std::optional<ResultIndex> index = builder.finish(ByteTieBreak{});
    ASSERT_TRUE(index);

    const ResultLines lines = readResultLines(folder.path());
    ASSERT_TRUE(lines.outcome.ok());
    ASSERT_EQ(index->places.size(), lines.lines.size());
    for (std::size_t i = 0; i < lines.lines.size(); ++i)
        EXPECT_EQ(index->places[i], lines.lines[i].place()) << i;
    const ResultFile file(folder.path(), std::move(*index));
    ASSERT_EQ(file.rows(), 4u);
    std::vector<std::string> shown;
    for (std::size_t row = 0; row < file.rows(); ++row)
        shown.push_back(file.lineText(row));
    EXPECT_EQ(shown, (std::vector<std::string>{formatListLine(database[3]).text, formatListLine(database[2]).text,
                                               formatListLine(database[4]).text, formatListLine(database[0]).text}));
    EXPECT_FALSE(file.changed());
}

// A list whose file indexes run backwards, over a result file of four records.
class ResultFileRows : public testing::Test {
protected:
    void SetUp() override
    {
        ResultIndexBuilder builder(ListOrder::File);
        writeResult(folder, records, builder);
        std::optional<ResultIndex> index = builder.finish(ByteTieBreak{});
        ASSERT_TRUE(index);
        index->order = {3, 2, 1, 0};
        file = ResultFile(folder.path(), std::move(*index));
    }

    const std::vector<ParishRecord> records{
        recordOf({"Linz", "Linz(Stadt)", "O\xD6", "1600"}),
        recordOf({"St. P\xF6lten", "Sankt P\xF6lten(Stadt)", "N\xD6", "1600-1900"}),
        recordOf({"Linz", "Linz(Stadt)", "O\xD6", "1600"}),
        recordOf({"Wien", "Wien", "Wien", "a \"quoted\" remark"}),
    };
    TestFolder folder;
    ResultFile file;
};

TEST_F(ResultFileRows, giveEachRowsRecordAndText)
{
    std::vector<ParishRecord> all;
    ASSERT_TRUE(file.allRecords(all).ok());
    EXPECT_EQ(all, (std::vector<ParishRecord>{records[3], records[2], records[1], records[0]}));
    for (std::size_t row = 0; row < records.size(); ++row) {
        const RecordLookup lookup = file.record(row);
        ASSERT_TRUE(lookup.outcome.ok());
        EXPECT_EQ(lookup.record, records[3 - row]);
        EXPECT_EQ(file.lineText(row), formatListLine(records[3 - row]).text);
    }
    EXPECT_EQ(file.record(4).outcome.problem, Problem::ResultChanged);
    EXPECT_FALSE(file.place(4));
    EXPECT_FALSE(file.changed());
}

TEST_F(ResultFileRows, refuseAFileThatNoLongerHoldsTheList)
{
    struct Case {
        const char* name;
        std::string fileText;
    };
    const std::vector<Case> cases{
        {"rewritten", registerText({records[0], recordOf({"Graz", "Graz(Stadt)", "Stmk"}), records[2], records[3]})},
        {"cutShort", registerText({records[0], records[1]})},
        {"emptied", ""},
    };
    for (const Case& c : cases) {
        folder.write(resultFileName, c.fileText);
        std::vector<ParishRecord> all;
        EXPECT_EQ(file.allRecords(all).problem, Problem::ResultChanged) << c.name;
        EXPECT_TRUE(all.empty()) << c.name;
        EXPECT_TRUE(file.changed()) << c.name;
    }
    // Graz took St. Pölten's place; the others are still where they were.
    folder.write(resultFileName, cases[0].fileText);
    EXPECT_EQ(file.record(2).outcome.problem, Problem::ResultChanged);
    EXPECT_EQ(file.lineText(2), "");
    EXPECT_EQ(file.record(3).record, records[0]);

    std::filesystem::remove(folder.path() / resultFileName);
    std::vector<ParishRecord> all;
    EXPECT_FALSE(file.allRecords(all).ok());
    EXPECT_TRUE(file.changed());
}

}  // namespace
