#include "search/approximate_match.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ortelan {

namespace {

constexpr std::size_t noPieces = std::numeric_limits<std::size_t>::max();
// Shorter pieces turn up too often in a text to spare much work.
constexpr std::size_t shortestPiece = 8;

std::size_t pairSlot(char first, char second)
{
    return (static_cast<unsigned char>(first) * 31u + static_cast<unsigned char>(second)) % 1024u;
}

}  // namespace

void ApproximateMatcher::setPattern(std::string_view pattern)
{
    pattern_.assign(pattern);
    positions_.fill(0);
    if (pattern_.size() <= 64) {
        for (std::size_t i = 0; i < pattern_.size(); ++i)
            positions_[static_cast<unsigned char>(pattern_[i])] |= std::uint64_t{1} << i;
    }
    pieces_.clear();
    const std::size_t m = pattern_.size();
    for (int k = 1; k <= filteredChanges; ++k) {
        const std::size_t count = 2 * static_cast<std::size_t>(k) + 1;
        if (m / count < shortestPiece) {
            piecesFor_[static_cast<std::size_t>(k - 1)] = noPieces;
            continue;
        }
        piecesFor_[static_cast<std::size_t>(k - 1)] = pieces_.size();
        for (std::size_t p = 0; p < count; ++p) {
            Piece& piece = pieces_.emplace_back();
            piece.offset = p * m / count;
            piece.size = (p + 1) * m / count - piece.offset;
            // A pair not in the piece lets it move on until only the pair's
            // second character is under its first.
            piece.shift.fill(static_cast<std::uint8_t>(std::min<std::size_t>(piece.size - 1, 255)));
            const char* const text = pattern_.data() + piece.offset;
            for (std::size_t i = 1; i + 1 < piece.size; ++i) {
                const std::size_t shift = std::min<std::size_t>(piece.size - 1 - i, 255);
                piece.shift[pairSlot(text[i - 1], text[i])] = static_cast<std::uint8_t>(shift);
            }
        }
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
    const bool piecesPay = maxChanges <= filteredChanges
                           && piecesFor_[static_cast<std::size_t>(maxChanges - 1)] != noPieces
                           && text.size() > 4 * pattern_.size();
    const int changes = piecesPay ? aroundPieces(text, maxChanges) : anywhere(text, maxChanges);
    return changes <= maxChanges ? changes : unmatched;
}

int ApproximateMatcher::anywhere(std::string_view text, int maxChanges) const
{
    return pattern_.size() <= 64 ? bitParallel(text) : rowByRow(text, maxChanges);
}

// A match with k changes leaves at least one of 2k+1 pieces of the pattern
// whole (a swap may touch two pieces, every other change one), so it lies
// in a stretch of the text around an exact occurrence of a piece: from k
// characters before where the pattern would begin to k after where it would
// end. Only those stretches, joined where they overlap, are compared.
int ApproximateMatcher::aroundPieces(std::string_view text, int maxChanges) const
{
    const std::size_t m = pattern_.size();
    const std::size_t n = text.size();
    const auto k = static_cast<std::size_t>(maxChanges);
    const std::size_t first = piecesFor_[k - 1];
    stretches_.clear();
    for (std::size_t p = first; p < first + 2 * k + 1; ++p) {
        const Piece& piece = pieces_[p];
        const char* const needle = pattern_.data() + piece.offset;
        const char last = needle[piece.size - 1];
        std::size_t open = noPieces;  // this piece's latest stretch
        for (std::size_t at = 0; at + piece.size <= n;) {
            const char before = text[at + piece.size - 2];
            const char c = text[at + piece.size - 1];
            if (c == last && std::memcmp(text.data() + at, needle, piece.size - 1) == 0) {
                const std::size_t begin = at >= piece.offset + k ? at - piece.offset - k : 0;
                const std::size_t end = std::min(n, at - piece.offset + m + k);
                if (open != noPieces && begin <= stretches_[open].second) {
                    stretches_[open].second = end;
                } else {
                    open = stretches_.size();
                    stretches_.emplace_back(begin, end);
                }
            }
            at += piece.shift[pairSlot(before, c)];
        }
    }
    std::sort(stretches_.begin(), stretches_.end());
    int best = maxChanges + 1;
    std::size_t i = 0;
    while (i < stretches_.size() && best > 0) {
        const std::size_t begin = stretches_[i].first;
        std::size_t end = stretches_[i].second;
        for (++i; i < stretches_.size() && stretches_[i].first <= end; ++i)
            end = std::max(end, stretches_[i].second);
        best = std::min(best, anywhere(text.substr(begin, end - begin), maxChanges));
    }
    return best;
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
// too long for one machine word. Cells are counted only up to one more than
// `maxChanges`, and a column only down to one row below the last cell still
// within it (Ukkonen): no cell further down can come back within it. Each
// column ends with one cell over the limit, so that the next column reads
// only cells written.
int ApproximateMatcher::rowByRow(std::string_view text, int maxChanges) const
{
    const std::size_t m = pattern_.size();
    const int over = maxChanges + 1;
    rows_.assign(3 * (m + 1), over);
    int* before = rows_.data();
    int* previous = before + (m + 1);
    int* current = previous + (m + 1);
    for (std::size_t i = 0; i <= m; ++i)
        previous[i] = std::min(static_cast<int>(i), over);
    std::size_t top = std::min(m, static_cast<std::size_t>(maxChanges));  // last row within the limit
    int best = previous[m];
    for (std::size_t j = 0; j < text.size(); ++j) {
        const std::size_t limit = std::min(m, top + 1);
        current[0] = 0;
        for (std::size_t i = 1; i <= limit; ++i) {
            const int cost = pattern_[i - 1] == text[j] ? 0 : 1;
            int cell = std::min({previous[i] + 1, current[i - 1] + 1, previous[i - 1] + cost});
            if (i > 1 && j > 0 && pattern_[i - 1] == text[j - 1] && pattern_[i - 2] == text[j])
                cell = std::min(cell, before[i - 2] + 1);
            current[i] = std::min(cell, over);
        }
        if (limit < m)
            current[limit + 1] = over;
        else
            best = std::min(best, current[m]);
        if (best == 0)
            break;
        top = limit;
        while (current[top] > maxChanges)
            --top;
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return best;
}

}  // namespace ortelan
