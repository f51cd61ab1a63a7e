/*
 * Rewrites records for the detail area and leads picked list lines back to their records, and
 * holds both to exact results. prepareRecord changes a record in place, so the parameterized tests
 * compare the whole record with an expected copy. For picked lines, a test writes a result file,
 * takes a ListLine from it and looks that line up again, mostly after changing the file. The
 * lookup has to refuse unless the file still holds the same record, and the fingerprint tests
 * cover the small differences this rests on.
 */
#include "present/record_details.h"
#include "register/federal_states.h"
#include "register/record_view.h"
#include "register/register_files.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace ortelan;

namespace {

// The blanks at the ends count: filmAlone ends with one and prefix begins with one, so the joined
// text has two between 1940 and und.
const std::string prefix = " und einen Namensindex (Kaspar Mulde) von ";
const std::string filmAfter = " ------ Von diesem Ort gibt es auch Mikrofilme von Matriken im Zeitraum 1819 bis 1940";
const std::string filmAlone = "Von diesem Ort gibt es auch Mikrofilme von Matriken im Zeitraum 1819 bis 1940 ";
const std::string closing = " in den Genealogieforschungsstellen der Velmora zum Auswerten.";

struct PrepareCase {
    const char* name;
    std::string remark;
    std::string state;
    std::string shownRemark;
    std::string shownState;

    friend void PrintTo(const PrepareCase& c, std::ostream* os) { *os << c.name; }
};

class PrepareRecord : public testing::TestWithParam<PrepareCase> { };

// The expected record is a copy taken before the call with just two fields changed, so the test
// also fails when prepareRecord touches another field, such as the x behind the remark.
TEST_P(PrepareRecord, rewritesRemarkAndState)
{
    const PrepareCase& c = GetParam();
    ParishRecord record = recordOf({"Ort", "Bezirk", c.state, "1700", "", "", c.remark, "x"});
    ParishRecord expected = record;
    expected.remark = c.shownRemark;
    expected.state = c.shownState;
    prepareRecord(record);
    EXPECT_EQ(record, expected);
}

// The remark 1784-1850m-i is an index code as a whole: it vanishes, leaving a single blank in
// Lower Austria and both notes in Upper Austria. In Kopien 1784-1850m-i the text before the code
// stays with its blank, and the note takes the period with a blank of its own. The six characters
// of 850m-i are too few for a code and stay as ordinary text. Remarks of two or three characters
// get no film note, while an empty one or one of four does.
INSTANTIATE_TEST_SUITE_P(Remarks, PrepareRecord,
                         testing::ValuesIn(std::vector<PrepareCase>{
                             {"shortIndexCodeUpperAustria", "1784-1850m-i", "O\xD6",
                              filmAlone + prefix + "1784-1850" + closing, "Oberoesterreich"},
                             {"shortIndexCodeLowerAustria", "1784-1850m-i", "N\xD6", " ", "Niederoesterreich"},
                             {"longIndexCodeUpperAustria", "Kopien 1784-1850m-i", "O\xD6",
                              "Kopien " + filmAfter + prefix + " 1784-1850" + closing, "Oberoesterreich"},
                             {"longIndexCodeElsewhere", "Kopien 1784-1850m-i", "Salzb", "Kopien ", "Salzburg"},
                             {"indexCodeTooShort", "850m-i", "O\xD6", "850m-i" + filmAfter + closing,
                              "Oberoesterreich"},
                             {"emptyRemarkUpperAustria", "", "O\xD6", filmAlone + closing, "Oberoesterreich"},
                             {"twoCharactersNoNote", "--", "O\xD6", "--", "Oberoesterreich"},
                             {"threeCharactersNoNote", "s.o", "O\xD6", "s.o", "Oberoesterreich"},
                             {"fourCharactersNote", "Text", "O\xD6", "Text" + filmAfter + closing, "Oberoesterreich"},
                             {"lowerCaseCodeIsNoUpperAustria", "", "o\xF6", "", "o\xF6"},
                         }),
                         [](const testing::TestParamInfo<PrepareCase>& info) { return info.param.name; });

struct StateCase {
    const char* name;
    std::string state;
    std::string shown;

    friend void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }
};

class SpelledOutState : public testing::TestWithParam<StateCase> { };

// The remark Text is long enough for a film note in Upper Austria; as the cases leave that state
// out, it has to come back unchanged.
TEST_P(SpelledOutState, isTheDetailAreasState)
{
    const StateCase& c = GetParam();
    ParishRecord record = recordOf({"Ort", "Bezirk", c.state, "1700", "", "", "Text"});
    ParishRecord expected = record;
    expected.state = c.shown;
    prepareRecord(record);
    EXPECT_EQ(record, expected);
    EXPECT_EQ(shownStateName(c.state), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Codes, SpelledOutState,
                         testing::ValuesIn(std::vector<StateCase>{
                             {"burglWithStop", "Burgl.", "Burgenland"},
                             // As the state field completes it, and as databases write it.
                             {"burglWithoutStop", "Burgl", "Burgenland"},
                             {"burglInOtherCaseStays", "BURGL", "BURGL"},
                             {"styria", "Stmk", "Steiermark"},
                             {"vienna", "Wien", "Wien"},
                             {"carinthia", "Krnt", "Kaernten"},
                             {"vorarlberg", "Vorarl", "Vorarlberg"},
                             {"tyrolStays", "Tirol", "Tirol"},
                             {"otherTextStays", "Bayern", "Bayern"},
                             {"emptyStays", "", ""},
                         }),
                         [](const testing::TestParamInfo<StateCase>& info) { return info.param.name; });

// The note keeps 52 characters of the index note: the 42 of its prefix and
// 10 more, so a long remark's period loses its final "m-i".
TEST(PrepareRecord, indexNoteIsCutToFiftyTwoCharacters)
{
    for (const std::string remark : {"Kopien 1784-1850m-i", "Kopien von 1784-1850m-i", "1784-1850m-i"}) {
        ParishRecord record = recordOf({"Ort", "Bezirk", "O\xD6", "", "", "", remark});
        prepareRecord(record);
        const std::size_t note = record.remark.find(" und einen Namensindex");
        const std::size_t end = record.remark.find(closing);
        ASSERT_NE(note, std::string::npos) << remark;
        ASSERT_NE(end, std::string::npos) << remark;
        // A remark of 12 characters has just the nine of 1784-1850 to give, so 42 + 9 = 51. The
        // longer ones also bring the blank before the period, so 42 + 10 = 52.
        EXPECT_EQ(end - note, remark.size() == 12 ? 51u : 52u) << remark;
        EXPECT_EQ(record.remark.find("m-i"), std::string::npos) << remark;
    }
}

// Writes the records to the result file before each test. lineOf reads the file as it stands at
// the call, so a test that wants a line from before a change must take it first.
class PickedRecord : public testing::Test {
protected:
    void SetUp() override { folder.write(resultFileName, registerText(records)); }

    ListLine lineOf(std::size_t index) { return readResultLines(folder.path()).lines.at(index); }

    TestFolder folder;
    // Chosen to be easily confused: two places that share Marienkirchen, two Mühldorf in different
    // districts, and two Linz records equal in all fields. For the equal pair the test passes
    // whichever of the two a lookup finds.
    const std::vector<ParishRecord> records{
        recordOf({"St. Marienkirchen", "Sch\xE4rding", "O\xD6", "1650"}),
        recordOf({"Marienkirchen", "Sch\xE4rding", "O\xD6", "1700"}),
        recordOf({"M\xFChldorf", "Spittal an der Drau", "Krnt", "1"}),
        recordOf({"M\xFChldorf", "Krems(Land)", "N\xD6", "2"}),
        recordOf({"Pfaffenschlag bei Waidhofen a.d.Thaya", "Waidhofen an der Thaya Land", "N\xD6", "3"}),
        recordOf({"Linz", "Linz(Stadt)", "O\xD6", "same"}),
        recordOf({"Linz", "Linz(Stadt)", "O\xD6", "same"}),
    };
};

TEST_F(PickedRecord, leadsBackToExactlyItsRecordWhole)
{
    for (std::size_t i = 0; i < records.size(); ++i) {
        const RecordLookup lookup = findPickedRecord(lineOf(i), folder.path());
        ASSERT_TRUE(lookup.outcome.ok()) << i;
        EXPECT_EQ(lookup.record, records[i]) << i;
    }
    const RecordLookup first = readFirstResult(folder.path());
    ASSERT_TRUE(first.outcome.ok());
    EXPECT_EQ(first.record, records[0]);
}

// The line is picked from the untouched file, which then changes under it. A refusal must also
// hand back an empty record, so that no wrong one can be shown.
TEST_F(PickedRecord, refusesWhenTheResultFileChanged)
{
    const ListLine picked = lineOf(2);
    struct Case {
        const char* name;
        std::string content;  // empty name: file removed
        // The first two cases both have empty content; this flag tells the missing file from the
        // empty one.
        bool remove;
    };
    std::vector<ParishRecord> reordered = records;
    std::swap(reordered[2], reordered[3]);
    // Place, district and state stay the same here, so a comparison of these names alone would
    // miss the change.
    std::vector<ParishRecord> otherHoldings = records;
    otherHoldings[2].banns = "1800";
    const std::vector<Case> cases{
        {"deleted", "", true},
        {"emptied", "", false},
        {"shorter", registerText({records[0], records[1]}), false},
        {"rewrittenInOtherOrder", registerText(reordered), false},
        {"sameLineOtherHoldings", registerText(otherHoldings), false},
    };
    for (const auto& c : cases) {
        if (c.remove)
            std::filesystem::remove(resultPath(folder.path()));
        else
            folder.write(resultFileName, c.content);
        const RecordLookup lookup = findPickedRecord(picked, folder.path());
        EXPECT_EQ(lookup.outcome.problem, Problem::ResultChanged) << c.name;
        EXPECT_EQ(lookup.record, ParishRecord{}) << c.name;
    }
    folder.write(resultFileName, "");
    EXPECT_EQ(readFirstResult(folder.path()).outcome.problem, Problem::ResultChanged);
}

// Records that differ only in where their bytes lie between the fields (a
// NUL byte moved over a field's end, an empty field against a NUL) are
// different records: a list line of one must not lead to the other.
struct BoundaryCase {
    const char* name;
    ParishRecord picked;
    ParishRecord inFile;

    friend void PrintTo(const BoundaryCase& c, std::ostream* os) { *os << c.name; }
};

class FieldBoundaries : public testing::TestWithParam<BoundaryCase> { };

TEST_P(FieldBoundaries, tellRecordsApart)
{
    const BoundaryCase& c = GetParam();
    EXPECT_NE(fingerprint(c.picked), fingerprint(c.inFile));

    TestFolder folder;
    folder.write(resultFileName, registerText({c.picked}));
    const ListLine line = readResultLines(folder.path()).lines.at(0);
    folder.write(resultFileName, registerText({c.inFile}));
    EXPECT_EQ(findPickedRecord(line, folder.path()).outcome.problem, Problem::ResultChanged);
}

// Made by count, since a string built from a literal would end before the NUL and be empty.
const std::string nul(1, '\0');

// In the first case, fields joined with a NUL between them would give 1700 and two NULs for both
// records, so the fingerprint must also depend on where a field ends. The third case adds a NUL as
// the ninth byte of a field, which filling up with zero bytes would hide. The last one moves a NUL
// from the thirteenth field to the twelfth.
INSTANTIATE_TEST_SUITE_P(
    Records, FieldBoundaries,
    testing::ValuesIn(std::vector<BoundaryCase>{
        {"nulMovedToTheNextField", recordOf({"Linz", "Linz", "O\xD6", "1700" + nul, ""}),
         recordOf({"Linz", "Linz", "O\xD6", "1700", nul})},
        {"emptyFieldAgainstNul", recordOf({"Linz", "Linz", "O\xD6", nul}), recordOf({"Linz", "Linz", "O\xD6", ""})},
        {"nulAfterEightBytes", recordOf({"Linz", "Linz", "O\xD6", "1700-190", "1"}),
         recordOf({"Linz", "Linz", "O\xD6", "1700-190" + nul, "1"})},
        {"lastFieldsNul", recordOf({"Linz", "Linz", "O\xD6", "", "", "", "", "", "", "", "", "", nul}),
         recordOf({"Linz", "Linz", "O\xD6", "", "", "", "", "", "", "", "", nul, ""})},
    }),
    [](const testing::TestParamInfo<BoundaryCase>& info) { return info.param.name; });

}  // namespace

// A line's fingerprint changes with any one byte of it, wherever it stands
// (in the words taken two at a time, in the last word, in a line shorter than
// a word), and with its length.
TEST(LineFingerprint, changesWithEveryByteAndTheLength)
{
    std::string line;
    for (std::size_t size = 0; size <= 41; ++size) {
        const std::uint64_t whole = lineFingerprint(line);
        for (std::size_t at = 0; at < size; ++at) {
            // Flips the lowest and the highest bit: an a, 0x61, becomes 0x60 and 0xE1, so bytes
            // beyond ASCII are tried too.
            for (const char other : {char(line[at] ^ 0x01), char(line[at] ^ 0x80)}) {
                std::string changed = line;
                changed[at] = other;
                EXPECT_NE(lineFingerprint(changed), whole) << "size " << size << ", byte " << at;
            }
        }
        line += static_cast<char>('a' + size % 26);
        EXPECT_NE(lineFingerprint(line), whole) << "size " << size;
        EXPECT_NE(lineFingerprint(line.substr(0, size) + '\0'), whole) << "size " << size;
    }
}
