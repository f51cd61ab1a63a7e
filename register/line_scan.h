#pragma once

#include "register/record_filter.h"
#include "register/wide_search.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ortelan {

// Where a common line lies in the bytes: offsets from their start.
struct CommonLine {
    std::size_t begin = 0;                    // its opening quote
    std::array<std::size_t, 3> separators{};  // the '","' after the first three fields
    std::size_t close = 0;                    // its last field's closing quote
    std::size_t end = 0;                      // just past its line end
    bool crLf = false;                        // ended by CR LF, as the writer ends a line
};

// Finds common lines in a buffer of the register format: 13 fields in double
// quotes separated by single commas, ended by CR LF, LF, CR or the end of the
// input. Such a line is one record whatever else the format allows, so the
// reader takes it straight from its buffer and reads every other line item by
// item.
//
// Once per buffer it marks, 64 bytes to a word, every separator '","', every
// "stop" (a quote followed by a line end, or a quote that is not one of a
// separator's: a line's opening quote, or a stray one) and, for a search
// with a required text, where that text may begin. From a line's opening
// quote, when the first stop is a quote followed by a line end and neither
// quote is one of a separator's, the line is quoted items separated by single
// commas and its record ends at that line end; with twelve separators it is
// common. It also marks what keeps a line from being such a line ("rough"):
// lines up to the next rough mark or the next mark of the required text are
// passed over together, and the filter sees the place and state of those
// that hold it.
class LineScan {
public:
    enum class Result {
        Common,    // `line` is a common line
        Other,     // the line at line.begin is not common (or no line starts there)
        NeedMore,  // whether the line at line.begin is common depends on bytes not yet in the buffer
    };

    // For buffers of up to `capacity` bytes; a line longer than
    // `longestField` is never common, so that no field is longer. The marks
    // are made with the instructions of that level, or of the widest below
    // it that the processor has.
    LineScan(std::size_t capacity, std::size_t longestField, Instructions instructions = chosenInstructions());

    // To be called whenever the buffer's bytes change.
    void forget() { marked_ = false; }

    // Looks at the line that starts at `from` in `bytes`; `inputEnds` tells
    // that nothing follows them. With a filter, lines of quoted items whose
    // record the filter does not want are passed over, and line.begin tells
    // where the line looked at last begins.
    Result scan(std::string_view bytes, std::size_t from, bool inputEnds, const RecordFilter* filter, CommonLine& line);

private:
    void mark(std::string_view bytes);
    static bool canLookFor(const RequiredText& required);
    bool holds(std::size_t open, std::size_t close) const;
    std::size_t nextLineWithHit(std::size_t length, std::size_t from);

    const WideSearch& search_;
    std::size_t longestField_;
    bool marked_ = false;
    std::vector<std::uint64_t> separators_;  // bit i of word w: a '","' begins at 64 w + i
    std::vector<std::uint64_t> stops_;       // the same for a stop
    std::vector<std::uint64_t> rough_;       // the same for what keeps a line from being one record
    std::vector<std::uint64_t> lineEnds_;    // the same for CR and LF
    std::vector<std::uint64_t> hits_;        // the same for the text a wanted line holds
    std::size_t nextRough_ = 0;              // the first rough mark from roughAskedAt_ on
    std::size_t roughAskedAt_ = SIZE_MAX;
    std::string hitText_;
    bool anyCase_ = false;
};

}  // namespace ortelan
