#include "register/register_writer.h"

#include <cerrno>
#include <cstring>

namespace ortelan {

namespace {

constexpr std::size_t flushThreshold = 1 << 16;

std::FILE* openForWriting(const std::filesystem::path& file)
{
#ifdef _WIN32
    return _wfopen(file.c_str(), L"wb");
#else
    return std::fopen(file.c_str(), "wb");
#endif
}

}  // namespace

void appendRecordLine(std::string& out, const RecordView& record)
{
    if (!record.line().empty()) {
        out.append(record.line());
        return;
    }
    std::size_t length = ParishRecord::fieldCount * 3 + 1;  // quotes, commas, CR LF
    for (std::size_t i = 0; i < ParishRecord::fieldCount; ++i)
        length += record.field(i).size();
    const std::size_t start = out.size();
    out.resize(start + length);
    char* p = out.data() + start;
    for (std::size_t i = 0; i < ParishRecord::fieldCount; ++i) {
        const std::string_view value = record.field(i);
        if (i > 0)
            *p++ = ',';
        const bool bare = !record.quoteFree() && value.find('"') != std::string_view::npos;
        if (!bare)
            *p++ = '"';
        if (!value.empty())
            std::memcpy(p, value.data(), value.size());
        p += value.size();
        if (!bare)
            *p++ = '"';
    }
    *p++ = '\r';
    *p++ = '\n';
    out.resize(static_cast<std::size_t>(p - out.data()));
}

RegisterWriter::RegisterWriter() = default;

RegisterWriter::~RegisterWriter()
{
    close();
}

Outcome RegisterWriter::create(const std::filesystem::path& file)
{
    close();
    path_ = file;
    file_ = openForWriting(file);
    if (!file_)
        return Outcome::failure(Problem::ResultNotWritable, file, std::strerror(errno));
    std::setvbuf(file_, nullptr, _IONBF, 0);
    return Outcome::success();
}

void RegisterWriter::createInMemory(std::string& target)
{
    close();
    path_.clear();
    memory_ = &target;
}

bool RegisterWriter::writeRecord(const RecordView& record)
{
    if (failed_ || (!file_ && !memory_))
        return false;
    appendRecordLine(buffer_, record);
    if (buffer_.size() >= flushThreshold)
        flushBuffer();
    return !failed_;
}

void RegisterWriter::fail(std::string reason)
{
    if (!failed_) {
        failed_ = true;
        reason_ = std::move(reason);
    }
}

bool RegisterWriter::flushBuffer()
{
    if (!buffer_.empty() && !failed_) {
        if (memory_) {
            memory_->append(buffer_);
        } else if (file_) {
            errno = 0;
            const std::size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
            if (written != buffer_.size())
                fail(errno ? std::strerror(errno) : "unvollständig geschrieben");
        }
    }
    buffer_.clear();
    return !failed_;
}

Outcome RegisterWriter::close()
{
    if (!file_ && !memory_) {
        failed_ = false;
        reason_.clear();
        return Outcome::success();
    }
    flushBuffer();
    if (file_) {
        errno = 0;
        if (std::fflush(file_) != 0)
            fail(std::strerror(errno));
        if (std::fclose(file_) != 0)
            fail(std::strerror(errno));
        file_ = nullptr;
    }
    memory_ = nullptr;
    Outcome outcome;
    if (failed_)
        outcome = Outcome::failure(Problem::ResultNotWritable, path_, reason_);
    failed_ = false;
    reason_.clear();
    return outcome;
}

}  // namespace ortelan
