#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace ortelan {

// Where the records of a database stand in the German order of the list of
// all of them, each found by the fingerprint of its line. The lines of any
// of these records, ordered by their ranks and in file order where the ranks
// are equal, are in the list's order without a text being compared: records
// of one rank are lines the order finds equal, and records of different
// ranks are ordered by them.
class ListRanks {
public:
    static constexpr std::uint32_t unknown = std::numeric_limits<std::uint32_t>::max();

    // Room for the ranks of `records` records, of ranks below `rankCount`;
    // add() takes no more different fingerprints than that.
    ListRanks(std::size_t records, std::uint32_t rankCount);

    // Gives the record of `fingerprint` the rank `rank`. A record met again
    // with the same rank is the same line; two ranks for one fingerprint
    // make it unknown.
    void add(std::uint64_t fingerprint, std::uint32_t rank);

    // The rank of the record of `fingerprint`, or `unknown` when it was not
    // ranked.
    std::uint32_t rankOf(std::uint64_t fingerprint) const
    {
        for (std::size_t slot = slotOf(fingerprint);; slot = (slot + 1) & mask_) {
            const Slot& taken = slots_[slot];
            if (taken.rank == 0)
                return unknown;
            if (taken.fingerprint == fingerprint)
                return taken.rank == ambiguous ? unknown : taken.rank - 1;
        }
    }

    // Starts fetching where the rank of `fingerprint` is kept, for a
    // rankOf() soon after: a long list asks for ranks all over the table,
    // and many fetched at once take little longer than one.
    void prefetch(std::uint64_t fingerprint) const
    {
#if defined(__GNUC__)
        __builtin_prefetch(&slots_[slotOf(fingerprint)]);
#else
        (void)fingerprint;
#endif
    }

    // Every rank lies below this.
    std::uint32_t rankCount() const
    {
        return rankCount_;
    }

private:
    static constexpr std::uint32_t ambiguous = std::numeric_limits<std::uint32_t>::max();

    std::size_t slotOf(std::uint64_t fingerprint) const
    {
        return static_cast<std::size_t>((fingerprint * 0x9E3779B97F4A7C15ull) >> shift_);
    }

    struct Slot {
        std::uint64_t fingerprint = 0;
        std::uint32_t rank = 0;  // one more than the rank; 0 where free
    };

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t taken_ = 0;
    unsigned shift_ = 0;
    std::uint32_t rankCount_ = 0;
};

}  // namespace ortelan
