/*
 * Reads a map file into memory as a whole and turns its text, line by line, into a `MapData`. The
 * first letter of a line selects its kind, and the order of lines carries meaning: a ring joins
 * the state or district begun last, and districts and municipalities are tied by index to entries
 * already listed. One bad line rejects the whole file, so callers get a complete map or none.
 * Parsed fields are views into the input until they are copied into the map's own strings, so the
 * result outlives the bytes.
 */
#include "search/map_data.h"

#include "register/safe_open.h"

#include <cerrno>
#include <charconv>
#include <cstdio>

namespace ortelan {

namespace {

// A map file is about 150 KB; anything much larger is not one.
constexpr std::size_t largestMapFile = std::size_t{8} << 20;
// Coordinates are written in ten-thousandths of a degree.
constexpr double coordinateScale = 10000.0;

// The last field takes the rest of the line, further semicolons included: with `most` 2, "3;a;b"
// gives "3" and "a;b". Too few separators give fewer fields, so callers check the count before
// indexing.
std::vector<std::string_view> splitFields(std::string_view line, std::size_t most)
{
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < most) {
        const std::size_t end = line.find(';');
        if (end == std::string_view::npos)
            break;
        fields.push_back(line.substr(0, end));
        line.remove_prefix(end + 1);
    }
    fields.push_back(line);
    return fields;
}

// The whole text must be consumed, so "12x" fails, as do a leading space, a plus sign and a value
// too large for long.
bool readNumber(std::string_view text, long& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && stop == end && !text.empty();
}

// "lon,lat" in ten-thousandths of a degree.
std::optional<GeoPoint> readPoint(std::string_view text)
{
    const std::size_t comma = text.find(',');
    long lon = 0;
    long lat = 0;
    if (comma == std::string_view::npos || !readNumber(text.substr(0, comma), lon)
        || !readNumber(text.substr(comma + 1), lat))
        return std::nullopt;
    // "163700,482100" becomes longitude 16.37 and latitude 48.21.
    return GeoPoint{static_cast<double>(lon) / coordinateScale, static_cast<double>(lat) / coordinateScale};
}

// Points are parted by exactly one space: a second one yields an empty point, which fails. A
// single trailing space does no harm.
std::optional<GeoRing> readRing(std::string_view text)
{
    GeoRing ring;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const auto point = readPoint(text.substr(0, space));
        if (!point)
            return std::nullopt;
        ring.push_back(*point);
        text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    }
    if (ring.size() < 3)
        return std::nullopt;
    return ring;
}

bool isDigits(std::string_view text, std::size_t count)
{
    if (text.size() != count)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

}  // namespace

std::optional<MapData> parseMapData(std::string_view bytes)
{
    MapData map;
    // The outline the next "P" line belongs to.
    std::vector<GeoRing>* outline = nullptr;
    while (!bytes.empty()) {
        std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.size() < 2 || line[1] != ';')
            return std::nullopt;
        const char kind = line.front();
        line.remove_prefix(2);
        if (kind == 'C') {
            map.credit = line;
        } else if (kind == 'L') {
            const auto fields = splitFields(line, 2);
            if (fields.size() != 2 || !isDigits(fields[0], 1))
                return std::nullopt;
            map.states.push_back({std::string(fields[0]), std::string(fields[1]), {}});
            // Points into a vector that may move its elements when it grows, so it must be set
            // anew after each push_back to that vector.
            outline = &map.states.back().outline;
        } else if (kind == 'B') {
            const auto fields = splitFields(line, 2);
            if (fields.size() != 2 || !isDigits(fields[0], 3))
                return std::nullopt;
            MapDistrict district{std::string(fields[0]), std::string(fields[1]), 0, {}};
            bool found = false;
            for (std::size_t s = 0; s < map.states.size() && !found; ++s) {
                // Both codes passed isDigits, so a first character exists. District "301" belongs
                // to state "3".
                if (map.states[s].code[0] == district.code[0]) {
                    district.state = s;
                    found = true;
                }
            }
            if (!found)
                return std::nullopt;
            map.districts.push_back(std::move(district));
            outline = &map.districts.back().outline;
        } else if (kind == 'P') {
            auto ring = readRing(line);
            if (!ring || outline == nullptr)
                return std::nullopt;
            outline->push_back(std::move(*ring));
        } else if (kind == 'G') {
            const auto fields = splitFields(line, 4);
            // The code must begin with its district's: "30101" goes with "301", not "302". The
            // name comes last, so it may contain semicolons.
            if (fields.size() != 4 || !isDigits(fields[0], 5) || !isDigits(fields[1], 3)
                || fields[0].substr(0, 3) != fields[1])
                return std::nullopt;
            const auto point = readPoint(fields[2]);
            if (!point)
                return std::nullopt;
            Municipality municipality{std::string(fields[0]), std::string(fields[3]), 0, *point};
            bool found = false;
            // Districts come in code order, municipalities after them.
            for (std::size_t d = map.districts.size(); d-- > 0 && !found;) {
                if (map.districts[d].code == fields[1]) {
                    municipality.district = d;
                    found = true;
                }
            }
            if (!found)
                return std::nullopt;
            map.municipalities.push_back(std::move(municipality));
            // A ring after a municipality has no outline to join and is refused.
            outline = nullptr;
        } else {
            return std::nullopt;
        }
    }
    if (map.states.empty())
        return std::nullopt;
    return map;
}

MapDataLoad readMapData(const std::filesystem::path& file)
{
    MapDataLoad load;
    std::FILE* opened = nullptr;
    load.outcome = openRegularFile(file, Problem::MapMissing, Problem::MapUnreadable, opened);
    if (!load.outcome.ok())
        return load;
    std::string bytes;
    char block[1 << 14];
    bool failed = false;
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, opened);
        bytes.append(block, got);
        // Checked after each block, so at most one block beyond the limit is held in memory.
        if (bytes.size() > largestMapFile)
            break;
        // A short read means either the end of the file or an error; only ferror tells them apart.
        if (got < sizeof block) {
            failed = std::ferror(opened) != 0;
            break;
        }
    }
    // Saved before fclose, which may itself change errno.
    const int code = failed ? errno : 0;
    std::fclose(opened);
    if (failed) {
        load.outcome = Outcome::systemFailure(Problem::MapUnreadable, file, code);
        return load;
    }
    // An oversized file was read only in part, so it is refused without parsing.
    auto map = bytes.size() > largestMapFile ? std::nullopt : parseMapData(bytes);
    if (!map) {
        load.outcome = Outcome::failure(Problem::MapUnreadable, file);
        return load;
    }
    load.map = std::move(*map);
    return load;
}

}  // namespace ortelan
