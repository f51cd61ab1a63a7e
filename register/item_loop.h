#pragma once

#include "register/line_scan.h"
#include "register/parish_record.h"
#include "register/record_filter.h"
#include "register/record_view.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ortelan {

class Windows1252Input;

// Takes the Windows-1252 text of the register format apart into records, item
// by item, through a buffer of its own (the format is described with
// RegisterReader). The line scan runs ahead of it over the buffer: a common
// line of 13 quoted fields is given straight from the buffer, lines a filter
// does not want are passed over, and only the other lines are read item by
// item, with the same result.
class ItemLoop {
public:
    // A buffer of `bufferSize` bytes; no field keeps more than the reader's
    // longest field.
    ItemLoop(Windows1252Input& input, std::size_t bufferSize);

    // Forgets the buffer; the input's next byte is the one at `offset`.
    void restart(std::uint64_t offset);

    // Forgets the buffer; nothing is read until the next restart.
    void stop();

    // True when nothing but spaces, tabs and line ends is left.
    bool atEnd();

    // The offset of the input's byte at which the next record begins.
    std::uint64_t offset() const { return consumed_ + pos_; }

    // The next record, its fields item by item. Storage of `into` is reused.
    void readRecord(ParishRecord& into);

    // The next record as views valid until the next call; false at the end.
    // With a filter, records of common lines that it does not want may be
    // passed over.
    bool nextRecord(RecordView& view, const RecordFilter* filter);

private:
    enum class ItemEnd { Comma, LineEnd, EndOfInput };
    std::size_t capacity() const { return buffer_.size(); }
    std::size_t readInto(char* target, std::size_t size);
    bool fill();
    bool refill();
    bool topUp();
    void skipBlanks();
    void skipBlankLines();
    ItemEnd consumeItemEnd();
    ItemEnd readItem(std::string& out);
    bool readCommonLine(RecordView& view, const RecordFilter* filter);

    Windows1252Input& input_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::uint64_t consumed_ = 0;  // bytes of the input before buffer_[0]
    bool exhausted_ = true;
    LineScan lines_;  // finds the common lines in buffer_
    Instructions instructions_;
    ParishRecord scratch_;
    std::string scratchItem_;
};

}  // namespace ortelan
