/*
 * Cuts the input into records in two ways: readCommonLine gives views straight into the buffer for
 * lines the scan recognises, and readRecord builds the others item by item. Both move the same
 * pos_, and consumed_ + pos_ is the place in the input. New bytes come through refill, which
 * replaces a used-up buffer, or topUp, which keeps the unread rest; both make the scan forget its
 * findings, as the bytes under them change. Reading starts only after a restart, because
 * exhausted_ is true at first.
 */
#include "register/item_loop.h"

#include "register/inlining.h"
#include "register/reader_limits.h"
#include "register/wide_search.h"
#include "register/windows1252_input.h"

#include <algorithm>
#include <cstring>

namespace ortelan {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool isItemEnd(char c)
{
    return c == ',' || c == '\r' || c == '\n';
}

// Appends [start, end) to an item without letting it grow past the longest
// field kept.
void appendCapped(std::string& out, const char* start, const char* end)
{
    // Taking the smaller size keeps the subtraction from wrapping. At the limit the room is 0:
    // further bytes are dropped, but the caller still moves past them.
    const std::size_t room = longestFieldKept - std::min(out.size(), longestFieldKept);
    out.append(start, std::min<std::size_t>(room, static_cast<std::size_t>(end - start)));
}

const char* findItemEnd(const char* p, const char* end)
{
    while (p != end && !isItemEnd(*p))
        ++p;
    return p;
}

}  // namespace

// lines_ takes its size from buffer_, so buffer_ must stay declared before it. A size of 0 becomes
// 1, as an empty buffer could never be filled.
ItemLoop::ItemLoop(Windows1252Input& input, std::size_t bufferSize)
    : input_(input),
      buffer_(std::max<std::size_t>(bufferSize, 1)),
      lines_(buffer_.size(), longestFieldKept),
      instructions_(chosenInstructions())
{
}

void ItemLoop::restart(std::uint64_t offset)
{
    pos_ = len_ = 0;
    lines_.forget();
    consumed_ = offset;
    exhausted_ = false;
}

void ItemLoop::stop()
{
    restart(0);
    // Must follow restart, which clears the flag.
    exhausted_ = true;
}

ORTELAN_NOINLINE std::size_t ItemLoop::readInto(char* target, std::size_t size)
{
    if (exhausted_ || size == 0)
        return 0;
    const std::size_t got = input_.read(target, size);
    exhausted_ = input_.exhausted();
    return got;
}

bool ItemLoop::refill()
{
    // Counts the whole buffer as used, so this may be called only when pos_ has reached len_; fill
    // sees to that.
    consumed_ += len_;
    pos_ = 0;
    lines_.forget();
    len_ = readInto(buffer_.data(), capacity());
    return len_ > 0;
}

bool ItemLoop::topUp()
{
    lines_.forget();
    // With a capacity of 100, pos_ 80 and len_ 100, the 20 unread bytes move to the front,
    // consumed_ grows by 80 and 80 bytes can be read.
    const std::size_t rest = len_ - pos_;
    if (pos_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + pos_, rest);
        consumed_ += pos_;
        pos_ = 0;
        len_ = rest;
    }
    const std::size_t got = readInto(buffer_.data() + len_, capacity() - len_);
    len_ += got;
    return got > 0;
}

bool ItemLoop::fill()
{
    return pos_ < len_ || refill();
}

void ItemLoop::skipBlanks()
{
    while (fill()) {
        if (!isBlank(buffer_[pos_]))
            return;
        ++pos_;
    }
}

void ItemLoop::skipBlankLines()
{
    while (fill()) {
        const char c = buffer_[pos_];
        if (!isBlank(c) && !isLineEnd(c))
            return;
        ++pos_;
    }
}

ItemLoop::ItemEnd ItemLoop::consumeItemEnd()
{
    // Needs pos_ to stand on a comma or line end within the buffer.
    const char c = buffer_[pos_++];
    if (c == ',')
        return ItemEnd::Comma;
    // The '\n' may lie beyond the buffer, so fill is asked before looking. A '\r' alone also ends
    // the line.
    if (c == '\r' && fill() && buffer_[pos_] == '\n')
        ++pos_;
    return ItemEnd::LineEnd;
}

ItemLoop::ItemEnd ItemLoop::readItem(std::string& out)
{
    out.clear();
    skipBlanks();
    if (!fill())
        return ItemEnd::EndOfInput;

    if (buffer_[pos_] == '"') {
        ++pos_;
        // Commas and line ends inside the quotes belong to the item, which may run over several
        // buffers.
        for (;;) {
            if (!fill())
                return ItemEnd::EndOfInput;  // the quote never closes: the item is the rest
            const char* start = buffer_.data() + pos_;
            const char* end = buffer_.data() + len_;
            const char* quote = findQuote(instructions_, start, end);
            if (quote) {
                appendCapped(out, start, quote);
                pos_ = quote - buffer_.data() + 1;
                break;
            }
            appendCapped(out, start, end);
            pos_ = len_;
        }
        // Whatever stands between the closing quote and the item's end is dropped: "a"x, gives a.
        while (fill()) {
            const char* stop = findItemEnd(buffer_.data() + pos_, buffer_.data() + len_);
            pos_ = stop - buffer_.data();
            if (pos_ < len_)
                return consumeItemEnd();
        }
        return ItemEnd::EndOfInput;
    }

    ItemEnd ending = ItemEnd::EndOfInput;
    while (fill()) {
        const char* start = buffer_.data() + pos_;
        const char* stop = findItemEnd(start, buffer_.data() + len_);
        appendCapped(out, start, stop);
        pos_ = stop - buffer_.data();
        if (pos_ < len_) {
            ending = consumeItemEnd();
            break;
        }
    }
    // Done only once the item is whole, since blanks at the end of one buffer may be followed by
    // more text in the next. Quoted items keep their blanks.
    while (!out.empty() && isBlank(out.back()))
        out.pop_back();
    return ending;
}

bool ItemLoop::atEnd()
{
    if (pos_ < len_ && buffer_[pos_] == '"')
        return false;  // the usual start of a record
    skipBlankLines();
    return !fill();
}

// A line end outside quotes ends the record even before its last item, also
// after an empty item (a trailing comma), and items after the last field on
// its line are passed over: a line with items too few or too many spoils
// only its own record, never the ones after it.
void ItemLoop::readRecord(ParishRecord& into)
{
    skipBlankLines();
    std::size_t filled = 0;
    ItemEnd end = ItemEnd::Comma;
    while (filled < ParishRecord::fieldCount && end == ItemEnd::Comma)
        end = readItem(into.field(filled++));
    // The caller's record is reused, so fields this line did not reach would otherwise show the
    // previous record's text.
    for (std::size_t i = filled; i < ParishRecord::fieldCount; ++i)
        into.field(i).clear();
    while (end == ItemEnd::Comma)
        end = readItem(scratchItem_);
}

bool ItemLoop::readCommonLine(RecordView& view, const RecordFilter* filter)
{
    for (;;) {
        const std::size_t from = pos_;
        CommonLine line;
        switch (lines_.scan(std::string_view(buffer_.data(), len_), pos_, exhausted_, filter, line)) {
        case LineScan::Result::Common: {
            const auto text = [this](std::size_t begin, std::size_t end) {
                return std::string_view(buffer_.data() + begin, end - begin);
            };
            const auto& [first, second, third] = line.separators;
            // A separator is the three characters "," between two fields: one at 10 ends a text at
            // 10 and starts the next at 13.
            view = RecordView(text(line.begin + 1, first), text(first + 3, second), text(second + 3, third),
                              text(third + 3, line.close), line.crLf ? text(line.begin, line.end) : std::string_view());
            pos_ = line.end;
            return true;
        }
        case LineScan::Result::Other:
            pos_ = line.begin;
            // Standing still means this line must be read item by item. If the scan has moved past
            // unwanted lines, blank lines are skipped and it tries again from there.
            if (pos_ == from)
                return false;
            if (atEnd())
                return false;
            break;
        case LineScan::Result::NeedMore:
            pos_ = line.begin;
            // A line that starts at 0 and fills the whole buffer cannot be completed by reading
            // more, so it is left to readRecord.
            if ((pos_ == 0 && len_ == capacity()) || !topUp())
                return false;
            break;
        }
    }
}

bool ItemLoop::nextRecord(RecordView& view, const RecordFilter* filter)
{
    // Also moves pos_ past blank lines to the record's first character, where the scan begins.
    if (atEnd())
        return false;
    if (readCommonLine(view, filter))
        return true;
    if (atEnd())
        return false;  // only records the filter did not want were left
    readRecord(scratch_);
    view = RecordView(scratch_);  // no line: the writer lays it out anew
    return true;
}

}  // namespace ortelan
