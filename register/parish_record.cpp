#include "register/parish_record.h"

#include "register/record_view.h"

#include <cstdint>

std::uint64_t fingerprint(const ParishRecord& record)
{
    return fingerprint(RecordView(record));
}

std::uint64_t fingerprint(const RecordView& record)
{
    // FNV-1a over the fields, each followed by its length, so that moving a
    // character from one field to the next changes the fingerprint.
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (std::size_t i = 0; i < ParishRecord::fieldCount; ++i) {
        const std::string_view value = record.fields[i];
        for (unsigned char c : value)
            mix(c);
        std::uint64_t length = value.size();
        for (int shift = 0; shift < 64; shift += 8)
            mix(static_cast<unsigned char>(length >> shift));
    }
    return hash;
}
