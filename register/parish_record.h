#pragma once

#include "register/record_schema.h"

#include <array>
#include <cstddef>
#include <string>

namespace ortelan {

// One parish with the register holdings known for it. Every field holds the
// database's Windows-1252 bytes unchanged: one byte is one character.
struct ParishRecord {
    std::string place;
    std::string district;
    std::string state;
    std::string baptismBooks;
    std::string marriageBooks;
    std::string deathBooks;
    std::string remark;
    std::string baptismIndex;
    std::string marriageIndex;
    std::string deathIndex;
    std::string marriageFiles;
    std::string banns;
    std::string burialBook;

    static constexpr std::size_t fieldCount = 13;

    // Every field in file order, with its captions and where the window shows
    // it: the one list of the fields, which all code that walks them reads.
    // The state's caption box reads "Bundeslandand", as designed; what the
    // program writes says "Bundesland". The remark lies between the books and
    // the indexes in the file but is shown in the wide box at the bottom.
    // clang-format off
    static constexpr std::array<FieldSchema, fieldCount> fields{{
        // member                        caption on screen        caption in outputs       shown  cell
        {&ParishRecord::place,         "Ort / Pfarre",          "Ort / Pfarre",             0, {0, 0}},
        {&ParishRecord::district,      "Bezirk",                "Bezirk",                   1, {0, 1}},
        {&ParishRecord::state,         "Bundeslandand",         "Bundesland",               2, {0, 2}},
        {&ParishRecord::baptismBooks,  "Taufb\xFC" "cher",      "Taufb\xFC" "cher",         3, {1, 0}},
        {&ParishRecord::marriageBooks, "Heiratsb\xFC" "cher",   "Heiratsb\xFC" "cher",      4, {1, 1}},
        {&ParishRecord::deathBooks,    "Sterbebuch",            "Sterbebuch",               5, {1, 2}},
        {&ParishRecord::remark,        "Bemerkung",             "Bemerkung",               12, {0, GridCell::wideRow}},
        {&ParishRecord::baptismIndex,  "Taufindex",             "Taufindex",                6, {2, 0}},
        {&ParishRecord::marriageIndex, "Heiratsindex",          "Heiratsindex",             7, {2, 1}},
        {&ParishRecord::deathIndex,    "Sterbeindex",           "Sterbeindex",              8, {2, 2}},
        {&ParishRecord::marriageFiles, "Eheakten",              "Eheakten",                 9, {3, 0}},
        {&ParishRecord::banns,         "Eheverk\xFC" "ndigung", "Eheverk\xFC" "ndigung",   10, {3, 1}},
        {&ParishRecord::burialBook,    "Begr\xE4" "bnisbuch",   "Begr\xE4" "bnisbuch",     11, {3, 2}},
    }};
    // clang-format on

    // A field by its number in file order (0 is place).
    std::string& field(std::size_t index) { return this->*fields[index].member; }
    const std::string& field(std::size_t index) const { return this->*fields[index].member; }

    bool operator==(const ParishRecord&) const = default;
};

// The number of a field in file order.
constexpr std::size_t fieldIndex(std::string ParishRecord::*member)
{
    std::size_t index = 0;
    while (index < ParishRecord::fieldCount && ParishRecord::fields[index].member != member)
        ++index;
    return index;
}

// The fields' numbers in the order the window presents them.
inline constexpr std::array<std::size_t, ParishRecord::fieldCount> shownFieldOrder = [] {
    std::array<std::size_t, ParishRecord::fieldCount> order{};
    for (std::size_t field = 0; field < ParishRecord::fieldCount; ++field)
        order[ParishRecord::fields[field].shownPosition] = field;
    return order;
}();

// The number of the field the window shows in `cell`, or fieldCount for a
// cell that shows none.
constexpr std::size_t fieldAt(GridCell cell)
{
    std::size_t index = 0;
    while (index < ParishRecord::fieldCount && ParishRecord::fields[index].cell != cell)
        ++index;
    return index;
}

namespace schema_checks {

constexpr bool everyFieldListedOnce()
{
    for (std::size_t i = 0; i < ParishRecord::fieldCount; ++i) {
        if (ParishRecord::fields[i].member == nullptr || fieldIndex(ParishRecord::fields[i].member) != i)
            return false;
    }
    return true;
}

constexpr bool everyPositionShownOnce()
{
    std::array<bool, ParishRecord::fieldCount> taken{};
    for (const FieldSchema& field : ParishRecord::fields) {
        if (field.shownPosition >= taken.size() || taken[field.shownPosition])
            return false;
        taken[field.shownPosition] = true;
    }
    return true;
}

constexpr bool everyCellHoldsOneField()
{
    for (std::size_t i = 0; i < ParishRecord::fieldCount; ++i) {
        const GridCell cell = ParishRecord::fields[i].cell;
        const bool inGrid = cell.column < GridCell::columns && cell.row < GridCell::rows;
        const bool wide = cell.column == 0 && cell.row == GridCell::wideRow;
        if ((!inGrid && !wide) || fieldAt(cell) != i)
            return false;
    }
    return true;
}

}  // namespace schema_checks

// A field added to the record needs its count, its row in the table, a shown
// position and a cell of its own.
static_assert(sizeof(ParishRecord) == ParishRecord::fieldCount * sizeof(std::string),
              "ParishRecord::fieldCount must count every member");
static_assert(schema_checks::everyFieldListedOnce(), "every field of ParishRecord is listed once in its table");
static_assert(schema_checks::everyPositionShownOnce(), "every shown position is taken once");
static_assert(schema_checks::everyCellHoldsOneField(), "every field has a cell of its own in the detail area");

}  // namespace ortelan
