#include "register/wide_search.h"

#include "register/inlining.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#define ORTELAN_AVX2 1
#endif

namespace ortelan {

namespace {

// --- Eight bytes to a word ------------------------------------------------------

// The searches below look at eight bytes at a time, as one word: their Marks
// give bit 7 of each of the eight bytes from a pointer that they mark. They
// may read one byte more, and never mark a zero byte.
using WordMarks = std::uint64_t (*)(const char*);
constexpr std::uint64_t highBits = 0x8080808080808080u;

std::uint64_t wordAt(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

std::uint64_t beyondAscii(const char* p)
{
    return wordAt(p) & highBits;
}

// The bytes beyond ASCII followed by a continuation byte.
std::uint64_t sequenceStarts(const char* p)
{
    const std::uint64_t next = wordAt(p + 1);
    return wordAt(p) & next & ~(next << 1) & highBits;
}

std::size_t firstByte(std::uint64_t marks)
{
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(marks) : std::countl_zero(marks);
    return static_cast<std::size_t>(bit / 8);
}

// firstMarked for fewer than 16 bytes, which it looks at in a copy followed
// by zeros, out of line so that the copy costs nothing where there are more.
template <WordMarks marks> ORTELAN_NOINLINE std::size_t firstMarkedInCopy(const char* p, std::size_t n)
{
    char copy[24] = {};
    std::memcpy(copy, p, n);
    const std::uint64_t first = marks(copy);
    const std::uint64_t second = marks(copy + 8);
    return first ? firstByte(first) : second ? 8 + firstByte(second) : n;
}

// Where in the n bytes from p the first byte is that `marks` marks, or n.
template <WordMarks marks> std::size_t firstMarked(const char* p, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 16 <= n; i += 8) {
        if (const std::uint64_t m = marks(p + i))
            return i + firstByte(m);
    }
    return i + firstMarkedInCopy<marks>(p + i, n - i);
}

// --- The first UTF-8 sequence -----------------------------------------------------

// This runs over every byte of a database in Windows-1252, which holds bytes
// beyond ASCII in about a quarter of its 32-byte stretches, too irregularly
// to foretell: the vector levels judge stretches four at a time without a
// branch between them, and look again only at a group that holds such a
// pair, which only UTF-8 text has.
std::size_t firstSequencePortable(const char* p, std::size_t n)
{
    return firstMarked<sequenceStarts>(p, n);
}

#ifdef ORTELAN_SSE2
// Bit 7 of each of the 16 bytes from p that starts such a pair; reads p[16].
__m128i sequenceStarts16(const char* p)
{
    // Signed, the continuation bytes 0x80-0xBF are those below 0xC0.
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                         _mm_cmplt_epi8(next, _mm_set1_epi8(static_cast<char>(0xC0))));
}

std::size_t firstSequenceSse2(const char* p, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 65 <= n; i += 64) {
        const __m128i group = _mm_or_si128(_mm_or_si128(sequenceStarts16(p + i), sequenceStarts16(p + i + 16)),
                                           _mm_or_si128(sequenceStarts16(p + i + 32), sequenceStarts16(p + i + 48)));
        if (_mm_movemask_epi8(group))
            break;
    }
    for (; i + 17 <= n; i += 16) {
        if (const auto pairs = static_cast<unsigned>(_mm_movemask_epi8(sequenceStarts16(p + i))))
            return i + static_cast<std::size_t>(std::countr_zero(pairs));
    }
    return i + firstMarked<sequenceStarts>(p + i, n - i);
}
#endif

#ifdef ORTELAN_AVX2
__attribute__((target("avx2"))) __m256i sequenceStarts32(const char* p)
{
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                            _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0xC0)), next));
}

__attribute__((target("avx2"))) std::size_t firstSequenceAvx2(const char* p, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 129 <= n; i += 128) {
        const __m256i group =
            _mm256_or_si256(_mm256_or_si256(sequenceStarts32(p + i), sequenceStarts32(p + i + 32)),
                            _mm256_or_si256(sequenceStarts32(p + i + 64), sequenceStarts32(p + i + 96)));
        if (_mm256_movemask_epi8(group))
            break;
    }
    for (; i + 33 <= n; i += 32) {
        if (const auto pairs = static_cast<unsigned>(_mm256_movemask_epi8(sequenceStarts32(p + i))))
            return i + static_cast<std::size_t>(std::countr_zero(pairs));
    }
    return i + firstMarked<sequenceStarts>(p + i, n - i);
}
#endif

// --- The line marks -----------------------------------------------------------------

// What the marking finds in 64 bytes; bit i stands for byte i. It reads two
// bytes past them, and needle.size - 1 when looking for a text.
struct Marks {
    std::uint64_t quotes = 0;
    std::uint64_t separators = 0;  // '","' begins here
    std::uint64_t closes = 0;      // a quote followed by CR or LF
    std::uint64_t lineEnds = 0;    // CR or LF (when looking for a text)
    std::uint64_t hits = 0;        // the text may begin here (its first and last character are there)
};

// The portable marks look at eight bytes at a time as one word, each byte's
// flag in its bit 7, and gather the eight flags into eight bits.
constexpr std::uint64_t lowSevenBits = 0x7F7F7F7F7F7F7F7Fu;

// The word of the eight bytes from p, the first byte lowest.
std::uint64_t littleWordAt(const char* p)
{
    if constexpr (std::endian::native == std::endian::little) {
        return wordAt(p);
    } else {
        std::uint64_t word = 0;
        for (int i = 0; i < 8; ++i)
            word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        return word;
    }
}

std::uint64_t eachByte(char c)
{
    return 0x0101010101010101u * static_cast<unsigned char>(c);
}

// Bit 7 set in each byte of the word that is c, and no other bit.
std::uint64_t bytesEqual(std::uint64_t word, char c)
{
    const std::uint64_t x = word ^ eachByte(c);
    return ~(((x & lowSevenBits) + lowSevenBits) | x | lowSevenBits);
}

// The flags of the eight bytes as bits 0 to 7, the first byte's lowest.
std::uint64_t gathered(std::uint64_t flags)
{
    return ((flags >> 7) * 0x0102040810204080u) >> 56;
}

template <bool looking> Marks marksPortable(const char* p, const Needle& needle)
{
    Marks m;
    for (int k = 0; k < 8; ++k) {
        const char* b = p + 8 * k;
        const int shift = 8 * k;
        const std::uint64_t here = littleWordAt(b);
        const std::uint64_t next = littleWordAt(b + 1);
        const std::uint64_t nextButOne = littleWordAt(b + 2);
        const std::uint64_t quotes = bytesEqual(here, '"');
        m.quotes |= gathered(quotes) << shift;
        m.separators |= gathered(quotes & bytesEqual(next, ',') & bytesEqual(nextButOne, '"')) << shift;
        m.closes |= gathered(quotes & (bytesEqual(next, '\r') | bytesEqual(next, '\n'))) << shift;
        if constexpr (looking) {
            m.lineEnds |= gathered(bytesEqual(here, '\r') | bytesEqual(here, '\n')) << shift;
            const std::uint64_t tail = littleWordAt(b + needle.size - 1);
            m.hits |= gathered(bytesEqual(here | eachByte(needle.firstFold), needle.first)
                               & bytesEqual(tail | eachByte(needle.lastFold), needle.last))
                      << shift;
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

// Marks all of `bytes`. The last words are marked from a copy followed by
// zeros, so nothing past the bytes is read and nothing there counts.
template <Marks (*marksOf)(const char*, const Needle&), bool looking>
inline void markAll(std::string_view bytes, const LineMaps& maps, Needle needle)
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

template <Marks (*looking)(const char*, const Needle&), Marks (*notLooking)(const char*, const Needle&)>
void markLinesWith(std::string_view bytes, const LineMaps& maps, const Needle* needle)
{
    if (needle)
        markAll<looking, true>(bytes, maps, *needle);
    else
        markAll<notLooking, false>(bytes, maps, {});
}

#ifdef ORTELAN_AVX2
__attribute__((target("avx2,bmi"), flatten)) void markLinesAvx2(std::string_view bytes, const LineMaps& maps,
                                                                const Needle* needle)
{
    if (needle)
        markAll<marksAvx2<true>, true>(bytes, maps, *needle);
    else
        markAll<marksAvx2<false>, false>(bytes, maps, {});
}
#endif

// --- Counting marks -------------------------------------------------------------------

std::uint64_t lowBits(std::size_t n)
{
    return (std::uint64_t{1} << n) - 1;  // n < 64
}

inline std::size_t countBeforePortable(const std::uint64_t* map, std::size_t w, std::uint64_t bits, std::size_t close)
{
    std::size_t count = 0;
    for (const std::size_t last = close / 64; w < last; bits = map[++w])
        count += static_cast<std::size_t>(std::popcount(bits));
    return count + static_cast<std::size_t>(std::popcount(bits & lowBits(close % 64)));
}

#ifdef ORTELAN_AVX2
// Counts the bits of a word in one instruction, which the wide level has.
__attribute__((target("popcnt"))) std::size_t countBeforePopcnt(const std::uint64_t* map, std::size_t w,
                                                                std::uint64_t bits, std::size_t close)
{
    return countBeforePortable(map, w, bits, close);
}
#endif

// --- The levels -------------------------------------------------------------------------

constexpr WideSearch portableLevel{
    Instructions::Portable,
    firstSequencePortable,
    markLinesWith<marksPortable<true>, marksPortable<false>>,
    countBeforePortable,
};

#ifdef ORTELAN_SSE2
constexpr WideSearch baselineLevel{
    Instructions::Baseline,
    firstSequenceSse2,
    markLinesWith<marksSse2<true>, marksSse2<false>>,
    countBeforePortable,
};
#else
constexpr WideSearch baselineLevel{
    Instructions::Baseline,
    portableLevel.firstSequence,
    portableLevel.markLines,
    portableLevel.countBefore,
};
#endif

#ifdef ORTELAN_AVX2
constexpr WideSearch wideLevel{
    Instructions::Wide,
    firstSequenceAvx2,
    markLinesAvx2,
    countBeforePopcnt,
};
#endif

#ifdef ORTELAN_AVX2
// The one check of the processor.
bool processorHasWide()
{
    static const bool has =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
    return has;
}
#endif

}  // namespace

const WideSearch& wideSearch(Instructions level)
{
#ifdef ORTELAN_AVX2
    if (level == Instructions::Wide && processorHasWide())
        return wideLevel;
#endif
    return level == Instructions::Portable ? portableLevel : baselineLevel;
}

Instructions chosenInstructions()
{
    static const Instructions chosen = [] {
        if (const char* lowered = std::getenv("ORTELAN_BASELINE_INSTRUCTIONS"))
            return std::string_view(lowered) == "portable" ? Instructions::Portable : Instructions::Baseline;
        return wideSearch(Instructions::Wide).level;
    }();
    return chosen;
}

const WideSearch& wideSearch()
{
    return wideSearch(chosenInstructions());
}

std::size_t asciiLength(const char* p, std::size_t n)
{
    return firstMarked<beyondAscii>(p, n);
}

}  // namespace ortelan
