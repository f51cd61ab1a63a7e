/*
 * Splits a record view into its fields and computes the 64-bit fingerprint of its line. A view
 * draws the fields after the head either from an owned record or by cutting up the quoted text of
 * a line, and toRecord() copies them out through fields(). fingerprint() hashes the stored line
 * when there is one and otherwise builds it first.
 */
#include "register/record_view.h"

#include "register/register_writer.h"

#include <cstring>
#include <string>

namespace ortelan {

// The head views are taken now, while the other fields are fetched through the pointer at each
// call, so the record must outlive the view and keep its first three fields unchanged.
RecordView::RecordView(const ParishRecord& record)
    : head_{record.place, record.district, record.state},
      record_(&record)
{
}

std::array<std::string_view, ParishRecord::fieldCount> RecordView::fields() const
{
    std::array<std::string_view, ParishRecord::fieldCount> all{head_[0], head_[1], head_[2]};
    if (record_) {
        for (std::size_t i = head_.size(); i < all.size(); ++i)
            all[i] = record_->field(i);
        return all;
    }
    std::string_view rest = rest_;
    // Nine cuts give fields 3 to 11, and what is left is field 12. Each cut drops the field and
    // the three characters of the separator.
    for (std::size_t i = head_.size(); i + 1 < all.size(); ++i) {
        const std::size_t close = rest.find('"');
        all[i] = rest.substr(0, close);
        rest.remove_prefix(close + 3);  // past '","'
    }
    all.back() = rest;
    return all;
}

std::string_view RecordView::fieldAfterHead(std::size_t index) const
{
    if (record_)
        return record_->field(index);
    return fields()[index];
}

ParishRecord RecordView::toRecord() const
{
    ParishRecord record;
    const auto all = fields();
    for (std::size_t i = 0; i < all.size(); ++i)
        record.field(i) = std::string(all[i]);
    return record;
}

std::uint64_t lineFingerprint(std::string_view line)
{
    // Sixteen bytes at a time in two independent lanes, the last bytes as
    // one word that may overlap the ones before, and the length.
    constexpr std::uint64_t prime = 0x9E3779B97F4A7C15ull;
    constexpr std::uint64_t otherPrime = 0xC2B2AE3D27D4EB4Full;
    std::uint64_t first = 0xCBF29CE484222325ull;
    std::uint64_t second = 0x84222325CBF29CE4ull;
    const auto word = [&line](std::size_t at) {
        std::uint64_t value;
        std::memcpy(&value, line.data() + at, 8);
        return value;
    };
    const std::size_t size = line.size();
    std::size_t i = 0;
    // A multiplication by an odd number loses no difference; the mixing at
    // the end brings the high bits down.
    for (; i + 16 <= size; i += 16) {
        first = (first ^ word(i)) * prime;
        second = (second ^ word(i + 8)) * otherPrime;
    }
    std::uint64_t tail = 0;
    // With 20 bytes the loop takes 0 to 15 and the tail is bytes 12 to 19; with 30 the first lane
    // also takes 16 to 23 and the tail is 22 to 29.
    if (size >= 8) {
        if (i + 8 < size)
            first = (first ^ word(i)) * prime;
        if (i < size)
            tail = word(size - 8);
    } else {
        for (std::size_t k = 0; k < size; ++k)
            tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(line[k])) << (8 * k);
    }
    first ^= first >> 29;
    second ^= second >> 31;
    std::uint64_t hash = (first ^ (second << 23 | second >> 41) ^ tail) * prime;
    hash ^= hash >> 29;
    // Without the length, the letter a alone and the same letter followed by a zero byte would
    // hash alike, as both give the tail 0x61.
    hash = (hash ^ size) * otherPrime;
    return hash ^ (hash >> 32);
}

std::uint64_t fingerprint(const RecordView& record)
{
    if (!record.line().empty())
        return lineFingerprint(record.line());
    thread_local std::string line;
    line.clear();
    appendRecordLine(line, record);
    return lineFingerprint(line);
}

}  // namespace ortelan
