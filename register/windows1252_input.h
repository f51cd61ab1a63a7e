#pragma once

#include "register/byte_source.h"
#include "register/outcome.h"

#include <cstddef>
#include <vector>

namespace ortelan {

struct WideSearch;

// The bytes of a source as Windows-1252 text. The result file is always
// this program's own Windows-1252 and passes straight through. A database is
// checked for its encoding as it is read: a byte order mark of UTF-16 is
// refused, and a line saved as UTF-8 is converted to Windows-1252, judged
// line by line (see the source for how), in constant memory.
class Windows1252Input {
public:
    // For reads of up to `blockSize` bytes at a time; `window` bytes of a
    // line, from its first one beyond ASCII, decide whether it is UTF-8.
    Windows1252Input(ByteSource& source, std::size_t blockSize, std::size_t window);

    // Begins on the source just opened: for a database, reads past a byte
    // order mark of UTF-8, and refuses UTF-16 (the outcome names the file).
    Outcome start();

    // Forgets the input, as before the next start.
    void reset();

    // Asks the source's block check, then reads the next bytes of the text
    // into `target`, at most `size`; 0 at the end or when the check stops.
    std::size_t read(char* target, std::size_t size);

    // True when nothing is left to read, or the block check stopped.
    bool exhausted() const;

    // True when the text is the source's bytes one for one, so that its
    // offsets are the source's: never for a database.
    bool passesThrough() const { return !checkEncoding_; }

private:
    enum class LineCode : unsigned char { Undecided, Utf8, Windows1252 };
    LineCode judgeLine();
    void loadRaw(std::size_t most);
    std::size_t convertInto(char* target, std::size_t size);
    std::size_t readDirect(char* target, std::size_t size);

    ByteSource& source_;
    const WideSearch& search_;
    std::size_t blockSize_;
    std::size_t window_;
    static constexpr std::size_t lookAheadStep = 1024;  // read at a time to see the rest of a line

    // Whole lines without a character spelt in UTF-8 beyond ASCII are read
    // straight into the target; the others go through raw_ (at least the
    // window's size) so that a line's first bytes beyond ASCII can be judged
    // with what follows them, and are then copied or converted from UTF-8.
    bool checkEncoding_ = false;
    LineCode lineCode_ = LineCode::Undecided;  // for the rest of the current line
    std::size_t lineRest_ = 0;                 // bytes of the line left up to its line end, 0 when not yet seen
    bool lastUtf8_ = false;                    // the last line that gave evidence was UTF-8
    std::vector<char> raw_;
    std::size_t rawPos_ = 0;
    std::size_t rawLen_ = 0;
};

}  // namespace ortelan
