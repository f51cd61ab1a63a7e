#pragma once

#include "register/outcome.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ortelan {

// The map of Austria the program ships (data/karte-2021.txt, made by
// data/make_map_data.py): the outlines of the states and districts and one
// point inside every municipality. Names are Windows-1252 like the database.

inline constexpr std::string_view mapFileName = "karte-2021.txt";

// A place on the earth in degrees (WGS 84).
struct GeoPoint {
    double lon = 0;
    double lat = 0;

    bool operator==(const GeoPoint&) const = default;
};

// One closed line of an outline; the last point joins the first.
using GeoRing = std::vector<GeoPoint>;

struct MapState {
    std::string code;  // one digit, the first of its municipalities' codes
    std::string name;  // "Niederösterreich"
    std::vector<GeoRing> outline;
};

struct MapDistrict {
    std::string code;       // three digits
    std::string name;       // "Sankt Pölten(Land)", "Wien  2.,Leopoldstadt"
    std::size_t state = 0;  // index into MapData::states
    std::vector<GeoRing> outline;
};

struct Municipality {
    std::string code;  // the five-digit Gemeindekennziffer
    std::string name;
    std::size_t district = 0;  // index into MapData::districts
    GeoPoint point;            // inside the municipality's shape
};

struct MapData {
    std::string credit;  // the line the source asks to be shown with the map
    std::vector<MapState> states;
    std::vector<MapDistrict> districts;
    std::vector<Municipality> municipalities;

    const MapDistrict& districtOf(const Municipality& m) const { return districts[m.district]; }
    const MapState& stateOf(const MapDistrict& d) const { return states[d.state]; }
};

// The map in the bytes of a map file, or nothing when they are not one: a
// line of an unknown kind, a number that is no number, a district whose
// state or a municipality whose district is not listed before it, an
// outline with fewer than three points, or no state at all.
std::optional<MapData> parseMapData(std::string_view bytes);

struct MapDataLoad {
    Outcome outcome;
    MapData map;
};

// Reads the map file at `file` (opened without waiting, and only if it is a
// regular file of at most a few megabytes). Fails with Problem::MapMissing
// when it is not there and Problem::MapUnreadable when it cannot be read or
// is no map file.
MapDataLoad readMapData(const std::filesystem::path& file);

}  // namespace ortelan
