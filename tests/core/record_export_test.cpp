/*
 * Turns records into the texts that leave the program, a single record, a tab-separated list and a
 * CSV table, and compares each with its full expected bytes. The record and list texts are in
 * Windows-1252, the CSV text is UTF-8 behind a byte order mark. listCsv spells out states and
 * remarks by itself, recordText is given a record already prepared, and listText keeps the state's
 * code. The last tests cover cells that look like formulas and tables of any width.
 */
#include "present/record_export.h"

#include "present/list_line.h"
#include "present/record_details.h"
#include "register/register_files.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace ortelan;

namespace {

const ParishRecord stPoelten =
    recordOf({"St. P\xF6lten", "Sankt P\xF6lten(Stadt)", "N\xD6", "1600-1900", "1601-1938", "ab 1650",
              "Kopien 1784-1850m-i", "1784-1850", "", "-", "fehlt", "2 Bde.", "1 Bd."});
const ParishRecord quoting =
    recordOf({"Markt; Neu", "Bezirk \"Alt\"", "O\xD6", "Band 1\r\nBand 2", "", "", "1784-1850m-i"});

TEST(RecordText, givesEveryCaptionWithItsValueAndTheRemarkLast)
{
    ParishRecord shown = stPoelten;
    prepareRecord(shown);
    // An empty value leaves its caption without the blank after the colon, as for Heiratsindex,
    // while the blank that ends the remark stays. Some literals are split after an umlaut because
    // the c or b that follows would be read as a further hex digit of the escape.
    EXPECT_EQ(recordText(shown),
              "Ort / Pfarre: St. P\xF6lten\n"
              "Bezirk: Sankt P\xF6lten(Stadt)\n"
              "Bundesland: Niederoesterreich\n"
              "Taufb\xFC"
              "cher: 1600-1900\n"
              "Heiratsb\xFC"
              "cher: 1601-1938\n"
              "Sterbebuch: ab 1650\n"
              "Taufindex: 1784-1850\n"
              "Heiratsindex:\n"
              "Sterbeindex: -\n"
              "Eheakten: fehlt\n"
              "Eheverk\xFCndigung: 2 Bde.\n"
              "Begr\xE4"
              "bnisbuch: 1 Bd.\n"
              "Bemerkung: Kopien \n");
}

// A tab or line break inside a field would break the table, so a blank replaces each such
// character: CR LF in the district becomes two blanks. Without records the heading line remains.
TEST(ListText, givesWholeNamesInTheOrderGiven)
{
    const ParishRecord longName = recordOf({"St. Marienkirchen am Hausruck", "Ried", "O\xD6"});
    const ParishRecord withTab = recordOf({"Ort\tmit Tab", "Bezirk\r\nzwei", ""});
    EXPECT_EQ(listText({longName, stPoelten, withTab}),
              "Ort\tBezirk\tLand\n"
              "St. Marienkirchen am Hausruck\tRied\tO\xD6\n"
              "St. P\xF6lten\tSankt P\xF6lten(Stadt)\tN\xD6\n"
              "Ort mit Tab\tBezirk  zwei\t\n");
    EXPECT_EQ(listText({}), "Ort\tBezirk\tLand\n");
}

TEST(ListCsv, opensInASpreadsheetWithGermanSettings)
{
    const std::string microfilm =
        "Von diesem Ort gibt es auch Mikrofilme von Matriken im Zeitraum 1819 bis 1940  und einen Namensindex "
        "(Kaspar Mulde) von 1784-1850 in den Genealogieforschungsstellen der Velmora zum Auswerten.";
    // Quotes enclose just the cells with a semicolon, a quote or a line break, and quotes inside
    // are doubled. After Band 2 come nine semicolons, for the eight empty fields up to the remark.
    EXPECT_EQ(listCsv({stPoelten, quoting}),
              "\xEF\xBB\xBF"
              "Ort / Pfarre;Bezirk;Bundesland;Taufbücher;Heiratsbücher;Sterbebuch;Taufindex;Heiratsindex;"
              "Sterbeindex;Eheakten;Eheverkündigung;Begräbnisbuch;Bemerkung\r\n"
              "St. Pölten;Sankt Pölten(Stadt);Niederoesterreich;1600-1900;1601-1938;ab 1650;1784-1850;;-;fehlt;"
              "2 Bde.;1 Bd.;Kopien \r\n"
              "\"Markt; Neu\";\"Bezirk \"\"Alt\"\"\";Oberoesterreich;\"Band 1\r\nBand 2\";;;;;;;;;"
                  + microfilm + "\r\n");
    EXPECT_EQ(listCsv({}),
              "\xEF\xBB\xBF"
              "Ort / Pfarre;Bezirk;Bundesland;Taufbücher;Heiratsbücher;Sterbebuch;Taufindex;Heiratsindex;"
              "Sterbeindex;Eheakten;Eheverkündigung;Begräbnisbuch;Bemerkung\r\n");
}

// A field a spreadsheet would take for a formula, as the copied list and
// the CSV file write it: with a leading apostrophe, so that it stays text.
struct FormulaCase {
    const char* name;
    std::string value;     // Windows-1252
    std::string listCell;  // Windows-1252
    std::string csvCell;   // UTF-8

    friend void PrintTo(const FormulaCase& c, std::ostream* os) { *os << c.name; }
};

class FormulaCells : public testing::TestWithParam<FormulaCase> { };

TEST_P(FormulaCells, areWrittenAsText)
{
    const FormulaCase& c = GetParam();
    for (const std::size_t field : {std::size_t{0}, std::size_t{1}}) {
        // Wien reads the same as code and as spelled-out name, so one state serves both the list
        // and the CSV row.
        ParishRecord record = recordOf({"Ort", "Bezirk", "Wien"});
        record.field(field) = c.value;
        const std::string listLine = field == 0 ? c.listCell + "\tBezirk\tWien\n" : "Ort\t" + c.listCell + "\tWien\n";
        EXPECT_EQ(listText({record}), "Ort\tBezirk\tLand\n" + listLine) << field;

        const std::string csv = listCsv({record});
        const std::string row = csv.substr(csv.find("\r\n") + 2);
        const std::string csvRow = field == 0 ? c.csvCell + ";Bezirk;Wien;" : "Ort;" + c.csvCell + ";Wien;";
        EXPECT_EQ(row.substr(0, csvRow.size()), csvRow) << field;
    }
}

// The first character is judged before a tab or line break is replaced: a leading tab gets the
// apostrophe and then becomes a blank in the list, whereas a field that begins with a blank gets
// none. In the CSV file the tab stays without quotes, but a carriage return needs them around the
// apostrophe too. A dash alone means no formula and stays as it is.
INSTANTIATE_TEST_SUITE_P(Cases, FormulaCells,
                         testing::ValuesIn(std::vector<FormulaCase>{
                             {"equals", "=1+1", "'=1+1", "'=1+1"},
                             {"link", "=HYPERLINK(\"http://x.invalid\";\"Matriken\")",
                              "'=HYPERLINK(\"http://x.invalid\";\"Matriken\")",
                              "\"'=HYPERLINK(\"\"http://x.invalid\"\";\"\"Matriken\"\")\""},
                             {"plus", "+43 1 234", "'+43 1 234", "'+43 1 234"},
                             {"minus", "-1+1", "'-1+1", "'-1+1"},
                             {"at", "@SUMME(A1)", "'@SUMME(A1)", "'@SUMME(A1)"},
                             {"tab", "\t=1+1", "' =1+1", "'\t=1+1"},
                             {"carriageReturn", "\r=1+1", "' =1+1", "\"'\r=1+1\""},
                             {"umlautAfter", "=\xC4nderung", "'=\xC4nderung", "'=\xC3\x84nderung"},
                             {"loneDashIsNone", "-", "-", "-"},
                             {"dashInside", "Wien-Hietzing", "Wien-Hietzing", "Wien-Hietzing"},
                             {"spaceFirst", " =1", " =1", " =1"},
                             {"empty", "", "", ""},
                         }),
                         [](const testing::TestParamInfo<FormulaCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Rows are not filled up to a common width, and the comma in 3,4 needs no quotes because the
// semicolon separates the cells.
TEST(CsvTable, writesRowsOfAnyWidthByTheListsRules)
{
    EXPECT_EQ(csvTable({{"Ort", "km"}, {"St. P\xF6lten", "3,4"}, {"A;B", "say \"x\""}, {"Zeile\r\n2"}}),
              "\xEF\xBB\xBF"
              "Ort;km\r\n"
              "St. P\xC3\xB6lten;3,4\r\n"
              "\"A;B\";\"say \"\"x\"\"\"\r\n"
              "\"Zeile\r\n2\"\r\n");
}

}  // namespace
