#pragma once

#include "present/list_line.h"
#include "register/outcome.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

// The lines of the result list as the window keeps them: for every record of
// the result file only its place there (16 bytes) and, when the list is in
// German order, its number in that order (4 bytes). A line's text is made
// from the result file when the line is shown.
struct ResultList {
    std::vector<ortelan::ResultPlace> places;  // in file order
    std::vector<std::uint32_t> order;          // file indexes in German order; empty: file order

    std::size_t size() const { return places.size(); }
    // The file index of the line at `row`, in the order the list was built in.
    std::size_t fileIndex(std::size_t row) const { return order.empty() ? row : order[row]; }
};

struct ResultListing {
    ortelan::Outcome outcome;
    ResultList list;
    bool stopped = false;  // `keepGoing` answered false; the list is empty
};

enum class ListOrder { German, File };

// Reads the result file in `folder` once and builds its list, in German order
// of the whole line or in file order. `keepGoing` is asked now and then, also
// from the threads the sorting starts, and stops the work when it answers
// false. A sort key of 8 weights is made once per line while the file is
// read, and the line's place, district and state are kept until the list is
// sorted, for lines whose keys are equal.
ResultListing buildResultList(const std::filesystem::path& folder, ListOrder order,
                              const std::function<bool()>& keepGoing = {});
