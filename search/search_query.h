#pragma once

#include "register/parish_record.h"

#include <string>
#include <string_view>

namespace ortelan {

enum class MatchMode {
    Begins,    // "beginnt": the typed text begins the place name, in any case
    Contains,  // "enthält": the lowered typed text occurs in the place name
};

enum class QueryKind {
    PlaceOnly,              // "nur ort"
    PlaceState,             // "ort+land"
    PlaceAddition,          // "ort+zusatz"
    PlaceAdditionState,     // "ort+zusatz+land"
};

// The German name of a query kind, as users and tests speak of it.
std::string_view kindName(QueryKind kind);

// What the input fields held when the search started, as Windows-1252 text.
struct SearchQuery {
    std::string placeText;
    std::string addition;
    std::string stateText;
    MatchMode mode = MatchMode::Begins;
    // Set when a typed text held a character Windows-1252 cannot hold. No
    // record can contain it, so such a query matches nothing.
    bool holdsForeignCharacter = false;
};

// Builds a query from the window's UTF-8 texts.
SearchQuery queryFromUtf8(std::string_view placeText, std::string_view addition,
                          std::string_view stateText, MatchMode mode);

// The kind that follows from which of addition and state are empty. A text of
// spaces only is not empty.
QueryKind queryKind(const SearchQuery& query);

// The match rules, prepared once for a query and applied to many records.
// Only the record's place and state are looked at.
class RecordMatcher {
public:
    explicit RecordMatcher(const SearchQuery& query);

    bool operator()(std::string_view place, std::string_view state) const;
    bool operator()(const ParishRecord& record) const { return (*this)(record.place, record.state); }

private:
    bool begins(std::string_view place) const;
    static bool occurs(std::string_view place, std::string_view text);

    QueryKind kind_;
    MatchMode mode_;
    bool matchesNothing_;
    std::string placeLowered_;
    std::string addition_;
    std::string additionLowered_;
    std::string stateLowered_;
};

// Whether a record matches a query (the same rules as RecordMatcher).
bool matches(const SearchQuery& query, const ParishRecord& record);

}  // namespace ortelan
