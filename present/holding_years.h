#pragma once

#include "register/parish_record.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ortelan {

// The years one holdings text covers, read from the forms the database
// uses: ranges ("1784-1850", "1784-50", "1784 bis 1850"), open ranges ("ab
// 1660", "seit 1660", "1600-", "bis 1850"), single years ("1. Bd. 1650"),
// several of them on several lines or separated by "/", ";" or ",", and
// gaps ("Lücken 1700-1720", "(fehlen 1800-1810)") that are taken out of
// what is held. A year is a number of four digits up to this year.
struct YearSpan {
    int from = 0;  // 0 with openStart: since a year not known
    int to = 0;    // inclusive
    bool openStart = false;

    bool operator==(const YearSpan&) const = default;
};

struct HoldingYears {
    std::vector<YearSpan> held;  // in order, not overlapping, gaps taken out
    std::vector<YearSpan> gaps;  // the years named as missing, in order
    bool unnamedGaps = false;    // gaps mentioned without their years ("ab 1660 (Lücken)")
    std::string text;            // the text, trimmed, when it names no year ("fehlt", "vorh.")

    bool operator==(const HoldingYears&) const = default;
};

// Reads a holdings text (Windows-1252); an open end runs to `thisYear`.
HoldingYears readHoldingYears(std::string_view text, int thisYear);

// The nine holdings of a record, in the order the detail area shows them:
// the books, the indexes, marriage files, banns and burial book.
inline constexpr std::array<std::size_t, 9> holdingFields{
    fieldIndex(&ParishRecord::baptismBooks),  fieldIndex(&ParishRecord::marriageBooks),
    fieldIndex(&ParishRecord::deathBooks),    fieldIndex(&ParishRecord::baptismIndex),
    fieldIndex(&ParishRecord::marriageIndex), fieldIndex(&ParishRecord::deathIndex),
    fieldIndex(&ParishRecord::marriageFiles), fieldIndex(&ParishRecord::banns),
    fieldIndex(&ParishRecord::burialBook),
};

}  // namespace ortelan
