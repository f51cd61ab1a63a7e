#pragma once

#include "present/list_columns.h"
#include "register/outcome.h"
#include "register/parish_record.h"
#include "register/record_view.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ortelan {

// One line of the result list: the fields of the list's columns laid out as
// listColumns says, and where the record it was made from stands in the
// result file, so that picking it leads back to exactly that record.
struct ListLine {
    std::string text;
    std::uint64_t offset = 0;
    std::uint64_t fingerprint = 0;

    RecordPlace place() const { return {offset, fingerprint}; }
};

// The values of a line's columns, in column order.
using ListValues = std::array<std::string_view, listColumns.size()>;

// The values of the record's fields that the columns show, whole.
ListValues listValues(const RecordView& record);

// What the line shows of a column's value: the value cut as the column
// says, or one space for an empty value where the column says so.
inline std::string_view shownValue(const ListColumn& column, std::string_view value)
{
    return value.empty() && column.spaceWhenEmpty ? std::string_view(" ") : value.substr(0, column.cut);
}

// The text of the list line of these values, written into `text` (its storage reused).
void formatListText(const ListValues& values, std::string& text);

// The list line of a record found at `offset` of the result file.
ListLine formatListLine(const RecordView& record, std::uint64_t offset = 0);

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
