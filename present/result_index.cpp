#include "present/result_index.h"

#include "present/list_line.h"
#include "register/letter_order.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

namespace ortelan {

namespace {

// A line while the list is sorted: its record's turn in the file and where
// its place name is kept.
struct Entry {
    std::uint32_t index;
    std::uint32_t text;
};

// A line's first weights, eight to a word, the first in the highest byte
// of `high`: keys compare as the weights do.
struct Key {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    void push(std::uint8_t weight)
    {
        high = high << 8 | low >> 56;
        low = low << 8 | weight;
    }
    friend bool operator==(const Key&, const Key&) = default;
    friend bool operator<(const Key& a, const Key& b) { return a.high != b.high ? a.high < b.high : a.low < b.low; }
};

// Weights a key holds.
constexpr std::size_t keyWeights = 16;

// The characters of a line after its indent, one at a time.
class LineCursor {
public:
    explicit LineCursor(const ListValues& values) : values_(values) { }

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
static_assert(groupCount <= 1 << 16, "a group number is kept in 16 bits");

// The key of a line's first weights, character by character through the line.
Key keyOfLine(const ListValues& values)
{
    LineWeights weights(values);
    Key key;
    for (std::size_t i = 0; i < keyWeights; ++i)
        key.push(weights.next());
    return key;
}

// The key of a line's first weights. They lie in the place column, which is
// wide enough for them: where the place is made of characters of one weight
// each, the key is their weights and those of the spaces after them.
static_assert(listColumns[0].width >= keyWeights);
Key keyOf(const ListValues& values)
{
    const std::string_view place = shownValue(listColumns[0], values[0]);
    Key key;
    std::size_t taken = 0;
    for (; taken < keyWeights && taken < place.size(); ++taken) {
        const PrimaryWeights& weights = primaryWeights(place[taken]);
        if (weights.count != 1)
            return keyOfLine(values);
        key.push(weights.weights[0]);
    }
    for (const std::uint8_t space = primaryWeights(' ').weights[0]; taken < keyWeights; ++taken)
        key.push(space);
    return key;
}

// The group of a line of this key by its first two weights; the line's
// width makes sure it has them.
std::size_t groupOf(const Key& key)
{
    return std::size_t(key.high >> 56) * weightCount + std::size_t((key.high >> 48) & 0xFF);
}

// The group of a line by its first two weights, as groupOf(keyOf(values))
// gives it, without the rest of the key.
std::size_t groupOfLine(const ListValues& values)
{
    const std::string_view place = shownValue(listColumns[0], values[0]);
    if (place.size() >= 2) {
        const PrimaryWeights& first = primaryWeights(place[0]);
        const PrimaryWeights& second = primaryWeights(place[1]);
        if (first.count == 1 && second.count == 1)
            return std::size_t(first.weights[0]) * weightCount + second.weights[0];
    }
    return groupOf(keyOf(values));
}

}  // namespace

// What the lines' order needs until the list is sorted.
struct ResultIndexBuilder::Kept {
    RecordPlaces places;
    std::vector<Entry> entries;
    std::vector<std::uint16_t> groups;  // of each entry's line by its first two weights

    // Each line's place name as its column cuts it, its length in front, and
    // the number of its district and state after it, 7 bits a byte, the
    // lowest first.
    std::vector<std::unique_ptr<char[]>> textBlocks;
    std::size_t textUsed = 0;  // of the last block
    static constexpr std::size_t textBlockSize = 1 << 16;

    // The pairs of district (as its column cuts it) and state, numbered as
    // met, and the numbers of the pairs met last, by a quick guess.
    std::unordered_map<std::string, std::uint32_t> pairNumbers;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::array<std::uint32_t, 256> recentPairs{};
    std::string pairKey;

    std::uint32_t pairNumber(std::string_view district, std::string_view state)
    {
        const auto at = [](std::string_view text, std::size_t i) {
            return i < text.size() ? std::size_t(static_cast<unsigned char>(text[i])) : 0;
        };
        const std::size_t guess = (district.size() * 37 + at(district, 0) * 11 + at(district, district.size() - 1) * 5
                                   + at(district, 1) * 3 + at(state, 0) + state.size() * 7)
                                  & 0xFF;
        const std::uint32_t recent = recentPairs[guess];
        if (recent < pairs.size() && pairs[recent].first == district && pairs[recent].second == state)
            return recent;
        pairKey.assign(1, static_cast<char>(district.size()));
        pairKey += district;
        pairKey += state;
        auto [pair, added] = pairNumbers.try_emplace(pairKey, static_cast<std::uint32_t>(pairs.size()));
        if (added)
            pairs.emplace_back(district, state);
        recentPairs[guess] = pair->second;
        return pair->second;
    }

    bool keep(const ListValues& values, std::uint32_t& at)
    {
        const std::string_view place = values[0].substr(0, listColumns[0].cut);
        const std::string_view district = values[1].substr(0, listColumns[1].cut);
        const std::string_view state = values[2].substr(0, listColumns[2].cut);
        const std::uint32_t pair = pairNumber(district, state);
        // The most a line takes: its length, the place and 5 bytes of number.
        const std::size_t most = 1 + place.size() + 5;
        if (textBlocks.empty() || textUsed + most > textBlockSize) {
            textBlocks.push_back(std::make_unique_for_overwrite<char[]>(textBlockSize));
            textUsed = 0;
        }
        const std::uint64_t start = std::uint64_t(textBlocks.size() - 1) * textBlockSize + textUsed;
        if (start + most > std::numeric_limits<std::uint32_t>::max())
            return false;
        at = static_cast<std::uint32_t>(start);
        char* const begin = textBlocks.back().get() + textUsed;
        char* out = begin + 1;
        // A place of characters of one weight each has as many weights as
        // characters; the high bit of its length says when it has not.
        bool simple = true;
        for (const char c : place) {
            simple = simple && primaryWeights(c).count == 1;
            *out++ = c;
        }
        *begin = static_cast<char>(place.size() | (simple ? 0 : 0x80));
        std::uint32_t number = pair;
        for (; number >= 0x80; number >>= 7)
            *out++ = static_cast<char>(0x80 | (number & 0x7F));
        *out++ = static_cast<char>(number);
        textUsed += std::size_t(out - begin);
        return true;
    }

    struct Line {
        std::string_view place;  // as its column cuts it
        std::uint32_t pair;
        bool simple;  // every character of the place has one weight
    };

    Line line(std::uint32_t at) const
    {
        const char* in = textBlocks[at / textBlockSize].get() + at % textBlockSize;
        const auto length = static_cast<unsigned char>(*in);
        const std::size_t size = length & 0x7F;
        const std::string_view place(in + 1, size);
        in += 1 + size;
        std::uint32_t pair = 0;
        for (unsigned shift = 0;; shift += 7) {
            const auto byte = static_cast<unsigned char>(*in++);
            pair |= std::uint32_t(byte & 0x7F) << shift;
            if (byte < 0x80)
                break;
        }
        return {place, pair, (length & 0x80) == 0};
    }

    ListValues values(const Line& line) const { return {line.place, pairs[line.pair].first, pairs[line.pair].second}; }

    // The rank of every pair by the rest of a line after its place column:
    // by its primary weights alone, and in German order, equal for pairs the
    // order finds equal. Two lines of the same place are ordered as their
    // pairs are in German order; two lines of places of equal weights by
    // the weights of their pairs first.
    std::vector<std::uint32_t> primaryRanks;
    std::vector<std::uint32_t> germanRanks;

    void rankPairs(const TieBreak& tieBreak)
    {
        std::vector<std::string> rests(pairs.size());
        for (std::size_t i = 0; i < pairs.size(); ++i)
            formatListText(ListValues{std::string_view(), pairs[i].first, pairs[i].second}, rests[i]);
        const auto rank = [&](auto compare) {
            std::vector<std::uint32_t> byOrder(pairs.size());
            std::iota(byOrder.begin(), byOrder.end(), 0u);
            std::sort(byOrder.begin(), byOrder.end(),
                      [&](std::uint32_t a, std::uint32_t b) { return compare(rests[a], rests[b]) < 0; });
            std::vector<std::uint32_t> ranks(pairs.size(), 0);
            std::uint32_t next = 0;
            for (std::size_t i = 0; i < byOrder.size(); ++i) {
                if (i > 0 && compare(rests[byOrder[i - 1]], rests[byOrder[i]]) != 0)
                    ++next;
                ranks[byOrder[i]] = next;
            }
            return ranks;
        };
        primaryRanks = rank([](const std::string& a, const std::string& b) { return comparePrimary(a, b); });
        germanRanks = rank([&](const std::string& a, const std::string& b) { return compareGerman(a, b, tieBreak); });
    }
};

bool RecordPlaces::push_back(const RecordPlace& place)
{
    if (place.offset < last_)
        return false;
    while ((place.offset >> 32) > wraps_.size())
        wraps_.push_back(size());
    last_ = place.offset;
    offsets_.push_back(static_cast<std::uint32_t>(place.offset));
    fingerprints_.push_back(place.fingerprint);
    return true;
}

RecordPlace RecordPlaces::operator[](std::size_t i) const
{
    const auto high = std::uint64_t(std::upper_bound(wraps_.begin(), wraps_.end(), i) - wraps_.begin());
    return {high << 32 | offsets_[i], fingerprints_[i]};
}

ResultIndexBuilder::ResultIndexBuilder(ListOrder order) : order_(order), kept_(std::make_unique<Kept>())
{
}

void ResultIndexBuilder::expect(std::size_t mostRecords)
{
    if (order_ == ListOrder::German) {
        kept_->entries.reserve(std::min(mostRecords, reservedMost));
        kept_->groups.reserve(std::min(mostRecords, reservedMost));
    }
}

ResultIndexBuilder::~ResultIndexBuilder() = default;

bool ResultIndexBuilder::add(const RecordView& record, const RecordPlace& place)
{
    const std::size_t index = kept_->places.size();
    if (index == std::numeric_limits<std::uint32_t>::max() || !kept_->places.push_back(place))
        return false;
    if (order_ == ListOrder::German) {
        const ListValues values = listValues(record);
        Entry entry{static_cast<std::uint32_t>(index), 0};
        if (!kept_->keep(values, entry.text))
            return false;
        kept_->entries.push_back(entry);
        kept_->groups.push_back(static_cast<std::uint16_t>(groupOfLine(values)));
    }
    return true;
}

namespace {

// The place column of a line, padded, in `out`.
std::string_view placeColumn(std::string_view place, std::array<char, listColumns[0].width>& out)
{
    const std::string_view shown = shownValue(listColumns[0], place);
    std::copy(shown.begin(), shown.end(), out.begin());
    std::fill(out.begin() + std::ptrdiff_t(shown.size()), out.end(), ' ');
    return {out.data(), out.size()};
}

// Orders a run of entries of equal keys, in file order, by their whole
// lines, with the place column and the rest of the line apart: lines of
// different weights in the place column go by them, the others by the ranks
// of their districts and states; only lines equal in both are compared as
// whole texts by the tie-break, and equal lines keep their file order.
template <typename Lines> class RunSorter {
public:
    RunSorter(const Lines& lines, const TieBreak& tieBreak) : lines_(lines), tieBreak_(tieBreak) { }

    void sort(Entry* begin, Entry* end)
    {
        const std::size_t count = std::size_t(end - begin);
        rank_.resize(count);
        std::iota(rank_.begin(), rank_.end(), std::size_t{0});
        // Each line taken apart once for the run, not at every comparison.
        decoded_.clear();
        for (const Entry* e = begin; e != end; ++e)
            decoded_.push_back(lines_.line(e->text));
        // The entries are in file order already: a stable sort keeps it
        // for equal lines.
        std::stable_sort(rank_.begin(), rank_.end(),
                         [&](std::size_t a, std::size_t b) { return before(decoded_[a], decoded_[b]); });
        sorted_.clear();
        for (const std::size_t r : rank_)
            sorted_.push_back(begin[r]);
        std::copy(sorted_.begin(), sorted_.end(), begin);
    }

private:
    bool before(const typename Lines::Line& x, const typename Lines::Line& y)
    {
        if (x.place == y.place)
            return lines_.germanRanks[x.pair] < lines_.germanRanks[y.pair];
        // Place columns of as many weights as characters end together.
        if (x.simple && y.simple) {
            const int place = comparePrimary(placeColumn(x.place, columnX_), placeColumn(y.place, columnY_));
            if (place != 0)
                return place < 0;
            const std::uint32_t rankX = lines_.primaryRanks[x.pair];
            const std::uint32_t rankY = lines_.primaryRanks[y.pair];
            if (rankX != rankY)
                return rankX < rankY;
        }
        formatListText(lines_.values(x), textX_);
        formatListText(lines_.values(y), textY_);
        return compareGerman(textX_, textY_, tieBreak_) < 0;
    }

    const Lines& lines_;
    const TieBreak& tieBreak_;
    std::array<char, listColumns[0].width> columnX_{};
    std::array<char, listColumns[0].width> columnY_{};
    std::string textX_;
    std::string textY_;
    std::vector<std::size_t> rank_;
    std::vector<typename Lines::Line> decoded_;
    std::vector<Entry> sorted_;
};

// Sorts the entries: grouped by their lines' first two weights, then each
// group by one of a few threads. False when `keepGoing` stopped it.
template <typename Lines>
bool sortEntries(std::vector<Entry>& entries, std::vector<std::uint16_t>& groups, const Lines& lines,
                 const TieBreak& tieBreak, const std::function<bool()>& keepGoing)
{
    // Each group's bounds, then the entries moved into their groups in place.
    std::vector<std::uint32_t> bounds(groupCount + 1, 0);
    for (const std::uint16_t group : groups)
        ++bounds[group + 1u];
    for (std::size_t i = 1; i < bounds.size(); ++i)
        bounds[i] += bounds[i - 1];
    {
        std::vector<std::uint32_t> next(bounds.begin(), bounds.end() - 1);
        for (std::size_t group = 0; group < groupCount; ++group) {
            while (next[group] < bounds[group + 1]) {
                const std::size_t at = next[group];
                const std::size_t home = groups[at];
                if (home == group) {
                    ++next[group];
                } else {
                    std::swap(entries[at], entries[next[home]]);
                    std::swap(groups[at], groups[next[home]++]);
                }
            }
        }
    }
    groups = {};

    // Only the calling thread asks `keepGoing`, before each group it takes;
    // the helpers see its answer in `stopped`.
    const auto askedToStop = [&keepGoing] { return keepGoing && !keepGoing(); };
    std::atomic<bool> stopped{askedToStop()};
    std::atomic<std::size_t> nextGroup{0};
    auto work = [&](bool asks) {
        RunSorter<Lines> runs(lines, tieBreak);
        // The group's entries with their keys, made once for the group.
        std::vector<std::pair<Key, Entry>> keyed;
        for (std::size_t group = nextGroup++; group < groupCount && !stopped; group = nextGroup++) {
            Entry* const begin = entries.data() + bounds[group];
            Entry* const end = entries.data() + bounds[group + 1];
            if (end - begin < 2)
                continue;
            if (asks && askedToStop()) {
                stopped = true;
                break;
            }
            keyed.clear();
            for (const Entry* e = begin; e != end; ++e)
                keyed.emplace_back(keyOf(lines.values(lines.line(e->text))), *e);
            std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
                return a.first != b.first ? a.first < b.first : a.second.index < b.second.index;
            });
            for (std::size_t i = 0; i < keyed.size(); ++i)
                begin[i] = keyed[i].second;
            for (std::size_t from = 0; from < keyed.size();) {
                std::size_t to = from + 1;
                while (to < keyed.size() && keyed[to].first == keyed[from].first)
                    ++to;
                if (to - from > 1)
                    runs.sort(begin + from, begin + to);
                from = to;
            }
        }
    };
    const unsigned helpers =
        entries.size() < 4096 ? 0 : std::min(7u, std::max(1u, std::thread::hardware_concurrency()) - 1);
    std::vector<std::thread> threads;
    if (!stopped) {
        for (unsigned i = 0; i < helpers; ++i)
            threads.emplace_back(work, false);
        work(true);
    }
    for (std::thread& thread : threads)
        thread.join();
    return !stopped && !askedToStop();
}

}  // namespace

std::optional<ResultIndex> ResultIndexBuilder::finish(const TieBreak& tieBreak, const std::function<bool()>& keepGoing)
{
    const std::unique_ptr<Kept> kept = std::exchange(kept_, std::make_unique<Kept>());
    ResultIndex index;
    if (order_ == ListOrder::German) {
        std::vector<Entry>& entries = kept->entries;
        kept->rankPairs(tieBreak);
        if (!sortEntries(entries, kept->groups, *kept, tieBreak, keepGoing))
            return std::nullopt;
        kept->textBlocks.clear();
        kept->textBlocks.shrink_to_fit();
        kept->pairNumbers = {};
        kept->pairs = {};
        kept->primaryRanks = {};
        kept->germanRanks = {};
        index.order.reserve(entries.size());
        for (const Entry& entry : entries)
            index.order.push_back(entry.index);
        entries = {};
    }
    index.places = std::move(kept->places);
    return index;
}

}  // namespace ortelan
