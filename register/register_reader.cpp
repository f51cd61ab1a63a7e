#include "register/register_reader.h"

#include "register/codepage.h"
#include "register/register_files.h"
#include "register/safe_open.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define ORTELAN_SSE2 1
#endif
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
#include <immintrin.h>
#define ORTELAN_AVX2 1
#endif

// For code that runs rarely, so that what runs per byte around it stays
// small enough to be inlined.
#if defined(__GNUC__) || defined(__clang__)
#define ORTELAN_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define ORTELAN_NOINLINE __declspec(noinline)
#else
#define ORTELAN_NOINLINE
#endif

namespace ortelan {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isItemEnd(char c) { return c == ',' || c == '\r' || c == '\n'; }

// Appends [start, end) to an item without letting it grow past the longest
// field kept.
void appendCapped(std::string& out, const char* start, const char* end)
{
    const std::size_t room = RegisterReader::maxFieldSize - std::min(out.size(), RegisterReader::maxFieldSize);
    out.append(start, std::min<std::size_t>(room, static_cast<std::size_t>(end - start)));
}

const char* findItemEnd(const char* p, const char* end)
{
    while (p != end && !isItemEnd(*p))
        ++p;
    return p;
}

// The first byte in [p, end) that is a or b, or nullptr. Quoted items and the
// rest of a line are short: sixteen bytes at a time, this finds their end
// quicker than memchr.
template <char a, char b>
const char* findEither(const char* p, const char* end)
{
#ifdef ORTELAN_SSE2
    for (; end - p >= 16; p += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(a)), _mm_cmpeq_epi8(chunk, _mm_set1_epi8(b)));
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)))
            return p + std::countr_zero(mask);
    }
#endif
    for (; p != end; ++p) {
        if (*p == a || *p == b)
            return p;
    }
    return nullptr;
}

const char* findQuote(const char* p, const char* end) { return findEither<'"', '"'>(p, end); }
const char* findLineEnd(const char* p, const char* end) { return findEither<'\r', '\n'>(p, end); }

// The searches below look at eight bytes at a time, as one word: their Marks
// give bit 7 of each of the eight bytes from a pointer that they mark. They
// may read one byte more, and never mark a zero byte.
using Marks = std::uint64_t (*)(const char*);
constexpr std::uint64_t highBits = 0x8080808080808080u;

std::uint64_t wordAt(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

std::uint64_t beyondAscii(const char* p) { return wordAt(p) & highBits; }

// The bytes beyond ASCII followed by a continuation byte (10xxxxxx), as the
// bytes of every character spelt in UTF-8 beyond ASCII are.
std::uint64_t sequenceStarts(const char* p)
{
    const std::uint64_t next = wordAt(p + 1);
    return wordAt(p) & next & ~(next << 1) & highBits;
}

std::size_t firstByte(std::uint64_t marks)
{
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(marks) : std::countl_zero(marks);
    return static_cast<std::size_t>(bit / 8);
}

// firstMarked for fewer than 16 bytes, which it looks at in a copy followed
// by zeros, out of line so that the copy costs nothing where there are more.
template <Marks marks>
ORTELAN_NOINLINE std::size_t firstMarkedInCopy(const char* p, std::size_t n)
{
    char copy[24] = {};
    std::memcpy(copy, p, n);
    const std::uint64_t first = marks(copy);
    const std::uint64_t second = marks(copy + 8);
    return first ? firstByte(first) : second ? 8 + firstByte(second) : n;
}

// Where in the n bytes from p the first byte is that `marks` marks, or n.
template <Marks marks>
std::size_t firstMarked(const char* p, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 16 <= n; i += 8) {
        if (const std::uint64_t m = marks(p + i))
            return i + firstByte(m);
    }
    return i + firstMarkedInCopy<marks>(p + i, n - i);
}

// The number of bytes from p before the first one beyond ASCII, at most n.
std::size_t asciiLength(const char* p, std::size_t n) { return firstMarked<beyondAscii>(p, n); }

// Where in the n bytes from p a byte beyond ASCII is first followed by a
// continuation byte, or n. This runs over every byte of a database in
// Windows-1252, which holds bytes beyond ASCII in about a quarter of its
// 32-byte stretches, too irregularly to foretell: stretches are judged four
// at a time without a branch between them, and only a group that holds such
// a pair, which only UTF-8 text has, is looked at again.
#ifdef ORTELAN_SSE2
// Bit 7 of each of the 16 bytes from p that starts such a pair; reads p[16].
__m128i sequenceStarts16(const char* p)
{
    // Signed, the continuation bytes 0x80-0xBF are those below 0xC0.
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                         _mm_cmplt_epi8(next, _mm_set1_epi8(static_cast<char>(0xC0))));
}
#endif

std::size_t firstSequenceBaseline(const char* p, std::size_t n)
{
    std::size_t i = 0;
#ifdef ORTELAN_SSE2
    for (; i + 65 <= n; i += 64) {
        const __m128i group = _mm_or_si128(_mm_or_si128(sequenceStarts16(p + i), sequenceStarts16(p + i + 16)),
                                           _mm_or_si128(sequenceStarts16(p + i + 32), sequenceStarts16(p + i + 48)));
        if (_mm_movemask_epi8(group))
            break;
    }
    for (; i + 17 <= n; i += 16) {
        if (const auto pairs = static_cast<unsigned>(_mm_movemask_epi8(sequenceStarts16(p + i))))
            return i + static_cast<std::size_t>(std::countr_zero(pairs));
    }
#endif
    return i + firstMarked<sequenceStarts>(p + i, n - i);
}

#ifdef ORTELAN_AVX2
// The same 32 bytes at a time, on processors that can.
__attribute__((target("avx2"))) __m256i sequenceStarts32(const char* p)
{
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                            _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0xC0)), next));
}

__attribute__((target("avx2"))) std::size_t firstSequenceWide(const char* p, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 129 <= n; i += 128) {
        const __m256i group =
            _mm256_or_si256(_mm256_or_si256(sequenceStarts32(p + i), sequenceStarts32(p + i + 32)),
                            _mm256_or_si256(sequenceStarts32(p + i + 64), sequenceStarts32(p + i + 96)));
        if (_mm256_movemask_epi8(group))
            break;
    }
    for (; i + 33 <= n; i += 32) {
        if (const auto pairs = static_cast<unsigned>(_mm256_movemask_epi8(sequenceStarts32(p + i))))
            return i + static_cast<std::size_t>(std::countr_zero(pairs));
    }
    return i + firstMarked<sequenceStarts>(p + i, n - i);
}

// The same choice as the line scan's, made once.
const auto firstSequence = chosenInstructions() == Instructions::Wide ? firstSequenceWide : firstSequenceBaseline;
#else
const auto firstSequence = firstSequenceBaseline;
#endif

// The length of the whole lines among the first n bytes from p: up to and
// including their last CR or LF, 0 when there is none.
std::size_t wholeLinesBefore(const char* p, std::size_t n)
{
    while (n > 0 && !isLineEnd(p[n - 1]))
        --n;
    return n;
}

// The problems a file of the role is reported with.
struct RoleProblems {
    Problem missing;  // for the result file: it changed since the list was filled
    Problem unreadable;
    Problem readFailed;
};

RoleProblems problemsOf(FileRole role)
{
    if (role == FileRole::Database)
        return {Problem::DatabaseMissing, Problem::DatabaseUnreadable, Problem::DatabaseReadFailed};
    return {Problem::ResultChanged, Problem::ResultUnreadable, Problem::ResultUnreadable};
}

}  // namespace

RegisterReader::RegisterReader(std::size_t bufferSize, std::size_t encodingWindow)
    : buffer_(std::max<std::size_t>(bufferSize, 1)),
      lines_(buffer_.size(), maxFieldSize),
      window_(std::max<std::size_t>(encodingWindow, 1))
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

    const RoleProblems problems = problemsOf(role);
    if (Outcome opened = openRegularFile(file, problems.missing, problems.unreadable, file_); !opened.ok())
        return opened;
    std::setvbuf(file_, nullptr, _IONBF, 0);
    return startInput(role);
}

Outcome RegisterReader::openBytes(std::string_view bytes, FileRole role)
{
    close();
    role_ = role;
    path_.clear();
    memory_ = memoryWhole_ = bytes;
    return startInput(role);
}

// A database may have been saved as UTF-16, which is refused, or as UTF-8,
// with or without a byte order mark; the result file is always ours.
Outcome RegisterReader::startInput(FileRole role)
{
    exhausted_ = false;
    checkEncoding_ = role == FileRole::Database;
    if (!checkEncoding_)
        return Outcome::success();
    raw_.resize(std::max({window_, capacity(), std::size_t{8}}));
    loadRaw(3);
    const std::string_view start(raw_.data(), rawLen_);
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
        close();
        return Outcome::failure(Problem::DatabaseUnreadable, path_, Cause::Utf16);
    }
    if (start.starts_with("\xEF\xBB\xBF")) {
        rawPos_ = 3;
        lastUtf8_ = true;
    }
    return Outcome::success();
}

bool RegisterReader::seek(std::uint64_t offset)
{
    if (checkEncoding_)
        return false;
    if (file_) {
        if (!seekFile(file_, offset))
            return false;
    } else {
        if (offset > memoryWhole_.size())
            return false;
        memory_ = memoryWhole_.substr(static_cast<std::size_t>(offset));
    }
    pos_ = len_ = 0;
    lines_.forget();
    consumed_ = offset;
    exhausted_ = false;
    return true;
}

std::size_t RegisterReader::readSource(char* target, std::size_t size)
{
    if (file_) {
        errno = 0;
        const std::size_t got = std::fread(target, 1, size, file_);
        if (got < size && std::ferror(file_) && !readFailed_) {
            readFailed_ = true;
            readError_ = errno ? errno : EIO;
        }
        bytesRead_ += got;
        return got;
    }
    const std::size_t got = std::min(size, memory_.size());
    if (got > 0)
        std::memcpy(target, memory_.data(), got);
    memory_.remove_prefix(got);
    bytesRead_ += got;
    return got;
}

// Moves what is left of the window to its start and reads on behind it, at
// most `most` bytes.
void RegisterReader::loadRaw(std::size_t most)
{
    if (rawPos_ > 0) {
        std::memmove(raw_.data(), raw_.data() + rawPos_, rawLen_ - rawPos_);
        rawLen_ -= rawPos_;
        rawPos_ = 0;
    }
    const std::size_t wanted = std::min(most, raw_.size() - rawLen_);
    if (rawExhausted_ || wanted == 0)
        return;
    const std::size_t got = readSource(raw_.data() + rawLen_, wanted);
    rawLen_ += got;
    rawExhausted_ = file_ ? got < wanted : memory_.empty();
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
RegisterReader::LineCode RegisterReader::judgeLine()
{
    const char* p = nullptr;
    std::size_t judged = 0;
    bool lineEnds = false;
    for (;;) {
        p = raw_.data() + rawPos_;
        const std::size_t have = rawLen_ - rawPos_;
        const std::size_t most = std::min(have, window_);
        const char* lineEnd = findLineEnd(p, p + most);
        lineEnds = lineEnd != nullptr;
        judged = lineEnds ? static_cast<std::size_t>(lineEnd - p) : most;
        if (lineEnds || have >= window_ || rawExhausted_)
            break;
        loadRaw(std::max(lookAheadStep, have));  // the window goes on beyond what is loaded
    }
    lineRest_ = lineEnds ? judged + 1 : 0;
    // Whether the judged text ends where the line or the input does, not the window.
    const bool closed = lineEnds || (rawExhausted_ && rawLen_ - rawPos_ <= window_);
    const Utf8Evidence evidence = utf8Evidence(std::string_view(p, judged), closed);
    if (evidence.held > evidence.stray)
        lastUtf8_ = true;
    else if (evidence.stray > 0)
        lastUtf8_ = false;
    return lastUtf8_ ? LineCode::Utf8 : LineCode::Windows1252;
}

std::size_t RegisterReader::convertInto(char* target, std::size_t size)
{
    std::size_t written = 0;
    while (written < size) {
        if (rawPos_ == rawLen_) {
            // Once the window is used up, what follows is read straight into
            // the target again.
            if (rawExhausted_ || written > 0)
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
                copied = wholeLinesBefore(p, firstSequence(p, span));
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
            const char* lineEnd = findLineEnd(p, end);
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
            used = utf8ToCp1252(std::string_view(p, part), out, room, made, lineEnds || rawExhausted_);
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
std::size_t RegisterReader::readDirect(char* target, std::size_t size)
{
    const std::size_t carried = rawLen_ - rawPos_;
    if (carried > 0)
        std::memcpy(target, raw_.data() + rawPos_, carried);
    std::size_t got = carried;
    if (!rawExhausted_) {
        const std::size_t read = readSource(target + carried, size - carried);
        rawExhausted_ = file_ ? read < size - carried : memory_.empty();
        got += read;
    }
    rawPos_ = 0;
    const std::size_t sequence = firstSequence(target, got);
    const std::size_t whole = sequence == got && rawExhausted_ ? got : wholeLinesBefore(target, sequence);
    rawLen_ = got - whole;
    if (rawLen_ > 0)
        std::memcpy(raw_.data(), target + whole, rawLen_);
    if (lastUtf8_ && asciiLength(target, whole) < whole)
        lastUtf8_ = false;
    return whole > 0 ? whole : convertInto(target, size);
}

ORTELAN_NOINLINE std::size_t RegisterReader::readInto(char* target, std::size_t size)
{
    if (exhausted_ || size == 0)
        return 0;
    if (blockCheck_ && !blockCheck_(bytesRead_)) {
        stopped_ = true;
        exhausted_ = true;
        return 0;
    }
    std::size_t got = 0;
    if (checkEncoding_) {
        const bool direct = lineCode_ == LineCode::Undecided && window_ > 1 && rawLen_ - rawPos_ < size / 2;
        got = direct ? readDirect(target, size) : convertInto(target, size);
        exhausted_ = rawExhausted_ && rawPos_ == rawLen_;
    } else {
        got = readSource(target, size);
        exhausted_ = file_ ? got < size : memory_.empty();
    }
    return got;
}

bool RegisterReader::refill()
{
    consumed_ += len_;
    pos_ = 0;
    lines_.forget();
    len_ = readInto(buffer_.data(), capacity());
    return len_ > 0;
}

bool RegisterReader::topUp()
{
    lines_.forget();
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

void RegisterReader::setBlockCheck(std::function<bool(std::uint64_t)> keepReading)
{
    blockCheck_ = std::move(keepReading);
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

RegisterReader::ItemEnd RegisterReader::consumeItemEnd()
{
    const char c = buffer_[pos_++];
    if (c == ',')
        return ItemEnd::Comma;
    if (c == '\r' && fill() && buffer_[pos_] == '\n')
        ++pos_;
    return ItemEnd::LineEnd;
}

RegisterReader::ItemEnd RegisterReader::readItem(std::string& out)
{
    out.clear();
    skipBlanks();
    if (!fill())
        return ItemEnd::EndOfInput;

    if (buffer_[pos_] == '"') {
        ++pos_;
        for (;;) {
            if (!fill())
                return ItemEnd::EndOfInput;  // the quote never closes: the item is the rest
            const char* start = buffer_.data() + pos_;
            const char* end = buffer_.data() + len_;
            const char* quote = findQuote(start, end);
            if (quote) {
                appendCapped(out, start, quote);
                pos_ = quote - buffer_.data() + 1;
                break;
            }
            appendCapped(out, start, end);
            pos_ = len_;
        }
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
    while (!out.empty() && isBlank(out.back()))
        out.pop_back();
    return ending;
}

bool RegisterReader::atEnd()
{
    if (pos_ < len_ && buffer_[pos_] == '"')
        return false;  // the usual start of a record
    skipBlankLines();
    return !fill();
}

// A line end outside quotes ends the record even before its 13th item, also
// after an empty item (a trailing comma), and items after the 13th on its line
// are passed over: a line with items too few or too many spoils only its own
// record, never the ones after it.
void RegisterReader::readRecord(ParishRecord& into)
{
    skipBlankLines();
    std::size_t filled = 0;
    ItemEnd end = ItemEnd::Comma;
    while (filled < ParishRecord::fieldCount && end == ItemEnd::Comma)
        end = readItem(into.field(filled++));
    for (std::size_t i = filled; i < ParishRecord::fieldCount; ++i)
        into.field(i).clear();
    while (end == ItemEnd::Comma)
        end = readItem(scratchItem_);
}

ParishRecord RegisterReader::readRecord()
{
    ParishRecord record;
    readRecord(record);
    return record;
}

bool RegisterReader::readCommonLine(RecordView& view, const RecordFilter* filter)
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
            view = RecordView(text(line.begin + 1, first), text(first + 3, second), text(second + 3, third),
                              text(third + 3, line.close), line.crLf ? text(line.begin, line.end) : std::string_view());
            pos_ = line.end;
            return true;
        }
        case LineScan::Result::Other:
            pos_ = line.begin;
            if (pos_ == from)
                return false;
            if (atEnd())
                return false;
            break;
        case LineScan::Result::NeedMore:
            pos_ = line.begin;
            if ((pos_ == 0 && len_ == capacity()) || !topUp())
                return false;
            break;
        }
    }
}

bool RegisterReader::nextRecord(RecordView& view, const RecordFilter* filter)
{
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

Outcome RegisterReader::close()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    memory_ = memoryWhole_ = {};
    pos_ = len_ = 0;
    lines_.forget();
    checkEncoding_ = false;
    lineCode_ = LineCode::Undecided;
    lineRest_ = 0;
    lastUtf8_ = false;
    rawPos_ = rawLen_ = 0;
    rawExhausted_ = false;
    consumed_ = 0;
    exhausted_ = true;
    bytesRead_ = 0;
    stopped_ = false;
    Outcome outcome;
    if (readFailed_)
        outcome = Outcome::systemFailure(problemsOf(role_).readFailed, path_, readError_);
    readFailed_ = false;
    readError_ = 0;
    return outcome;
}

}  // namespace ortelan
