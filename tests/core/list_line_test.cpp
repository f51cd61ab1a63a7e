/*
 * Checks how a parish record becomes one fixed-width text line and how a stored result file is
 * read back as such lines. The table cases compare whole lines with strings built from counted
 * spaces, so a shift by one column fails. The file test expects the lines that formatting the same
 * records directly gives.
 */
#include "present/list_line.h"
#include "register/register_files.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace ortelan;

namespace {

struct LineCase {
    const char* name;
    ParishRecord record;
    std::string line;

    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class ListLines : public testing::TestWithParam<LineCase> { };

TEST_P(ListLines, layTheColumnsOut)
{
    EXPECT_EQ(formatListLine(GetParam().record).text, GetParam().line);
}

const std::string spaces(std::size_t n)
{
    return std::string(n, ' ');
}

// A line is 3 spaces, a place 27 wide, a district 22 wide and the state. Long places are cut to 25
// characters and long districts to 20, so two spaces still part the columns. The state is not cut,
// and an empty one leaves a single space.
INSTANTIATE_TEST_SUITE_P(
    Records, ListLines,
    testing::ValuesIn(std::vector<LineCase>{
        {"plain", recordOf({"Marienkirchen", "Braunau", "O\xD6"}),
         spaces(3) + "Marienkirchen" + spaces(14) + "Braunau" + spaces(15) + "O\xD6"},
        {"longPlaceCut", recordOf({"Pfaffenschlag bei Waidhofen a.d.Thaya", "Waidhofen an der Thaya", "N\xD6"}),
         spaces(3)
             + "Pfaffenschlag bei Waidho"
               "f"
             + spaces(2) + "Waidhofen an der Tha" + spaces(2) + "N\xD6"},
        {"emptyState", recordOf({"Linz", "Linz(Stadt)", ""}),
         spaces(3) + "Linz" + spaces(23) + "Linz(Stadt)" + spaces(11) + " "},
        {"stateNotCut", recordOf({"", "", "Vorarlberg und mehr"}), spaces(3 + 27 + 22) + "Vorarlberg und mehr"},
    }),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(ListLines, keepTheirMeasures)
{
    // 3 + 27 + 22 is 52, and the two-byte state makes 54.
    EXPECT_EQ(formatListLine(recordOf({"Marienkirchen", "Braunau", "O\xD6"})).text.size(), 54u);
    EXPECT_EQ(formatListLine(recordOf({"Linz", "Linz", ""})).text.size(), 53u);
    EXPECT_EQ(listHeader(), spaces(9) + "Ort" + spaces(67) + "Bezirk" + spaces(49) + "Land");
}

TEST(ListLines, comeFromTheResultFileInItsOrder)
{
    TestFolder folder;
    const std::vector<ParishRecord> records{
        recordOf({"Wels", "Wels(Stadt)", "O\xD6"}),
        recordOf({"Linz", "Linz(Stadt)", "O\xD6"}),
        recordOf({"Linz", "Linz(Stadt)", "O\xD6"}),
    };
    folder.write(resultFileName, registerText(records));
    const ResultLines result = readResultLines(folder.path());
    ASSERT_TRUE(result.outcome.ok());
    ASSERT_EQ(result.lines.size(), 3u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(result.lines[i].text, formatListLine(records[i]).text);
    }

    // A result file gone after a good read must be reported as a problem.
    std::filesystem::remove(resultPath(folder.path()));
    EXPECT_EQ(readResultLines(folder.path()).outcome.problem, Problem::ResultChanged);
}

}  // namespace
