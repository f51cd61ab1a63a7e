#include "search/nearby_search.h"

#include "register/record_filter.h"
#include "register/register_files.h"
#include "register/register_reader.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

namespace ortelan {

namespace {

constexpr double earthRadiusKm = 6371.0088;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Lets the reader pass over every line whose place bears none of the names
// of the municipalities near enough.
class NearbyNames final : public RecordFilter {
public:
    explicit NearbyNames(std::unordered_set<std::string> keys) : keys_(std::move(keys)) {}

    RequiredText requiredText() const override { return {}; }
    bool wants(std::string_view place, std::string_view) const override
    {
        return keys_.count(mapNameKey(place)) != 0;
    }

private:
    std::unordered_set<std::string> keys_;
};

bool nearerFirst(const NearbyPlace& a, const NearbyPlace& b)
{
    if (a.distanceKm != b.distanceKm)
        return a.distanceKm < b.distanceKm;
    if (a.record.place != b.record.place)
        return a.record.place < b.record.place;
    return a.record.district < b.record.district;
}

// Keeps the nearest nearbyLimit places, in order.
void keepNearest(std::vector<NearbyPlace>& places)
{
    if (places.size() > nearbyLimit) {
        std::nth_element(places.begin(), places.begin() + nearbyLimit, places.end(), nearerFirst);
        places.resize(nearbyLimit);
    }
}

}  // namespace

double distanceKm(GeoPoint from, GeoPoint to)
{
    const double dLat = radians(to.lat - from.lat);
    const double dLon = radians(to.lon - from.lon);
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(radians(from.lat)) * std::cos(radians(to.lat)) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * earthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

Compass compassDirection(GeoPoint from, GeoPoint to)
{
    const double east = (to.lon - from.lon) * std::cos(radians((from.lat + to.lat) / 2));
    const double north = to.lat - from.lat;
    if (east == 0 && north == 0)
        return Compass::North;
    double degrees = std::atan2(east, north) * 180.0 / std::numbers::pi;
    if (degrees < 0)
        degrees += 360.0;
    return static_cast<Compass>(static_cast<int>(std::lround(degrees / 45.0)) % 8);
}

NearbySearch findNearby(const PlaceLocator& locator, std::size_t origin, double radiusKm, const ParishRecord& shown,
                        const SearchFiles& files, const SearchProgress& progress)
{
    const MapData& map = locator.map();
    const GeoPoint centre = map.municipalities.at(origin).point;

    // The distance of every municipality near enough, and the names they go by.
    std::vector<double> near(map.municipalities.size(), -1.0);
    std::unordered_set<std::string> keys;
    for (std::size_t m = 0; m < map.municipalities.size(); ++m) {
        const double d = distanceKm(centre, map.municipalities[m].point);
        if (d <= radiusKm) {
            near[m] = d;
            for (std::string& key : locator.keysOf(m))
                keys.insert(std::move(key));
        }
    }
    const NearbyNames filter(std::move(keys));

    NearbySearch search;
    RegisterReader reader;
    if (Outcome opened = reader.open(files.database, FileRole::Database); !opened.ok()) {
        search.outcome = opened;
        return search;
    }
    if (progress) {
        std::error_code unknown;
        const std::uintmax_t size = std::filesystem::file_size(files.database, unknown);
        const std::uint64_t total = unknown ? 0 : size;
        reader.setBlockCheck([&progress, total](std::uint64_t bytesRead) { return progress(bytesRead, total); });
    }
    RecordView record;
    while (reader.nextRecord(record, &filter)) {
        if (!filter.wants(record.place(), record.state()))
            continue;
        if (record.place() == shown.place && record.district() == shown.district)
            continue;
        const MapPlace at = locator.locate(record.place(), record.district(), record.state());
        if (at.level != MapLevel::Municipality || near[at.municipality] < 0)
            continue;
        const GeoPoint point = map.municipalities[at.municipality].point;
        search.places.push_back({record.toRecord(), at.municipality, near[at.municipality],
                                 compassDirection(centre, point)});
        if (search.places.size() >= 2 * nearbyLimit)
            keepNearest(search.places);
    }
    search.cancelled = reader.stopped();
    search.outcome = reader.close();
    if (search.cancelled || !search.outcome.ok()) {
        search.places.clear();
        return search;
    }
    keepNearest(search.places);
    std::sort(search.places.begin(), search.places.end(), nearerFirst);
    return search;
}

}  // namespace ortelan
