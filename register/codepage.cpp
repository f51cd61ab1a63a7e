/*
 * Converts text between Windows-1252 and UTF-8 and counts how well bytes fit UTF-8. Everything
 * that reads UTF-8 goes through decodeUtf8(), whose length 0 means that the input stops too early
 * and whose length 1 without valid means a bad byte. The callers differ in what they make of
 * these: fromUtf8() gives up, utf8ToCp1252() keeps the byte or waits for more input, and
 * utf8Evidence() counts it.
 */
#include "register/codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace ortelan {

namespace {

// Code points of 0x80-0x9F. The five codes Windows-1252 leaves undefined keep
// their own number so that every byte survives a round trip.
constexpr std::array<char32_t, 32> highControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t codePointOf(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return highControls[byte - 0x80];
    return byte;
}

std::optional<unsigned char> byteOf(char32_t codePoint)
{
    // Code points 0x80 to 0x9F go to the table, where only the five undefined codes are found:
    // 0x81 gives byte 0x81, but 0x80 gives nothing, as that byte stands for 0x20AC.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<unsigned char>(codePoint);
    for (std::size_t i = 0; i < highControls.size(); ++i) {
        if (highControls[i] == codePoint)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

}  // namespace

std::string toUtf8(std::string_view cp1252)
{
    // Three bytes for each input byte are enough, because no code point in the table reaches
    // 0x10000. Byte 0xE4 becomes C3 A4, and byte 0x80, code point 0x20AC, becomes E2 82 AC.
    std::string out(cp1252.size() * 3, '\0');
    char* p = out.data();
    for (const char c : cp1252) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            *p++ = c;
            continue;
        }
        const char32_t cp = codePointOf(byte);
        if (cp < 0x800) {
            *p++ = static_cast<char>(0xC0 | (cp >> 6));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *p++ = static_cast<char>(0xE0 | (cp >> 12));
            *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

std::optional<std::string> fromUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        const Utf8Step step = decodeUtf8(utf8.substr(i), cp);
        // Strict: a cut or malformed sequence, or a character without a Windows-1252 byte, fails
        // the whole text.
        if (step.length == 0 || !step.valid)
            return std::nullopt;
        const auto byte = byteOf(cp);
        if (!byte)
            return std::nullopt;
        out += static_cast<char>(*byte);
        i += step.length;
    }
    return out;
}

Utf8Step decodeUtf8(std::string_view in, char32_t& cp)
{
    // A failed step may already have changed `cp`, so it counts only when valid is true.
    if (in.empty())
        return {0, false};
    const auto lead = static_cast<unsigned char>(in[0]);
    std::size_t extra = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        cp = lead;
        return {1, true};
    }
    if ((lead & 0xE0) == 0xC0) {
        cp = lead & 0x1F;
        extra = 1;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        cp = lead & 0x0F;
        extra = 2;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        cp = lead & 0x07;
        extra = 3;
        minimum = 0x10000;
    } else {
        return {1, false};
    }
    // The bytes present are checked before the input is called too short: E2 82 at the end gives
    // length 0, but E2 41 gives length 1, so that the caller can go on at 41.
    for (std::size_t k = 1; k <= extra; ++k) {
        if (k >= in.size())
            return {0, false};  // the sequence goes on beyond the input
        const auto next = static_cast<unsigned char>(in[k]);
        if ((next & 0xC0) != 0x80)
            return {1, false};
        cp = (cp << 6) | (next & 0x3F);
    }
    // `minimum` refuses sequences longer than needed: C1 81 would yield 0x41, which is below 0x80.
    // Surrogates and values above 0x10FFFF are refused too.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {1, false};
    return {extra + 1, true};
}

// Returns how many input bytes were used; the caller passes the rest again with the input that
// follows. Each byte written uses at least one byte of input, so an `out` as large as `in` always
// suffices.
std::size_t utf8ToCp1252(std::string_view in, char* out, std::size_t outSize, std::size_t& written, bool final)
{
    std::size_t used = 0;
    written = 0;
    while (used < in.size() && written < outSize) {
        if (static_cast<unsigned char>(in[used]) < 0x80) {
            out[written++] = in[used++];
            continue;
        }
        char32_t cp = 0;
        const Utf8Step step = decodeUtf8(in.substr(used), cp);
        // Up to three bytes of an unfinished sequence stay unused until more input comes. With
        // `final` they are copied one by one instead.
        if (step.length == 0 && !final)
            break;
        if (step.length == 0 || !step.valid) {
            out[written++] = in[used++];
            continue;
        }
        const auto byte = byteOf(cp);
        // A valid character that Windows-1252 lacks becomes one question mark for its whole
        // sequence: C4 87, code point 0x107, is such a case.
        out[written++] = byte ? static_cast<char>(*byte) : '?';
        used += step.length;
    }
    return used;
}

Utf8Evidence utf8Evidence(std::string_view text, bool closed)
{
    Utf8Evidence evidence;
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            std::uint64_t word;
            // Skips eight ASCII bytes at a time: the mask tests the top bit of each byte, whatever
            // the byte order, and memcpy allows any alignment.
            while (i + 8 <= text.size() && (std::memcpy(&word, text.data() + i, 8), !(word & 0x8080808080808080ull)))
                i += 8;
            continue;
        }
        char32_t cp = 0;
        const Utf8Step step = decodeUtf8(text.substr(i), cp);
        // Unless the text is closed, a sequence cut at its end counts neither way.
        if (step.length == 0 && !closed)
            break;
        if (step.length == 0 || !step.valid) {
            ++evidence.stray;
            ++i;
            continue;
        }
        // C3 A4 adds one to held, a lone E4 before a letter one to stray. Valid sequences for
        // other characters, or for 0x80 to 0x9F, add to neither.
        if (cp >= 0xA0 && (cp <= 0xFF || byteOf(cp).has_value()))
            ++evidence.held;
        i += step.length;
    }
    return evidence;
}

std::string lowered(std::string_view cp1252)
{
    // Each byte is replaced in place, so offsets in the result match those in the input.
    std::string out(cp1252);
    for (char& c : out)
        c = lowerChar(c);
    return out;
}

}  // namespace ortelan
