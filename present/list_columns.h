#pragma once

#include "register/parish_record.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace ortelan {

// The columns of the result list, left to right. The line formatter lays a
// line out by them, the header places their captions, the window's tool tips
// and the copied list name the same fields, and the list's order cuts the
// fields as the line does. The place and district keys of a picked line are
// cut at these positions too.
struct ListColumn {
    std::size_t field;         // the number of the record's field the column shows
    std::string_view caption;  // over the column in the header and in the copied list
    std::size_t headerGap;     // spaces before the caption in the header
    std::size_t cut;           // characters of the field the line shows (npos: all)
    std::size_t width;         // characters the column takes in the line, padded with spaces
    bool spaceWhenEmpty;       // an empty field shows as one space
};

// The spaces every line begins with.
inline constexpr std::size_t listIndent = 3;

// The header's gaps are spaces of the header box's proportional font, which
// place the captions over the columns on screen; they are not characters of
// the line.
inline constexpr std::array<ListColumn, 3> listColumns{{
    {fieldIndex(&ParishRecord::place), "Ort", 9, 25, 27, false},
    {fieldIndex(&ParishRecord::district), "Bezirk", 67, 20, 22, false},
    {fieldIndex(&ParishRecord::state), "Land", 49, std::string_view::npos, 0, true},
}};

}  // namespace ortelan
