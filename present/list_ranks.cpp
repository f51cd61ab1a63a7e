/*
 * Fills three parallel vectors, one entry a record, in which ListRanks::find then searches the
 * ends.
 */
#include "present/list_ranks.h"

#include <stdexcept>

namespace ortelan {

ListRanks::ListRanks(std::size_t records, std::uint32_t rankCount) : rankCount_(rankCount)
{
    ends_.reserve(records);
    fingerprints_.reserve(records);
    ranks_.reserve(records);
}

void ListRanks::push_back(std::uint64_t end, std::uint64_t fingerprint, std::uint32_t rank)
{
    // Equal ends are refused too, since find needs them strictly growing to tell records apart.
    if ((!ends_.empty() && end <= ends_.back()) || rank >= rankCount_)
        throw std::logic_error("a record ranked out of turn");
    ends_.push_back(end);
    fingerprints_.push_back(fingerprint);
    ranks_.push_back(rank);
}

}  // namespace ortelan
