#include "ui/result_list.h"

#include "register/register_files.h"
#include "ui/german_order.h"
#include "ui/text_conversion.h"

#include <QCollator>
#include <QString>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

using namespace ortelan;

namespace {

// Every line begins with the same three spaces; the weights start after them.
constexpr std::size_t leadingSpaces = 3;
// Weights a sort key holds.
constexpr std::size_t keyWeights = 8;
// Lines read between two questions whether to go on.
constexpr std::size_t linesBetweenChecks = 4096;
// The smallest record the writer writes (13 empty quoted fields and CR LF),
// for reserving room by the file's size.
constexpr std::uint64_t smallestRecord = 40;
// The place and district of a line are kept while the list is sorted as far
// as the line shows them, the state as far as a byte can count.
constexpr std::size_t keptPlace = 25;
constexpr std::size_t keptDistrict = 20;
constexpr std::size_t keptState = 255;

struct LineFields {
    std::string_view place;
    std::string_view district;
    std::string_view state;
};

// Calls `each` with every character of the line of these fields after its
// leading spaces, until it answers false.
template <typename Each> void forEachLineCharacter(const LineFields& fields, Each&& each)
{
    std::size_t at = 0;
    forEachListLineCharacter(fields.place, fields.district, fields.state,
                             [&](char c) { return at++ < leadingSpaces || each(c); });
}

struct SortEntry {
    std::uint64_t key = 0;    // 8 weights, the first in the highest byte
    std::uint32_t index = 0;  // of the line in the result file
    std::uint32_t text = 0;   // where the line's fields are kept

    bool operator<(const SortEntry& other) const
    {
        return std::tie(key, index) < std::tie(other.key, other.index);
    }
    bool sameKey(const SortEntry& other) const { return key == other.key; }
};

// The place, district and state of every line while the list is sorted, each
// with its length in front: what a line needs to be made again, in blocks so
// that growing never copies.
class KeptTexts {
public:
    // False when the room is used up (more than 4 GB of fields).
    bool keep(const RecordView& record, std::uint32_t& at)
    {
        const std::array<std::string_view, 3> fields{record.place().substr(0, keptPlace),
                                                     record.district().substr(0, keptDistrict),
                                                     record.state().substr(0, keptState)};
        const std::size_t need = 3 + fields[0].size() + fields[1].size() + fields[2].size();
        if (blocks_.empty() || used_ + need > blockSize) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
            used_ = 0;
        }
        const std::uint64_t start = std::uint64_t(blocks_.size() - 1) * blockSize + used_;
        if (start + need > std::numeric_limits<std::uint32_t>::max())
            return false;
        at = static_cast<std::uint32_t>(start);
        char* out = blocks_.back().get() + used_;
        for (const std::string_view field : fields) {
            *out++ = static_cast<char>(field.size());
            std::memcpy(out, field.data(), field.size());
            out += field.size();
        }
        used_ += need;
        return true;
    }

    // The place, district and state kept at `at`.
    LineFields fields(std::uint32_t at) const
    {
        const char* in = blocks_[at / blockSize].get() + at % blockSize;
        LineFields fields;
        for (std::string_view* field : {&fields.place, &fields.district, &fields.state}) {
            const auto size = static_cast<unsigned char>(*in++);
            *field = std::string_view(in, size);
            in += size;
        }
        return fields;
    }

private:
    static constexpr std::size_t blockSize = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = 0;  // of the last block
};

// Sets the key of `entry` to the weights of its line from number `from` on.
void takeKey(const LineFields& fields, std::size_t from, SortEntry& entry, const GermanOrder& order)
{
    entry.key = 0;
    std::size_t seen = 0;
    forEachLineCharacter(fields, [&](char c) {
        order.appendWeights(static_cast<unsigned char>(c), [&](std::uint8_t weight) {
            if (seen >= from && seen < from + keyWeights)
                entry.key |= std::uint64_t{weight} << (8 * (keyWeights - 1 - (seen - from)));
            ++seen;
        });
        return seen < from + keyWeights;
    });
}

// Whether every line of equal keys ends within them (a weight is never 0).
bool linesEndWithin(const SortEntry& entry)
{
    return (entry.key & 0xFF) == 0;
}

// Orders lines whose keys are equal by the weights that follow, taken from
// their kept fields 8 at a time into the same entries, and lines of equal
// weights by QCollator, which sees their accents and case; equal lines keep
// their file order. Needs no memory per line beyond the entries.
class RunSorter {
public:
    explicit RunSorter(const KeptTexts& texts) : texts_(texts) {}

    void sort(SortEntry* begin, SortEntry* end)
    {
        struct Open {
            SortEntry* begin;
            SortEntry* end;
            std::size_t depth;
        };
        std::vector<Open> open{{begin, end, 0}};
        while (!open.empty()) {
            const Open run = open.back();
            open.pop_back();
            if (linesEndWithin(*run.begin)) {
                breakTie(run.begin, run.end);
                continue;
            }
            const std::size_t depth = run.depth + 1;
            if (std::size_t(run.end - run.begin) <= smallRun) {
                sortSmall(run.begin, run.end, depth * keyWeights);
                continue;
            }
            for (SortEntry* e = run.begin; e != run.end; ++e)
                takeKey(texts_.fields(e->text), depth * keyWeights, *e, order_);
            std::sort(run.begin, run.end);
            for (SortEntry* b = run.begin; b != run.end;) {
                SortEntry* e = b + 1;
                while (e != run.end && e->sameKey(*b))
                    ++e;
                if (e - b > 1)
                    open.push_back({b, e, depth});
                b = e;
            }
        }
    }

private:
    // Runs up to this size have all their weights made at once, which is
    // quicker than 8 at a time and takes little memory.
    static constexpr std::size_t smallRun = 1 << 16;

    // Sorts a run by all its lines' weights from number `from` on.
    void sortSmall(SortEntry* begin, SortEntry* end, std::size_t from)
    {
        const std::size_t count = std::size_t(end - begin);
        weights_.clear();
        starts_.assign(count + 1, 0);
        for (std::size_t i = 0; i < count; ++i) {
            starts_[i] = weights_.size();
            std::size_t at = 0;
            forEachLineCharacter(texts_.fields(begin[i].text), [&](char c) {
                order_.appendWeights(static_cast<unsigned char>(c), [&](std::uint8_t weight) {
                    if (at++ >= from)
                        weights_ += static_cast<char>(weight);
                });
                return true;
            });
        }
        starts_[count] = weights_.size();
        const auto weightsOf = [this](std::size_t i) {
            return std::string_view(weights_.data() + starts_[i], starts_[i + 1] - starts_[i]);
        };
        rank_.resize(count);
        std::iota(rank_.begin(), rank_.end(), std::size_t{0});
        std::sort(rank_.begin(), rank_.end(), [&](std::size_t a, std::size_t b) {
            const int c = weightsOf(a).compare(weightsOf(b));
            return c != 0 ? c < 0 : begin[a].index < begin[b].index;
        });
        sorted_.clear();
        for (const std::size_t r : rank_)
            sorted_.push_back(begin[r]);
        std::copy(sorted_.begin(), sorted_.end(), begin);
        for (std::size_t b = 0; b < count;) {
            std::size_t e = b + 1;
            while (e < count && weightsOf(rank_[b]) == weightsOf(rank_[e]))
                ++e;
            if (e - b > 1)
                breakTie(begin + b, begin + e);
            b = e;
        }
    }

    // The fields as the line shows them.
    auto shownFields(const SortEntry& entry) const
    {
        const LineFields fields = texts_.fields(entry.text);
        return std::tuple(fields.place.substr(0, 25), fields.district.substr(0, 20), fields.state);
    }

    // Entries of equal weights, in file order.
    void breakTie(SortEntry* begin, SortEntry* end)
    {
        if (std::all_of(begin, end, [&](const SortEntry& e) { return shownFields(e) == shownFields(*begin); }))
            return;  // equal lines, already in file order
        // Equal lines together; each different line once to QCollator.
        std::sort(begin, end, [&](const SortEntry& a, const SortEntry& b) {
            const auto fa = shownFields(a);
            const auto fb = shownFields(b);
            return fa != fb ? fa < fb : a.index < b.index;
        });
        std::vector<std::pair<SortEntry*, QString>> texts;
        std::string line;
        for (SortEntry* e = begin; e != end; ++e) {
            if (e != begin && shownFields(*e) == shownFields(e[-1]))
                continue;
            line.assign(leadingSpaces, ' ');
            forEachLineCharacter(texts_.fields(e->text), [&line](char c) {
                line += c;
                return true;
            });
            texts.emplace_back(e, fromCp1252(line));
        }
        if (!collator_)
            collator_.emplace(GermanOrder::collator());
        std::sort(texts.begin(), texts.end(),
                  [&](const auto& a, const auto& b) { return collator_->compare(a.second, b.second) < 0; });
        // The rank of each line's text, equal for texts QCollator finds
        // equal, goes into the keys, which are free now.
        std::uint64_t rank = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0 && collator_->compare(texts[i - 1].second, texts[i].second) != 0)
                ++rank;
            const auto fields = shownFields(*texts[i].first);
            for (SortEntry* e = texts[i].first; e != end && shownFields(*e) == fields; ++e) {
                e->key = rank;
            }
        }
        std::sort(begin, end);
    }

    const KeptTexts& texts_;
    const GermanOrder& order_ = GermanOrder::instance();
    std::optional<QCollator> collator_;
    std::string weights_;
    std::vector<std::size_t> starts_;
    std::vector<std::size_t> rank_;
    std::vector<SortEntry> sorted_;
};

// Groups of entries by their first two weights (the highest two bytes of
// the key), so that the groups can be sorted apart.
constexpr std::size_t groupCount = 1 << 16;

std::size_t groupOf(const SortEntry& entry)
{
    return std::size_t(entry.key >> 48);
}

// Puts the entries into their groups, in place, and returns where each
// group begins (groupCount + 1 bounds).
std::vector<std::size_t> groupByFirstWeights(std::vector<SortEntry>& entries)
{
    std::vector<std::size_t> bounds(groupCount + 1, 0);
    for (const SortEntry& entry : entries)
        ++bounds[groupOf(entry) + 1];
    for (std::size_t i = 1; i < bounds.size(); ++i)
        bounds[i] += bounds[i - 1];
    std::vector<std::size_t> next(bounds.begin(), bounds.end() - 1);
    for (std::size_t group = 0; group < groupCount; ++group) {
        while (next[group] < bounds[group + 1]) {
            SortEntry& entry = entries[next[group]];
            const std::size_t home = groupOf(entry);
            if (home == group)
                ++next[group];
            else
                std::swap(entry, entries[next[home]++]);
        }
    }
    return bounds;
}

// Sorts the entries: grouped by their first two weights, then each group,
// with the runs of equal keys in it, by one of a few threads. False when
// `keepGoing` stopped it.
bool sortEntries(std::vector<SortEntry>& entries, const KeptTexts& texts, const std::function<bool()>& keepGoing)
{
    const std::vector<std::size_t> bounds = groupByFirstWeights(entries);
    std::atomic<bool> stopped{false};
    std::atomic<std::size_t> nextGroup{0};
    auto work = [&] {
        RunSorter sorter(texts);
        for (std::size_t group = nextGroup++; group < groupCount && !stopped; group = nextGroup++) {
            if (bounds[group] == bounds[group + 1])
                continue;
            SortEntry* const begin = entries.data() + bounds[group];
            SortEntry* const end = entries.data() + bounds[group + 1];
            std::sort(begin, end);
            for (SortEntry* b = begin; b != end && !stopped;) {
                SortEntry* e = b + 1;
                while (e != end && e->sameKey(*b))
                    ++e;
                if (e - b > 1)
                    sorter.sort(b, e);
                b = e;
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

ResultListing buildResultList(const std::filesystem::path& folder, ListOrder order,
                              const std::function<bool()>& keepGoing)
{
    ResultListing listing;
    ResultList& list = listing.list;
    const bool german = order == ListOrder::German;
    const GermanOrder& weights = GermanOrder::instance();
    std::vector<SortEntry> entries;
    auto texts = std::make_unique<KeptTexts>();

    // Room for the most records the file can hold; pages never written
    // take no memory.
    std::error_code unknown;
    const std::uint64_t size = std::filesystem::file_size(resultPath(folder), unknown);
    if (!unknown) {
        const auto most = static_cast<std::size_t>(
            std::min<std::uint64_t>(size / smallestRecord + 1, std::numeric_limits<std::uint32_t>::max()));
        list.places.reserve(most);
        if (german)
            entries.reserve(most);
    }

    listing.outcome = forEachResult(folder, [&](const RecordView& record, const ResultPlace& place) {
        if (list.places.size() % linesBetweenChecks == 0 && keepGoing && !keepGoing()) {
            listing.stopped = true;
            return false;
        }
        // File indexes are kept in 32 bits: more lines than that are not listed.
        if (list.places.size() == std::numeric_limits<std::uint32_t>::max())
            return false;
        if (german) {
            SortEntry entry;
            if (!texts->keep(record, entry.text))
                return false;
            takeKey({record.place(), record.district(), record.state()}, 0, entry, weights);
            entry.index = static_cast<std::uint32_t>(list.places.size());
            entries.push_back(entry);
        }
        list.places.push_back(place);
        return true;
    });

    if (listing.outcome.ok() && !listing.stopped && german) {
        if (!sortEntries(entries, *texts, keepGoing))
            listing.stopped = true;
        texts.reset();
        list.order.reserve(entries.size());
        for (const SortEntry& entry : entries)
            list.order.push_back(entry.index);
    }
    entries = {};
    texts.reset();
    if (!listing.outcome.ok() || listing.stopped)
        list = ResultList{};
    else
        list.places.shrink_to_fit();
    return listing;
}
