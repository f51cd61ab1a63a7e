#include "present/german_order.h"

#include "register/letter_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ortelan {

namespace {

// The primary weights of a text one at a time.
class WeightStream {
public:
    explicit WeightStream(std::string_view text) : text_(text) { }

    // The next weight, or 0 at the end of the text.
    std::uint8_t next()
    {
        while (part_ == current_.count) {
            if (at_ == text_.size())
                return 0;
            current_ = primaryWeights(text_[at_++]);
            part_ = 0;
        }
        return current_.weights[part_++];
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    PrimaryWeights current_{};
    std::uint8_t part_ = 0;
};

}  // namespace

int ByteTieBreak::compare(std::string_view a, std::string_view b) const
{
    return a.compare(b);
}

int comparePrimary(std::string_view a, std::string_view b)
{
    // Equal characters weigh alike, and so do the characters of one weight
    // each up to the first whose weights differ; from a character of no or
    // several weights on, the weights are compared one by one.
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t at = 0;
    for (std::uint64_t x, y; at + 8 <= common; at += 8) {
        std::memcpy(&x, a.data() + at, 8);
        std::memcpy(&y, b.data() + at, 8);
        if (x != y)
            break;
    }
    for (; at < common; ++at) {
        const PrimaryWeights& x = primaryWeights(a[at]);
        const PrimaryWeights& y = primaryWeights(b[at]);
        if (x.count != 1 || y.count != 1)
            break;
        if (x.weights[0] != y.weights[0])
            return x.weights[0] < y.weights[0] ? -1 : 1;
    }
    WeightStream x(a.substr(at));
    WeightStream y(b.substr(at));
    for (;;) {
        const std::uint8_t wx = x.next();
        const std::uint8_t wy = y.next();
        if (wx != wy)
            return wx < wy ? -1 : 1;
        if (wx == 0)
            return 0;
    }
}

int compareGerman(std::string_view a, std::string_view b, const TieBreak& tieBreak)
{
    const int primary = comparePrimary(a, b);
    return primary != 0 ? primary : tieBreak.compare(a, b);
}

}  // namespace ortelan
