#pragma once

#include "register/parish_record.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The 13 fields of one record as views into storage owned elsewhere (the
// reader's buffer or a ParishRecord); valid until that storage changes.
struct RecordView {
    std::array<std::string_view, ParishRecord::fieldCount> fields{};
    // Known to hold no double quote in any field (set by the reader when it
    // took the record from a line of quoted fields).
    bool quoteFree = false;
    // The line the record was read from, line end included, when it is
    // exactly the line the writer writes for these fields (set by the reader
    // only; empty otherwise).
    std::string_view line;

    RecordView() = default;
    explicit RecordView(const ParishRecord& record)
    {
        for (std::size_t i = 0; i < ParishRecord::fieldCount; ++i)
            fields[i] = record.field(i);
    }

    std::string_view place() const { return fields[0]; }
    std::string_view district() const { return fields[1]; }
    std::string_view state() const { return fields[2]; }

    ParishRecord toRecord() const
    {
        ParishRecord record;
        for (std::size_t i = 0; i < ParishRecord::fieldCount; ++i)
            record.field(i) = std::string(fields[i]);
        return record;
    }
};

// A stable 64-bit fingerprint of all 13 fields, used to recognise a record again.
std::uint64_t fingerprint(const RecordView& record);
