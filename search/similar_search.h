#pragma once

#include "register/federal_states.h"
#include "register/record_filter.h"
#include "search/approximate_match.h"
#include "search/search_query.h"
#include "search/search_run.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ortelan {

// The tolerant search that runs when the designed search finds nothing. It
// does what the "Keine Daten gefunden" message advises, both ways:
//
// - Case does not matter in any field. "ß" and "ss", "ä", "ae" and "a", "ö",
//   "oe" and "o", "ü", "ue" and "u", "ph" and "f", "ei", "ey", "ai" and "ay",
//   "th" and "t" are the same. "Sankt", "St." and "St" are the same word.
//   Hyphens, dots and spaces between words do not count.
// - The addition is put before the place text to make the whole name
//   ("Bad" and "ischl" is "Bad Ischl"), which may stand anywhere in a place
//   name, in either mode.
// - Typing slips are allowed: one letter inserted, left out, changed, or two
//   neighbouring letters swapped, once in a name of five or more letters and
//   twice in one of ten or more (letters counted after the equal spellings
//   are made one, so "ae" counts as one letter, like "ä").
// - The state field may hold a code ("OÖ", "Krnt", any case) or a state's
//   name, also without umlauts ("oberoesterreich", "Kärnten").
//
// Places are ranked by how few changes they needed, then alphabetically
// (case and umlauts aside), and at most `similarLimit` are kept.
inline constexpr std::size_t similarLimit = 200;

// A text as the tolerant search compares it: lowered, the equal spellings
// made one, "Sankt" and "St" as "st", separators left out.
std::string similarForm(std::string_view cp1252);

// The tolerant rules, prepared once for a query and applied to many records
// without allocating. Only the record's place and state are looked at. As a
// filter it lets the reader pass over the lines of places that are not
// similar without taking them apart; no text is required of them.
class SimilarMatcher final : public RecordFilter {
public:
    static constexpr int unmatched = ApproximateMatcher::unmatched;

    explicit SimilarMatcher(const SearchQuery& query);

    // The number of changes that make the typed name part of the place's
    // name, or `unmatched` when the place is not similar enough or the state
    // does not fit.
    int changes(std::string_view place, std::string_view state) const;

    RequiredText requiredText() const override { return {}; }
    bool wants(std::string_view place, std::string_view state) const override
    {
        return changes(place, state) != unmatched;
    }

    // From now on finds only places that need at most `changes` changes
    // (when fewer than allowed), as once enough better places are known.
    void allowAtMost(int changes) { allowed_ = std::min(allowed_, changes); }

private:
    bool stateFits(std::string_view state) const;

    bool matchesNothing_;
    bool anyState_;
    std::string pattern_;
    std::uint64_t patternLetters_ = 0;  // one bit per character class of the pattern
    int allowed_ = 0;
    ApproximateMatcher approximate_;

    // The forms of every spelling of the state asked for.
    std::array<std::string, FederalState::spellingCount> stateForms_;
    std::size_t stateFormCount_ = 0;
    // States looked at and whether they fitted, so that each state's
    // spelling is compared once: a database holds only a few.
    struct StateVerdict {
        std::array<char, 15> text{};
        std::uint8_t size = 0xFF;  // none
        bool fits = false;
    };
    mutable std::array<StateVerdict, 64> stateVerdicts_{};

    mutable std::string placeForm_;  // scratch for the form of a place or state
};

// Scans the database of `files` once with the tolerant rules and writes the
// places found to the result file in their folder, best first, so that the list can
// show them in this order and a pick finds them like any result. Returns
// their number (at most `similarLimit`). Failures and `progress` are handled
// as by runSearch: the result file is put in place only when complete, and a
// failed or cancelled run leaves none.
SearchRun runSimilarSearch(const SearchQuery& query, const SearchFiles& files = {}, const SearchProgress& progress = {},
                           const ResultWritten& written = {});

}  // namespace ortelan
