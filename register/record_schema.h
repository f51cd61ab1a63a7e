#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ortelan {

struct ParishRecord;

// Where the window's detail area shows a field: a grid of four columns and
// three rows of boxes, each under its caption box, and one wide box below
// the grid.
struct GridCell {
    static constexpr std::size_t columns = 4;
    static constexpr std::size_t rows = 3;
    // The row of the wide box below the grid; its column is 0.
    static constexpr std::size_t wideRow = rows;

    std::size_t column = 0;  // 0 to 3, left to right
    std::size_t row = 0;     // 0 to 2, top to bottom, or wideRow

    constexpr bool operator==(const GridCell&) const = default;
};

// One field of a ParishRecord and how it is presented. The captions are
// Windows-1252, like the fields.
struct FieldSchema {
    std::string ParishRecord::*member = nullptr;
    // The text of the caption box above the field's box, as designed.
    std::string_view screenCaption;
    // The field's name in what the program writes for others: the copied
    // record, the CSV file and the printed page.
    std::string_view outputCaption;
    // The field's turn when all fields are listed the way the window presents
    // them: column by column, the wide box last.
    std::size_t shownPosition = 0;
    GridCell cell;
};

}  // namespace ortelan
