#include "present/result_index.h"

#include "present/list_line.h"
#include "register/inlining.h"
#include "register/letter_order.h"
#include "register/register_reader.h"
#include "register/register_writer.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <cstring>
#include <limits>
#include <mutex>
#include <numeric>
#include <stdexcept>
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

// Reads short texts a word at a time, the last word overlapping the ones
// before: quick for the few bytes of a column.
class ShortText {
public:
    explicit ShortText(std::string_view text) : text_(text) { }

    // A hash of the text, going on from `seed`.
    ORTELAN_INLINE std::uint64_t hash(std::uint64_t seed) const
    {
        const std::size_t size = text_.size();
        std::uint64_t hash = (seed ^ size) * prime;
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8)
            hash = (hash ^ word(i)) * prime;
        if (i < size)
            hash = (hash ^ tail()) * prime;
        return hash ^ (hash >> 29);
    }

    // Whether `other`, of the same size, holds the same bytes.
    ORTELAN_INLINE bool sameBytes(const char* other) const
    {
        const std::size_t size = text_.size();
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            if (word(i) != ShortText(std::string_view(other, size)).word(i))
                return false;
        }
        return i == size || tail() == ShortText(std::string_view(other, size)).tail();
    }

private:
    static constexpr std::uint64_t prime = 0x9E3779B97F4A7C15ull;

    ORTELAN_INLINE std::uint64_t word(std::size_t at) const
    {
        std::uint64_t value;
        std::memcpy(&value, text_.data() + at, 8);
        return value;
    }
    // The bytes after the last whole word, in one number: the last eight
    // bytes, or for a shorter text its first and last four, or its first,
    // middle and last byte.
    ORTELAN_INLINE std::uint64_t tail() const
    {
        const std::size_t size = text_.size();
        if (size >= 8)
            return word(size - 8);
        if (size >= 4) {
            std::uint32_t first;
            std::uint32_t last;
            std::memcpy(&first, text_.data(), 4);
            std::memcpy(&last, text_.data() + size - 4, 4);
            return std::uint64_t(first) << 32 | last;
        }
        const auto byte = [this](std::size_t at) { return std::uint64_t(static_cast<unsigned char>(text_[at])); };
        return byte(0) << 16 | byte(size / 2) << 8 | byte(size - 1);
    }

    std::string_view text_;
};

// Numbers each text of two parts as it is first met; the first part is
// shorter than 256 bytes. Never asked for more numbers than there are
// records, so every number fits 32 bits.
class TextNumbers {
public:
    // The number of the text of `head` and `tail`; `added` tells whether it
    // is a new one.
    std::uint32_t number(std::string_view head, std::string_view tail, bool& added)
    {
        added = false;
        if (last_ < texts_.size() && is(last_, head, tail))
            return last_;
        const std::uint64_t hash = hashOf(head, tail);
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        if (slots_.empty())
            slots_.assign(1024, 0);
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = hash & mask;
        for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
            const std::uint64_t taken = slots_[slot];
            const auto number = static_cast<std::uint32_t>(taken) - 1;
            if (static_cast<std::uint32_t>(taken >> 32) == tag && is(number, head, tail)) {
                last_ = number;
                return number;
            }
        }
        added = true;
        const auto number = static_cast<std::uint32_t>(texts_.size());
        texts_.push_back({bytes_.size(), static_cast<std::uint32_t>(head.size() + tail.size()),
                          static_cast<std::uint8_t>(head.size())});
        bytes_.append(head);
        bytes_.append(tail);
        slots_[slot] = std::uint64_t(tag) << 32 | (number + 1);
        last_ = number;
        if (texts_.size() * 2 > slots_.size())
            grow();
        return number;
    }

    // The two parts of the text numbered `number`.
    std::pair<std::string_view, std::string_view> at(std::uint32_t number) const
    {
        const Text& text = texts_[number];
        const std::string_view bytes = std::string_view(bytes_).substr(text.start, text.size);
        return {bytes.substr(0, text.head), bytes.substr(text.head)};
    }
    std::size_t size() const { return texts_.size(); }

    // Forgets where the texts are found; they stay readable.
    void stopFinding() { slots_ = {}; }

private:
    struct Text {
        std::size_t start;  // in `bytes_`
        std::uint32_t size;
        std::uint8_t head;  // the size of the first part
    };

    ORTELAN_INLINE static std::uint64_t hashOf(std::string_view head, std::string_view tail)
    {
        return ShortText(tail).hash(ShortText(head).hash(0));
    }

    ORTELAN_INLINE bool is(std::uint32_t number, std::string_view head, std::string_view tail) const
    {
        const Text& text = texts_[number];
        const char* bytes = bytes_.data() + text.start;
        return text.head == head.size() && text.size == head.size() + tail.size() && ShortText(head).sameBytes(bytes)
               && ShortText(tail).sameBytes(bytes + head.size());
    }

    void grow()
    {
        std::vector<std::uint64_t> grown(slots_.size() * 2, 0);
        const std::size_t mask = grown.size() - 1;
        for (const std::uint64_t taken : slots_) {
            if (taken == 0)
                continue;
            const auto [head, tail] = at(static_cast<std::uint32_t>(taken) - 1);
            std::size_t free = hashOf(head, tail) & mask;
            while (grown[free] != 0)
                free = (free + 1) & mask;
            grown[free] = taken;
        }
        slots_ = std::move(grown);
    }

    std::string bytes_;
    std::vector<Text> texts_;
    std::vector<std::uint64_t> slots_;  // a text's tag (its hash's high half) and its number and one more; 0 where free
    // The text found last, met again most often: real databases list the
    // parishes of a district one after another.
    std::uint32_t last_ = std::numeric_limits<std::uint32_t>::max();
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

// Records as the search hands them over to the thread that makes their
// places and numbers their lines, with their lines as the writer wrote them.
// For each record its offset and, where the lines are numbered, what its
// line shows of place, district and state: where in the line, or copied
// when the record's view does not hold the text in its line.
struct Batch {
    static constexpr std::uint32_t copiedText = 0x8000'0000u;  // `at` counts in `copied`

    struct Record {
        std::uint64_t offset;
        std::array<std::uint32_t, 3> at;  // of each text in the line, or with copiedText in `copied`
        std::array<std::uint32_t, 3> size;
    };

    std::vector<Record> records;
    std::string copied;
    std::vector<std::string> lines;  // the blocks of the records' lines, in file order

    std::size_t size() const { return records.size(); }
    void clear()
    {
        records.clear();
        copied.clear();
        lines.clear();
    }

    // The lines of the records, one after another, each whole in one block.
    class Lines {
    public:
        explicit Lines(const Batch& batch) : batch_(batch)
        {
            end_ = batch.records.empty() ? 0 : batch.records.front().offset;
            for (const std::string& written : batch.lines)
                end_ += written.size();
        }

        // The line of the record `r`; records are asked for in turn.
        std::string_view of(std::size_t r)
        {
            const std::uint64_t next = r + 1 < batch_.size() ? batch_.records[r + 1].offset : end_;
            const auto length = static_cast<std::size_t>(next - batch_.records[r].offset);
            while (block_ < batch_.lines.size() && at_ == batch_.lines[block_].size()) {
                ++block_;
                at_ = 0;
            }
            if (block_ == batch_.lines.size() || batch_.lines[block_].size() - at_ < length)
                throw std::logic_error("the lines written do not match the records");
            const std::string_view line = std::string_view(batch_.lines[block_]).substr(at_, length);
            at_ += length;
            return line;
        }

    private:
        const Batch& batch_;
        std::uint64_t end_ = 0;
        std::size_t block_ = 0;
        std::size_t at_ = 0;
    };
};

// What the lines' order needs until the list is sorted: for each record the
// number of its place (as its column cuts it) and of its pair of district
// (as its column cuts it) and state. Few records differ in these, so each
// is kept once. While the search writes, a thread of their own makes the
// records' places from their lines and numbers them, a batch at a time, once
// there are more than a few batches; the search only notes where its texts
// are.
struct ResultIndexBuilder::Kept {
    Kept(ListOrder order, std::shared_ptr<const ListRanks> ranks) : order(order), ranks(std::move(ranks)) { }

    const ListOrder order;
    const std::shared_ptr<const ListRanks> ranks;  // with these, a record's rank is its line
    bool missed = false;                           // a record was not among the ranks
    std::size_t rankedFrom = 0;                    // the ranked record after the last one found
    RecordPlaces places;
    Blocks<std::uint64_t> lines;  // of each record, its place and pair numbers
    TextNumbers placeNumbers;     // the place as the first part, nothing as the second
    TextNumbers pairNumbers;      // the district as the first part, the state as the second
    Texts placeWeights;           // of each place's column, by the place's number
    std::string newWeights;       // of the place being numbered

    std::uint64_t added = 0;  // records taken
    std::uint64_t lastOffset = 0;
    Batch filling;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Batch> queued;
    std::vector<Batch> spare;
    std::vector<std::string> spareLines;  // emptied blocks, for the writer to write on into
    bool ended = false;
    bool numberingWaits = false;  // for a batch
    bool searchWaits = false;     // for room in the queue
    std::thread numbering;
    std::exception_ptr failure;
    static constexpr std::size_t firstThreadRecords = 4096;  // fewer make no thread
    // The thread is woken for this many batches, not for each: waking it
    // costs the search more than a batch does.
    static constexpr std::size_t wakeFor = 2;
    // Room for the thread to fall behind for a while, as it does when it
    // shares a processor, without the search waiting for it.
    static constexpr std::size_t mostQueued = 8;

    ~Kept() { stopNumbering(); }

    void add(const RecordView& record, std::uint64_t offset, std::uint64_t end)
    {
        ++added;
        lastOffset = offset;
        if (ranks) {
            addRanked(offset, end);
            return;
        }
        Batch::Record kept;
        kept.offset = offset;
        if (order == ListOrder::German) {
            const std::string_view line = record.line();
            const auto lineStart = reinterpret_cast<std::uintptr_t>(line.data());
            const std::size_t lineSize = line.size() < Batch::copiedText ? line.size() : 0;
            const auto note = [&]<std::size_t k>() {
                const std::string_view field = record.field(listColumns[k].field);
                const std::string_view text(field.data(), std::min(field.size(), listColumns[k].cut));
                const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(text.data()) - lineStart;
                kept.size[k] = static_cast<std::uint32_t>(text.size());
                if (from <= lineSize && text.size() <= lineSize - from) {
                    kept.at[k] = static_cast<std::uint32_t>(from);
                } else {
                    kept.at[k] = static_cast<std::uint32_t>(filling.copied.size()) | Batch::copiedText;
                    filling.copied += text;
                }
            };
            static_assert(listColumns.size() == 3);
            note.template operator()<0>();
            note.template operator()<1>();
            note.template operator()<2>();
        }
        filling.records.push_back(kept);
    }

    // A record of a ranked database: its place and rank are the ranks' own,
    // and it is taken in at once, which costs less than handing it over.
    void addRanked(std::uint64_t offset, std::uint64_t end)
    {
        const std::size_t found = end == unknownEnd ? ListRanks::notFound : ranks->find(end, rankedFrom);
        if (found == ListRanks::notFound) {
            missed = true;
            return;
        }
        rankedFrom = found + 1;
        places.push_back({offset, ranks->fingerprint(found)});
        lines.push_back(ranks->rank(found));
    }

    // Takes the block of the lines of the records added since the last one,
    // leaving an empty string in its place. The records and the block are a
    // batch, taken in on the thread; where there is none, when finishing.
    void addLines(std::string& block)
    {
        if (ranks) {
            block.clear();
            return;
        }
        std::string empty;
        {
            const std::lock_guard lock(mutex);
            if (!spareLines.empty()) {
                empty = std::move(spareLines.back());
                spareLines.pop_back();
            }
        }
        empty.clear();
        filling.lines.push_back(std::move(block));
        block = std::move(empty);
        // The first records wait in one batch: the thread starts only for
        // more, and takes them all at once then.
        if (numbering.joinable() || added > firstThreadRecords)
            handOver();
    }

    // Keeps the batch's room for the next ones.
    void recycle(Batch& batch)
    {
        for (std::string& lines : batch.lines)
            spareLines.push_back(std::move(lines));
        batch.clear();
    }

    // Hands the filled batch over, and starts the thread with the first.
    void handOver()
    {
        bool wake = false;
        {
            std::unique_lock lock(mutex);
            searchWaits = true;
            changed.wait(lock, [this] { return queued.size() < mostQueued || failure; });
            searchWaits = false;
            // After a failure the thread takes no more; finishing reports it.
            if (!failure)
                queued.push_back(std::move(filling));
            filling = Batch{};
            if (!spare.empty()) {
                filling = std::move(spare.back());
                spare.pop_back();
            }
            wake = numberingWaits && queued.size() >= wakeFor;
        }
        if (wake)
            changed.notify_all();
        if (!numbering.joinable())
            numbering = std::thread([this] { numberQueued(); });
    }

    void numberQueued()
    {
        try {
            for (;;) {
                Batch batch;
                bool wake = false;
                {
                    std::unique_lock lock(mutex);
                    numberingWaits = true;
                    changed.wait(lock, [this] { return !queued.empty() || ended; });
                    numberingWaits = false;
                    if (queued.empty())
                        return;
                    batch = std::move(queued.front());
                    queued.pop_front();
                    wake = searchWaits;
                }
                if (wake)
                    changed.notify_all();
                takeBatch(batch);
                const std::lock_guard lock(mutex);
                recycle(batch);
                spare.push_back(std::move(batch));
            }
        } catch (...) {
            const std::lock_guard lock(mutex);
            failure = std::current_exception();
            queued.clear();
        }
        changed.notify_all();
    }

    // Takes in every record handed over, on this thread where none was, and
    // gives up the room the batches took.
    void endNumbering()
    {
        if (!numbering.joinable()) {
            takeBatch(filling);
        } else {
            if (filling.size() > 0 || !filling.lines.empty())
                handOver();
            stopNumbering();
            if (failure)
                std::rethrow_exception(failure);
        }
        filling = Batch{};
        spare = {};
        spareLines = {};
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

    // The places of the batch's records, from their lines, and in German
    // order the numbers of their lines. The lines of a batch's records are
    // its blocks, one after another, each line whole in one block.
    void takeBatch(const Batch& batch)
    {
        Batch::Lines written(batch);
        for (std::size_t r = 0; r < batch.size(); ++r) {
            const Batch::Record& record = batch.records[r];
            const std::string_view line = written.of(r);
            places.push_back({record.offset, lineFingerprint(line)});
            if (order != ListOrder::German)
                continue;
            std::array<std::string_view, 3> texts;
            for (std::size_t k = 0; k < 3; ++k) {
                const std::uint32_t from = record.at[k];
                texts[k] = (from & Batch::copiedText)
                               ? std::string_view(batch.copied).substr(from & ~Batch::copiedText, record.size[k])
                               : line.substr(from, record.size[k]);
            }
            bool isNew = false;
            const std::uint32_t place = placeNumbers.number(texts[0], {}, isNew);
            if (isNew) {
                newWeights.clear();
                appendColumnWeights(texts[0], newWeights);
                placeWeights.append(newWeights);
            }
            static_assert(listColumns[0].cut < 256 && listColumns[1].cut < 256);
            lines.push_back(std::uint64_t(place) << 32 | pairNumbers.number(texts[1], texts[2], isNew));
        }
    }

    ListValues values(std::uint64_t line) const
    {
        const auto [district, state] = pairNumbers.at(pairOf(line));
        return {placeNumbers.at(placeOf(line)).first, district, state};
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
            const auto [district, state] = pairNumbers.at(i);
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
        const auto weights = [this](std::uint32_t place) { return placeWeights.at(place); };
        // Sorted by the first eight weights as a number first: most places
        // differ in them.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> byWeights(count);
        for (std::uint32_t p = 0; p < count; ++p) {
            const std::string_view own = weights(p);
            std::uint64_t first = 0;
            for (std::size_t k = 0; k < 8; ++k)
                first = first << 8 | (k < own.size() ? static_cast<unsigned char>(own[k]) : 0u);
            byWeights[p] = {first, p};
        }
        std::sort(byWeights.begin(), byWeights.end(), [&](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : weights(a.second) < weights(b.second);
        });
        std::vector<std::uint32_t> sorted(count);
        for (std::uint32_t i = 0; i < count; ++i)
            sorted[i] = byWeights[i].second;
        byWeights = {};
        const auto begins = [&](std::uint32_t longer, std::uint32_t shorter) {
            return weights(longer).starts_with(weights(shorter));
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
                if (weights(place) == weights(sorted[i - 1]) && kind != ClassKind::Entangled)
                    kind = ClassKind::EqualWeights;
                else
                    kind = ClassKind::Entangled;
            }
            classOf[place] = static_cast<std::uint32_t>(kinds.size() - 1);
            // Places whose weights go on from this place's belong with it.
            std::size_t next = std::max(i + 1, reach);
            while (next < count && begins(sorted[next], place) && weights(sorted[next]) != weights(place))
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

    // Whether the lines of the records `a` and `b`, sorted, are lines the
    // order finds equal.
    bool sameLine(std::uint32_t a, std::uint32_t b, const TieBreak& tieBreak) const
    {
        const std::uint64_t lineA = lines[a];
        const std::uint64_t lineB = lines[b];
        if (lineA == lineB)
            return true;
        const std::uint32_t theClass = classOf[placeOf(lineA)];
        if (theClass != classOf[placeOf(lineB)])
            return false;
        if (kinds[theClass] == ClassKind::OnePlace)
            return germanRanks[pairOf(lineA)] == germanRanks[pairOf(lineB)];
        if (rankInClass(lineA) != rankInClass(lineB))
            return false;
        std::string textA;
        std::string textB;
        formatListText(values(lineA), textA);
        formatListText(values(lineB), textB);
        return compareGerman(textA, textB, tieBreak) == 0;
    }

    // Puts the records in German order into `order`, by their numbers;
    // false when `askedToStop` said so.
    bool sortGerman(std::vector<std::uint32_t>& order, const TieBreak& tieBreak,
                    const std::function<bool()>& askedToStop);
    // Puts the records in the order of their ranks into `order`, in file
    // order where they are equal.
    void orderByRanks(std::vector<std::uint32_t>& order) const;
};

void RecordPlaces::push_back(const RecordPlace& place)
{
    while ((place.offset >> 32) > wraps_.size())
        wraps_.push_back(size());
    offsets_.push_back(static_cast<std::uint32_t>(place.offset));
    fingerprints_.push_back(place.fingerprint);
}

RecordPlace RecordPlaces::operator[](std::size_t i) const
{
    const auto high = std::uint64_t(std::upper_bound(wraps_.begin(), wraps_.end(), i) - wraps_.begin());
    return {high << 32 | offsets_[i], fingerprints_[i]};
}

ResultIndexBuilder::ResultIndexBuilder(ListOrder order, std::shared_ptr<const ListRanks> ranks)
    : kept_(std::make_unique<Kept>(order, std::move(ranks)))
{
}

ResultIndexBuilder::~ResultIndexBuilder() = default;

bool ResultIndexBuilder::add(const RecordView& record, std::uint64_t offset, std::uint64_t end)
{
    Kept& kept = *kept_;
    if (kept.added == std::numeric_limits<std::uint32_t>::max() || (kept.added > 0 && offset < kept.lastOffset))
        return false;
    kept.add(record, offset, end);
    return true;
}

void ResultIndexBuilder::addLines(std::string& lines)
{
    kept_->addLines(lines);
}

namespace {

// A stable sort by counting: the items `itemAt(0)` to `itemAt(count - 1)`,
// the numbers below `count` in some order, placed into `sorted` by a key of
// each below `keys`. Returns where the items of each key begin in `sorted`,
// and its end.
template <typename ItemAt, typename KeyOf>
std::vector<std::uint32_t> countingSort(std::size_t count, ItemAt itemAt, std::vector<std::uint32_t>& sorted,
                                        std::size_t keys, KeyOf keyOf)
{
    std::vector<std::uint32_t> starts(keys + 1, 0);
    // Counted in the numbers' own order, which reads the keys' sources in turn.
    for (std::size_t item = 0; item < count; ++item)
        ++starts[keyOf(static_cast<std::uint32_t>(item)) + 1];
    for (std::size_t k = 1; k < starts.size(); ++k)
        starts[k] += starts[k - 1];
    std::vector<std::uint32_t> begins = starts;
    sorted.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t item = itemAt(i);
        sorted[starts[keyOf(item)]++] = item;
    }
    return begins;
}

}  // namespace

bool ResultIndexBuilder::Kept::sortGerman(std::vector<std::uint32_t>& order, const TieBreak& tieBreak,
                                          const std::function<bool()>& askedToStop)
{
    if (askedToStop())
        return false;
    placeNumbers.stopFinding();
    pairNumbers.stopFinding();
    // The places are classed on a thread of their own meanwhile: the rows
    // are sorted first by the German rank of their pair, which orders every
    // class of one place.
    std::exception_ptr classFailure;
    std::thread classing([this, &classFailure] {
        try {
            classifyPlaces();
        } catch (...) {
            classFailure = std::current_exception();
        }
    });
    const std::size_t records = lines.size();
    std::vector<std::uint32_t> byRank;
    try {
        rankPairs(tieBreak);
        order.resize(records);
        for (std::size_t row = 0; row < records; ++row)
            order[row] = germanRanks[pairOf(lines[row])];
        countingSort(
            records, [](std::size_t row) { return static_cast<std::uint32_t>(row); }, byRank, pairNumbers.size(),
            [&order](std::uint32_t row) { return order[row]; });
    } catch (...) {
        classing.join();
        throw;
    }
    classing.join();
    if (classFailure)
        std::rethrow_exception(classFailure);

    // Then stably by the class, so that lines equal by both keep their file
    // order.
    const std::vector<std::uint32_t> classBegins = countingSort(
        records, [&byRank](std::size_t i) { return byRank[i]; }, order, kinds.size(),
        [&](std::uint32_t row) { return classOf[placeOf(lines[row])]; });
    byRank = {};

    // In classes of more than one place, rows of one rank whose lines
    // differ are ordered by the whole lines.
    std::vector<std::string> texts;
    std::vector<std::uint32_t> run;
    std::size_t sortedRuns = 0;
    for (std::size_t theClass = 0; theClass < kinds.size(); ++theClass) {
        if (kinds[theClass] == ClassKind::OnePlace)
            continue;
        // By the rank within the class, in file order.
        const std::size_t end = classBegins[theClass + 1];
        std::sort(order.begin() + std::ptrdiff_t(classBegins[theClass]), order.begin() + std::ptrdiff_t(end),
                  [&](std::uint32_t a, std::uint32_t b) {
                      const std::uint32_t rankA = rankInClass(lines[a]);
                      const std::uint32_t rankB = rankInClass(lines[b]);
                      return rankA != rankB ? rankA < rankB : a < b;
                  });
        for (std::size_t from = classBegins[theClass]; from < end;) {
            const std::uint64_t first = lines[order[from]];
            const std::uint32_t rank = rankInClass(first);
            bool differ = false;
            std::size_t to = from + 1;
            for (; to < end; ++to) {
                const std::uint64_t line = lines[order[to]];
                if (rankInClass(line) != rank)
                    break;
                differ = differ || line != first;
            }
            if (differ) {
                if (++sortedRuns % 64 == 0 && askedToStop())
                    return false;
                run.assign(order.begin() + std::ptrdiff_t(from), order.begin() + std::ptrdiff_t(to));
                texts.resize(run.size());
                for (std::size_t k = 0; k < run.size(); ++k)
                    formatListText(values(lines[run[k]]), texts[k]);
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
    }
    return !askedToStop();
}

void ResultIndexBuilder::Kept::orderByRanks(std::vector<std::uint32_t>& order) const
{
    const std::size_t records = lines.size();
    const std::uint32_t rankCount = ranks->rankCount();
    const auto rankOf = [this](std::uint32_t row) { return static_cast<std::uint32_t>(lines[row]); };
    // A short list of a long database is sorted; a long one is counted into
    // place.
    if (records < rankCount / 16) {
        std::vector<std::uint64_t> keyed(records);
        for (std::size_t row = 0; row < records; ++row)
            keyed[row] = std::uint64_t(rankOf(static_cast<std::uint32_t>(row))) << 32 | row;
        std::sort(keyed.begin(), keyed.end());
        order.resize(records);
        for (std::size_t row = 0; row < records; ++row)
            order[row] = static_cast<std::uint32_t>(keyed[row]);
        return;
    }
    countingSort(
        records, [](std::size_t row) { return static_cast<std::uint32_t>(row); }, order, rankCount, rankOf);
}

std::unique_ptr<ResultIndexBuilder::Kept> ResultIndexBuilder::takeAll()
{
    std::unique_ptr<Kept> kept = std::exchange(kept_, std::make_unique<Kept>(kept_->order, kept_->ranks));
    kept->endNumbering();
    return kept;
}

std::optional<ResultIndex> ResultIndexBuilder::finish(const TieBreak& tieBreak, const std::function<bool()>& keepGoing)
{
    const std::unique_ptr<Kept> kept = takeAll();
    const std::function<bool()> askedToStop = [&keepGoing] { return keepGoing && !keepGoing(); };
    ResultIndex index;
    if (kept->order == ListOrder::German) {
        if (kept->ranks) {
            if (kept->missed) {
                missedRanks_ = true;
                return std::nullopt;
            }
            if (askedToStop())
                return std::nullopt;
            kept->orderByRanks(index.order);
        } else if (!kept->sortGerman(index.order, tieBreak, askedToStop)) {
            return std::nullopt;
        }
    }
    index.places = std::move(kept->places);
    return index;
}

std::optional<ListRanks> ResultIndexBuilder::finishRanks(const std::vector<std::uint64_t>& ends,
                                                         const TieBreak& tieBreak,
                                                         const std::function<bool()>& keepGoing)
{
    if (kept_->order != ListOrder::German || kept_->ranks)
        throw std::logic_error("ranks are made in German order, without ranks");
    const std::unique_ptr<Kept> kept = takeAll();
    const std::function<bool()> askedToStop = [&keepGoing] { return keepGoing && !keepGoing(); };
    std::vector<std::uint32_t> order;
    if (!kept->sortGerman(order, tieBreak, askedToStop))
        return std::nullopt;
    if (ends.size() != order.size())
        throw std::logic_error("an end for every record ranked");
    std::vector<std::uint32_t> recordRanks(order.size());
    std::uint32_t rank = 0;
    for (std::size_t row = 0; row < order.size(); ++row) {
        if (row > 0 && !kept->sameLine(order[row - 1], order[row], tieBreak))
            ++rank;
        recordRanks[order[row]] = rank;
    }
    ListRanks ranks(order.size(), order.empty() ? 0 : rank + 1);
    for (std::size_t record = 0; record < order.size(); ++record)
        ranks.push_back(ends[record], kept->places[record].fingerprint, recordRanks[record]);
    return ranks;
}

std::optional<ListRanks> rankRecords(RegisterReader& reader, const TieBreak& tieBreak,
                                     const std::function<bool()>& keepGoing)
{
    // The lines as the writer would write them, handed over in blocks of
    // the writer's size.
    constexpr std::size_t blockSize = 1 << 16;
    ResultIndexBuilder builder(ListOrder::German);
    std::vector<std::uint64_t> ends;
    std::string lines;
    std::uint64_t offset = 0;
    RecordView record;
    bool taken = true;
    while (taken && reader.nextRecord(record)) {
        if (lines.size() >= blockSize) {
            offset += lines.size();
            builder.addLines(lines);
        }
        const std::size_t before = lines.size();
        appendRecordLine(lines, record);
        ends.push_back(reader.offset());
        taken = builder.add(record, offset + before);
    }
    const bool stopped = reader.stopped();
    if (!reader.close().ok() || stopped || !taken)
        return std::nullopt;
    builder.addLines(lines);
    return builder.finishRanks(ends, tieBreak, keepGoing);
}

}  // namespace ortelan
