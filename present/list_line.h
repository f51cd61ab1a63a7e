#pragma once

#include "register/outcome.h"
#include "register/parish_record.h"
#include "register/record_view.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ortelan {

// One line of the result list: place, district and state in fixed columns
// (three spaces; place cut to 25 and padded to 27; district cut to 20 and
// padded to 22; the state whole, or one space if empty). It also remembers
// which record of the result file it was made from, so that picking it leads
// back to exactly that record.
struct ListLine {
    std::string text;
    std::size_t position = 0;        // record number in the result file, from 0
    std::uint64_t offset = 0;        // byte offset of the record in the result file
    std::uint64_t fingerprint = 0;   // of the record's 13 fields
};

// The list line of a record found at a place of the result file.
ListLine formatListLine(const RecordView& record, std::size_t position = 0, std::uint64_t offset = 0);
inline ListLine formatListLine(const ParishRecord& record, std::size_t position = 0, std::uint64_t offset = 0)
{
    return formatListLine(RecordView(record), position, offset);
}

// The column header shown above the list.
std::string listHeader();

struct ResultLines {
    Outcome outcome;
    std::vector<ListLine> lines;
};

// Reads the result file in `folder` from start to end and returns the list
// line of every record in file order.
ResultLines readResultLines(const std::filesystem::path& folder = {});

}  // namespace ortelan
