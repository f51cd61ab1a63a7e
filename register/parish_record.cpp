/*
 * Cuts the rest of a RecordView's line into its pending fields, and hashes all fields of a record
 * into 64 bits, a ParishRecord by way of a view so that both share one algorithm.
 */
#include "register/parish_record.h"

#include "register/record_view.h"

#include <cstdint>
#include <cstring>

namespace ortelan {

void RecordView::completeFields() const
{
    const char* p = rest_.data();
    const char* const end = p + rest_.size();
    // Every pending field but the last must be followed by '","', since the quote found is used
    // unchecked; rest_ ends before the last field's closing quote. With a","b left, close is at 1
    // and p moves on to 4.
    for (std::size_t i = firstPending_; i + 1 < ParishRecord::fieldCount; ++i) {
        const char* close = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
        fields_[i] = std::string_view(p, static_cast<std::size_t>(close - p));
        p = close + 3;  // past '","'
    }
    fields_[ParishRecord::fieldCount - 1] = std::string_view(p, static_cast<std::size_t>(end - p));
    firstPending_ = ParishRecord::fieldCount;
}

std::uint64_t fingerprint(const ParishRecord& record)
{
    return fingerprint(RecordView(record));
}

std::uint64_t fingerprint(const RecordView& record)
{
    // Eight bytes at a time, each field followed by its length, so that
    // moving a character from one field to the next changes the result.
    constexpr std::uint64_t prime = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = 0xCBF29CE484222325ull;
    auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * prime;
        hash ^= hash >> 29;
    };
    for (std::size_t f = 0; f < ParishRecord::fieldCount; ++f) {
        const std::string_view value = record.field(f);
        std::size_t i = 0;
        for (; i + 8 <= value.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, value.data() + i, 8);
            mix(word);
        }
        std::uint64_t tail = 0;
        for (std::size_t k = 0; i + k < value.size(); ++k)
            tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(value[i + k])) << (8 * k);
        // Mixed in even when no bytes are left over: a field of 10 bytes gives one whole word, a
        // tail of two bytes and the length 10, an empty one a zero tail and a zero length.
        mix(tail);
        mix(value.size());
    }
    return hash;
}

}  // namespace ortelan
