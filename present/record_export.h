#pragma once

#include "present/list_line.h"
#include "register/parish_record.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ortelan {

// The records the window shows, in forms to take elsewhere: a shown record
// as plain text for the clipboard, the list as text and as a CSV file for a
// spreadsheet. Texts are Windows-1252 like every text of the core, except the
// CSV file, which is UTF-8 as spreadsheets read it.

// The caption of each of the 13 fields, in field order, as the window shows
// it above the field's box (Windows-1252). The window owns the captions and
// passes them in.
using FieldCaptions = std::array<std::string, ParishRecord::fieldCount>;

// The fields in the order the window presents them: place, district and
// state, the books, the indexes, marriage files, banns and burial book, and
// the remark, which the window shows at the bottom, last.
inline constexpr std::array<std::size_t, ParishRecord::fieldCount> shownFieldOrder{
    0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 6,
};

// A record as the detail area shows it (after prepareRecord), as plain text:
// one line per field in the shown order, the caption, a colon and the value;
// lines end in "\n".
std::string recordText(const ParishRecord& shown, const FieldCaptions& captions);

// The list as plain text for the clipboard: a line with the list's column
// names "Ort", "Bezirk" and "Land", then one line per record with its whole
// place name, district and state code, separated by tabs (a tab or line
// break inside a field becomes a space), in the order given; lines end in
// "\n".
std::string listText(const std::vector<ParishRecord>& records);

// The list as a CSV file that a spreadsheet with German settings opens as
// it is: UTF-8 with a byte order mark, fields separated by semicolons, a
// header row of the captions, then one row per record with all 13 fields in
// the shown order, each as the detail area shows it (prepareRecord applied
// to a copy: the remark rewritten, the state spelled out, the holdings
// unchanged). A field holding a semicolon, a double quote or a line break
// is put in double quotes, its quotes doubled. Rows end in CR LF.
std::string listCsv(const std::vector<ParishRecord>& records, const FieldCaptions& captions);

// The state as the detail area spells it out ("OÖ" is "Oberoesterreich"); a
// code without a spelled-out name as it is.
std::string shownStateName(std::string_view state);

}  // namespace ortelan
