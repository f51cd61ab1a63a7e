#include "register/windows1252_input.h"

#include "register/codepage.h"
#include "register/wide_search.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace ortelan {

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The length of the whole lines among the first n bytes from p: up to and
// including their last CR or LF, 0 when there is none.
std::size_t wholeLinesBefore(const char* p, std::size_t n)
{
    while (n > 0 && !isLineEnd(p[n - 1]))
        --n;
    return n;
}

}  // namespace

Windows1252Input::Windows1252Input(ByteSource& source, std::size_t blockSize, std::size_t window)
    : source_(source),
      search_(wideSearch()),
      blockSize_(blockSize),
      window_(std::max<std::size_t>(window, 1))
{
}

// A database may have been saved as UTF-16, which is refused, or as UTF-8,
// with or without a byte order mark; the result file is always ours.
Outcome Windows1252Input::start()
{
    reset();
    checkEncoding_ = source_.role() == FileRole::Database;
    if (!checkEncoding_)
        return Outcome::success();
    raw_.resize(std::max({window_, blockSize_, std::size_t{8}}));
    loadRaw(3);
    const std::string_view start(raw_.data(), rawLen_);
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF"))
        return Outcome::failure(Problem::DatabaseUnreadable, source_.path(), Cause::Utf16);
    if (start.starts_with("\xEF\xBB\xBF")) {
        rawPos_ = 3;
        lastUtf8_ = true;
    }
    return Outcome::success();
}

void Windows1252Input::reset()
{
    checkEncoding_ = false;
    lineCode_ = LineCode::Undecided;
    lineRest_ = 0;
    lastUtf8_ = false;
    rawPos_ = rawLen_ = 0;
}

bool Windows1252Input::exhausted() const
{
    return source_.stopped() || (source_.ended() && rawPos_ == rawLen_);
}

std::size_t Windows1252Input::read(char* target, std::size_t size)
{
    if (!source_.nextBlock())
        return 0;
    if (!checkEncoding_)
        return source_.read(target, size);
    const bool direct = lineCode_ == LineCode::Undecided && window_ > 1 && rawLen_ - rawPos_ < size / 2;
    return direct ? readDirect(target, size) : convertInto(target, size);
}

// Moves what is left of the window to its start and reads on behind it, at
// most `most` bytes.
void Windows1252Input::loadRaw(std::size_t most)
{
    if (rawPos_ > 0) {
        std::memmove(raw_.data(), raw_.data() + rawPos_, rawLen_ - rawPos_);
        rawLen_ -= rawPos_;
        rawPos_ = 0;
    }
    const std::size_t wanted = std::min(most, raw_.size() - rawLen_);
    if (source_.ended() || wanted == 0)
        return;
    rawLen_ += source_.read(raw_.data() + rawLen_, wanted);
}

// How a line of a database is read. Its ASCII bytes read the same either way;
// at its first byte beyond ASCII, the bytes from there to the line end (at
// most the window's size) are judged: a line holding more characters that
// UTF-8 spells and Windows-1252 holds (ä, ß, the dash) than bytes that are no
// part of UTF-8 is converted from UTF-8, its other characters becoming '?';
// a line with stray bytes is Windows-1252. A well-formed sequence of a
// character Windows-1252 does not hold is no evidence: "ß" followed by an en
// dash in Windows-1252 happens to spell one. A line without evidence either
// way is read as the last line with evidence was (UTF-8 after a byte order
// mark, else Windows-1252).
//
// Judging line by line rather than over the whole file reads a file right
// that mixes both (records appended by another editor) and needs no second
// pass over a large file; a look-ahead of one window keeps memory constant.
Windows1252Input::LineCode Windows1252Input::judgeLine()
{
    const char* p = nullptr;
    std::size_t judged = 0;
    bool lineEnds = false;
    for (;;) {
        p = raw_.data() + rawPos_;
        const std::size_t have = rawLen_ - rawPos_;
        const std::size_t most = std::min(have, window_);
        const char* lineEnd = findLineEnd(search_.level, p, p + most);
        lineEnds = lineEnd != nullptr;
        judged = lineEnds ? static_cast<std::size_t>(lineEnd - p) : most;
        if (lineEnds || have >= window_ || source_.ended())
            break;
        loadRaw(std::max(lookAheadStep, have));  // the window goes on beyond what is loaded
    }
    lineRest_ = lineEnds ? judged + 1 : 0;
    // Whether the judged text ends where the line or the input does, not the window.
    const bool closed = lineEnds || (source_.ended() && rawLen_ - rawPos_ <= window_);
    const Utf8Evidence evidence = utf8Evidence(std::string_view(p, judged), closed);
    if (evidence.held > evidence.stray)
        lastUtf8_ = true;
    else if (evidence.stray > 0)
        lastUtf8_ = false;
    return lastUtf8_ ? LineCode::Utf8 : LineCode::Windows1252;
}

std::size_t Windows1252Input::convertInto(char* target, std::size_t size)
{
    std::size_t written = 0;
    while (written < size) {
        if (rawPos_ == rawLen_) {
            // Once the window is used up, what follows is read straight into
            // the target again.
            if (source_.ended() || written > 0)
                break;
            loadRaw(lineCode_ == LineCode::Undecided ? raw_.size() : lookAheadStep);
            continue;
        }
        const char* p = raw_.data() + rawPos_;
        const char* end = raw_.data() + rawLen_;
        char* out = target + written;
        const std::size_t room = size - written;
        if (lineCode_ == LineCode::Undecided) {
            // ASCII reads the same either way and tells nothing.
            const std::size_t span = std::min(room, static_cast<std::size_t>(end - p));
            std::size_t copied = asciiLength(p, span);
            if (copied == 0 && window_ > 1) {
                // From a byte beyond ASCII, whole lines without a character
                // spelt in UTF-8 beyond ASCII are Windows-1252, as judging
                // each would find (when the window holds two bytes at least),
                // and are copied in one piece.
                copied = wholeLinesBefore(p, search_.firstSequence(p, span));
                if (copied > 0)
                    lastUtf8_ = false;
            }
            if (copied == 0) {
                lineCode_ = judgeLine();
                continue;
            }
            std::memcpy(out, p, copied);
            written += copied;
            rawPos_ += copied;
            continue;
        }
        if (lineRest_ == 0) {
            const char* lineEnd = findLineEnd(search_.level, p, end);
            if (lineEnd)
                lineRest_ = static_cast<std::size_t>(lineEnd - p) + 1;
        }
        const bool lineEnds = lineRest_ > 0;
        const std::size_t part = lineEnds ? lineRest_ : static_cast<std::size_t>(end - p);
        std::size_t used = 0;
        std::size_t made = 0;
        if (lineCode_ == LineCode::Windows1252) {
            used = made = std::min(room, part);
            std::memcpy(out, p, used);
        } else {
            used = utf8ToCp1252(std::string_view(p, part), out, room, made, lineEnds || source_.ended());
        }
        written += made;
        rawPos_ += used;
        if (lineEnds) {
            lineRest_ -= used;
            if (lineRest_ == 0)
                lineCode_ = LineCode::Undecided;
        } else if (used == 0) {
            loadRaw(lookAheadStep);  // a character's bytes go on beyond what is loaded
        }
    }
    return written;
}

// Reads straight into the target, behind what is left in the window from
// the last time (the start of a line), and keeps there the whole lines that
// hold no character spelt in UTF-8 beyond ASCII, which need no conversion
// (see judgeLine); the rest goes into the window to be judged and converted.
std::size_t Windows1252Input::readDirect(char* target, std::size_t size)
{
    const std::size_t carried = rawLen_ - rawPos_;
    if (carried > 0)
        std::memcpy(target, raw_.data() + rawPos_, carried);
    std::size_t got = carried;
    if (!source_.ended())
        got += source_.read(target + carried, size - carried);
    rawPos_ = 0;
    const std::size_t sequence = search_.firstSequence(target, got);
    const std::size_t whole = sequence == got && source_.ended() ? got : wholeLinesBefore(target, sequence);
    rawLen_ = got - whole;
    if (rawLen_ > 0)
        std::memcpy(raw_.data(), target + whole, rawLen_);
    if (lastUtf8_ && asciiLength(target, whole) < whole)
        lastUtf8_ = false;
    return whole > 0 ? whole : convertInto(target, size);
}

}  // namespace ortelan
