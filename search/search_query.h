#pragma once

#include "register/record_filter.h"
#include "register/record_view.h"

#include <cstdint>

#include <string>
#include <string_view>

namespace ortelan {

enum class MatchMode {
    Begins,    // "beginnt": the typed text begins the place name, in any case
    Contains,  // "enthält": the lowered typed text occurs in the place name
};

enum class QueryKind {
    PlaceOnly,           // "nur ort"
    PlaceState,          // "ort+land"
    PlaceAddition,       // "ort+zusatz"
    PlaceAdditionState,  // "ort+zusatz+land"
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
SearchQuery queryFromUtf8(std::string_view placeText, std::string_view addition, std::string_view stateText,
                          MatchMode mode);

// The kind that follows from which of addition and state are empty. A text of
// spaces only is not empty.
QueryKind queryKind(const SearchQuery& query);

// A lowered text prepared for comparing the start of other texts with it in
// any case: up to eight characters in one masked compare of a word.
class FoldedText {
public:
    explicit FoldedText(std::string lowered);

    // Whether `text` begins with the lowered text, once lowered itself.
    bool begins(std::string_view text) const;
    // Whether `text`, lowered, is the lowered text.
    bool equals(std::string_view text) const { return text.size() == lowered_.size() && begins(text); }

    const std::string& lowered() const { return lowered_; }

private:
    std::string lowered_;
    bool inOneWord_ = false;
    std::uint64_t word_ = 0;  // the lowered text packed as texts are packed
    std::uint64_t fold_ = 0;  // the bits to set in a packed text to lower it
};

// The match rules, prepared once for a query and applied to many records.
// Only the record's place and state are looked at.
class RecordMatcher final : public RecordFilter {
public:
    explicit RecordMatcher(const SearchQuery& query);

    bool operator()(std::string_view place, std::string_view state) const;
    bool operator()(const RecordView& record) const { return (*this)(record.place(), record.state()); }

    // Text that the place or the state of every matching record holds.
    RequiredText requiredText() const override;
    bool wants(std::string_view place, std::string_view state) const override { return (*this)(place, state); }

private:
    static bool occurs(std::string_view place, std::string_view text);

    QueryKind kind_;
    MatchMode mode_;
    bool matchesNothing_;
    bool checksState_;
    bool checksAddition_;
    FoldedText place_;
    std::string addition_;
    std::string additionLowered_;
    FoldedText state_;
};

// Whether a record matches a query (the same rules as RecordMatcher).
bool matches(const SearchQuery& query, const RecordView& record);

}  // namespace ortelan
