#include "present/list_ranks.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace ortelan {

ListRanks::ListRanks(std::size_t records, std::uint32_t rankCount) : rankCount_(rankCount)
{
    // At most three of four slots taken, so that a search ends soon.
    const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, records + records / 3 + 1));
    slots_.assign(slots, Slot{});
    mask_ = slots - 1;
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(slots));
}

void ListRanks::add(std::uint64_t fingerprint, std::uint32_t rank)
{
    std::size_t slot = slotOf(fingerprint);
    for (; slots_[slot].rank != 0; slot = (slot + 1) & mask_) {
        Slot& taken = slots_[slot];
        if (taken.fingerprint == fingerprint) {
            if (taken.rank != rank + 1)
                taken.rank = ambiguous;
            return;
        }
    }
    if (++taken_ > mask_)
        throw std::length_error("more records ranked than there is room for");
    slots_[slot] = {fingerprint, rank + 1};
}

}  // namespace ortelan
