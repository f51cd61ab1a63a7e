#pragma once

#include <string_view>

namespace ortelan {

// Text that every record a search wants holds in one of its fields: as it
// stands, or in any case (then `text` is lowered).
struct RequiredText {
    std::string_view text;
    bool anyCase = false;
};

// What a search wants of the records it reads, told to the reader so that it
// can pass over the records of well-formed lines that cannot be wanted
// without taking them apart.
class RecordFilter {
public:
    // Empty text when there is none.
    virtual RequiredText requiredText() const = 0;

    // Whether a record with this place and state may be wanted; its other
    // fields do not count.
    virtual bool wants(std::string_view place, std::string_view state) const = 0;

protected:
    ~RecordFilter() = default;
};

}  // namespace ortelan
