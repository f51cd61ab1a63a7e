#pragma once

#include "present/list_line.h"
#include "register/outcome.h"
#include "register/parish_record.h"

#include <filesystem>

namespace ortelan {

struct RecordLookup {
    Outcome outcome;
    ParishRecord record;
};

// The first record of the result file, whole.
RecordLookup readFirstResult(const std::filesystem::path& folder = {});

// The record a picked list line was made from, whole. Fails with
// Problem::ResultChanged when the result file no longer holds that record at
// that place (it was deleted, emptied or rewritten since the list was
// filled), so another parish's data is never shown.
RecordLookup findPickedRecord(const RecordPlace& place, const std::filesystem::path& folder = {});
inline RecordLookup findPickedRecord(const ListLine& line, const std::filesystem::path& folder = {})
{
    return findPickedRecord(line.place(), folder);
}

// Rewrites a record for display: takes a trailing name-index code ("m-i") out
// of the remark, adds the microfilm note for Upper Austria ("OÖ") and spells
// out the state's name.
void prepareRecord(ParishRecord& record);

}  // namespace ortelan
