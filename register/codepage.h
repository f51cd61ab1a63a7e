#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// Lowers one Windows-1252 character: A-Z, À-Þ (without ×), Š, Œ, Ž and Ÿ become
// their lower-case letters; every other character stays as it is.
char lowerChar(char c);

// Lowers every character of a Windows-1252 text with lowerChar.
std::string lowered(std::string_view cp1252);
