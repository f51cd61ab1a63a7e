#include "present/list_ranks.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace ortelan {

ListRanks::ListRanks(std::size_t records, std::uint32_t rankCount) : rankCount_(rankCount)
{
    // At most three of four slots taken, so that a search ends soon.
    const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, records + records / 3 + 1));
    fingerprints_.assign(slots, 0);
    ranks_.assign(slots, 0);
    mask_ = slots - 1;
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(slots));
}

void ListRanks::add(std::uint64_t fingerprint, std::uint32_t rank)
{
    std::size_t slot = slotOf(fingerprint);
    for (; ranks_[slot] != 0; slot = (slot + 1) & mask_) {
        if (fingerprints_[slot] == fingerprint) {
            if (ranks_[slot] != rank + 1)
                ranks_[slot] = ambiguous;
            return;
        }
    }
    if (++taken_ > mask_)
        throw std::length_error("more records ranked than there is room for");
    fingerprints_[slot] = fingerprint;
    ranks_[slot] = rank + 1;
}

}  // namespace ortelan
