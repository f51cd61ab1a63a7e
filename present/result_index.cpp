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

// A line while the list is sorted: the first weights of its text after the
// indent, its record's turn in the file and where its place name is kept.
struct Entry {
    std::uint64_t key;  // 8 weights, the first in the highest byte
    std::uint32_t index;
    std::uint32_t text;
};

// Weights a key holds.
constexpr std::size_t keyWeights = 8;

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
        shown_ = shownValue(listColumns[column_], values_[column_]);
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

// Weights run from 1 to the number of primary groups.
constexpr std::size_t weightCount = primaryGroups.size() + 1;
constexpr std::size_t groupCount = weightCount * weightCount;

// The key of a line's first weights; a line shorter than the key ends in 0.
std::uint64_t keyOf(const ListValues& values)
{
    LineWeights weights(values);
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < keyWeights; ++i)
        key = key << 8 | weights.next();
    return key;
}

// The group of a line by its first two weights; the line's width makes sure
// it has them.
std::size_t groupOf(const Entry& entry)
{
    return std::size_t(entry.key >> 56) * weightCount + std::size_t((entry.key >> 48) & 0xFF);
}

// Appends a number of 7 bits a byte, the lowest first.
void appendNumber(std::string& out, std::uint32_t number)
{
    while (number >= 0x80) {
        out += static_cast<char>(0x80 | (number & 0x7F));
        number >>= 7;
    }
    out += static_cast<char>(number);
}

}  // namespace

// What the lines' order needs until the list is sorted.
struct ResultIndexBuilder::Kept {
    std::vector<RecordPlace> places;
    std::vector<Entry> entries;

    // Each line's place name as its column cuts it, its length in front, and
    // the number of its district and state after it, 7 bits a byte.
    std::vector<std::unique_ptr<char[]>> textBlocks;
    std::size_t textUsed = 0;  // of the last block
    static constexpr std::size_t textBlockSize = 1 << 16;

    // The pairs of district (as its column cuts it) and state, numbered as met.
    std::unordered_map<std::string, std::uint32_t> pairNumbers;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string pairKey;
    std::string kept;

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

        kept.assign(1, static_cast<char>(place.size()));
        kept += place;
        appendNumber(kept, pair->second);
        if (textBlocks.empty() || textUsed + kept.size() > textBlockSize) {
            textBlocks.push_back(std::make_unique_for_overwrite<char[]>(textBlockSize));
            textUsed = 0;
        }
        const std::uint64_t start = std::uint64_t(textBlocks.size() - 1) * textBlockSize + textUsed;
        if (start + kept.size() > std::numeric_limits<std::uint32_t>::max())
            return false;
        at = static_cast<std::uint32_t>(start);
        std::memcpy(textBlocks.back().get() + textUsed, kept.data(), kept.size());
        textUsed += kept.size();
        return true;
    }

    ListValues values(std::uint32_t at) const
    {
        const char* in = textBlocks[at / textBlockSize].get() + at % textBlockSize;
        const auto size = static_cast<unsigned char>(*in);
        const std::string_view place(in + 1, size);
        in += 1 + size;
        std::uint32_t pair = 0;
        for (unsigned shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(*in++);
            pair |= std::uint32_t(byte & 0x7F) << shift;
            if (byte < 0x80)
                break;
        }
        return {place, pairs[pair].first, pairs[pair].second};
    }
};

ResultIndexBuilder::ResultIndexBuilder(ListOrder order, std::size_t expectedMost)
    : order_(order), kept_(std::make_unique<Kept>())
{
    // Room for the most lines there can be, up to a bound; pages of it never
    // written take no memory, and the lists need not grow by copying.
    const std::size_t room = std::min(expectedMost, reservedMost);
    kept_->places.reserve(room);
    if (order_ == ListOrder::German)
        kept_->entries.reserve(room);
}

ResultIndexBuilder::~ResultIndexBuilder() = default;

bool ResultIndexBuilder::add(const RecordView& record, const RecordPlace& place)
{
    if (kept_->places.size() == std::numeric_limits<std::uint32_t>::max())
        return false;
    if (order_ == ListOrder::German) {
        const ListValues values = listValues(record);
        Entry entry{keyOf(values), static_cast<std::uint32_t>(kept_->places.size()), 0};
        if (!kept_->keep(values, entry.text))
            return false;
        kept_->entries.push_back(entry);
    }
    kept_->places.push_back(place);
    return true;
}

namespace {

// Orders a run of entries of equal keys, in file order, by their whole
// lines: each line's text is made once, equal texts keep their file order,
// texts of different weights go by them, and the tie-break orders only the
// different texts of equal weights.
template <typename Values> class RunSorter {
public:
    RunSorter(const Values& valuesOf, const TieBreak& tieBreak) : valuesOf_(valuesOf), tieBreak_(tieBreak) {}

    void sort(Entry* begin, Entry* end)
    {
        const std::size_t count = std::size_t(end - begin);
        if (texts_.size() < count)
            texts_.resize(count);
        rank_.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            formatListText(valuesOf_(begin[i].text), texts_[i]);
            rank_[i] = i;
        }
        // The entries are in file order already: a stable sort keeps it
        // for equal texts.
        std::stable_sort(rank_.begin(), rank_.end(), [this](std::size_t a, std::size_t b) {
            const std::string& x = texts_[a];
            const std::string& y = texts_[b];
            if (x == y)
                return false;
            const int primary = comparePrimary(x, y);
            return primary != 0 ? primary < 0 : tieBreak_.compare(x, y) < 0;
        });
        sorted_.clear();
        for (const std::size_t r : rank_)
            sorted_.push_back(begin[r]);
        std::copy(sorted_.begin(), sorted_.end(), begin);
    }

private:
    const Values& valuesOf_;
    const TieBreak& tieBreak_;
    std::vector<std::string> texts_;
    std::vector<std::size_t> rank_;
    std::vector<Entry> sorted_;
};

// Sorts the entries: grouped by their lines' first two weights, then each
// group by one of a few threads. False when `keepGoing` stopped it.
template <typename Values>
bool sortEntries(std::vector<Entry>& entries, const Values& valuesOf, const TieBreak& tieBreak,
                 const std::function<bool()>& keepGoing)
{
    // Each group's bounds, then the entries moved into their groups in place.
    std::vector<std::uint32_t> bounds(groupCount + 1, 0);
    for (const Entry& entry : entries)
        ++bounds[groupOf(entry) + 1];
    for (std::size_t i = 1; i < bounds.size(); ++i)
        bounds[i] += bounds[i - 1];
    {
        std::vector<std::uint32_t> next(bounds.begin(), bounds.end() - 1);
        for (std::size_t group = 0; group < groupCount; ++group) {
            while (next[group] < bounds[group + 1]) {
                Entry& entry = entries[next[group]];
                const std::size_t home = groupOf(entry);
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
        RunSorter<Values> runs(valuesOf, tieBreak);
        for (std::size_t group = nextGroup++; group < groupCount && !stopped; group = nextGroup++) {
            Entry* const begin = entries.data() + bounds[group];
            Entry* const end = entries.data() + bounds[group + 1];
            std::sort(begin, end, [](const Entry& a, const Entry& b) {
                return a.key != b.key ? a.key < b.key : a.index < b.index;
            });
            for (Entry* from = begin; from != end;) {
                Entry* to = from + 1;
                while (to != end && to->key == from->key)
                    ++to;
                if (to - from > 1)
                    runs.sort(from, to);
                from = to;
            }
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
        std::vector<Entry>& entries = kept->entries;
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
    index.places = std::move(kept->places);
    return index;
}

}  // namespace ortelan
