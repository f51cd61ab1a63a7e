#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define ORTELAN_SSE2 1
#endif

namespace ortelan {

// Which of the processor's instructions the reader's searches over many
// bytes use. Every level finds exactly the same; only the speed differs.
enum class Instructions {
    Portable,  // plain C++, eight bytes to a word: what a processor without known vector instructions runs
    Baseline,  // what every processor of the platform has: SSE2 on x86-64, the portable searches elsewhere
    Wide,      // 32 bytes at a time (x86-64 with AVX2, BMI and POPCNT)
};

// The widest level this processor has, decided once per run by one check of
// the processor. The environment variable ORTELAN_BASELINE_INSTRUCTIONS
// lowers the choice so that the levels can be compared and tested on one
// machine: "portable" chooses the portable level, any other value the
// baseline.
Instructions chosenInstructions();

// A text the line marks look for: its first and last character, each with
// the bit that is set in a byte to compare it in any case (none where the
// case counts).
struct Needle {
    char first = 0;
    char firstFold = 0;
    char last = 0;
    char lastFold = 0;
    std::size_t size = 1;  // at most 64
};

// Bit maps over bytes of the register format, bit i of word w standing for
// byte 64 w + i. Each holds a word for every 64 bytes and three words more,
// which the marking fills with ones so that a search for the next mark ends
// there.
struct LineMaps {
    std::uint64_t* separators;  // a '","' begins here
    std::uint64_t* stops;       // a quote followed by a line end, or a quote no separator's
    std::uint64_t* rough;       // what keeps a line from being one record of quoted items (when looking)
    std::uint64_t* lineEnds;    // CR or LF (when looking)
    std::uint64_t* hits;        // the looked-for text may begin here (when looking)
};

// The reader's searches over many bytes at once, at one level. The functions
// may read one byte past what they are given only where that is said.
struct WideSearch {
    Instructions level;

    // Where in the n bytes from p a byte beyond ASCII is first followed by a
    // continuation byte (10xxxxxx), as the bytes of every character spelt in
    // UTF-8 beyond ASCII are; n when none is.
    std::size_t (*firstSequence)(const char* p, std::size_t n);

    // Marks all of `bytes` in the maps: separators and stops always; rough
    // marks, line ends and the needle's hits only with a needle. Reads
    // nothing past the bytes.
    void (*markLines)(std::string_view bytes, const LineMaps& maps, const Needle* needle);

    // How many bits are set in `bits`, the rest of word w of the map, and in
    // the words after it up to bit `close`.
    std::size_t (*countBefore)(const std::uint64_t* map, std::size_t w, std::uint64_t bits, std::size_t close);
};

// The searches at the chosen level.
const WideSearch& wideSearch();

// The searches at `level`, or at the widest level below it where this
// processor lacks it.
const WideSearch& wideSearch(Instructions level);

// The number of bytes from p before the first one beyond ASCII, at most n;
// eight bytes at a time on every level.
std::size_t asciiLength(const char* p, std::size_t n);

namespace wide_search_detail {
template <char a, char b> const char* findEitherPortable(const char* p, const char* end)
{
    for (; p != end; ++p) {
        if (*p == a || *p == b)
            return p;
    }
    return nullptr;
}

template <char a, char b> const char* findEither(Instructions level, const char* p, const char* end)
{
#ifdef ORTELAN_SSE2
    if (level != Instructions::Portable) {
        for (; end - p >= 16; p += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i hits =
                _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(a)), _mm_cmpeq_epi8(chunk, _mm_set1_epi8(b)));
            if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)))
                return p + std::countr_zero(mask);
        }
    }
#else
    (void)level;
#endif
    return findEitherPortable<a, b>(p, end);
}
}  // namespace wide_search_detail

// The first double quote in [p, end), or nullptr. Inline, for the item loop
// looks for one in every quoted item: quoted items are short, and sixteen
// bytes at a time this finds their end quicker than memchr.
inline const char* findQuote(Instructions level, const char* p, const char* end)
{
    return wide_search_detail::findEither<'"', '"'>(level, p, end);
}

// The first CR or LF in [p, end), or nullptr.
inline const char* findLineEnd(Instructions level, const char* p, const char* end)
{
    return wide_search_detail::findEither<'\r', '\n'>(level, p, end);
}

}  // namespace ortelan
