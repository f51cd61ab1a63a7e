#include "present/result_index.h"

#include "present/list_line.h"
#include "register/letter_order.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <cstring>
#include <limits>
#include <mutex>
#include <numeric>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace ortelan {

namespace {

// Appends the primary weights of a place's column (the place as its column
// cuts it, padded with spaces to the column's width), one byte each.
void appendColumnWeights(std::string_view place, std::string& weights)
{
    const std::string_view shown = shownValue(listColumns[0], place);
    for (const char c : shown) {
        const PrimaryWeights& w = primaryWeights(c);
        weights.append(reinterpret_cast<const char*>(w.weights.data()), w.count);
    }
    const PrimaryWeights& space = primaryWeights(' ');
    for (std::size_t i = shown.size(); i < listColumns[0].width; ++i)
        weights.append(reinterpret_cast<const char*>(space.weights.data()), space.count);
}

// How the lines of the places of one class are ordered among themselves.
enum class ClassKind : std::uint8_t {
    OnePlace,      // one place: by the rest of the line
    EqualWeights,  // places of equal weights: by the weights of the rest, then by whole lines
    Entangled,     // places whose weights begin one another's: by whole lines
};

// Texts kept one after another, each found by its number.
class Texts {
public:
    void append(std::string_view text)
    {
        bytes_.append(text);
        ends_.push_back(bytes_.size());
    }
    std::string_view at(std::uint32_t number) const
    {
        const std::size_t begin = number == 0 ? 0 : ends_[number - 1];
        return std::string_view(bytes_).substr(begin, ends_[number] - begin);
    }
    std::size_t size() const { return ends_.size(); }

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

// Numbers each text as it is first met. Never asked for more numbers than
// there are records, so every number fits 32 bits.
class TextNumbers {
public:
    // The number of `text`; `added` tells whether it is a new one.
    std::uint32_t number(std::string_view text, bool& added)
    {
        const auto hash = static_cast<std::uint32_t>(lineFingerprint(text));
        if (slots_.empty())
            slots_.assign(1024, 0);
        std::size_t mask = slots_.size() - 1;
        std::size_t slot = hash & mask;
        for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
            const std::uint32_t candidate = slots_[slot] - 1;
            if (hashes_[candidate] == hash && texts_.at(candidate) == text) {
                added = false;
                return candidate;
            }
        }
        added = true;
        const auto number = static_cast<std::uint32_t>(texts_.size());
        texts_.append(text);
        hashes_.push_back(hash);
        slots_[slot] = number + 1;
        if (texts_.size() * 2 > slots_.size()) {
            std::vector<std::uint32_t> grown(slots_.size() * 2, 0);
            mask = grown.size() - 1;
            for (std::uint32_t n = 0; n < hashes_.size(); ++n) {
                std::size_t free = hashes_[n] & mask;
                while (grown[free] != 0)
                    free = (free + 1) & mask;
                grown[free] = n + 1;
            }
            slots_ = std::move(grown);
        }
        return number;
    }

    std::string_view at(std::uint32_t number) const { return texts_.at(number); }
    std::size_t size() const { return texts_.size(); }

    // Forgets where the texts are found; they stay readable.
    void stopFinding()
    {
        slots_ = {};
        hashes_ = {};
    }

private:
    Texts texts_;
    std::vector<std::uint32_t> hashes_;
    std::vector<std::uint32_t> slots_;  // a number and one more, 0 where free
};

// A place's number in the high half, its pair of district and state in the low.
constexpr std::uint32_t placeOf(std::uint64_t line)
{
    return static_cast<std::uint32_t>(line >> 32);
}
constexpr std::uint32_t pairOf(std::uint64_t line)
{
    return static_cast<std::uint32_t>(line);
}

}  // namespace

// Records as the search hands them over to the thread that numbers their
// lines: what each line shows of place, district and state.
struct Batch {
    static constexpr std::size_t records = 4096;

    std::string bytes;                                // the three texts of each record, one after another
    std::vector<std::array<std::uint32_t, 3>> sizes;  // of the three texts of each record

    void add(const std::array<std::string_view, 3>& texts)
    {
        std::size_t at = bytes.size();
        bytes.resize(at + texts[0].size() + texts[1].size() + texts[2].size());
        for (const std::string_view text : texts) {
            if (!text.empty())
                std::memcpy(bytes.data() + at, text.data(), text.size());
            at += text.size();
        }
        sizes.push_back({static_cast<std::uint32_t>(texts[0].size()), static_cast<std::uint32_t>(texts[1].size()),
                         static_cast<std::uint32_t>(texts[2].size())});
    }
    std::size_t size() const { return sizes.size(); }
    void clear()
    {
        bytes.clear();
        sizes.clear();
    }
};

// What the lines' order needs until the list is sorted: for each record the
// number of its place (as its column cuts it) and of its pair of district
// (as its column cuts it) and state. Few records differ in these, so each
// is kept once. While the search writes, the lines are numbered by a thread
// of their own, a batch of records at a time, once there are more than a
// batch.
struct ResultIndexBuilder::Kept {
    RecordPlaces places;
    Blocks<std::uint64_t> lines;  // of each record, its place and pair numbers
    TextNumbers placeNumbers;
    Texts placeWeights;      // of each place's column, by the place's number
    std::string newWeights;  // of the place being numbered

    Batch filling;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Batch> queued;
    std::vector<Batch> spare;
    bool ended = false;
    std::thread numbering;
    std::exception_ptr failure;
    static constexpr std::size_t mostQueued = 8;

    ~Kept() { stopNumbering(); }

    // Hands the filled batch over, and starts the numbering thread with the first.
    void handOver()
    {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this] { return queued.size() < mostQueued || failure; });
            // After a failure the thread takes no more; finishing reports it.
            if (!failure)
                queued.push_back(std::move(filling));
            filling = Batch{};
            if (!spare.empty()) {
                filling = std::move(spare.back());
                spare.pop_back();
            }
        }
        changed.notify_all();
        if (!numbering.joinable())
            numbering = std::thread([this] { numberQueued(); });
    }

    void numberQueued()
    {
        try {
            for (;;) {
                Batch batch;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [this] { return !queued.empty() || ended; });
                    if (queued.empty())
                        return;
                    batch = std::move(queued.front());
                    queued.pop_front();
                }
                changed.notify_all();
                numberLines(batch);
                batch.clear();
                const std::lock_guard lock(mutex);
                spare.push_back(std::move(batch));
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            failure = std::current_exception();
            queued.clear();
        }
        changed.notify_all();
    }

    // Numbers every line handed over, on this thread where none was.
    void endNumbering()
    {
        if (!numbering.joinable()) {
            numberLines(filling);
            filling = Batch{};
            return;
        }
        if (filling.size() > 0)
            handOver();
        stopNumbering();
        if (failure)
            std::rethrow_exception(failure);
    }

    void stopNumbering()
    {
        if (!numbering.joinable())
            return;
        {
            const std::lock_guard lock(mutex);
            ended = true;
        }
        changed.notify_all();
        numbering.join();
    }

    void numberLines(const Batch& batch)
    {
        std::size_t at = 0;
        for (std::size_t r = 0; r < batch.size(); ++r) {
            std::array<std::string_view, 3> texts;
            for (std::size_t k = 0; k < 3; ++k) {
                texts[k] = std::string_view(batch.bytes).substr(at, batch.sizes[r][k]);
                at += texts[k].size();
            }
            bool added = false;
            const std::uint32_t place = placeNumbers.number(texts[0], added);
            if (added) {
                newWeights.clear();
                appendColumnWeights(texts[0], newWeights);
                placeWeights.append(newWeights);
            }
            lines.push_back(std::uint64_t(place) << 32 | pairNumber(texts[1], texts[2]));
        }
    }

    // The pairs, each kept as the length of its district (cut to fit a
    // byte), the district and the state.
    TextNumbers pairNumbers;
    std::string pairKey;

    std::uint32_t pairNumber(std::string_view district, std::string_view state)
    {
        static_assert(listColumns[1].cut < 256);
        pairKey.assign(1, static_cast<char>(district.size()));
        pairKey += district;
        pairKey += state;
        bool added = false;
        return pairNumbers.number(pairKey, added);
    }

    std::pair<std::string_view, std::string_view> pair(std::uint32_t number) const
    {
        const std::string_view key = pairNumbers.at(number);
        const std::size_t length = static_cast<unsigned char>(key[0]);
        return {key.substr(1, length), key.substr(1 + length)};
    }

    ListValues values(std::uint64_t line) const
    {
        const auto [district, state] = pair(pairOf(line));
        return {placeNumbers.at(placeOf(line)), district, state};
    }

    // The rank of every pair by the rest of a line after its place column:
    // by its primary weights alone, and in German order, equal for pairs the
    // order finds equal.
    std::vector<std::uint32_t> primaryRanks;
    std::vector<std::uint32_t> germanRanks;

    void rankPairs(const TieBreak& tieBreak)
    {
        const std::size_t count = pairNumbers.size();
        std::vector<std::string> rests(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto [district, state] = pair(i);
            formatListText(ListValues{std::string_view(), district, state}, rests[i]);
        }
        const auto rank = [&](auto compare) {
            std::vector<std::uint32_t> byOrder(count);
            std::iota(byOrder.begin(), byOrder.end(), 0u);
            std::sort(byOrder.begin(), byOrder.end(),
                      [&](std::uint32_t a, std::uint32_t b) { return compare(rests[a], rests[b]) < 0; });
            std::vector<std::uint32_t> ranks(count, 0);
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

    // The classes of the places: places of different classes order every
    // line of theirs alike, by the class. A line's weights begin with those
    // of its place column, so two places decide between their lines unless
    // the weights of one begin those of the other: then both, and every
    // place between them, are of one class.
    std::vector<std::uint32_t> classOf;  // of each place, numbered in order
    std::vector<ClassKind> kinds;        // of each class

    void classifyPlaces()
    {
        const std::size_t count = placeNumbers.size();
        std::vector<std::string_view> weights(count);
        for (std::uint32_t p = 0; p < count; ++p)
            weights[p] = placeWeights.at(p);
        std::vector<std::uint32_t> sorted(count);
        std::iota(sorted.begin(), sorted.end(), 0u);
        std::sort(sorted.begin(), sorted.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return weights[a] < weights[b]; });
        const auto begins = [&](std::uint32_t longer, std::uint32_t shorter) {
            return weights[longer].starts_with(weights[shorter]);
        };
        classOf.assign(count, 0);
        kinds.clear();
        std::size_t reach = 0;  // the class takes in every place before this
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t place = sorted[i];
            if (i == 0 || (i >= reach && !begins(place, sorted[i - 1]))) {
                kinds.push_back(ClassKind::OnePlace);
            } else {
                ClassKind& kind = kinds.back();
                if (weights[place] == weights[sorted[i - 1]] && kind != ClassKind::Entangled)
                    kind = ClassKind::EqualWeights;
                else
                    kind = ClassKind::Entangled;
            }
            classOf[place] = static_cast<std::uint32_t>(kinds.size() - 1);
            // Places whose weights go on from this place's belong with it.
            std::size_t next = std::max(i + 1, reach);
            while (next < count && begins(sorted[next], place) && weights[sorted[next]] != weights[place])
                ++next;
            reach = std::max(reach, next);
        }
    }

    // What orders a line within its class, after the class.
    std::uint32_t rankInClass(std::uint64_t line) const
    {
        switch (kinds[classOf[placeOf(line)]]) {
        case ClassKind::OnePlace:
            return germanRanks[pairOf(line)];
        case ClassKind::EqualWeights:
            return primaryRanks[pairOf(line)];
        case ClassKind::Entangled:
            break;
        }
        return 0;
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

ResultIndexBuilder::~ResultIndexBuilder() = default;

bool ResultIndexBuilder::add(const RecordView& record, const RecordPlace& place)
{
    const std::size_t index = kept_->places.size();
    if (index == std::numeric_limits<std::uint32_t>::max() || !kept_->places.push_back(place))
        return false;
    if (order_ == ListOrder::German) {
        const ListValues values = listValues(record);
        kept_->filling.add({values[0].substr(0, listColumns[0].cut), values[1].substr(0, listColumns[1].cut),
                            values[2].substr(0, listColumns[2].cut)});
        if (kept_->filling.size() == Batch::records)
            kept_->handOver();
    }
    return true;
}

namespace {

// A stable sort of `rows` (records' file indexes, in file order) by a key
// of each below `keys`: counting the keys, then placing each row.
template <typename KeyOf>
void countingSort(const std::vector<std::uint32_t>& rows, std::vector<std::uint32_t>& sorted, std::size_t keys,
                  KeyOf keyOf)
{
    std::vector<std::uint32_t> starts(keys + 1, 0);
    for (const std::uint32_t row : rows)
        ++starts[keyOf(row) + 1];
    for (std::size_t k = 1; k < starts.size(); ++k)
        starts[k] += starts[k - 1];
    sorted.resize(rows.size());
    for (const std::uint32_t row : rows)
        sorted[starts[keyOf(row)]++] = row;
}

}  // namespace

std::optional<ResultIndex> ResultIndexBuilder::finish(const TieBreak& tieBreak, const std::function<bool()>& keepGoing)
{
    const std::unique_ptr<Kept> kept = std::exchange(kept_, std::make_unique<Kept>());
    const auto askedToStop = [&keepGoing] { return keepGoing && !keepGoing(); };
    ResultIndex index;
    if (order_ == ListOrder::German) {
        kept->endNumbering();
        if (askedToStop())
            return std::nullopt;
        kept->placeNumbers.stopFinding();
        kept->pairNumbers.stopFinding();
        kept->rankPairs(tieBreak);
        kept->classifyPlaces();
        const Blocks<std::uint64_t>& lines = kept->lines;
        const std::size_t records = lines.size();

        // By the rank within the class, then by the class: each stably, so
        // lines equal by both keep their file order.
        std::vector<std::uint32_t> rows(records);
        std::iota(rows.begin(), rows.end(), 0u);
        const std::size_t ranks = kept->pairNumbers.size();
        countingSort(rows, index.order, ranks, [&](std::uint32_t row) { return kept->rankInClass(lines[row]); });
        countingSort(index.order, rows, kept->kinds.size(),
                     [&](std::uint32_t row) { return kept->classOf[placeOf(lines[row])]; });
        index.order = std::move(rows);

        // Rows of one class and rank whose lines differ are ordered by the
        // whole lines, where the class does not decide it alone.
        std::vector<std::string> texts;
        std::vector<std::uint32_t> run;
        std::size_t sortedRuns = 0;
        std::vector<std::uint32_t>& order = index.order;
        for (std::size_t from = 0; from < order.size();) {
            const std::uint64_t first = lines[order[from]];
            const std::uint32_t theClass = kept->classOf[placeOf(first)];
            const std::uint32_t rank = kept->rankInClass(first);
            bool differ = false;
            std::size_t to = from + 1;
            for (; to < order.size(); ++to) {
                const std::uint64_t line = lines[order[to]];
                if (kept->classOf[placeOf(line)] != theClass || kept->rankInClass(line) != rank)
                    break;
                differ = differ || line != first;
            }
            if (differ && kept->kinds[theClass] != ClassKind::OnePlace) {
                if (++sortedRuns % 64 == 0 && askedToStop())
                    return std::nullopt;
                run.assign(order.begin() + std::ptrdiff_t(from), order.begin() + std::ptrdiff_t(to));
                texts.resize(run.size());
                for (std::size_t k = 0; k < run.size(); ++k)
                    formatListText(kept->values(lines[run[k]]), texts[k]);
                std::vector<std::uint32_t> byText(run.size());
                std::iota(byText.begin(), byText.end(), 0u);
                std::stable_sort(byText.begin(), byText.end(), [&](std::uint32_t a, std::uint32_t b) {
                    return compareGerman(texts[a], texts[b], tieBreak) < 0;
                });
                for (std::size_t k = 0; k < run.size(); ++k)
                    order[from + k] = run[byText[k]];
            }
            from = to;
        }
        if (askedToStop())
            return std::nullopt;
    }
    index.places = std::move(kept->places);
    return index;
}

}  // namespace ortelan
