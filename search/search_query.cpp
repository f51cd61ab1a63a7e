/*
 * Turns the typed texts into a query and decides which records match it. queryFromUtf8 converts
 * the texts, and queryKind derives from the empty ones which checks apply. RecordMatcher lowers
 * the texts once, so that testing a record costs only comparisons, with FoldedText doing those
 * that ignore case. requiredText() must agree with operator(): it may name only text that a
 * matching record is sure to hold.
 */
#include "search/search_query.h"

#include "register/codepage.h"

#include <cstring>

namespace ortelan {

std::string_view kindName(QueryKind kind)
{
    switch (kind) {
    case QueryKind::PlaceOnly:
        return "nur ort";
    case QueryKind::PlaceState:
        return "ort+land";
    case QueryKind::PlaceAddition:
        return "ort+zusatz";
    case QueryKind::PlaceAdditionState:
        return "ort+zusatz+land";
    }
    return {};
}

SearchQuery queryFromUtf8(std::string_view placeText, std::string_view addition, std::string_view stateText,
                          MatchMode mode)
{
    SearchQuery query;
    query.mode = mode;
    auto take = [&query](std::string_view utf8, std::string& into) {
        if (auto converted = fromUtf8(utf8)) {
            into = std::move(*converted);
        } else {
            // The text is kept unconverted so that the field still counts as filled in when the
            // query kind is derived. The flag is never reset here, so one such text is enough.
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

namespace {

// Packs the first `size` characters of a text (1 to 8) into a word in fixed
// places, some twice, reading only those characters.
std::uint64_t packed(const char* text, std::size_t size)
{
    // For 4 to 8 characters the two halves may overlap: "abcde" is stored as "abcd" and "bcde".
    // Shorter texts repeat a character instead, "ab" giving a, b, b. Words are comparable only
    // when packed with the same size, and a size of 0 would read before the text.
    if (size >= 4) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, text, 4);
        std::memcpy(&tail, text + size - 4, 4);
        return head | static_cast<std::uint64_t>(tail) << 32;
    }
    const auto byte = [text](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])); };
    return byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16;
}

}  // namespace

FoldedText::FoldedText(std::string lowered) : lowered_(std::move(lowered))
{
    const std::size_t size = lowered_.size();
    if (size == 0 || size > 8)
        return;
    std::string fold(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // A negative bit leaves inOneWord_ false, and begins() then compares character by
        // character.
        const int bit = caseBit(lowered_[i]);
        if (bit < 0)
            return;
        fold[i] = static_cast<char>(bit);
    }
    inOneWord_ = true;
    word_ = packed(lowered_.data(), size);
    // Packed the same way as the text, so that each bit lies over its character, also where one is
    // stored twice.
    fold_ = packed(fold.data(), size);
}

bool FoldedText::begins(std::string_view text) const
{
    const std::size_t size = lowered_.size();
    // Has to come before packed(), which reads `size` characters without checking the text's
    // length.
    if (text.size() < size)
        return false;
    if (size == 0)
        return true;
    if (inOneWord_)
        return (packed(text.data(), size) | fold_) == word_;
    for (std::size_t i = 0; i < size; ++i) {
        if (lowerChar(text[i]) != lowered_[i])
            return false;
    }
    return true;
}

RecordMatcher::RecordMatcher(const SearchQuery& query)
    : kind_(queryKind(query)),
      mode_(query.mode),
      matchesNothing_(query.holdsForeignCharacter),
      checksState_(kind_ == QueryKind::PlaceState || kind_ == QueryKind::PlaceAdditionState),
      checksAddition_(kind_ == QueryKind::PlaceAddition || kind_ == QueryKind::PlaceAdditionState),
      place_(lowered(query.placeText)),
      addition_(query.addition),
      additionLowered_(lowered(query.addition)),
      state_(lowered(query.stateText))
{
}

bool RecordMatcher::occurs(std::string_view place, std::string_view text)
{
    // An empty place holds nothing, not even an empty text: a query with only a state skips such
    // records in Contains mode but not in Begins mode.
    if (place.empty())
        return false;
    return text.empty() || place.find(text) != std::string_view::npos;
}

RequiredText RecordMatcher::requiredText() const
{
    if (matchesNothing_)
        return {};
    if (mode_ == MatchMode::Contains)
        return {place_.lowered(), false};
    if (checksAddition_)
        return {addition_, false};
    // The longer of the two texts compared in any case, which is likely
    // found on fewer lines.
    const std::string& place = place_.lowered();
    const std::string& state = state_.lowered();
    // For the place "St" and the state "Wien" this gives "wien"; at equal length the place is
    // used.
    if (checksState_ && state.size() > place.size())
        return {state, true};
    return {place, true};
}

bool RecordMatcher::operator()(std::string_view place, std::string_view state) const
{
    if (matchesNothing_ || (checksState_ && !state_.equals(state)))
        return false;
    // Contains does not lower the record's place: "Berg" is sought as "berg", which occurs in
    // "Heiligenberg" but not in "Bergheim".
    if (mode_ == MatchMode::Begins ? !place_.begins(place) : !occurs(place, place_.lowered()))
        return false;
    if (checksAddition_) {
        if (!occurs(place, addition_))
            return false;
        if (kind_ == QueryKind::PlaceAdditionState && mode_ == MatchMode::Contains && !occurs(place, additionLowered_))
            return false;
    }
    return true;
}

bool matches(const SearchQuery& query, const RecordView& record)
{
    // Prepares a matcher for a single record; for many records, keep one RecordMatcher instead.
    return RecordMatcher(query)(record);
}

}  // namespace ortelan
