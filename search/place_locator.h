#pragma once

#include "search/map_data.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ortelan {

// How closely a record was found on the map.
enum class MapLevel {
    None,          // not even its state
    State,         // only its state
    District,      // its district, but no municipality of its name there
    Municipality,  // the municipality itself: the record has a point
};

// Where a record lies on the map: indexes into the MapData it was found in,
// each valid from its level up (a municipality's district and state are
// set too).
struct MapPlace {
    MapLevel level = MapLevel::None;
    std::size_t state = 0;
    std::size_t district = 0;
    std::size_t municipality = 0;

    bool operator==(const MapPlace&) const = default;
};

// A name as the map compares it: in the tolerant search's form (any case,
// "ß" as "ss", umlauts as ae/oe/ue or their bare letter, "St." as "Sankt"),
// "(Stadt)" left out and nothing but letters and digits kept, so that
// "Krems an der Donau(Stadt)" and "Krems an der Donau" are one name, and
// "Wien  2.,Leopoldstadt" is "wien2leopoldstadt".
std::string mapNameKey(std::string_view cp1252);

// Finds a record's place on the map by its place name (with its addition),
// district and state, as the tolerant search compares names. Vienna's
// districts are found as "Wien-Leopoldstadt", "Leopoldstadt", "Wien 2." or
// "Wien  2.,Leopoldstadt". Set up once for a map, which must outlive it; then
// used for many records.
class PlaceLocator {
public:
    explicit PlaceLocator(const MapData& map);

    // The municipality of the record's name: in its district when the
    // district is known; else the one of that name in its state, or in all
    // of Austria when the state is unknown too, if there is only one. Where
    // no municipality fits (a parish that is no municipality, a name found
    // only in another district), the district by its name, failing that the
    // state by its code ("NÖ", "Burgl.") or name.
    MapPlace locate(std::string_view place, std::string_view district, std::string_view state) const;

    // The name keys (mapNameKey) a municipality is found by: its name, and
    // for Vienna's districts their other names too.
    std::vector<std::string> keysOf(std::size_t municipality) const;

    const MapData& map() const { return map_; }

private:
    std::ptrdiff_t findState(std::string_view state) const;
    std::ptrdiff_t findDistrict(std::string_view district, std::ptrdiff_t state) const;
    MapPlace municipalityPlace(std::size_t municipality) const;
    const std::vector<std::size_t>& municipalitiesNamed(const std::string& key) const;

    const MapData& map_;
    std::unordered_map<std::string, std::vector<std::size_t>> municipalities_;
    std::unordered_map<std::string, std::vector<std::size_t>> districts_;
    std::unordered_map<std::string, std::size_t> states_;
};

}  // namespace ortelan
