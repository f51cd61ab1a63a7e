#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ortelan {

// Finds a pattern inside a text with a few typing slips allowed: a letter
// inserted, left out, changed, or two neighbouring letters swapped each count
// as one change (the restricted Damerau distance). A pattern of up to 64
// characters is matched bit-parallel, a few operations per character of the
// text; a longer one row by row, only as far down as rows can still be
// within the changes allowed. In a long text with one or two changes
// allowed, only the stretches around exact pieces of the pattern are looked
// at (a match keeps one of 2k+1 pieces whole). Set up once for a pattern,
// then used for many texts without allocating once warmed up.
class ApproximateMatcher {
public:
    static constexpr int unmatched = -1;

    ApproximateMatcher() = default;
    explicit ApproximateMatcher(std::string_view pattern) { setPattern(pattern); }

    // Prepares for a new pattern.
    void setPattern(std::string_view pattern);

    // The fewest changes that turn the pattern into a run of consecutive
    // characters of the text, or `unmatched` when more than `maxChanges` are
    // needed. An empty pattern needs none in any text.
    int fewestChanges(std::string_view text, int maxChanges) const;

private:
    // A part of the pattern with its Horspool shifts, taken by the last two
    // characters under the piece (hashed), which rarely stand near its end.
    struct Piece {
        static constexpr std::size_t shiftSlots = 1024;
        std::size_t offset = 0;
        std::size_t size = 0;
        std::array<std::uint8_t, shiftSlots> shift{};
    };
    static constexpr int filteredChanges = 2;  // pieces are prepared for 1 and 2 changes

    int anywhere(std::string_view text, int maxChanges) const;
    int aroundPieces(std::string_view text, int maxChanges) const;
    int bitParallel(std::string_view text) const;
    int rowByRow(std::string_view text, int maxChanges) const;

    std::string pattern_;
    std::array<std::uint64_t, 256> positions_{};  // bit i: pattern_[i] is the character
    // For k changes (1 or 2), the 2k+1 pieces starting at piecesFor_[k - 1];
    // none when the pattern is too short for pieces worth looking for.
    std::vector<Piece> pieces_;
    std::array<std::size_t, filteredChanges> piecesFor_{};
    mutable std::vector<int> rows_;                                       // scratch of rowByRow
    mutable std::vector<std::pair<std::size_t, std::size_t>> stretches_;  // scratch of aroundPieces
};

}  // namespace ortelan
