#pragma once

// The one seam between Qt's strings and the core's Windows-1252 text: every
// text the window takes from a field or gives to a control passes through
// these functions, and nothing else converts between the two.

#include "search/search_query.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Windows-1252 bytes as a QString. Every byte converts (the five codes
// Windows-1252 leaves undefined become the control characters of the same
// number).
QString fromCp1252(std::string_view cp1252);

// A QString as Windows-1252 bytes, or nothing when it holds a character
// Windows-1252 cannot hold.
std::optional<std::string> toCp1252(const QString& text);

// The query for the typed texts. A text with a character Windows-1252 cannot
// hold marks the query as matching nothing (no record can hold it).
ortelan::SearchQuery searchQuery(const QString& placeText, const QString& addition, const QString& stateText,
                                 ortelan::MatchMode mode);

// A path as the user reads it, with the system's separators.
QString pathText(const std::filesystem::path& path);

// The path a Qt file name (a dialog's answer, a folder of the system)
// stands for; an empty name gives an empty path.
std::filesystem::path filePath(const QString& name);
