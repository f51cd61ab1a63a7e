/*
 * Formats records as lines, gathers them in a buffer and passes them on in blocks to a new file or
 * to a string. append() flushes a buffer that has reached the threshold before it adds a line, and
 * close() flushes the rest and commits the file. create() and createInMemory() first discard all
 * earlier state, so they must come before writeRecord() and setLinesWritten().
 */
#include "register/register_writer.h"

#include <cstring>
#include <utility>

namespace ortelan {

namespace {

constexpr std::size_t flushThreshold = 1 << 16;

}  // namespace

void appendRecordLine(std::string& out, const RecordView& record)
{
    if (!record.line().empty()) {
        out.append(record.line());
        return;
    }
    const auto fields = record.fields();
    // Starts at 26 quotes + 12 commas + 2 for the line end = 40. Quotes are counted for bare
    // fields too, so the sum is an upper bound.
    std::size_t length = shortestRecordLine;  // quotes, commas, CR LF
    for (const std::string_view value : fields)
        length += value.size();
    const std::size_t start = out.size();
    out.resize(start + length);
    char* p = out.data() + start;
    for (std::size_t i = 0; i < ParishRecord::fieldCount; ++i) {
        const std::string_view value = fields[i];
        if (i > 0)
            *p++ = ',';
        const bool bare = value.find('"') != std::string_view::npos;
        if (!bare)
            *p++ = '"';
        // An empty view may hold a null pointer, which memcpy must not be given even for a length
        // of zero.
        if (!value.empty())
            std::memcpy(p, value.data(), value.size());
        p += value.size();
        if (!bare)
            *p++ = '"';
    }
    *p++ = '\r';
    *p++ = '\n';
    // Gives back two bytes for each bare field: with one bare field of 3 characters and the rest
    // empty, 43 were set aside and 41 are kept.
    out.resize(static_cast<std::size_t>(p - out.data()));
}

RegisterWriter::RegisterWriter() = default;

RegisterWriter::~RegisterWriter()
{
    discard();
}

Outcome RegisterWriter::create(const std::filesystem::path& file)
{
    discard();
    return file_.create(file, Problem::ResultNotWritable);
}

void RegisterWriter::createInMemory(std::string& target)
{
    discard();
    memory_ = &target;
}

bool RegisterWriter::writeRecord(const RecordView& record, std::uint64_t& offset)
{
    // size_ counts buffered bytes as well, so this is the line's place in the file even while
    // earlier lines still wait in the buffer.
    offset = size_;
    return append(record);
}

bool RegisterWriter::writeRecord(const RecordView& record)
{
    return append(record);
}

void RegisterWriter::setLinesWritten(LinesWritten linesWritten)
{
    linesWritten_ = std::move(linesWritten);
}

bool RegisterWriter::append(const RecordView& record)
{
    if (failed_ || (!file_.isOpen() && !memory_))
        return false;
    // Written out before the next line, so that a block holds only the lines
    // of records already told of.
    if (buffer_.size() >= flushThreshold && !flushBuffer())
        return false;
    const std::size_t before = buffer_.size();
    appendRecordLine(buffer_, record);
    size_ += buffer_.size() - before;
    return true;
}

bool RegisterWriter::flushBuffer()
{
    if (!buffer_.empty() && !failed_) {
        if (memory_)
            memory_->append(buffer_);
        else if (!file_.write(buffer_))
            failed_ = true;
        // Comes after the write because the callback may swap the string away; clear() and
        // reserve() below then work on whatever string it left here.
        if (!failed_ && linesWritten_)
            linesWritten_(buffer_);
    }
    buffer_.clear();
    // Room for a block and the line that ends it, taken once.
    buffer_.reserve(flushThreshold + flushThreshold / 4);
    return !failed_;
}

Outcome RegisterWriter::close()
{
    flushBuffer();
    Outcome outcome;
    if (file_.isOpen())
        outcome = file_.commit(AtomicFile::Commit::Replace, AtomicFile::Sync::Cached);
    memory_ = nullptr;
    failed_ = false;
    linesWritten_ = {};
    return outcome;
}

void RegisterWriter::discard()
{
    file_.discard();
    memory_ = nullptr;
    buffer_.clear();
    size_ = 0;
    failed_ = false;
    linesWritten_ = {};
}

}  // namespace ortelan
