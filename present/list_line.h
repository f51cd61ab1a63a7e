#pragma once

#include "register/outcome.h"
#include "register/parish_record.h"
#include "register/record_view.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ortelan {

// Where a record stands in the result file and what it holds: enough to find
// it again and to notice when the file no longer holds it there.
struct ResultPlace {
    std::uint64_t offset = 0;       // byte offset of the record in the result file
    std::uint64_t fingerprint = 0;  // of the record's 13 fields
};

// One line of the result list: place, district and state in fixed columns
// (three spaces; place cut to 25 and padded to 27; district cut to 20 and
// padded to 22; the state whole, or one space if empty), and the place of the
// record it was made from, so that picking it leads back to exactly that
// record.
struct ListLine {
    std::string text;
    std::uint64_t offset = 0;
    std::uint64_t fingerprint = 0;

    ResultPlace place() const { return {offset, fingerprint}; }
};

// Hands the characters of the list line of a place, district and state to
// `each`, in order, until it answers false: three spaces; the place cut to 25
// and padded to 27; the district cut to 20 and padded to 22; the state whole,
// or one space if empty.
template <typename Each>
void forEachListLineCharacter(std::string_view place, std::string_view district, std::string_view state, Each&& each)
{
    const auto column = [&each](std::string_view value, std::size_t cut, std::size_t width) {
        const std::string_view shown = value.substr(0, cut);
        for (const char c : shown) {
            if (!each(c))
                return false;
        }
        for (std::size_t i = shown.size(); i < width; ++i) {
            if (!each(' '))
                return false;
        }
        return true;
    };
    if (column({}, 0, 3) && column(place, 25, 27) && column(district, 20, 22))
        column(state.empty() ? std::string_view(" ") : state, std::string_view::npos, 0);
}

// The text of a record's list line, written into `text` (its storage reused).
void formatListText(const RecordView& record, std::string& text);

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

// Reads the result file in `folder` from start to end and hands every record,
// in file order, to `each` with its place; `each` answers false to stop
// early. The views are valid only during the call.
Outcome forEachResult(const std::filesystem::path& folder,
                      const std::function<bool(const RecordView&, const ResultPlace&)>& each);

// Reads the records at `places` of the result file in `folder`, with one
// opening of the file, and hands each one that is still there unchanged to
// `found` with its index in `places`. A place whose record has changed or is
// gone is passed over.
Outcome readResultsAt(const std::filesystem::path& folder, std::span<const ResultPlace> places,
                      const std::function<void(std::size_t, const RecordView&)>& found);

}  // namespace ortelan
