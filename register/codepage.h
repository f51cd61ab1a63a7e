#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ortelan {

// The one place where the database's Windows-1252 text meets the rest of the
// world. Fields stay Windows-1252 bytes inside the core; the window converts
// to and from UTF-8 only through these functions.

// Converts Windows-1252 bytes to UTF-8. All 256 codes convert; the five codes
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the
// control characters of the same number, so no byte is lost.
std::string toUtf8(std::string_view cp1252);

// Converts UTF-8 to Windows-1252, the exact inverse of toUtf8. Returns nothing
// when the text is not valid UTF-8 or holds a character Windows-1252 cannot
// hold: such a text can never occur in the database.
std::optional<std::string> fromUtf8(std::string_view utf8);

// One step of UTF-8 decoding: how many bytes the character at the start of the
// input takes (0 when its sequence goes on beyond the input), and whether it
// is well-formed (a byte that starts no valid sequence gives length 1, invalid).
struct Utf8Step {
    std::size_t length;
    bool valid;
};
Utf8Step decodeUtf8(std::string_view in, char32_t& codePoint);

// Converts UTF-8 text read from a file into Windows-1252, for a database that
// was saved as UTF-8. Writes at most outSize bytes to `out` and sets
// `written`; returns how many input bytes were used. A character Windows-1252
// cannot hold becomes '?'; a byte that is not part of valid UTF-8 is taken as
// the Windows-1252 character it is. An incomplete sequence at the end is left
// for the next call unless `final` is set.
std::size_t utf8ToCp1252(std::string_view in, char* out, std::size_t outSize, std::size_t& written, bool final);

// What a text taken for UTF-8 says about being UTF-8: `held` counts its
// sequences of two bytes or more that spell a character Windows-1252 holds
// (from U+00A0 on, and the 27 signs Windows-1252 puts at 0x80-0x9F), `stray`
// the bytes that are no part of a well-formed sequence. A well-formed
// sequence of any other character counts as neither: text in Windows-1252
// can spell one by chance ("ß" and an en dash spell U+07D6). A sequence cut
// off by the end of the text counts as stray when `closed` is set (the text
// really ends there), else not at all.
struct Utf8Evidence {
    std::size_t held = 0;
    std::size_t stray = 0;
};
Utf8Evidence utf8Evidence(std::string_view text, bool closed);

namespace codepage_detail {
constexpr std::array<unsigned char, 256> makeLowerTable()
{
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i);
    for (int c = 'A'; c <= 'Z'; ++c)
        table[c] = static_cast<unsigned char>(c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c) {
        if (c != 0xD7)
            table[c] = static_cast<unsigned char>(c + 32);
    }
    table[0x8A] = 0x9A;  // Š
    table[0x8C] = 0x9C;  // Œ
    table[0x8E] = 0x9E;  // Ž
    table[0x9F] = 0xFF;  // Ÿ
    return table;
}

inline constexpr std::array<unsigned char, 256> lowerTable = makeLowerTable();
}  // namespace codepage_detail

// Lowers one Windows-1252 character: A-Z, À-Þ (without ×), Š, Œ, Ž and Ÿ become
// their lower-case letters; every other character stays as it is.
inline char lowerChar(char c)
{
    return static_cast<char>(codepage_detail::lowerTable[static_cast<unsigned char>(c)]);
}

// The bit that tells a lowered letter from its capital, where setting it in
// a character lowers exactly that capital and nothing else (a-z, à-þ, š, œ,
// ž); -1 for ÿ, whose capital Ÿ differs in more bits; 0 for a character that
// only lowers from itself.
inline int caseBit(char lowered)
{
    const auto c = static_cast<unsigned char>(lowered);
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return 0x20;
    if (c == 0x9A || c == 0x9C || c == 0x9E)
        return 0x10;
    return c == 0xFF ? -1 : 0;
}

// Lowers every character of a Windows-1252 text with lowerChar.
std::string lowered(std::string_view cp1252);

}  // namespace ortelan
