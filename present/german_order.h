#pragma once

#include <string_view>

namespace ortelan {

// The German order of the result list. Two texts are compared first by the
// primary weights of their characters (register/letter_order.h: case and
// accents do not count, "ß" weighs as "ss", signs before digits before
// letters), a text that begins a longer one first. Only texts of equal
// weights go to a tie-break, which orders them by accents and case; texts
// the tie-break finds equal too keep their turn.

// Orders texts of equal primary weights (Windows-1252). May be called from
// several threads at once.
class TieBreak {
public:
    virtual ~TieBreak() = default;
    // Negative when `a` comes first, positive when `b` does, 0 when neither.
    virtual int compare(std::string_view a, std::string_view b) const = 0;
};

// The tie-break of the core alone: byte by byte, so capitals before small
// letters and plain letters before accented ones.
class ByteTieBreak final : public TieBreak {
public:
    int compare(std::string_view a, std::string_view b) const override;
};

// Compares the primary weights of two texts: negative, 0 or positive.
int comparePrimary(std::string_view a, std::string_view b);

// Compares two texts in German order: by their primary weights, where they
// are equal by `tieBreak`.
int compareGerman(std::string_view a, std::string_view b, const TieBreak& tieBreak);

}  // namespace ortelan
