#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ortelan {

// Finds a pattern inside a text with a few typing slips allowed: a letter
// inserted, left out, changed, or two neighbouring letters swapped each count
// as one change (the restricted Damerau distance). A pattern of up to 64
// characters is matched bit-parallel, a few operations per character of the
// text; a longer one row by row. Set up once for a pattern, then used for
// many texts without allocating.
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
    int bitParallel(std::string_view text) const;
    int rowByRow(std::string_view text) const;

    std::string pattern_;
    std::array<std::uint64_t, 256> positions_{};  // bit i: pattern_[i] is the character
    mutable std::vector<int> rows_;  // scratch of rowByRow
};

}  // namespace ortelan
