/*
 * Follows the way from map text to the places near a point: parsing the map, matching a record's
 * place, district and state to an area, and searching by distance and direction. Most tests use a
 * small map held in a string; the coverage test and the St. Pölten search use the shipped map and
 * the demonstration database, loaded once and shared. Areas point to one another by index into the
 * map's vectors, so the tests mostly recognise them by code. The nearby searches read a database
 * that the test first writes into its own folder.
 */
#include "search/map_data.h"

#include "register/register_reader.h"
#include "search/nearby_search.h"
#include "search/place_locator.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace ortelan;

namespace {

// A few states, districts and municipalities, named as the map file names
// them (Windows-1252); the points are made up.
const std::string smallMap =
    "# a map\n"
    "C;Grenzen: Testquelle\n"
    "L;3;Nieder\xF6sterreich\n"
    "P;150000,480000 170000,480000 170000,490000\n"
    "L;9;Wien\n"
    "P;162000,481000 164000,481000 164000,483000\n"
    "B;302;Sankt P\xF6lten(Stadt)\n"
    "P;156000,481000 157000,481000 157000,482000\n"
    "B;310;Krems(Land)\n"
    "P;155000,483000 157000,483000 157000,485000\n"
    "B;319;Sankt P\xF6lten(Land)\n"
    "P;154000,480000 158000,480000 158000,483000\n"
    "B;902;Wien  2.,Leopoldstadt\n"
    "P;163000,482000 164000,482000 164000,483000\r\n"
    "G;30201;302;156250,482050;St. P\xF6lten\n"
    "G;31001;310;156000,484000;Kirchberg\n"
    "G;31003;310;158000,484500;Gro\xDFweikersdorf\n"
    "G;31902;319;155000,480500;Kirchberg\n"
    "G;90201;902;163900,482200;Wien-Leopoldstadt\n";

// ASSERT cannot be used in a function that returns a value, so a failed parse is recorded and the
// test goes on with an empty map instead of an exception from value().
MapData parsedSmallMap()
{
    auto map = parseMapData(smallMap);
    EXPECT_TRUE(map.has_value());
    return map.value_or(MapData{});
}

TEST(MapFile, givesItsStatesDistrictsAndPoints)
{
    const MapData map = parsedSmallMap();
    EXPECT_EQ(map.credit, "Grenzen: Testquelle");
    ASSERT_EQ(map.states.size(), 2u);
    ASSERT_EQ(map.districts.size(), 4u);
    ASSERT_EQ(map.municipalities.size(), 5u);
    // Coordinates are ten-thousandths of a degree, longitude first: 170000,480000 becomes 17.0,
    // 48.0. The first index picks the ring of the outline, the second the point in it.
    EXPECT_EQ(map.states[0].outline.at(0).at(1), (GeoPoint{17.0, 48.0}));
    // Both spaces inside the name are kept as they stand in the file.
    EXPECT_EQ(map.districts[3].name, "Wien  2.,Leopoldstadt");
    // The first digit of a district code is the code of its state, so 902 belongs to state 9.
    EXPECT_EQ(map.stateOf(map.districts[3]).name, "Wien");
    const Municipality& stPoelten = map.municipalities[0];
    EXPECT_EQ(stPoelten.name, "St. P\xF6lten");
    EXPECT_EQ(map.districtOf(stPoelten).code, "302");
    EXPECT_DOUBLE_EQ(stPoelten.point.lon, 15.625);
    EXPECT_DOUBLE_EQ(stPoelten.point.lat, 48.205);
}

struct BadMapCase {
    const char* name;
    std::string text;
    // GoogleTest finds this function through the type of its argument and prints the case name in
    // failure messages instead of the raw content.
    friend void PrintTo(const BadMapCase& c, std::ostream* os) { *os << c.name; }
};

class BadMapFile : public testing::TestWithParam<BadMapCase> { };

TEST_P(BadMapFile, isRefused)
{
    EXPECT_FALSE(parseMapData(GetParam().text).has_value());
}

// The rows show what a valid map needs: at least one state, numeric points, three or more points
// to a ring, and an outline after the area it belongs to. Codes must nest, so 402 is refused
// without state 4, and 31001 is refused both without district 310 and when it is listed under 302.
// The binary text is given its length of 9 because its zero byte would otherwise end the string
// after 6 characters.
INSTANTIATE_TEST_SUITE_P(Cases, BadMapFile,
                         testing::ValuesIn(std::vector<BadMapCase>{
                             {"empty", ""},
                             {"noState", "C;credit\n"},
                             {"unknownKind", "L;3;N\n X;1\n"},
                             {"pointNoNumber", "L;3;N\nP;1,2 3,x 5,6\n"},
                             {"ringOfTwoPoints", "L;3;N\nP;1,2 3,4\n"},
                             {"outlineBeforeItsArea", "P;1,2 3,4 5,6\nL;3;N\n"},
                             {"districtOfNoState", "L;3;N\nB;402;Linz\n"},
                             {"municipalityOfNoDistrict", "L;3;N\nB;302;S\nG;31001;310;1,2;K\n"},
                             {"municipalityInAnotherDistrictsCode", "L;3;N\nB;302;S\nG;31001;302;1,2;K\n"},
                             {"shortCode", "L;3;N\nB;30;S\n"},
                             {"binary", std::string("L;3;N\n\0\x01\x02", 9)},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MapFile, missingOrNoMapFileIsReported)
{
    TestFolder folder;
    EXPECT_EQ(readMapData(folder.path() / "karte.txt").outcome.problem, Problem::MapMissing);
    folder.write("karte.txt", "kein Kartenformat\n");
    EXPECT_EQ(readMapData(folder.path() / "karte.txt").outcome.problem, Problem::MapUnreadable);
    // The folder exists but holds no map text of its own, so it counts as unreadable, not as
    // missing.
    EXPECT_EQ(readMapData(folder.path()).outcome.problem, Problem::MapUnreadable);
    folder.write("karte.txt", smallMap);
    const MapDataLoad load = readMapData(folder.path() / "karte.txt");
    EXPECT_TRUE(load.outcome.ok());
    EXPECT_EQ(load.map.municipalities.size(), 5u);
}

struct LocateCase {
    const char* name;
    std::string place, district, state;  // Windows-1252
    // Decides in which of the map's vectors the code below is looked up; with None the code stays
    // empty.
    MapLevel level;
    std::string code;  // of the municipality, district or state found
    friend void PrintTo(const LocateCase& c, std::ostream* os) { *os << c.name; }
};

// A place is sought by name in its district first. If the district is unknown or empty, a name
// that occurs once is still accepted: Großweikersdorf is found, but Kirchberg exists in both 310
// and 319 and falls back to state 3. A known district is not overruled, so St. Pölten under Sankt
// Pölten(Land) gives district 319 and not municipality 30201. After the district comes the state,
// and after that None.
class LocatePlace : public testing::TestWithParam<LocateCase> { };

TEST_P(LocatePlace, findsTheMunicipalityElseDistrictElseState)
{
    const LocateCase& c = GetParam();
    const MapData map = parsedSmallMap();
    const PlaceLocator locator(map);
    const MapPlace at = locator.locate(c.place, c.district, c.state);
    // A wrong level ends the test here, since the switch would otherwise look the expected code up
    // among areas of another kind.
    ASSERT_EQ(at.level, c.level);
    switch (at.level) {
    case MapLevel::Municipality:
        EXPECT_EQ(map.municipalities[at.municipality].code, c.code);
        // The district and state indices must agree with the chain of the municipality found, so
        // that the three indices of one result describe the same spot.
        EXPECT_EQ(map.municipalities[at.municipality].district, at.district);
        EXPECT_EQ(map.districts[at.district].state, at.state);
        break;
    case MapLevel::District:
        EXPECT_EQ(map.districts[at.district].code, c.code);
        EXPECT_EQ(map.districts[at.district].state, at.state);
        break;
    case MapLevel::State:
        EXPECT_EQ(map.states[at.state].code, c.code);
        break;
    case MapLevel::None:
        break;
    }
}

// Case, "St." for "Sankt", "oe" for "ö", "ss" for "ß" and "Krems-Land" for "Krems(Land)" must make
// no difference, and the state may be short or written out. "St. Pölten" as a district without an
// ending means the city, 302. If district and state disagree, the state decides: Krems(Land) lies
// in state 3, so with Wien the result is state 9. A Vienna district is found by name, by number or
// by both, while plain "Wien" is the state.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocatePlace,
    testing::ValuesIn(std::vector<LocateCase>{
        {"exact", "St. P\xF6lten", "Sankt P\xF6lten(Stadt)", "N\xD6", MapLevel::Municipality, "30201"},
        {"sanktWrittenOut", "Sankt P\xF6lten", "St. P\xF6lten (Stadt)", "N\xD6", MapLevel::Municipality, "30201"},
        {"cityDistrictWithoutStadt", "St. P\xF6lten", "St. P\xF6lten", "N\xD6", MapLevel::Municipality, "30201"},
        {"caseAndOeForUmlaut", "ST. POELTEN", "sankt poelten(stadt)", "n\xF6", MapLevel::Municipality, "30201"},
        {"ssForSharpS", "Grossweikersdorf", "Krems(Land)", "N\xD6", MapLevel::Municipality, "31003"},
        {"districtOtherwiseWritten", "Kirchberg", "Krems-Land", "N\xD6", MapLevel::Municipality, "31001"},
        {"sameNameOtherDistrict", "Kirchberg", "Sankt P\xF6lten(Land)", "N\xD6", MapLevel::Municipality, "31902"},
        {"stateSpelledOut", "Gro\xDFweikersdorf", "", "Niederoesterreich", MapLevel::Municipality, "31003"},
        {"onlyNameInUnknownDistrict", "Gro\xDFweikersdorf", "Nirgendwo", "N\xD6", MapLevel::Municipality, "31003"},
        {"noStateNoDistrictOnlyName", "Gro\xDFweikersdorf", "", "", MapLevel::Municipality, "31003"},
        {"twoOfTheNameInUnknownDistrict", "Kirchberg", "Nirgendwo", "N\xD6", MapLevel::State, "3"},
        {"nameOnlyInAnotherDistrict", "St. P\xF6lten", "Sankt P\xF6lten(Land)", "N\xD6", MapLevel::District, "319"},
        {"parishNoMunicipality", "Maria Ponsee", "Krems(Land)", "N\xD6", MapLevel::District, "310"},
        {"parishNoMunicipalityUnknownDistrict", "Maria Ponsee", "Nirgendwo", "N\xD6", MapLevel::State, "3"},
        {"districtOfAnotherState", "Maria Ponsee", "Krems(Land)", "Wien", MapLevel::State, "9"},
        {"nothingKnown", "Atlantis", "Nirgendwo", "Mars", MapLevel::None, ""},
        {"viennaDistrictAsInTheDatabase", "Wien-Leopoldstadt", "Wien  2.,Leopoldstadt", "Wien", MapLevel::Municipality,
         "90201"},
        {"viennaDistrictByItsName", "Leopoldstadt", "", "Wien", MapLevel::Municipality, "90201"},
        {"viennaDistrictByItsNumber", "Wien 2.", "", "Wien", MapLevel::Municipality, "90201"},
        {"viennaDistrictNumberAndName", "Wien 2., Leopoldstadt", "", "Wien", MapLevel::Municipality, "90201"},
        {"viennaAsAWhole", "Wien", "Wien", "Wien", MapLevel::State, "9"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// Binary mode keeps line ends and Windows-1252 bytes unchanged. A file that cannot be opened gives
// an empty string.
std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shipped map, the demonstration database, and the code of each of the
// database's records: the database was made line by line from the
// municipality list, so its n-th record is the n-th municipality there.
struct Shipped {
    MapData map;
    std::vector<ParishRecord> records;
    std::vector<std::string> codes;
};

const Shipped& shipped()
{
    // A static local is built at the first call and then kept, so its users share one copy, and a
    // failed load is reported in whichever test called first.
    static const Shipped data = [] {
        Shipped s;
        const MapDataLoad load = readMapData(ORTELAN_MAP_FILE);
        EXPECT_TRUE(load.outcome.ok());
        s.map = load.map;
        RegisterReader reader;
        EXPECT_TRUE(reader.open(ORTELAN_DEMO_DATABASE).ok());
        while (!reader.atEnd())
            s.records.push_back(reader.readRecord());
        reader.close();
        std::istringstream list(fileText(ORTELAN_MUNICIPALITY_LIST));
        std::string line;
        std::getline(list, line);  // the header
        // The code is the text before the first semicolon; the rest of the line is dropped. A
        // blank line would add an empty code and upset the pairing of records and codes by index.
        while (std::getline(list, line))
            s.codes.push_back(line.substr(0, line.find(';')));
        return s;
    }();
    return data;
}

TEST(ShippedMap, everyPlaceOfTheDemonstrationDatabaseGetsItsOwnPoint)
{
    const Shipped& s = shipped();
    // Records and codes are paired by index below, so the test must stop before s.codes[i] could
    // run past the end.
    ASSERT_EQ(s.records.size(), s.codes.size());
    EXPECT_EQ(s.map.states.size(), 9u);
    EXPECT_EQ(s.map.districts.size(), 116u);
    EXPECT_EQ(s.map.municipalities.size(), 2117u);
    const PlaceLocator locator(s.map);
    std::size_t found = 0;
    for (std::size_t i = 0; i < s.records.size(); ++i) {
        const ParishRecord& r = s.records[i];
        const MapPlace at = locator.locate(r.place, r.district, r.state);
        // The level is tested first, so the municipality index is used only when a municipality
        // was found. The code is compared as well, because a namesake elsewhere would have the
        // right level but the wrong point.
        if (at.level == MapLevel::Municipality && s.map.municipalities[at.municipality].code == s.codes[i]) {
            ++found;
        } else {
            // ADD_FAILURE does not end the test, so one run names all the misplaced records.
            ADD_FAILURE() << r.place << " / " << r.district << " not at municipality " << s.codes[i];
        }
    }
    std::cout << "Map coverage: " << found << " of " << s.records.size() << " places of the demonstration database\n";
}

// The great-circle distance by the spherical law of cosines, a formula of
// its own beside the program's.
double cosineLawKm(GeoPoint a, GeoPoint b)
{
    // Turns degrees into radians, which sin and cos expect.
    const double r = 3.14159265358979323846 / 180.0;
    const double c = std::sin(a.lat * r) * std::sin(b.lat * r)
                     + std::cos(a.lat * r) * std::cos(b.lat * r) * std::cos((b.lon - a.lon) * r);
    // Rounding can lift the cosine of two equal points just above 1, where acos gives NaN; the cap
    // makes the distance 0. One degree along a meridian gives 6371.0088 * pi / 180, about 111.2
    // km.
    return 6371.0088 * std::acos(std::min(1.0, c));
}

TEST(NearbySearch, aroundStPoeltenAtTenKilometresAreThePlacesWhosePointsLieThatNear)
{
    const Shipped& s = shipped();
    std::map<std::string, GeoPoint> pointOf;
    // The search takes its centre as an index into the municipalities. The starting 0 cannot pass
    // for a hit, because pointOf.at below throws if no municipality has the code 30201.
    std::size_t origin = 0;
    for (std::size_t m = 0; m < s.map.municipalities.size(); ++m) {
        pointOf[s.map.municipalities[m].code] = s.map.municipalities[m].point;
        if (s.map.municipalities[m].code == "30201")
            origin = m;
    }
    const GeoPoint centre = pointOf.at("30201");
    // Whole metres absorb the tiny differences between the two distance formulas. A multiset keeps
    // two entries of equal name and distance, and the order of equally distant places does not
    // matter in it.
    std::multiset<std::pair<long, std::string>> expected;  // metres, place
    ParishRecord shown;
    for (std::size_t i = 0; i < s.records.size(); ++i) {
        // The shown record is left out of the expected places and handed to the search, which must
        // leave it out too.
        if (s.codes[i] == "30201") {
            shown = s.records[i];
            continue;
        }
        const double d = cosineLawKm(centre, pointOf.at(s.codes[i]));
        // The radius is inclusive: a place at exactly 10 km belongs to the result.
        if (d <= 10.0)
            expected.insert({std::lround(d * 1000), s.records[i].place});
    }
    // Two empty sets would compare equal, so a fair number of expected places is required first.
    ASSERT_GE(expected.size(), 5u);

    TestFolder folder;
    folder.write("velbrin-gesamt.txt", fileText(ORTELAN_DEMO_DATABASE));
    const PlaceLocator locator(s.map);
    const NearbySearch found = findNearby(locator, origin, 10.0, shown, folder.path());
    ASSERT_TRUE(found.outcome.ok());
    std::multiset<std::pair<long, std::string>> got;
    for (std::size_t i = 0; i < found.places.size(); ++i) {
        got.insert({std::lround(found.places[i].distanceKm * 1000), found.places[i].record.place});
        // The multiset sorts by itself and would hide a wrong order, so the order is checked on
        // the list as returned. The first place has no predecessor, and i - 1 would wrap around at
        // 0.
        if (i > 0) {
            EXPECT_LE(found.places[i - 1].distanceKm, found.places[i].distanceKm);
        }
    }
    EXPECT_EQ(got, expected);
}

TEST(NearbySearch, keepsOtherParishesOfTheSameMunicipalityAndNotTheShownOne)
{
    const MapData map = parsedSmallMap();
    const PlaceLocator locator(map);
    const ParishRecord shown = recordOf({"St. P\xF6lten", "Sankt P\xF6lten(Stadt)", "N\xD6"});
    TestFolder folder;
    // Of the five records three remain. The shown one drops out, and Maria Ponsee is matched only
    // to its district, so it has no municipality point to measure to. "Sankt Poelten" is in the
    // same municipality as the shown record but is another parish, so it stays.
    folder.write("velbrin-gesamt.txt",
                 registerText({shown, recordOf({"Sankt Poelten", "Sankt P\xF6lten(Stadt)", "N\xD6", "1700-1800"}),
                               recordOf({"Kirchberg", "Sankt P\xF6lten(Land)", "N\xD6"}),
                               recordOf({"Kirchberg", "Krems(Land)", "N\xD6"}),
                               recordOf({"Maria Ponsee", "Krems(Land)", "N\xD6"})}));
    // Index 0 is the first G line of the small map, 30201, at 15.625, 48.205.
    const NearbySearch found = findNearby(locator, 0, 25.0, shown, folder.path());
    ASSERT_TRUE(found.outcome.ok());
    ASSERT_EQ(found.places.size(), 3u);
    EXPECT_EQ(found.places[0].record.place, "Sankt Poelten");
    EXPECT_EQ(found.places[0].record.baptismBooks, "1700-1800");
    // Both parishes take the point of the same municipality, so the distance is exactly 0 and
    // needs no tolerance.
    EXPECT_EQ(found.places[0].distanceKm, 0.0);
    // Kirchberg in the district of St. Pölten lies nearer than the one north of it.
    EXPECT_EQ(found.places[1].record.district, "Sankt P\xF6lten(Land)");
    EXPECT_EQ(map.municipalities[found.places[1].municipality].code, "31902");
    // From the centre to 15.5, 48.05 it is about 9.3 km west and 17.2 km south. That is some 28
    // degrees away from south, beyond the 22.5 where SouthWest begins.
    EXPECT_EQ(found.places[1].direction, Compass::SouthWest);
    EXPECT_EQ(found.places[2].record.district, "Krems(Land)");
    EXPECT_EQ(found.places[2].direction, Compass::North);
    // The point at 48.4 lies 0.195 degrees further north, nearly 22 km, and so still within the
    // radius of 25.
    EXPECT_GT(found.places[2].distanceKm, 20.0);
}

TEST(NearbySearch, aMissingDatabaseIsReportedAndTheResultFileIsLeftAlone)
{
    const MapData map = parsedSmallMap();
    const PlaceLocator locator(map);
    TestFolder folder;
    // Known content under the name of the result file shows whether the search writes to it.
    folder.write("ergebdat.txt", "kept");
    const NearbySearch found = findNearby(locator, 0, 10.0, {}, folder.path());
    EXPECT_EQ(found.outcome.problem, Problem::DatabaseMissing);
    EXPECT_TRUE(found.places.empty());
    EXPECT_EQ(folder.read("ergebdat.txt"), "kept");
}

TEST(NearbySearch, cancelledGivesNothing)
{
    const MapData map = parsedSmallMap();
    const PlaceLocator locator(map);
    TestFolder folder;
    folder.write("velbrin-gesamt.txt", registerText({recordOf({"Kirchberg", "Krems(Land)", "N\xD6"})}));
    // The callback returns false to stop the search. The result must then be marked as cancelled
    // and carry no partial list.
    const NearbySearch found =
        findNearby(locator, 0, 20.0, {}, folder.path(), [](std::uint64_t, std::uint64_t) { return false; });
    EXPECT_TRUE(found.cancelled);
    EXPECT_TRUE(found.places.empty());
}

struct DirectionCase {
    const char* name;
    GeoPoint to;
    Compass direction;
    friend void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.name; }
};

class CompassDirection : public testing::TestWithParam<DirectionCase> { };

TEST_P(CompassDirection, isTheNearestOfEight)
{
    // A degree of longitude is about two thirds of one of latitude here.
    const GeoPoint from{15.0, 48.0};
    EXPECT_EQ(compassDirection(from, GetParam().to), GetParam().direction);
}

// A direction covers 22.5 degrees to either side. At latitude 48 a degree of longitude counts only
// cos 48, about 0.67, of one of latitude. So 0.4 east and 0.1 north lies 69.5 degrees from north
// and is East, while 0.25 east lies at 59 and is NorthEast; unscaled it would be 68 and wrongly
// East. Equal points have no direction, and North is expected for them.
INSTANTIATE_TEST_SUITE_P(Cases, CompassDirection,
                         testing::ValuesIn(std::vector<DirectionCase>{
                             {"north", {15.0, 48.1}, Compass::North},
                             {"northEast", {15.15, 48.1}, Compass::NorthEast},
                             {"east", {15.4, 48.1}, Compass::East},
                             // Further east than north in degrees, not on the ground.
                             {"northEastOnTheGround", {15.25, 48.1}, Compass::NorthEast},
                             {"southEast", {15.15, 47.9}, Compass::SouthEast},
                             {"south", {15.01, 47.9}, Compass::South},
                             {"southWest", {14.85, 47.9}, Compass::SouthWest},
                             {"west", {14.9, 48.0}, Compass::West},
                             {"northWest", {14.85, 48.1}, Compass::NorthWest},
                             {"samePoint", {15.0, 48.0}, Compass::North},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Distance, betweenKnownPlaces)
{
    // Vienna's St. Stephen's and Graz's main square: about 145 km.
    EXPECT_NEAR(distanceKm({16.3725, 48.2085}, {15.4382, 47.0707}), 145.0, 2.0);
    // One degree of latitude: 111.2 km.
    EXPECT_NEAR(distanceKm({15.0, 47.0}, {15.0, 48.0}), 111.2, 0.1);
    // Compared exactly, since equal points must leave no rounding remainder.
    EXPECT_EQ(distanceKm({15.0, 47.0}, {15.0, 47.0}), 0.0);
}

}  // namespace
