#include "present/record_export.h"

#include "present/list_line.h"
#include "present/record_details.h"
#include "register/register_files.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ortelan;

namespace {

// The window's captions, in field order.
const FieldCaptions captions{
    "Ort / Pfarre", "Bezirk", "Bundeslandand", "Taufb\xFC" "cher", "Heiratsb\xFC" "cher", "Sterbebuch",
    "Bemerkung", "Taufindex", "Heiratsindex", "Sterbeindex", "Eheakten", "Eheverk\xFCndigung", "Begr\xE4" "bnisbuch",
};

const ParishRecord stPoelten = recordOf({"St. P\xF6lten", "Sankt P\xF6lten(Stadt)", "N\xD6", "1600-1900", "1601-1938",
                                         "ab 1650", "Kopien 1784-1850m-i", "1784-1850", "", "-", "fehlt",
                                         "2 Bde.", "1 Bd."});
const ParishRecord quoting =
    recordOf({"Markt; Neu", "Bezirk \"Alt\"", "O\xD6", "Band 1\r\nBand 2", "", "", "1784-1850m-i"});

TEST(RecordText, givesEveryCaptionWithItsValueAndTheRemarkLast)
{
    ParishRecord shown = stPoelten;
    prepareRecord(shown);
    EXPECT_EQ(recordText(shown, captions),
              "Ort / Pfarre: St. P\xF6lten\n"
              "Bezirk: Sankt P\xF6lten(Stadt)\n"
              "Bundeslandand: Niederoesterreich\n"
              "Taufb\xFC" "cher: 1600-1900\n"
              "Heiratsb\xFC" "cher: 1601-1938\n"
              "Sterbebuch: ab 1650\n"
              "Taufindex: 1784-1850\n"
              "Heiratsindex:\n"
              "Sterbeindex: -\n"
              "Eheakten: fehlt\n"
              "Eheverk\xFCndigung: 2 Bde.\n"
              "Begr\xE4" "bnisbuch: 1 Bd.\n"
              "Bemerkung: Kopien \n");
}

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
    EXPECT_EQ(listCsv({stPoelten, quoting}, captions),
              "\xEF\xBB\xBF"
              "Ort / Pfarre;Bezirk;Bundeslandand;Taufbücher;Heiratsbücher;Sterbebuch;Taufindex;Heiratsindex;"
              "Sterbeindex;Eheakten;Eheverkündigung;Begräbnisbuch;Bemerkung\r\n"
              "St. Pölten;Sankt Pölten(Stadt);Niederoesterreich;1600-1900;1601-1938;ab 1650;1784-1850;;-;fehlt;"
              "2 Bde.;1 Bd.;Kopien \r\n"
              "\"Markt; Neu\";\"Bezirk \"\"Alt\"\"\";Oberoesterreich;\"Band 1\r\nBand 2\";;;;;;;;;"
              + microfilm + "\r\n");
    EXPECT_EQ(listCsv({}, captions),
              "\xEF\xBB\xBF"
              "Ort / Pfarre;Bezirk;Bundeslandand;Taufbücher;Heiratsbücher;Sterbebuch;Taufindex;Heiratsindex;"
              "Sterbeindex;Eheakten;Eheverkündigung;Begräbnisbuch;Bemerkung\r\n");
}

TEST(ShownStateName, spellsOutAsTheDetailAreaDoes)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"O\xD6", "Oberoesterreich"}, {"Krnt", "Kaernten"}, {"Tirol", "Tirol"}, {"Burgl", "Burgl"}, {"", ""},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(shownStateName(code), name) << code;
}

}  // namespace
