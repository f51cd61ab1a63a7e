#include "register/line_scan.h"

#include "register/codepage.h"
#include "register/inlining.h"
#include "register/parish_record.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace ortelan {

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

std::uint64_t lowBits(std::size_t n)
{
    return (std::uint64_t{1} << n) - 1;  // n < 64
}

std::size_t at(std::size_t word, std::uint64_t bits)
{
    return 64 * word + static_cast<std::size_t>(std::countr_zero(bits));
}

// The first marked bit at or after `from` (the maps end in three marked
// words). A line's end lies in the word it starts in or one of the next two,
// which of them too irregularly to foretell: the three are looked at without
// a branch between them.
ORTELAN_INLINE std::size_t firstFrom(const std::uint64_t* map, std::size_t from)
{
    std::size_t w = from / 64;
    const std::uint64_t bits = map[w] & ~lowBits(from % 64);
    const std::uint64_t next = map[w + 1];
    const std::uint64_t afterNext = map[w + 2];
    // std::countr_zero(0) is 64, which moves on to the next word.
    const auto inNext = static_cast<std::size_t>(std::countr_zero(next))
                        + (next == 0 ? static_cast<std::size_t>(std::countr_zero(afterNext)) : 0);
    const std::size_t offset = static_cast<std::size_t>(std::countr_zero(bits)) + (bits == 0 ? inNext : 0);
    if (offset < 3 * 64)
        return 64 * w + offset;
    w += 3;
    std::uint64_t later = map[w];
    while (later == 0)
        later = map[++w];
    return at(w, later);
}

// Just past the last marked bit from `from` up to before `to`, or `from`
// when there is none.
std::size_t pastLastBefore(const std::uint64_t* map, std::size_t from, std::size_t to)
{
    if (to <= from)
        return from;
    std::size_t w = (to - 1) / 64;
    std::uint64_t bits = map[w] & ~std::uint64_t{0} >> (63 - (to - 1) % 64);
    while (bits == 0) {
        if (w <= from / 64)
            return from;
        bits = map[--w];
    }
    return std::max(from, 64 * w + 64 - static_cast<std::size_t>(std::countl_zero(bits)));
}

}  // namespace

LineScan::LineScan(std::size_t capacity, std::size_t longestField, Instructions instructions)
    : search_(wideSearch(instructions)),
      longestField_(longestField),
      separators_(capacity / 64 + 4),
      stops_(capacity / 64 + 4),
      rough_(capacity / 64 + 4),
      lineEnds_(capacity / 64 + 4),
      hits_(capacity / 64 + 4)
{
}

bool LineScan::canLookFor(const RequiredText& required)
{
    if (required.text.empty() || required.text.size() > 64)
        return false;
    return !required.anyCase || (caseBit(required.text.front()) >= 0 && caseBit(required.text.back()) >= 0);
}

void LineScan::mark(std::string_view bytes)
{
    const LineMaps maps{separators_.data(), stops_.data(), rough_.data(), lineEnds_.data(), hits_.data()};
    const std::string_view text = hitText_;
    const auto fold = [this](char c) { return anyCase_ ? static_cast<char>(caseBit(c)) : '\0'; };
    const Needle needle{text.empty() ? '\0' : text.front(), text.empty() ? '\0' : fold(text.front()),
                        text.empty() ? '\0' : text.back(), text.empty() ? '\0' : fold(text.back()), text.size()};
    const Needle* const lookingFor = text.empty() ? nullptr : &needle;
    search_.markLines(bytes, maps, lookingFor);
    roughAskedAt_ = SIZE_MAX;  // nothing looked for yet
    marked_ = true;
}

// Whether the text may begin from just after the opening quote on, with room
// for it before the closing quote. Only its first and last character were
// compared: a line that does not hold it after all is still wanted or not by
// the filter.
bool LineScan::holds(std::size_t open, std::size_t close) const
{
    const std::size_t from = open + 1;
    if (close < from + hitText_.size())
        return false;
    const std::size_t to = close - hitText_.size();
    const std::uint64_t* const hits = hits_.data();
    std::size_t w = from / 64;
    std::uint64_t bits = hits[w] & ~lowBits(from % 64);
    for (const std::size_t last = to / 64; w < last; bits = hits[++w]) {
        if (bits != 0)
            return true;
    }
    return (bits & (lowBits(to % 64) << 1 | 1)) != 0;
}

// Passes over the lines from `from` on up to the first that is rough or
// holds a hit: each is one record, and none of its fields holds the
// required text.
std::size_t LineScan::nextLineWithHit(std::size_t length, std::size_t from)
{
    // Rough marks are rare: the next one is looked for again only once it is passed.
    if (from > nextRough_ || from < roughAskedAt_)
        nextRough_ = firstFrom(rough_.data(), from);
    roughAskedAt_ = from;
    const std::size_t stop = std::min({firstFrom(hits_.data(), from), nextRough_, length});
    return pastLastBefore(lineEnds_.data(), from, stop);
}

LineScan::Result LineScan::scan(std::string_view bytes, std::size_t from, bool inputEnds, const RecordFilter* filter,
                                CommonLine& line)
{
    RequiredText wanted = filter ? filter->requiredText() : RequiredText{};
    if (!canLookFor(wanted))
        wanted = {};
    const std::string_view required = wanted.text;
    if (required != hitText_ || wanted.anyCase != anyCase_) {
        hitText_ = required;
        anyCase_ = wanted.anyCase;
        marked_ = false;
    }
    if (!marked_)
        mark(bytes);
    // Everything is kept in locals, since a store through `line` could
    // change the bytes as far as the compiler knows.
    const char* const data = bytes.data();
    const std::size_t length = bytes.size();
    const std::uint64_t* const separators = separators_.data();
    const std::uint64_t* const stops = stops_.data();
    const auto field = [data](std::size_t begin, std::size_t end) {
        return std::string_view(data + begin, end - begin);
    };
    for (;;) {
        const std::size_t open = from;
        line.begin = open;
        if (open >= length || data[open] != '"')
            return Result::Other;

        const std::size_t close = firstFrom(stops, open + 1);
        std::size_t end = close + 1;
        bool crLf = false;
        if (end >= length) {
            // The input may end right after the closing quote.
            if (!inputEnds)
                return Result::NeedMore;
            if (end > length)
                return Result::Other;
        } else if (const char next = data[end]; isLineEnd(next)) {
            ++end;
            if (next == '\r') {
                if (end == length && !inputEnds)
                    return Result::NeedMore;  // an LF may follow
                if (end < length && data[end] == '\n') {
                    ++end;
                    crLf = true;
                }
            }
        } else {
            // A stray quote; whether a quote near the end of the bytes is
            // stray depends on what follows.
            return !inputEnds && close + 2 >= length ? Result::NeedMore : Result::Other;
        }
        // Neither the opening nor the closing quote may be one of a separator's.
        if (close - open < 3 * ParishRecord::fieldCount - 2 || data[open + 1] == ',' || data[close - 1] == ',')
            return Result::Other;
        from = end;
        if (!required.empty() && !holds(open, close)) {
            from = nextLineWithHit(length, from);
            continue;
        }

        std::size_t w = open / 64;
        std::uint64_t bits = separators[w] & ~lowBits(open % 64);
        std::array<std::size_t, 3> first;
        for (std::size_t& separator : first) {
            while (bits == 0)
                bits = separators[++w];
            separator = at(w, bits);
            bits &= bits - 1;
        }
        if (first[2] >= close || close - open >= longestField_)
            return Result::Other;
        if (filter && !filter->wants(field(open + 1, first[0]), field(first[1] + 3, first[2])))
            continue;

        const std::size_t count = first.size() + search_.countBefore(separators, w, bits, close);
        if (count != ParishRecord::fieldCount - 1)  // twelve separators before the closing quote
            return Result::Other;
        line.separators = first;
        line.close = close;
        line.end = end;
        line.crLf = crLf;
        return Result::Common;
    }
}

}  // namespace ortelan
