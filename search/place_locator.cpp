/*
 * Finds where a record lies on the map by turning its names into keys and looking them up in three
 * hash maps. The constructor fills these with indexes into the MapData; afterwards they are only
 * read. Map names and record names pass through the same mapNameKey, which makes them comparable.
 * locate() settles the state first, narrows the district by it, then looks for a municipality that
 * agrees with both.
 */
#include "search/place_locator.h"

#include "register/federal_states.h"
#include "search/similar_search.h"

#include <algorithm>

namespace ortelan {

namespace {

const std::string viennaKey = "wien";

bool isKeyCharacter(char c)
{
    // The text is lowered already, so capitals need no test. The cast matters where char is
    // signed: a byte from 0x80 up would be negative there and fail the comparison.
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80;
}

// keysOf can give the same key twice for a Vienna district; listed twice, it would count as two
// municipalities in locate() and be passed over as ambiguous.
void addUnique(std::vector<std::size_t>& indexes, std::size_t index)
{
    if (std::find(indexes.begin(), indexes.end(), index) == indexes.end())
        indexes.push_back(index);
}

// The number of a Vienna district from its district name ("Wien  2.,Leopoldstadt" gives "2").
std::string viennaNumber(std::string_view districtName)
{
    std::string number;
    for (const char c : districtName) {
        if (c >= '0' && c <= '9')
            number += c;
        else if (!number.empty())
            break;
    }
    return number;
}

}  // namespace

std::string mapNameKey(std::string_view cp1252)
{
    std::string form = similarForm(cp1252);
    static const std::string city = "(stadt)";
    // This has to come before the filter below, which would strip only the brackets and leave
    // "stadt" in the key.
    for (std::size_t at = form.find(city); at != std::string::npos; at = form.find(city, at))
        form.erase(at, city.size());
    std::erase_if(form, [](char c) { return !isKeyCharacter(c); });
    return form;
}

PlaceLocator::PlaceLocator(const MapData& map) : map_(map)
{
    for (std::size_t s = 0; s < map.states.size(); ++s) {
        // emplace keeps the first entry, so a key shared by two states stays with the earlier one.
        states_.emplace(mapNameKey(map.states[s].name), s);
        for (const FederalState& known : federalStates) {
            if (known.statisticsCode != map.states[s].code[0])
                continue;
            for (const std::string_view spelling : known.spellings())
                states_.emplace(mapNameKey(spelling), s);
        }
    }
    for (std::size_t d = 0; d < map.districts.size(); ++d)
        addUnique(districts_[mapNameKey(map.districts[d].name)], d);
    for (std::size_t m = 0; m < map.municipalities.size(); ++m)
        for (const std::string& key : keysOf(m))
            addUnique(municipalities_[key], m);
}

// For "Wien-Leopoldstadt" in the district "Wien  2.,Leopoldstadt" the keys are "wienleopoldstadt",
// "leopoldstadt", "wien2leopoldstadt" and "wien2".
std::vector<std::string> PlaceLocator::keysOf(std::size_t m) const
{
    const Municipality& municipality = map_.municipalities[m];
    std::vector<std::string> keys{mapNameKey(municipality.name)};
    if (municipality.code[0] != vienna.statisticsCode)
        return keys;
    const MapDistrict& district = map_.districtOf(municipality);
    // The size test keeps a name that is just "Wien" from adding an empty key, which a record
    // without a place name would then find.
    if (keys[0].starts_with(viennaKey) && keys[0].size() > viennaKey.size())
        keys.push_back(keys[0].substr(viennaKey.size()));
    keys.push_back(mapNameKey(district.name));
    keys.push_back(viennaKey + viennaNumber(district.name));
    return keys;
}

const std::vector<std::size_t>& PlaceLocator::municipalitiesNamed(const std::string& key) const
{
    static const std::vector<std::size_t> none;
    const auto found = municipalities_.find(key);
    return found == municipalities_.end() ? none : found->second;
}

std::ptrdiff_t PlaceLocator::findState(std::string_view state) const
{
    const auto found = states_.find(mapNameKey(state));
    return found == states_.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

std::ptrdiff_t PlaceLocator::findDistrict(std::string_view district, std::ptrdiff_t state) const
{
    const auto found = districts_.find(mapNameKey(district));
    if (found == districts_.end())
        return -1;
    // With a known state, a district of that name in another state is no match; with a negative
    // one, the first in map order is taken.
    for (const std::size_t d : found->second)
        if (state < 0 || map_.districts[d].state == static_cast<std::size_t>(state))
            return static_cast<std::ptrdiff_t>(d);
    return -1;
}

MapPlace PlaceLocator::municipalityPlace(std::size_t municipality) const
{
    const std::size_t district = map_.municipalities[municipality].district;
    return {MapLevel::Municipality, map_.districts[district].state, district, municipality};
}

MapPlace PlaceLocator::locate(std::string_view place, std::string_view district, std::string_view state) const
{
    const std::ptrdiff_t stateIndex = findState(state);
    const std::ptrdiff_t districtIndex = findDistrict(district, stateIndex);
    const std::vector<std::size_t>& named = municipalitiesNamed(mapNameKey(place));

    if (districtIndex >= 0) {
        for (const std::size_t m : named)
            if (map_.municipalities[m].district == static_cast<std::size_t>(districtIndex))
                return municipalityPlace(m);
        return {MapLevel::District, map_.districts[static_cast<std::size_t>(districtIndex)].state,
                static_cast<std::size_t>(districtIndex), 0};
    }
    // Holds the last municipality that fits and is used only when exactly one does: with two of
    // the name in a known state, fitting ends at 2 and the answer is the state.
    std::ptrdiff_t only = -1;
    std::size_t fitting = 0;
    for (const std::size_t m : named) {
        if (stateIndex < 0 || map_.districtOf(map_.municipalities[m]).state == static_cast<std::size_t>(stateIndex)) {
            only = static_cast<std::ptrdiff_t>(m);
            ++fitting;
        }
    }
    if (fitting == 1)
        return municipalityPlace(static_cast<std::size_t>(only));
    if (stateIndex >= 0)
        return {MapLevel::State, static_cast<std::size_t>(stateIndex), 0, 0};
    return {};
}

}  // namespace ortelan
