#pragma once

// The window's side of the one conversion between the core's Windows-1252
// text and Qt's strings; both directions go through register/codepage.h.

#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Windows-1252 bytes as a QString. Every byte converts.
QString fromCp1252(std::string_view cp1252);

// A QString as Windows-1252 bytes, or nothing when it holds a character
// Windows-1252 cannot hold.
std::optional<std::string> toCp1252(const QString& text);

// A Windows-1252 message text for a Qt message box: every CR becomes a line
// break.
QString messageText(std::string_view cp1252);

// A path as the user reads it, with the system's separators.
QString pathText(const std::filesystem::path& path);
