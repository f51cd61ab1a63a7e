#include "present/result_index.h"

#include "present/list_line.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

namespace ortelan {

namespace {

// Items in blocks, so that growing never copies and never holds twice the
// room for a moment.
template <typename T> class Blocks {
public:
    static constexpr std::size_t blockSize = 4096;

    void push_back(const T& item)
    {
        if (size_ % blockSize == 0)
            blocks_.push_back(std::make_unique_for_overwrite<T[]>(blockSize));
        blocks_.back()[size_ % blockSize] = item;
        ++size_;
    }
    std::size_t size() const { return size_; }

    // Moves the items into one vector, giving each block back once it is copied.
    std::vector<T> release()
    {
        std::vector<T> all;
        all.reserve(size_);
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            const std::size_t count = std::min(blockSize, size_ - b * blockSize);
            all.insert(all.end(), blocks_[b].get(), blocks_[b].get() + count);
            blocks_[b].reset();
        }
        blocks_.clear();
        size_ = 0;
        return all;
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
};

// A line while the list is sorted: its record's turn in the file and where
// its place name is kept.
struct Entry {
    std::uint32_t index;
    std::uint32_t text;
};

// The characters of a line after its indent, one at a time.
class LineCursor {
public:
    explicit LineCursor(const ListValues& values) : values_(values) {}

    // The next character, or -1 at the line's end.
    int next()
    {
        while (column_ < listColumns.size()) {
            if (at_ < shown_.size())
                return static_cast<unsigned char>(shown_[at_++]);
            if (at_ < listColumns[column_].width) {
                ++at_;
                return ' ';
            }
            if (++column_ < listColumns.size())
                show();
        }
        return -1;
    }

    void start()
    {
        column_ = 0;
        show();
    }

private:
    void show()
    {
        const ListColumn& layout = listColumns[column_];
        const std::string_view value = values_[column_];
        shown_ = value.empty() && layout.spaceWhenEmpty ? std::string_view(" ") : value.substr(0, layout.cut);
        at_ = 0;
    }

    const ListValues& values_;
    std::size_t column_ = 0;
    std::string_view shown_;
    std::size_t at_ = 0;
};

// The primary weights of a line after its indent, one at a time.
class LineWeights {
public:
    explicit LineWeights(const ListValues& values) : cursor_(values) { cursor_.start(); }

    // The next weight, or 0 at the line's end.
    std::uint8_t next()
    {
        while (part_ == current_.count) {
            const int c = cursor_.next();
            if (c < 0)
                return 0;
            current_ = primaryWeights(static_cast<char>(c));
            part_ = 0;
        }
        return current_.weights[part_++];
    }

private:
    LineCursor cursor_;
    PrimaryWeights current_{};
    std::uint8_t part_ = 0;
};

int comparePrimaryLines(const ListValues& a, const ListValues& b)
{
    LineWeights x(a);
    LineWeights y(b);
    for (;;) {
        const std::uint8_t wx = x.next();
        const std::uint8_t wy = y.next();
        if (wx != wy)
            return wx < wy ? -1 : 1;
        if (wx == 0)
            return 0;
    }
}

// Weights run from 1 to the number of primary groups.
constexpr std::size_t weightCount = primaryGroups.size() + 1;
constexpr std::size_t groupCount = weightCount * weightCount;

// The group of a line by its first two weights; the line's width makes sure
// it has them.
std::size_t groupOf(const ListValues& values)
{
    LineWeights weights(values);
    const std::size_t first = weights.next();
    return first * weightCount + weights.next();
}

}  // namespace

// What the lines' order needs until the list is sorted.
struct ResultIndexBuilder::Kept {
    Blocks<RecordPlace> places;
    Blocks<Entry> entries;

    // Each line's place name as its column cuts it, its length in front, and
    // the number of its district and state after it.
    std::vector<std::unique_ptr<char[]>> textBlocks;
    std::size_t textUsed = 0;  // of the last block
    static constexpr std::size_t textBlockSize = 1 << 16;

    // The pairs of district (as its column cuts it) and state, numbered as met.
    std::unordered_map<std::string, std::uint32_t> pairNumbers;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string pairKey;

    bool keep(const ListValues& values, std::uint32_t& at)
    {
        const std::string_view place = values[0].substr(0, listColumns[0].cut);
        const std::string_view district = values[1].substr(0, listColumns[1].cut);
        const std::string_view state = values[2].substr(0, listColumns[2].cut);
        pairKey.assign(1, static_cast<char>(district.size()));
        pairKey += district;
        pairKey += state;
        auto [pair, added] = pairNumbers.try_emplace(pairKey, static_cast<std::uint32_t>(pairs.size()));
        if (added)
            pairs.emplace_back(district, state);

        const std::size_t need = 1 + place.size() + sizeof(std::uint32_t);
        if (textBlocks.empty() || textUsed + need > textBlockSize) {
            textBlocks.push_back(std::make_unique_for_overwrite<char[]>(textBlockSize));
            textUsed = 0;
        }
        const std::uint64_t start = std::uint64_t(textBlocks.size() - 1) * textBlockSize + textUsed;
        if (start + need > std::numeric_limits<std::uint32_t>::max())
            return false;
        at = static_cast<std::uint32_t>(start);
        char* out = textBlocks.back().get() + textUsed;
        *out++ = static_cast<char>(place.size());
        std::memcpy(out, place.data(), place.size());
        std::memcpy(out + place.size(), &pair->second, sizeof(std::uint32_t));
        textUsed += need;
        return true;
    }

    ListValues values(std::uint32_t at) const
    {
        const char* in = textBlocks[at / textBlockSize].get() + at % textBlockSize;
        const auto size = static_cast<unsigned char>(*in);
        std::uint32_t pair;
        std::memcpy(&pair, in + 1 + size, sizeof pair);
        return {std::string_view(in + 1, size), pairs[pair].first, pairs[pair].second};
    }
};

ResultIndexBuilder::ResultIndexBuilder(ListOrder order) : order_(order), kept_(std::make_unique<Kept>())
{
}

ResultIndexBuilder::~ResultIndexBuilder() = default;

bool ResultIndexBuilder::add(const RecordView& record, const RecordPlace& place)
{
    if (kept_->places.size() == std::numeric_limits<std::uint32_t>::max())
        return false;
    if (order_ == ListOrder::German) {
        Entry entry{static_cast<std::uint32_t>(kept_->places.size()), 0};
        if (!kept_->keep(listValues(record), entry.text))
            return false;
        kept_->entries.push_back(entry);
    }
    kept_->places.push_back(place);
    return true;
}

namespace {

// Sorts the entries: grouped by their lines' first two weights, then each
// group by one of a few threads. False when `keepGoing` stopped it.
template <typename Values>
bool sortEntries(std::vector<Entry>& entries, const Values& valuesOf, const TieBreak& tieBreak,
                 const std::function<bool()>& keepGoing)
{
    // Each group's bounds, then the entries moved into their groups in place.
    std::vector<std::uint32_t> bounds(groupCount + 1, 0);
    for (const Entry& entry : entries)
        ++bounds[groupOf(valuesOf(entry.text)) + 1];
    for (std::size_t i = 1; i < bounds.size(); ++i)
        bounds[i] += bounds[i - 1];
    {
        std::vector<std::uint32_t> next(bounds.begin(), bounds.end() - 1);
        for (std::size_t group = 0; group < groupCount; ++group) {
            while (next[group] < bounds[group + 1]) {
                Entry& entry = entries[next[group]];
                const std::size_t home = groupOf(valuesOf(entry.text));
                if (home == group)
                    ++next[group];
                else
                    std::swap(entry, entries[next[home]++]);
            }
        }
    }

    std::atomic<bool> stopped{false};
    std::atomic<std::size_t> nextGroup{0};
    auto work = [&] {
        std::string lineA;
        std::string lineB;
        const auto before = [&](const Entry& a, const Entry& b) {
            const ListValues va = valuesOf(a.text);
            const ListValues vb = valuesOf(b.text);
            if (const int primary = comparePrimaryLines(va, vb); primary != 0)
                return primary < 0;
            formatListText(va, lineA);
            formatListText(vb, lineB);
            if (lineA != lineB) {
                if (const int tie = tieBreak.compare(lineA, lineB); tie != 0)
                    return tie < 0;
            }
            return a.index < b.index;
        };
        for (std::size_t group = nextGroup++; group < groupCount && !stopped; group = nextGroup++) {
            if (bounds[group + 1] - bounds[group] > 1)
                std::sort(entries.begin() + std::ptrdiff_t(bounds[group]),
                          entries.begin() + std::ptrdiff_t(bounds[group + 1]), before);
            if (group % 256 == 0 && keepGoing && !keepGoing())
                stopped = true;
        }
    };
    const unsigned helpers =
        entries.size() < 4096 ? 0 : std::min(7u, std::max(1u, std::thread::hardware_concurrency()) - 1);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    return !stopped;
}

}  // namespace

std::optional<ResultIndex> ResultIndexBuilder::finish(const TieBreak& tieBreak, const std::function<bool()>& keepGoing)
{
    const std::unique_ptr<Kept> kept = std::exchange(kept_, std::make_unique<Kept>());
    ResultIndex index;
    if (order_ == ListOrder::German) {
        std::vector<Entry> entries = kept->entries.release();
        const Kept& texts = *kept;
        if (!sortEntries(entries, [&texts](std::uint32_t at) { return texts.values(at); }, tieBreak, keepGoing))
            return std::nullopt;
        kept->textBlocks.clear();
        kept->textBlocks.shrink_to_fit();
        kept->pairNumbers = {};
        kept->pairs = {};
        index.order.reserve(entries.size());
        for (const Entry& entry : entries)
            index.order.push_back(entry.index);
    }
    index.places = kept->places.release();
    return index;
}

}  // namespace ortelan
