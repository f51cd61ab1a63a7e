#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ortelan {

// The letters and signs of Windows-1252 in the order of a German dictionary,
// at its first level, where case and accents do not count: "a", "A", "ä" and
// "á" weigh alike, "ß" weighs as "ss", and every sign comes before the
// digits, the digits before the letters. The list's German order compares
// these weights first and asks its tie-break only where they are equal; the
// similar search folds a letter to its base letter by them. Being a fixed
// table, the order is the same on every platform, whatever collation the
// system offers; it is the order ICU gives a German text.

// The characters of each weight, the lowest weight first (weight 1 is the
// first entry). The empty entry stands for the fraction slash, which
// Windows-1252 lacks but which "¼", "½" and "¾" are made of.
inline constexpr std::array<std::string_view, 118> primaryGroups{{
    "\x09",
    "\x0A",
    "\x0B",
    "\x0C",
    "\x0D",
    " \xA0",
    "_",
    "-",
    "\x96",
    "\x97",
    ",",
    ";",
    ":",
    "!",
    "\xA1",
    "?",
    "\xBF",
    ".",
    "\xB7",
    "'",
    "\x91",
    "\x92",
    "\x82",
    "\x8B",
    "\x9B",
    "\"",
    "\x93",
    "\x94",
    "\x84",
    "\xAB",
    "\xBB",
    "(",
    ")",
    "[",
    "]",
    "{",
    "}",
    "\xA7",
    "\xB6",
    "@",
    "*",
    "/",
    "\\",
    "&",
    "#",
    "%",
    "\x89",
    "\x86",
    "\x87",
    "\x95",
    "`",
    "\xB4",
    "\x98",
    "^",
    "\xAF",
    "\xA8",
    "\xB8",
    "\x88",
    "\xB0",
    "\xA9",
    "\xAE",
    "+",
    "\xB1",
    "\xF7",
    "\xD7",
    "<",
    "=",
    ">",
    "\xAC",
    "|",
    "\xA6",
    "~",
    "",
    "\xA4",
    "\xA2",
    "$",
    "\xA3",
    "\xA5",
    "\x80",
    "0",
    "1\xB9",
    "2\xB2",
    "3\xB3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "Aa\xAA\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5",
    "Bb",
    "Cc\xC7\xE7",
    "Dd\xD0\xF0",
    "Ee\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB",
    "Ff",
    "\x83",
    "Gg",
    "Hh",
    "Ii\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF",
    "Jj",
    "Kk",
    "Ll",
    "Mm",
    "Nn\xD1\xF1",
    "Oo\xBA\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8",
    "Pp",
    "Qq",
    "Rr",
    "Ss\x8A\x9A",
    "Tt",
    "Uu\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC",
    "Vv",
    "Ww",
    "Xx",
    "Yy\x9F\xDD\xFD\xFF",
    "Zz\x8E\x9E",
    "\xDE\xFE",
    "\xB5",
}};

// Characters that weigh as several others: "ß" as "ss", "æ" as "ae", "…" as
// three full stops, and so on. '\0' in the parts stands for the fraction slash.
struct PrimaryExpansion {
    unsigned char character;
    std::string_view parts;
};
inline constexpr std::array<PrimaryExpansion, 10> primaryExpansions{{
    {0xDF, "ss"},
    {0xE6, "ae"},
    {0xC6, "AE"},
    {0x9C, "oe"},
    {0x8C, "OE"},
    {0x85, "..."},
    {0x99, "TM"},
    {0xBC, std::string_view("1\0"
                            "4",
                            3)},
    {0xBD, std::string_view("1\0"
                            "2",
                            3)},
    {0xBE, std::string_view("3\0"
                            "4",
                            3)},
}};

// The weights of one character: none for a character the order passes over
// (the control characters and the soft hyphen), up to three for an
// expansion. Every weight is from 1 to 255.
struct PrimaryWeights {
    std::array<std::uint8_t, 3> weights{};
    std::uint8_t count = 0;
};

namespace letter_order_detail {
constexpr std::uint8_t fractionSlashWeight()
{
    for (std::size_t w = 0; w < primaryGroups.size(); ++w) {
        if (primaryGroups[w].empty())
            return static_cast<std::uint8_t>(w + 1);
    }
    return 0;
}

constexpr std::array<PrimaryWeights, 256> makePrimaryWeights()
{
    std::array<PrimaryWeights, 256> table{};
    for (std::size_t w = 0; w < primaryGroups.size(); ++w) {
        for (const char c : primaryGroups[w]) {
            PrimaryWeights& entry = table[static_cast<unsigned char>(c)];
            entry.weights[0] = static_cast<std::uint8_t>(w + 1);
            entry.count = 1;
        }
    }
    for (const PrimaryExpansion& expansion : primaryExpansions) {
        PrimaryWeights made;
        for (const char part : expansion.parts) {
            made.weights[made.count++] =
                part == '\0' ? fractionSlashWeight() : table[static_cast<unsigned char>(part)].weights[0];
        }
        table[expansion.character] = made;
    }
    return table;
}
}  // namespace letter_order_detail

inline constexpr std::array<PrimaryWeights, 256> primaryWeightTable = letter_order_detail::makePrimaryWeights();

// The primary weights of one Windows-1252 character.
inline const PrimaryWeights& primaryWeights(char c)
{
    return primaryWeightTable[static_cast<unsigned char>(c)];
}

// The character's base: the lower-case letter a-z or the digit that weighs
// as it does ("Ä", "á" and "a" give "a", "¹" gives "1"); any other character,
// an expansion such as "ß" included, as it is.
char baseCharacter(char c);

}  // namespace ortelan
