#include "search/approximate_match.h"

#include <algorithm>

namespace ortelan {

void ApproximateMatcher::setPattern(std::string_view pattern)
{
    pattern_.assign(pattern);
    positions_.fill(0);
    if (pattern_.size() <= 64) {
        for (std::size_t i = 0; i < pattern_.size(); ++i)
            positions_[static_cast<unsigned char>(pattern_[i])] |= std::uint64_t{1} << i;
    }
}

int ApproximateMatcher::fewestChanges(std::string_view text, int maxChanges) const
{
    if (pattern_.empty())
        return 0;
    if (text.size() + static_cast<std::size_t>(maxChanges) < pattern_.size())
        return unmatched;
    if (maxChanges == 0)
        return text.find(pattern_) == std::string_view::npos ? unmatched : 0;
    const int changes = pattern_.size() <= 64 ? bitParallel(text) : rowByRow(text);
    return changes <= maxChanges ? changes : unmatched;
}

// One column of the edit-distance table per text character, the column kept
// as bit vectors of the vertical differences between neighbouring cells
// (Myers), with the transposition term of Hyyrö. The first row is all zero,
// so a match may begin anywhere in the text; the last row's value is the
// distance of the best match ending at the current character.
int ApproximateMatcher::bitParallel(std::string_view text) const
{
    const std::size_t m = pattern_.size();
    const std::uint64_t last = std::uint64_t{1} << (m - 1);
    std::uint64_t vp = m == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << m) - 1;
    std::uint64_t vn = 0;
    std::uint64_t d0 = 0;
    std::uint64_t previousEq = 0;
    int score = static_cast<int>(m);
    int best = score;
    for (const char c : text) {
        const std::uint64_t eq = positions_[static_cast<unsigned char>(c)];
        const std::uint64_t swapped = (((~d0) & eq) << 1) & previousEq;
        d0 = (((eq & vp) + vp) ^ vp) | eq | vn | swapped;
        const std::uint64_t hp = vn | ~(d0 | vp);
        const std::uint64_t hn = vp & d0;
        if (hp & last)
            ++score;
        else if (hn & last)
            --score;
        const std::uint64_t x = hp << 1;
        vn = x & d0;
        vp = (hn << 1) | ~(x | d0);
        previousEq = eq;
        if (score < best) {
            best = score;
            if (best == 0)
                break;
        }
    }
    return best;
}

// The same table cell by cell, keeping the last three columns, for a pattern
// too long for one machine word.
int ApproximateMatcher::rowByRow(std::string_view text) const
{
    const std::size_t m = pattern_.size();
    rows_.assign(3 * (m + 1), 0);
    int* before = rows_.data();
    int* previous = before + (m + 1);
    int* current = previous + (m + 1);
    for (std::size_t i = 0; i <= m; ++i)
        previous[i] = static_cast<int>(i);
    int best = previous[m];
    for (std::size_t j = 0; j < text.size(); ++j) {
        current[0] = 0;
        for (std::size_t i = 1; i <= m; ++i) {
            const int cost = pattern_[i - 1] == text[j] ? 0 : 1;
            int cell = std::min({previous[i] + 1, current[i - 1] + 1, previous[i - 1] + cost});
            if (i > 1 && j > 0 && pattern_[i - 1] == text[j - 1] && pattern_[i - 2] == text[j])
                cell = std::min(cell, before[i - 2] + 1);
            current[i] = cell;
        }
        best = std::min(best, current[m]);
        if (best == 0)
            break;
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return best;
}

}  // namespace ortelan
