#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace ortelan {

// Where the records of a database stand in the German order of the list of
// all of them, in database order, each found by where it ends in the
// database (see unknownEnd), with the fingerprint of its line. The lines of
// any of these records, ordered by their ranks and in file order where the
// ranks are equal, are in the list's order without a text being compared:
// records of one rank are lines the order finds equal, and records of
// different ranks are ordered by them. They hold for the database as it was
// read; whoever keeps them must see that it has not changed since.
class ListRanks {
public:
    static constexpr std::size_t notFound = std::numeric_limits<std::size_t>::max();

    // Ranks below `rankCount`, for `records` records.
    ListRanks(std::size_t records, std::uint32_t rankCount);

    // Adds the next record of the database: where it ends, the fingerprint
    // of its line and its rank. The ends only grow.
    void push_back(std::uint64_t end, std::uint64_t fingerprint, std::uint32_t rank);

    // The number of the record that ends at `end`, looking from the record
    // `from` on: records are asked for in database order, so each search
    // goes on from where the last one found its record. `notFound` when no
    // record ends there.
    std::size_t find(std::uint64_t end, std::size_t from) const
    {
        std::size_t low = from;
        std::size_t step = 1;
        // Forward in growing steps, then halving back: a list of the whole
        // database takes one step a record, a short one few.
        while (low < ends_.size() && ends_[low] < end) {
            const std::size_t next = low + step;
            if (next < ends_.size() && ends_[next] <= end) {
                low = next;
                step *= 2;
            } else if (step > 1) {
                step /= 2;
            } else {
                ++low;
            }
        }
        return low < ends_.size() && ends_[low] == end ? low : notFound;
    }

    std::uint64_t fingerprint(std::size_t record) const { return fingerprints_[record]; }
    std::uint32_t rank(std::size_t record) const { return ranks_[record]; }

    // Every rank lies below this.
    std::uint32_t rankCount() const { return rankCount_; }

private:
    std::vector<std::uint64_t> ends_;
    std::vector<std::uint64_t> fingerprints_;
    std::vector<std::uint32_t> ranks_;
    std::uint32_t rankCount_ = 0;
};

}  // namespace ortelan
