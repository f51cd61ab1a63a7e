#pragma once

#include "register/parish_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ortelan {

// The 13 fields of one record as views into storage owned elsewhere: a
// ParishRecord, or the reader's buffer holding the line the record was read
// from. Valid until that storage changes. Every function that takes a record
// takes a RecordView, so an owned record and a line from the database need no
// code of their own.
class RecordView {
public:
    RecordView() = default;

    // The fields of an owned record.
    RecordView(const ParishRecord& record);  // NOLINT(google-explicit-constructor): any record is a view

    // A record as a line of 13 quoted fields holds it: the first three fields,
    // and `rest`, the other ten as they stand from just after the fourth
    // field's opening quote to just before the last field's closing quote,
    // separated by '","' and holding no other double quote. `line` is the
    // whole line, line end included, when it is exactly what the writer
    // writes for these fields, and empty otherwise.
    RecordView(std::string_view place, std::string_view district, std::string_view state, std::string_view rest,
               std::string_view line)
        : head_{place, district, state},
          rest_(rest),
          line_(line)
    {
    }

    // The fields the view holds on their own, first in file order: place,
    // district and state.
    static constexpr std::size_t headFields = 3;

    std::string_view place() const { return head_[0]; }
    std::string_view district() const { return head_[1]; }
    std::string_view state() const { return head_[2]; }

    // A field by its number in file order (0 is place); for all of them, fields() is quicker.
    std::string_view field(std::size_t index) const
    {
        return index < headFields ? head_[index] : fieldAfterHead(index);
    }
    std::array<std::string_view, ParishRecord::fieldCount> fields() const;

    // The line the record was read from, when the writer would write it so; empty otherwise.
    std::string_view line() const { return line_; }

    ParishRecord toRecord() const;

private:
    std::string_view fieldAfterHead(std::size_t index) const;

    std::array<std::string_view, headFields> head_{};
    const ParishRecord* record_ = nullptr;  // the other fields, when the view is of a record
    std::string_view rest_;                 // or these, as the line holds them
    std::string_view line_;
};

static_assert(fieldIndex(&ParishRecord::place) == 0 && fieldIndex(&ParishRecord::district) == 1
                  && fieldIndex(&ParishRecord::state) == 2,
              "a record view's head is the first fields of the file");

// A stable 64-bit fingerprint of all 13 fields, used to recognise a record
// again: that of the line the writer writes for the record.
std::uint64_t fingerprint(const RecordView& record);

// The fingerprint of a record from the line the writer writes for it.
std::uint64_t lineFingerprint(std::string_view line);

// Where a record read from a database ends: the reader's offset() right
// after nextRecord() gave it. Two readings of the same bytes give every
// record the same end, with a filter or without, so it tells the records of
// a database apart. `unknownEnd` for a record not read so.
inline constexpr std::uint64_t unknownEnd = ~std::uint64_t{0};

// Where a record stands in a file and what it holds: enough to find it again
// and to notice when the file no longer holds it there.
struct RecordPlace {
    std::uint64_t offset = 0;       // of the record's line, in bytes from the file's start
    std::uint64_t fingerprint = 0;  // of the record's 13 fields

    friend bool operator==(const RecordPlace&, const RecordPlace&) = default;
};

}  // namespace ortelan
