#include "register/record_view.h"

#include "register/register_writer.h"

#include <cstring>
#include <string>

namespace ortelan {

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
    for (std::size_t i = head_.size(); i + 1 < all.size(); ++i) {
        const std::size_t close = rest.find('"');
        all[i] = rest.substr(0, close);
        rest.remove_prefix(close + 3);  // past '","'
    }
    all.back() = rest;
    return all;
}

std::string_view RecordView::field(std::size_t index) const
{
    if (index < head_.size())
        return head_[index];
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
    // Eight bytes at a time, and the length.
    constexpr std::uint64_t prime = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = 0xCBF29CE484222325ull;
    auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * prime;
        hash ^= hash >> 29;
    };
    std::size_t i = 0;
    for (; i + 8 <= line.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, line.data() + i, 8);
        mix(word);
    }
    std::uint64_t tail = 0;
    for (std::size_t k = 0; i + k < line.size(); ++k)
        tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(line[i + k])) << (8 * k);
    mix(tail);
    mix(line.size());
    return hash;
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
