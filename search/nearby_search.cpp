#include "search/nearby_search.h"

#include "register/record_filter.h"
#include "register/register_files.h"
#include "register/register_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <unordered_set>

namespace ortelan {

namespace {

constexpr double earthRadiusKm = 6371.0088;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// A hash of a text's length and its first and last eight bytes: a few
// instructions, and place names differ there.
std::uint64_t quickHash(std::string_view text)
{
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    const std::size_t n = std::min<std::size_t>(8, text.size());
    std::memcpy(&head, text.data(), n);
    std::memcpy(&tail, text.data() + text.size() - n, n);
    const std::uint64_t mixed = (head ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ text.size()) * 0x9E3779B97F4A7C15ull;
    return mixed >> 32;  // the high half, which every byte stirs
}

// The answers for the texts met last, in two slots for each hash value (the
// one used last kept when a third text comes): a database names each place
// many times, and the answer for a text is found again without working it out.
template <typename Answer> class RecentAnswers {
public:
    template <typename Work> const Answer& get(std::string_view text, Work&& work)
    {
        const std::size_t at = (quickHash(text) & (slots_.size() / 2 - 1)) * 2;
        Slot* pair = &slots_[at];
        for (int way = 0; way < 2; ++way) {
            if (pair[way].used && pair[way].text == text) {
                older_[at / 2] = !way;
                return pair[way].answer;
            }
        }
        Slot& slot = pair[older_[at / 2]];
        older_[at / 2] = !older_[at / 2];
        slot.text.assign(text);
        slot.answer = work(text);
        slot.used = true;
        return slot.answer;
    }

private:
    struct Slot {
        std::string text;
        Answer answer{};
        bool used = false;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(std::size_t{1} << 16);
    std::vector<std::uint8_t> older_ = std::vector<std::uint8_t>(slots_.size() / 2, 0);
};

// Lets the reader pass over every line whose place bears none of the names
// of the municipalities near enough.
class NearbyNames final : public RecordFilter {
public:
    explicit NearbyNames(std::unordered_set<std::string> keys) : keys_(std::move(keys))
    {
        // Which first bytes of a place can begin one of the names: a byte
        // that the name's form leaves out (a space, a quote) may stand
        // before any; "ph" begins with "f" and "ai" with "e" in that form.
        std::array<bool, 256> begins{};
        for (const std::string& key : keys_)
            if (!key.empty())
                begins[static_cast<unsigned char>(key[0])] = true;
        for (int b = 0; b < 256; ++b) {
            const std::string form = mapNameKey(std::string(1, static_cast<char>(b)));
            const auto first = form.empty() ? 0 : static_cast<unsigned char>(form[0]);
            firstBytes_[std::size_t(b)] =
                form.empty() || begins[first] || (first == 'p' && begins['f']) || (first == 'a' && begins['e']);
        }
    }

    RequiredText requiredText() const override { return {}; }
    bool wants(std::string_view place, std::string_view) const override
    {
        if (place.empty() || !firstBytes_[static_cast<unsigned char>(place[0])])
            return false;
        return answers_.get(place, [this](std::string_view text) { return keys_.count(mapNameKey(text)) != 0; });
    }

private:
    std::unordered_set<std::string> keys_;
    std::array<bool, 256> firstBytes_{};
    mutable RecentAnswers<bool> answers_;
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
    const double h =
        std::sin(dLat / 2) * std::sin(dLat / 2)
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
    askBeforeEachBlock(reader, files.database, progress);
    RecentAnswers<MapPlace> located;
    std::string key;
    // Once the list is full: farther than this, a place cannot get in.
    double farthestKept = radiusKm;
    RecordView record;
    while (reader.nextRecord(record, &filter)) {
        if (!filter.wants(record.place(), record.state()))
            continue;
        if (record.place() == shown.place && record.district() == shown.district)
            continue;
        key.assign(record.place()).append(1, '\0').append(record.district()).append(1, '\0').append(record.state());
        const MapPlace at = located.get(
            key, [&](std::string_view) { return locator.locate(record.place(), record.district(), record.state()); });
        if (at.level != MapLevel::Municipality || near[at.municipality] < 0 || near[at.municipality] > farthestKept)
            continue;
        const GeoPoint point = map.municipalities[at.municipality].point;
        search.places.push_back(
            {record.toRecord(), at.municipality, near[at.municipality], compassDirection(centre, point)});
        if (search.places.size() >= 2 * nearbyLimit) {
            keepNearest(search.places);
            farthestKept = 0;
            for (const NearbyPlace& kept : search.places)
                farthestKept = std::max(farthestKept, kept.distanceKm);
        }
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
