#pragma once

#include "register/parish_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ortelan {

class RegisterReader;

// The 13 fields of one record as views into storage owned elsewhere (the
// reader's buffer or a ParishRecord); valid until that storage changes.
class RecordView {
public:
    RecordView() = default;
    explicit RecordView(const ParishRecord& record)
    {
        for (std::size_t i = 0; i < ParishRecord::fieldCount; ++i)
            fields_[i] = record.field(i);
    }

    std::string_view field(std::size_t index) const
    {
        if (index >= firstPending_)
            completeFields();
        return fields_[index];
    }
    std::string_view place() const { return fields_[0]; }
    std::string_view district() const { return fields_[1]; }
    std::string_view state() const { return fields_[2]; }

    // Known to hold no double quote in any field (the reader took the record
    // from a line of quoted fields).
    bool quoteFree() const { return quoteFree_; }

    // The line the record was read from, line end included, when it is
    // exactly the line the writer writes for these fields; empty otherwise.
    std::string_view line() const { return line_; }

    ParishRecord toRecord() const
    {
        ParishRecord record;
        for (std::size_t i = 0; i < ParishRecord::fieldCount; ++i)
            record.field(i) = std::string(field(i));
        return record;
    }

private:
    friend class RegisterReader;

    // Splits the fields from firstPending_ on out of rest_, which holds them
    // as the reader found them: quoted fields separated by single commas,
    // without the first field's opening and the last field's closing quote.
    void completeFields() const;

    mutable std::array<std::string_view, ParishRecord::fieldCount> fields_{};
    mutable std::size_t firstPending_ = ParishRecord::fieldCount;
    std::string_view rest_;
    bool quoteFree_ = false;
    std::string_view line_;
};

// A stable 64-bit fingerprint of all 13 fields, used to recognise a record again.
std::uint64_t fingerprint(const RecordView& record);

}  // namespace ortelan
