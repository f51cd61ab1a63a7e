#include "register/register_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isItemEnd(char c) { return c == ',' || c == '\r' || c == '\n'; }

const char* findItemEnd(const char* p, const char* end)
{
    while (p != end && !isItemEnd(*p))
        ++p;
    return p;
}

std::FILE* openForReading(const std::filesystem::path& file)
{
#ifdef _WIN32
    return _wfopen(file.c_str(), L"rb");
#else
    return std::fopen(file.c_str(), "rb");
#endif
}

Problem missingProblem(FileRole role)
{
    return role == FileRole::Database ? Problem::DatabaseMissing : Problem::ResultChanged;
}

Problem unreadableProblem(FileRole role)
{
    return role == FileRole::Database ? Problem::DatabaseUnreadable : Problem::ResultUnreadable;
}

Problem readFailedProblem(FileRole role)
{
    return role == FileRole::Database ? Problem::DatabaseReadFailed : Problem::ResultUnreadable;
}

}  // namespace

RegisterReader::RegisterReader(std::size_t bufferSize)
    : buffer_(std::max<std::size_t>(bufferSize, 1))
{
}

RegisterReader::~RegisterReader()
{
    close();
}

Outcome RegisterReader::open(const std::filesystem::path& file, FileRole role)
{
    close();
    role_ = role;
    path_ = file;

    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return Outcome::failure(missingProblem(role), file);
    if (error)
        return Outcome::failure(unreadableProblem(role), file, error.message());
    if (status.type() != std::filesystem::file_type::regular)
        return Outcome::failure(unreadableProblem(role), file,
                                status.type() == std::filesystem::file_type::directory
                                    ? "ist ein Ordner, keine Datei"
                                    : "ist keine normale Datei");

    file_ = openForReading(file);
    if (!file_)
        return Outcome::failure(unreadableProblem(role), file, std::strerror(errno));
    std::setvbuf(file_, nullptr, _IONBF, 0);
    exhausted_ = false;
    return Outcome::success();
}

void RegisterReader::openBytes(std::string_view bytes)
{
    close();
    memory_ = bytes;
    exhausted_ = false;
}

bool RegisterReader::refill()
{
    pos_ = 0;
    len_ = 0;
    if (exhausted_)
        return false;
    if (file_) {
        len_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
        if (len_ < buffer_.size()) {
            if (std::ferror(file_))
                readError_ = std::strerror(errno);
            exhausted_ = true;
        }
    } else {
        len_ = std::min(buffer_.size(), memory_.size());
        std::memcpy(buffer_.data(), memory_.data(), len_);
        memory_.remove_prefix(len_);
        exhausted_ = memory_.empty();
    }
    return len_ > 0;
}

bool RegisterReader::fill()
{
    return pos_ < len_ || refill();
}

void RegisterReader::skipBlanks()
{
    while (fill()) {
        if (!isBlank(buffer_[pos_]))
            return;
        ++pos_;
    }
}

void RegisterReader::skipBlankLines()
{
    while (fill()) {
        const char c = buffer_[pos_];
        if (!isBlank(c) && !isLineEnd(c))
            return;
        ++pos_;
    }
}

void RegisterReader::consumeLineEndOrComma()
{
    const char c = buffer_[pos_++];
    if (c == '\r' && fill() && buffer_[pos_] == '\n')
        ++pos_;
}

void RegisterReader::readItem(std::string& out)
{
    out.clear();
    skipBlanks();
    if (!fill())
        return;

    if (buffer_[pos_] == '"') {
        ++pos_;
        for (;;) {
            if (!fill())
                return;  // the quote never closes: the item is the rest of the input
            const char* start = buffer_.data() + pos_;
            const char* end = buffer_.data() + len_;
            const auto* quote = static_cast<const char*>(std::memchr(start, '"', end - start));
            if (quote) {
                out.append(start, quote);
                pos_ = quote - buffer_.data() + 1;
                break;
            }
            out.append(start, end);
            pos_ = len_;
        }
        while (fill()) {
            const char* start = buffer_.data() + pos_;
            const char* stop = findItemEnd(start, buffer_.data() + len_);
            pos_ = stop - buffer_.data();
            if (pos_ < len_) {
                consumeLineEndOrComma();
                return;
            }
        }
        return;
    }

    while (fill()) {
        const char* start = buffer_.data() + pos_;
        const char* stop = findItemEnd(start, buffer_.data() + len_);
        out.append(start, stop);
        pos_ = stop - buffer_.data();
        if (pos_ < len_) {
            consumeLineEndOrComma();
            break;
        }
    }
    while (!out.empty() && isBlank(out.back()))
        out.pop_back();
}

bool RegisterReader::atEnd()
{
    skipBlankLines();
    return !fill();
}

void RegisterReader::readRecord(ParishRecord& into)
{
    skipBlankLines();
    for (std::size_t i = 0; i < ParishRecord::fieldCount; ++i)
        readItem(into.field(i));
}

ParishRecord RegisterReader::readRecord()
{
    ParishRecord record;
    readRecord(record);
    return record;
}

Outcome RegisterReader::close()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    memory_ = {};
    pos_ = len_ = 0;
    exhausted_ = true;
    Outcome outcome;
    if (!readError_.empty())
        outcome = Outcome::failure(readFailedProblem(role_), path_, readError_);
    readError_.clear();
    return outcome;
}
