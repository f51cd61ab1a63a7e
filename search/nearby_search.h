#pragma once

#include "register/outcome.h"
#include "register/parish_record.h"
#include "search/map_data.h"
#include "search/place_locator.h"
#include "search/search_run.h"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace ortelan {

// The distance along the earth's surface, in kilometres.
double distanceKm(GeoPoint from, GeoPoint to);

// The eight points of the compass, clockwise from north.
enum class Compass { North, NorthEast, East, SouthEast, South, SouthWest, West, NorthWest };

// In which of the eight directions `to` lies seen from `from`; north for the same point.
Compass compassDirection(GeoPoint from, GeoPoint to);

// The radii the user can choose from, in kilometres.
inline constexpr int nearbyRadiiKm[] = {5, 10, 20};
// At most this many places are kept, the nearest.
inline constexpr std::size_t nearbyLimit = 500;

struct NearbyPlace {
    ParishRecord record;
    std::size_t municipality = 0;  // where the record lies on the map
    double distanceKm = 0;
    Compass direction = Compass::North;
};

struct NearbySearch {
    Outcome outcome;
    std::vector<NearbyPlace> places;  // nearest first, then by place name
    bool cancelled = false;
};

// Reads the whole database of `files` once and returns its records whose
// municipality (found by `locator`) lies within `radiusKm` of municipality
// `origin`'s point, nearest first, at most nearbyLimit of them. The record
// `shown` itself (same place and district) is left out; other parishes of
// the same municipality are in, at 0 km. The result file is not touched. A
// failure of the database is reported as by runSearch; `progress` may cancel.
NearbySearch findNearby(const PlaceLocator& locator, std::size_t origin, double radiusKm, const ParishRecord& shown,
                        const SearchFiles& files = {}, const SearchProgress& progress = {});

}  // namespace ortelan
