#include "register/register_reader.h"

#include "register/codepage.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define ORTELAN_SSE2 1
#endif
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

// For the code that runs once per block, so that what runs per byte around
// it stays small enough to be inlined.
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

// The first double quote in [p, end), or nullptr. Quoted items are short:
// sixteen bytes at a time, this finds their end quicker than memchr.
const char* findQuote(const char* p, const char* end)
{
#ifdef ORTELAN_SSE2
    const __m128i quote = _mm_set1_epi8('"');
    for (; end - p >= 16; p += 16) {
        const auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), quote)));
        if (mask)
            return p + std::countr_zero(mask);
    }
#endif
    for (; p != end; ++p) {
        if (*p == '"')
            return p;
    }
    return nullptr;
}

const char* findItemEnd(const char* p, const char* end)
{
    while (p != end && !isItemEnd(*p))
        ++p;
    return p;
}

// What opening a file for reading found.
enum class Opened { File, Missing, Folder, NotRegular, Failed };

struct OpenedFile {
    std::FILE* file = nullptr;
    Opened what = Opened::Failed;
    int code = 0;  // the system's error code for Missing and Failed
};

// Opens a file for reading without ever waiting on it, and takes its type
// from the opened file itself, so that nothing can be swapped in between a
// check and the open. Anything but a regular file is closed again.
OpenedFile openRegularFile(const std::filesystem::path& path)
{
#ifdef _WIN32
    // A plain name in a folder names no pipe or device here, and opening does
    // not wait; the type is still checked on the opened file.
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file) {
        int code = errno;
        std::error_code ignored;
        if (code == EACCES && std::filesystem::is_directory(path, ignored))
            return {nullptr, Opened::Folder, 0};
        // Windows says "not found" also when a part of the path is a file;
        // the nearest part that is there tells which it is.
        if (code == ENOENT) {
            std::filesystem::path part = path.parent_path();
            while (!part.empty() && part != part.root_path()
                   && std::filesystem::symlink_status(part, ignored).type() == std::filesystem::file_type::not_found)
                part = part.parent_path();
            if (!part.empty() && std::filesystem::exists(part, ignored) && !std::filesystem::is_directory(part, ignored))
                code = ENOTDIR;
        }
        return {nullptr, code == ENOENT || code == ENOTDIR ? Opened::Missing : Opened::Failed, code};
    }
    struct _stat64 info;
    if (_fstat64(_fileno(file), &info) != 0) {
        const int code = errno;
        std::fclose(file);
        return {nullptr, Opened::Failed, code};
    }
    if ((info.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(file);
        return {nullptr, (info.st_mode & _S_IFMT) == _S_IFDIR ? Opened::Folder : Opened::NotRegular, 0};
    }
    return {file, Opened::File, 0};
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        return {nullptr, code == ENOENT || code == ENOTDIR ? Opened::Missing : Opened::Failed, code};
    }
    const auto refuse = [fd](Opened what, int code) {
        ::close(fd);
        return OpenedFile{nullptr, what, code};
    };
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return refuse(Opened::Failed, errno);
    if (S_ISDIR(info.st_mode))
        return refuse(Opened::Folder, 0);
    if (!S_ISREG(info.st_mode))
        return refuse(Opened::NotRegular, 0);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return refuse(Opened::Failed, errno);
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file)
        return refuse(Opened::Failed, errno);
    return {file, Opened::File, 0};
#endif
}

bool seekFile(std::FILE* file, std::uint64_t offset)
{
#ifdef _WIN32
    return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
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

// The number of bytes from p before the first one beyond ASCII, at most n.
std::size_t asciiLength(const char* p, std::size_t n)
{
    std::size_t i = 0;
#ifdef ORTELAN_SSE2
    for (; i + 16 <= n; i += 16) {
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
        if (high)
            return i + static_cast<std::size_t>(std::countr_zero(high));
    }
#endif
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull)
            break;
    }
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80)
        ++i;
    return i;
}

// The first CR or LF in [p, end), or end.
const char* findLineEnd(const char* p, const char* end)
{
#ifdef ORTELAN_SSE2
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf))));
        if (hits)
            return p + std::countr_zero(hits);
    }
#endif
    while (p != end && !isLineEnd(*p))
        ++p;
    return p;
}

// What the bytes from a line's first one beyond ASCII hold, up to its line
// end or n bytes: how many come before the line end (n when there is none),
// and whether a byte beyond ASCII is followed by a continuation byte, as the
// bytes of every character spelt in UTF-8 beyond ASCII are.
struct LineLook {
    std::size_t length;
    bool lineEnd;
    bool sequences;
};

LineLook lookAtLine(const char* p, std::size_t n)
{
#ifdef ORTELAN_SSE2
    // Loads may reach 16 bytes past n, which the window's padding allows.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i belowLead = _mm_set1_epi8(static_cast<char>(0xC0));
    for (std::size_t i = 0; i < n; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        const std::size_t left = n - i;
        const unsigned valid = left >= 16 ? 0xFFFFu : (1u << left) - 1;
        const unsigned ends = valid
                              & static_cast<unsigned>(_mm_movemask_epi8(
                                  _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf))));
        // Signed, the continuation bytes 0x80-0xBF are those below 0xC0.
        unsigned pairs = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(chunk, _mm_cmplt_epi8(next, belowLead))));
        pairs &= left > 16 ? 0xFFFFu : (1u << (left - 1)) - 1;  // the next byte inside too
        if (ends) {
            const int at = std::countr_zero(ends);
            return {i + static_cast<std::size_t>(at), true, (pairs & ((1u << at) - 1)) != 0};
        }
        if (pairs) {
            const char* lineEnd = findLineEnd(p + i + std::min<std::size_t>(left, 16), p + n);
            return {static_cast<std::size_t>(lineEnd - p), lineEnd != p + n, true};
        }
    }
    return {n, false, false};
#else
    const char* const end = findLineEnd(p, p + n);
    const std::size_t length = static_cast<std::size_t>(end - p);
    for (std::size_t i = 0; i + 1 < length; ++i) {
        if ((static_cast<unsigned char>(p[i]) & 0x80) && (static_cast<unsigned char>(p[i + 1]) & 0xC0) == 0x80)
            return {length, end != p + n, true};
    }
    return {length, end != p + n, false};
#endif
}

// Where in the n bytes from p a byte beyond ASCII is first followed by a
// continuation byte, or n. A database holds bytes beyond ASCII in about a
// quarter of its 32-byte stretches, too irregularly to foretell: stretches
// are judged several at a time without a branch between them, and only a
// group that holds such a pair, which only UTF-8 text has, is looked at again.
#ifdef ORTELAN_SSE2
// Bit 7 of each byte of the 16 from p that is beyond ASCII and followed by a
// continuation byte; reads p[16].
__m128i sequenceBits(const char* p)
{
    // Signed, the continuation bytes 0x80-0xBF are those below 0xC0.
    const __m128i belowLead = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    return _mm_and_si128(chunk, _mm_cmplt_epi8(next, belowLead));
}
#endif

std::size_t firstSequencePortable(const char* p, std::size_t n)
{
    std::size_t i = 0;
#ifdef ORTELAN_SSE2
    for (; i + 65 <= n; i += 64) {
        const __m128i group = _mm_or_si128(_mm_or_si128(sequenceBits(p + i), sequenceBits(p + i + 16)),
                                           _mm_or_si128(sequenceBits(p + i + 32), sequenceBits(p + i + 48)));
        if (_mm_movemask_epi8(group))
            break;
    }
    for (; i + 17 <= n; i += 16) {
        const auto pairs = static_cast<unsigned>(_mm_movemask_epi8(sequenceBits(p + i)));
        if (pairs)
            return i + static_cast<std::size_t>(std::countr_zero(pairs));
    }
#endif
    for (; i + 1 < n; ++i) {
        if ((static_cast<unsigned char>(p[i]) & 0x80) && (static_cast<unsigned char>(p[i + 1]) & 0xC0) == 0x80)
            return i;
    }
    return n;
}

using SequenceFinder = std::size_t (*)(const char*, std::size_t);

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
// The same 32 bytes at a time, on processors that can.
__attribute__((target("avx2"))) __m256i sequenceBitsWide(const char* p)
{
    const __m256i belowLead = _mm256_set1_epi8(static_cast<char>(0xC0));
    const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    return _mm256_and_si256(chunk, _mm256_cmpgt_epi8(belowLead, next));
}

__attribute__((target("avx2"))) std::size_t firstSequenceWide(const char* p, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 129 <= n; i += 128) {
        const __m256i group =
            _mm256_or_si256(_mm256_or_si256(sequenceBitsWide(p + i), sequenceBitsWide(p + i + 32)),
                            _mm256_or_si256(sequenceBitsWide(p + i + 64), sequenceBitsWide(p + i + 96)));
        if (_mm256_movemask_epi8(group))
            break;
    }
    for (; i + 33 <= n; i += 32) {
        const auto pairs = static_cast<unsigned>(_mm256_movemask_epi8(sequenceBitsWide(p + i)));
        if (pairs)
            return i + static_cast<std::size_t>(std::countr_zero(pairs));
    }
    return i + firstSequencePortable(p + i, n - i);
}

// The same choice as the line scan's, made once.
const SequenceFinder firstSequence = chosenInstructions() == Instructions::Wide && __builtin_cpu_supports("avx2")
                                         ? firstSequenceWide
                                         : firstSequencePortable;
#else
const SequenceFinder firstSequence = firstSequencePortable;
#endif

// The length of the whole lines among the first n bytes from p: up to and
// including their last CR or LF, 0 when there is none.
std::size_t wholeLinesBefore(const char* p, std::size_t n)
{
    while (n > 0 && !isLineEnd(p[n - 1]))
        --n;
    return n;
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

    const OpenedFile opened = openRegularFile(file);
    switch (opened.what) {
    case Opened::File:
        break;
    case Opened::Missing:
        return Outcome::systemFailure(missingProblem(role), file, opened.code);
    case Opened::Folder:
        return Outcome::failure(unreadableProblem(role), file, Cause::IsFolder);
    case Opened::NotRegular:
        return Outcome::failure(unreadableProblem(role), file, Cause::NotRegularFile);
    case Opened::Failed:
        return Outcome::systemFailure(unreadableProblem(role), file, opened.code);
    }
    file_ = opened.file;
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
    raw_.resize(std::max({window_, capacity(), std::size_t{8}}) + rawPadding);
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
    const std::size_t wanted = std::min(most, raw_.size() - rawPadding - rawLen_);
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
    LineLook look{};
    for (;;) {
        const std::size_t have = rawLen_ - rawPos_;
        look = lookAtLine(raw_.data() + rawPos_, std::min(have, window_));
        if (look.lineEnd || have >= window_ || rawExhausted_)
            break;
        loadRaw(std::max(lookAheadStep, have));  // the window goes on beyond what is loaded
    }
    const char* p = raw_.data() + rawPos_;
    const std::size_t have = rawLen_ - rawPos_;
    std::size_t judged = look.length;
    bool closed = true;  // the judged text ends where the line or the input does, not the window
    lineRest_ = 0;
    if (look.lineEnd)
        lineRest_ = judged + 1;
    else
        closed = rawExhausted_ && have <= window_;
    // Without a byte beyond ASCII followed by a continuation byte no
    // character is spelt in UTF-8, and the first byte is stray.
    if (!look.sequences && (judged > 1 || closed)) {
        lastUtf8_ = false;
        return LineCode::Windows1252;
    }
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
            const std::size_t span = std::min(room, static_cast<std::size_t>(end - p));
            // Whole lines without a character spelt in UTF-8 beyond ASCII are
            // Windows-1252 or ASCII, as judging each would find (when the
            // window holds two bytes at least), and are copied in one piece.
            if (window_ > 1) {
                const std::size_t whole = wholeLinesBefore(p, firstSequence(p, span));
                if (whole > 0) {
                    std::memcpy(out, p, whole);
                    if (asciiLength(p, whole) < whole)
                        lastUtf8_ = false;
                    written += whole;
                    rawPos_ += whole;
                    continue;
                }
            }
            const std::size_t ascii = asciiLength(p, span);
            std::memcpy(out, p, ascii);
            written += ascii;
            rawPos_ += ascii;
            if (ascii < span)
                lineCode_ = judgeLine();
            continue;
        }
        if (lineRest_ == 0) {
            const char* lineEnd = findLineEnd(p, end);
            if (lineEnd != end)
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
    if (asciiLength(target, whole) < whole)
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
        outcome = Outcome::systemFailure(readFailedProblem(role_), path_, readError_);
    readFailed_ = false;
    readError_ = 0;
    return outcome;
}

}  // namespace ortelan
