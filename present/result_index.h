#pragma once

#include "present/german_order.h"
#include "register/record_view.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ortelan {

// The list of a result file, made while the search writes the file: where
// each record stands in it, and the order of the list's rows.
struct ResultIndex {
    std::vector<RecordPlace> places;    // of every record, in file order
    std::vector<std::uint32_t> order;   // the file index of each row, top to bottom; empty: file order

    std::size_t size() const { return places.size(); }
    // The file index of the record the row at `row` shows.
    std::size_t fileIndex(std::size_t row) const { return order.empty() ? row : order[row]; }
};

enum class ListOrder { German, File };

// Makes a ResultIndex from the records as they are written, so that the list
// needs no second reading of the file. In German order it keeps, for each
// record until the list is sorted, what its line shows of place, district
// and state (the place as its column cuts it, and a number for the pair of
// district and state, which few records differ in), so that lines are
// ordered by their whole text: the primary weights decide, the tie-break
// orders lines of equal weights, and lines it finds equal keep their turn in
// the file.
class ResultIndexBuilder {
public:
    explicit ResultIndexBuilder(ListOrder order);
    ~ResultIndexBuilder();
    ResultIndexBuilder(const ResultIndexBuilder&) = delete;
    ResultIndexBuilder& operator=(const ResultIndexBuilder&) = delete;

    // Takes the next record of the file, written at `place`. False when the
    // list can take no more (more than 4 billion lines or 4 GB of place names).
    bool add(const RecordView& record, const RecordPlace& place);

    // Sorts the lines and hands over the index; the builder is empty then. `keepGoing` is asked now and then,
    // also from the threads the sort starts; nothing when it answered false.
    std::optional<ResultIndex> finish(const TieBreak& tieBreak, const std::function<bool()>& keepGoing = {});

private:
    struct Kept;
    ListOrder order_;
    std::unique_ptr<Kept> kept_;
};

}  // namespace ortelan
