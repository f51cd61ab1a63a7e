#include "search/search_query.h"

#include "register/codepage.h"

namespace ortelan {

std::string_view kindName(QueryKind kind)
{
    switch (kind) {
    case QueryKind::PlaceOnly: return "nur ort";
    case QueryKind::PlaceState: return "ort+land";
    case QueryKind::PlaceAddition: return "ort+zusatz";
    case QueryKind::PlaceAdditionState: return "ort+zusatz+land";
    }
    return {};
}

SearchQuery queryFromUtf8(std::string_view placeText, std::string_view addition,
                          std::string_view stateText, MatchMode mode)
{
    SearchQuery query;
    query.mode = mode;
    auto take = [&query](std::string_view utf8, std::string& into) {
        if (auto converted = fromUtf8(utf8)) {
            into = std::move(*converted);
        } else {
            into = std::string(utf8);
            query.holdsForeignCharacter = true;
        }
    };
    take(placeText, query.placeText);
    take(addition, query.addition);
    take(stateText, query.stateText);
    return query;
}

QueryKind queryKind(const SearchQuery& query)
{
    if (query.addition.empty())
        return query.stateText.empty() ? QueryKind::PlaceOnly : QueryKind::PlaceState;
    return query.stateText.empty() ? QueryKind::PlaceAddition : QueryKind::PlaceAdditionState;
}

RecordMatcher::RecordMatcher(const SearchQuery& query)
    : kind_(queryKind(query)),
      mode_(query.mode),
      matchesNothing_(query.holdsForeignCharacter),
      placeLowered_(lowered(query.placeText)),
      addition_(query.addition),
      additionLowered_(lowered(query.addition)),
      stateLowered_(lowered(query.stateText))
{
}

bool RecordMatcher::begins(std::string_view place) const
{
    if (place.size() < placeLowered_.size())
        return false;
    for (std::size_t i = 0; i < placeLowered_.size(); ++i) {
        if (lowerChar(place[i]) != placeLowered_[i])
            return false;
    }
    return true;
}

bool RecordMatcher::occurs(std::string_view place, std::string_view text)
{
    if (place.empty())
        return false;
    return text.empty() || place.find(text) != std::string_view::npos;
}

bool RecordMatcher::operator()(std::string_view place, std::string_view state) const
{
    if (matchesNothing_)
        return false;
    const bool placeMatches = mode_ == MatchMode::Begins ? begins(place) : occurs(place, placeLowered_);
    if (!placeMatches)
        return false;

    if (kind_ == QueryKind::PlaceState || kind_ == QueryKind::PlaceAdditionState) {
        if (state.size() != stateLowered_.size())
            return false;
        for (std::size_t i = 0; i < state.size(); ++i) {
            if (lowerChar(state[i]) != stateLowered_[i])
                return false;
        }
    }

    if (kind_ == QueryKind::PlaceAddition || kind_ == QueryKind::PlaceAdditionState) {
        if (!occurs(place, addition_))
            return false;
        if (kind_ == QueryKind::PlaceAdditionState && mode_ == MatchMode::Contains
            && !occurs(place, additionLowered_))
            return false;
    }
    return true;
}

bool matches(const SearchQuery& query, const ParishRecord& record)
{
    return RecordMatcher(query)(record);
}

}  // namespace ortelan
