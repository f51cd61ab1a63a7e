#pragma once

#include "register/parish_record.h"

#include <string>
#include <vector>

namespace ortelan {

// The records the window shows, in forms to take elsewhere: a shown record
// as plain text for the clipboard, the list as text and as a CSV file for a
// spreadsheet. Texts are Windows-1252 like every text of the core, except the
// CSV file, which is UTF-8 as spreadsheets read it.

// A record as the detail area shows it (after prepareRecord), as plain text:
// one line per field in the shown order, the field's output caption, a colon
// and the value; lines end in "\n".
std::string recordText(const ParishRecord& shown);

// The list as plain text for the clipboard: a line with the list's column
// names "Ort", "Bezirk" and "Land", then one line per record with its whole
// place name, district and state code, separated by tabs (a tab or line
// break inside a field becomes a space), in the order given; lines end in
// "\n". A field a spreadsheet could take for a formula (one that begins
// with "=", "+", "-", "@", a tab or a CR, other than a lone "-") gets a
// leading apostrophe, here and in the CSV file.
std::string listText(const std::vector<ParishRecord>& records);

// The list as a CSV file that a spreadsheet with German settings opens as
// it is: UTF-8 with a byte order mark, fields separated by semicolons, a
// header row of the fields' output captions, then one row per record with
// all 13 fields in the shown order, each as the detail area shows it (prepareRecord applied
// to a copy: the remark rewritten, the state spelled out, the holdings
// unchanged). A field holding a semicolon, a double quote or a line break
// is put in double quotes, its quotes doubled. Rows end in CR LF.
std::string listCsv(const std::vector<ParishRecord>& records);

// Rows of texts (Windows-1252, the first row the header) as a CSV file by the
// rules of listCsv: UTF-8 with a byte order mark, semicolons, a field with a
// semicolon, a double quote or a line break in double quotes, rows ending in
// CR LF.
std::string csvTable(const std::vector<std::vector<std::string>>& rows);

}  // namespace ortelan
