#pragma once

#include "present/german_order.h"
#include "present/list_ranks.h"
#include "register/inlining.h"
#include "register/record_view.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ortelan {

// Items in blocks of a fixed size: growing never copies them and never
// holds room for many more than there are.
template <typename T> class Blocks {
public:
    static constexpr std::size_t blockSize = 4096;

    ORTELAN_INLINE void push_back(const T& item)
    {
        if (size_ % blockSize == 0)
            blocks_.push_back(std::make_unique_for_overwrite<T[]>(blockSize));
        blocks_.back()[size_ % blockSize] = item;
        ++size_;
    }
    const T& operator[](std::size_t i) const { return blocks_[i / blockSize][i % blockSize]; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
};

// The places of the records of a file, in file order, in 12 bytes each:
// the offsets only grow, so each is kept in 32 bits beside the numbers of
// the records where they pass another 4 GiB.
class RecordPlaces {
public:
    // Adds the place of the next record, which lies after the last one.
    void push_back(const RecordPlace& place);
    RecordPlace operator[](std::size_t i) const;
    std::size_t size() const { return fingerprints_.size(); }
    bool empty() const { return fingerprints_.empty(); }

private:
    Blocks<std::uint32_t> offsets_;  // the low 32 bits
    Blocks<std::uint64_t> fingerprints_;
    std::vector<std::size_t> wraps_;  // the first record of each further 4 GiB
};

// The list of a result file, made while the search writes the file: where
// each record stands in it, and the order of the list's rows.
struct ResultIndex {
    RecordPlaces places;               // of every record, in file order
    std::vector<std::uint32_t> order;  // the file index of each row, top to bottom; empty: file order

    std::size_t size() const { return places.size(); }
    // The file index of the record the row at `row` shows.
    std::size_t fileIndex(std::size_t row) const { return order.empty() ? row : order[row]; }
};

enum class ListOrder { German, File };

// Makes a ResultIndex from the records as they are written, so that the list
// needs no second reading of the file. In German order it keeps, for each
// record until the list is sorted, a number for what its line shows of the
// place (as its column cuts it) and one for its district and state, each
// text kept once; the lines are ordered by their whole text: the primary
// weights decide, the tie-break orders lines of equal weights, and lines it
// finds equal keep their turn in the file. Given the ranks of the records
// of the database, it orders the lines by them instead and numbers nothing:
// a record is then found among them by where it ended in the database, and
// taken in at once.
class ResultIndexBuilder {
public:
    explicit ResultIndexBuilder(ListOrder order, std::shared_ptr<const ListRanks> ranks = {});
    ~ResultIndexBuilder();
    ResultIndexBuilder(const ResultIndexBuilder&) = delete;
    ResultIndexBuilder& operator=(const ResultIndexBuilder&) = delete;

    // Takes the next record of the file, its line written at `offset`, read
    // from the database where it ends at `end` (see unknownEnd); with ranks,
    // the end finds the record among them. False when the list can take no
    // more (more than 4 billion lines), or the offset lies before the last
    // one.
    bool add(const RecordView& record, std::uint64_t offset, std::uint64_t end = unknownEnd);

    // Takes the lines of the records added since the last call, whole, as
    // they were written (see LinesWritten); the records' places are made from
    // them. Leaves an empty string in `lines` for the writer to write on into.
    void addLines(std::string& lines);

    // Sorts the lines and hands over the index; the builder is empty then.
    // Every record's line must have been added.
    // In German order `keepGoing` is asked before the sort, now and then
    // during it and once it is done, on the calling thread; nothing when it
    // answered false, and it is asked no more then.
    // With ranks, the lines are ordered by them, and nothing is handed over
    // when a record is not among them (see missedRanks()).
    std::optional<ResultIndex> finish(const TieBreak& tieBreak, const std::function<bool()>& keepGoing = {});

    // True once finish() handed over nothing because a record was not among
    // the ranks: the database has changed since they were made.
    bool missedRanks() const { return missedRanks_; }

    // Sorts the lines in German order as finish() does, and hands over the
    // rank of every record instead of the index, each found by its end in
    // `ends`, in file order; the builder is empty then. Nothing when
    // `keepGoing` answered false. Only for German order without ranks.
    std::optional<ListRanks> finishRanks(const std::vector<std::uint64_t>& ends, const TieBreak& tieBreak,
                                         const std::function<bool()>& keepGoing = {});

private:
    struct Kept;
    // Takes in every record added and hands over what was kept of them,
    // leaving the builder empty.
    std::unique_ptr<Kept> takeAll();

    std::unique_ptr<Kept> kept_;
    bool missedRanks_ = false;
};

class RegisterReader;

// The ranks of every record of the input `reader` has open, which it reads
// to the end and closes, so that later lists of some of these records are
// ordered by them. Nothing when the input could not be read whole, or when
// `keepGoing` answered false.
std::optional<ListRanks> rankRecords(RegisterReader& reader, const TieBreak& tieBreak,
                                     const std::function<bool()>& keepGoing = {});

}  // namespace ortelan
