#include "register/line_scan.h"

#include "register/codepage.h"
#include "register/parish_record.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ORTELAN_SSE2 1
#endif
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#define ORTELAN_AVX2 1
#endif
#if defined(__GNUC__) || defined(__clang__)
#define ORTELAN_INLINE inline __attribute__((always_inline))
#else
#define ORTELAN_INLINE inline
#endif

namespace ortelan {

namespace {

constexpr std::size_t fieldCount = ParishRecord::fieldCount;

// A text to look for: its first and last character, each with the bit that
// is set in a byte to compare it in any case (none where the case counts).
struct Needle {
    char first = 0;
    char firstFold = 0;
    char last = 0;
    char lastFold = 0;
    std::size_t size = 1;  // at most 64
};

// What the marking finds in 64 bytes; bit i stands for byte i. It reads two
// bytes past them, and needle.size - 1 when looking for a text.
struct Marks {
    std::uint64_t quotes = 0;
    std::uint64_t separators = 0;  // '","' begins here
    std::uint64_t closes = 0;      // a quote followed by CR or LF
    std::uint64_t lineEnds = 0;    // CR or LF (when looking for a text)
    std::uint64_t hits = 0;        // the text may begin here (its first and last character are there)
};

template <bool looking> Marks marksPortable(const char* p, const Needle& needle)
{
    Marks m;
    for (int i = 0; i < 64; ++i) {
        const bool quote = p[i] == '"';
        m.quotes |= std::uint64_t{quote} << i;
        m.separators |= std::uint64_t{quote && p[i + 1] == ',' && p[i + 2] == '"'} << i;
        m.closes |= std::uint64_t{quote && (p[i + 1] == '\r' || p[i + 1] == '\n')} << i;
        if constexpr (looking) {
            m.lineEnds |= std::uint64_t{p[i] == '\r' || p[i] == '\n'} << i;
            m.hits |= std::uint64_t{static_cast<char>(p[i] | needle.firstFold) == needle.first
                                    && static_cast<char>(p[i + needle.size - 1] | needle.lastFold) == needle.last}
                      << i;
        }
    }
    return m;
}

#ifdef ORTELAN_SSE2
template <bool looking> Marks marksSse2(const char* p, const Needle& needle)
{
    const __m128i quote = _mm_set1_epi8('"');
    const auto bits = [](__m128i m) { return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))); };
    Marks m;
    for (int c = 0; c < 4; ++c) {
        const char* b = p + 16 * c;
        const int shift = 16 * c;
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 1));
        const __m128i nextButOne = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 2));
        const __m128i q = _mm_cmpeq_epi8(here, quote);
        const __m128i separator = _mm_and_si128(_mm_and_si128(q, _mm_cmpeq_epi8(next, _mm_set1_epi8(','))),
                                                _mm_cmpeq_epi8(nextButOne, quote));
        const __m128i lineEndNext =
            _mm_or_si128(_mm_cmpeq_epi8(next, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(next, _mm_set1_epi8('\n')));
        m.quotes |= bits(q) << shift;
        m.separators |= bits(separator) << shift;
        m.closes |= bits(_mm_and_si128(q, lineEndNext)) << shift;
        if constexpr (looking) {
            m.lineEnds |=
                bits(_mm_or_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(here, _mm_set1_epi8('\n'))))
                << shift;
            const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + needle.size - 1));
            m.hits |=
                bits(_mm_and_si128(
                    _mm_cmpeq_epi8(_mm_or_si128(here, _mm_set1_epi8(needle.firstFold)), _mm_set1_epi8(needle.first)),
                    _mm_cmpeq_epi8(_mm_or_si128(tail, _mm_set1_epi8(needle.lastFold)), _mm_set1_epi8(needle.last))))
                << shift;
        }
    }
    return m;
}
#endif

#ifdef ORTELAN_AVX2
template <bool looking> __attribute__((target("avx2"))) inline Marks marksAvx2(const char* p, const Needle& needle)
{
    const __m256i quote = _mm256_set1_epi8('"');
    const auto bits = [](__m256i m) __attribute__((target("avx2")))
    {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(m)));
    };
    Marks m;
    for (int c = 0; c < 2; ++c) {
        const char* b = p + 32 * c;
        const int shift = 32 * c;
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 1));
        const __m256i nextButOne = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 2));
        const __m256i q = _mm256_cmpeq_epi8(here, quote);
        const __m256i separator = _mm256_and_si256(_mm256_and_si256(q, _mm256_cmpeq_epi8(next, _mm256_set1_epi8(','))),
                                                   _mm256_cmpeq_epi8(nextButOne, quote));
        // A byte is CR or LF when the entry of its low four bits is the byte
        // itself: the other entries, and bytes from 0x80 on (looked up as 0),
        // never are.
        const __m256i lineEnds = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, '\n', -1, -1, '\r', -1, -1,
                                                  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, '\n', -1, -1, '\r', -1, -1);
        const __m256i lineEndNext = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(lineEnds, next), next);
        m.quotes |= bits(q) << shift;
        m.separators |= bits(separator) << shift;
        m.closes |= bits(_mm256_and_si256(q, lineEndNext)) << shift;
        if constexpr (looking) {
            m.lineEnds |= bits(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(lineEnds, here), here)) << shift;
            const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + needle.size - 1));
            m.hits |= bits(_mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(here, _mm256_set1_epi8(needle.firstFold)),
                                                              _mm256_set1_epi8(needle.first)),
                                            _mm256_cmpeq_epi8(_mm256_or_si256(tail, _mm256_set1_epi8(needle.lastFold)),
                                                              _mm256_set1_epi8(needle.last))))
                      << shift;
        }
    }
    return m;
}
#endif

struct Maps {
    std::uint64_t* separators;
    std::uint64_t* stops;
    std::uint64_t* rough;
    std::uint64_t* lineEnds;
    std::uint64_t* hits;
};

// Marks all of `bytes`. The last words are marked from a copy followed by
// zeros, so nothing past the bytes is read and nothing there counts.
template <Marks (*marksOf)(const char*, const Needle&), bool looking>
inline void markAll(std::string_view bytes, const Maps& maps, Needle needle)
{
    const std::size_t words = (bytes.size() + 63) / 64;
    const std::size_t direct = words > 3 ? words - 3 : 0;
    alignas(32) char tail[5 * 64] = {};
    std::memcpy(tail, bytes.data() + 64 * direct, bytes.size() - 64 * direct);
    std::uint64_t* const separatorMap = maps.separators;
    std::uint64_t* const stopMap = maps.stops;
    std::uint64_t* const hitMap = maps.hits;
    // Of the word before:
    std::uint64_t lastSeparators = 0;
    std::uint64_t lastLineEnds = std::uint64_t{1} << 63;  // the bytes begin a line
    std::uint64_t lastCloses = 0;
    for (std::size_t w = 0; w < words; ++w) {
        const Marks m = marksOf(w < direct ? bytes.data() + 64 * w : tail + 64 * (w - direct), needle);
        // A quote belongs to a separator when it is the first or the second
        // quote of exactly one; any other quote is a stop.
        const std::uint64_t second = m.separators << 2 | lastSeparators >> 62;
        const std::uint64_t stops = m.closes | (m.quotes & ~(m.separators ^ second));
        separatorMap[w] = m.separators;
        stopMap[w] = stops;
        lastSeparators = m.separators;
        if constexpr (looking) {
            // A line is one record, whatever its fields, when it begins with
            // a stop, its only other stop is right before its line end, and
            // that is no separator's: from its opening quote the items are
            // quoted and separated by single commas up to its closing quote.
            // A mark that breaks this makes the line "rough"; a search passes
            // over the lines before the next one at once.
            const std::uint64_t lineEndBefore = m.lineEnds << 1 | lastLineEnds >> 63;
            const std::uint64_t lineStarts = lineEndBefore & ~m.lineEnds;
            const std::uint64_t lineEndStarts = m.lineEnds & ~lineEndBefore;
            const std::uint64_t closes = m.closes & ~second;
            maps.rough[w] = (stops ^ (lineStarts | m.closes)) | (lineStarts & m.closes)
                            | (lineEndStarts & ~(closes << 1 | lastCloses >> 63));
            maps.lineEnds[w] = m.lineEnds;
            hitMap[w] = m.hits;
            lastLineEnds = m.lineEnds;
            lastCloses = closes;
        }
    }
    // Marks past the end, so that a search for one ends there.
    for (std::size_t w = words; w < words + 3; ++w) {
        separatorMap[w] = stopMap[w] = maps.rough[w] = hitMap[w] = ~std::uint64_t{0};
    }
}

void markBaseline(std::string_view bytes, const Maps& maps, const Needle* needle)
{
#ifdef ORTELAN_SSE2
    if (needle)
        markAll<marksSse2<true>, true>(bytes, maps, *needle);
    else
        markAll<marksSse2<false>, false>(bytes, maps, {});
#else
    if (needle)
        markAll<marksPortable<true>, true>(bytes, maps, *needle);
    else
        markAll<marksPortable<false>, false>(bytes, maps, {});
#endif
}

#ifdef ORTELAN_AVX2
__attribute__((target("avx2,bmi"), flatten)) void markWide(std::string_view bytes, const Maps& maps,
                                                           const Needle* needle)
{
    if (needle)
        markAll<marksAvx2<true>, true>(bytes, maps, *needle);
    else
        markAll<marksAvx2<false>, false>(bytes, maps, {});
}
#endif

bool wideAvailable()
{
#ifdef ORTELAN_AVX2
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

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

// How many separators are marked in `bits`, the rest of word w of the map,
// and the words after it up to `close`.
ORTELAN_INLINE std::size_t separatorsBefore(const std::uint64_t* separators, std::size_t w, std::uint64_t bits,
                                            std::size_t close)
{
    std::size_t count = 0;
    for (const std::size_t last = close / 64; w < last; bits = separators[++w])
        count += static_cast<std::size_t>(std::popcount(bits));
    return count + static_cast<std::size_t>(std::popcount(bits & lowBits(close % 64)));
}

#ifdef ORTELAN_AVX2
// Counts the bits of a word in one instruction, which the wide path has.
__attribute__((target("popcnt"))) std::size_t separatorsBeforeWide(const std::uint64_t* separators, std::size_t w,
                                                                   std::uint64_t bits, std::size_t close)
{
    return separatorsBefore(separators, w, bits, close);
}
#endif

}  // namespace

Instructions chosenInstructions()
{
    static const Instructions chosen = std::getenv("ORTELAN_BASELINE_INSTRUCTIONS") == nullptr && wideAvailable()
                                           ? Instructions::Wide
                                           : Instructions::Baseline;
    return chosen;
}

LineScan::LineScan(std::size_t capacity, std::size_t longestField, Instructions instructions)
    : instructions_(instructions == Instructions::Wide && wideAvailable() ? Instructions::Wide
                                                                          : Instructions::Baseline),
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
    const Maps maps{separators_.data(), stops_.data(), rough_.data(), lineEnds_.data(), hits_.data()};
    const std::string_view text = hitText_;
    const auto fold = [this](char c) { return anyCase_ ? static_cast<char>(caseBit(c)) : '\0'; };
    const Needle needle{text.empty() ? '\0' : text.front(), text.empty() ? '\0' : fold(text.front()),
                        text.empty() ? '\0' : text.back(), text.empty() ? '\0' : fold(text.back()), text.size()};
    const Needle* const lookingFor = text.empty() ? nullptr : &needle;
#ifdef ORTELAN_AVX2
    if (instructions_ == Instructions::Wide)
        markWide(bytes, maps, lookingFor);
    else
#endif
        markBaseline(bytes, maps, lookingFor);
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
        if (close - open < 3 * fieldCount - 2 || data[open + 1] == ',' || data[close - 1] == ',')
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

#ifdef ORTELAN_AVX2
        const std::size_t count =
            first.size()
            + (instructions_ == Instructions::Wide ? separatorsBeforeWide(separators, w, bits, close)
                                                   : separatorsBefore(separators, w, bits, close));
#else
        const std::size_t count = first.size() + separatorsBefore(separators, w, bits, close);
#endif
        if (count != fieldCount - 1)  // twelve separators before the closing quote
            return Result::Other;
        line.separators = first;
        line.close = close;
        line.end = end;
        line.crLf = crLf;
        return Result::Common;
    }
}

}  // namespace ortelan
