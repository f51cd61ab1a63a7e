#include "search/similar_search.h"

#include "register/codepage.h"
#include "register/letter_order.h"
#include "register/register_files.h"
#include "register/register_reader.h"
#include "register/register_writer.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <tuple>
#include <vector>

namespace ortelan {

namespace {

constexpr unsigned char sharpS = 0xDF;

bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '-' || c == '.';
}

// A letter lowered and without its accents or umlaut, by the letters'
// order ("Ä" and "á" give "a"); every other character lowered.
char folded(char c)
{
    return baseCharacter(lowerChar(c));
}

std::uint64_t letterBit(char c)
{
    return std::uint64_t{1} << (static_cast<unsigned char>(c) & 63);
}

// Each byte folded; 0 for a separator.
std::array<char, 256> makeFoldTable()
{
    std::array<char, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        table[static_cast<std::size_t>(b)] = isSeparator(c) ? '\0' : folded(c);
    }
    return table;
}

const std::array<char, 256> foldTable = makeFoldTable();

char foldAt(std::string_view in, std::size_t i)
{
    return i < in.size() ? foldTable[static_cast<unsigned char>(in[i])] : '\0';
}

// How many characters the word "St" or "Sankt" takes at `i`, a word's
// start, or 0 when no such word stands there.
std::size_t sanktAt(std::string_view in, std::size_t i)
{
    if (foldAt(in, i + 1) == 't' && foldAt(in, i + 2) == '\0')
        return 2;
    if (foldAt(in, i + 1) == 'a' && foldAt(in, i + 2) == 'n' && foldAt(in, i + 3) == 'k' && foldAt(in, i + 4) == 't'
        && foldAt(in, i + 5) == '\0')
        return 5;
    return 0;
}

// What the similar form makes of the byte `c` when `next` follows it in the
// same word (a separator when `c` ends one or the text), outside the word
// "Sankt": up to two characters, and how many bytes they stand for. A
// separator gives none. A pair of letters that stand for one ("ae", "ph",
// ...) counts only inside a word.
struct FormStep {
    std::array<char, 2> out{};
    std::uint8_t size = 0;
    std::uint8_t taken = 1;
};

FormStep formStepOf(unsigned char byte, unsigned char nextByte)
{
    const char c = foldTable[byte];
    const char next = foldTable[nextByte];
    FormStep step;
    auto put = [&step](char x) { step.out[step.size++] = x; };
    switch (static_cast<unsigned char>(c)) {
    case '\0':
        break;
    case 'a':
        if (next == 'e') {
            put('a');
            step.taken = 2;
        } else if (next == 'i' || next == 'y') {
            put('e');
            put('i');
            step.taken = 2;
        } else {
            put('a');
        }
        break;
    case 'e':
        put('e');
        if (next == 'i' || next == 'y') {
            put('i');
            step.taken = 2;
        }
        break;
    case 'o':
    case 'u':
        put(c);
        if (next == 'e')
            step.taken = 2;
        break;
    case 'p':
        if (next == 'h') {
            put('f');
            step.taken = 2;
        } else {
            put('p');
        }
        break;
    case 't':
        put('t');
        if (next == 'h')
            step.taken = 2;
        break;
    case sharpS:
        put('s');
        put('s');
        break;
    default:
        put(c);
        break;
    }
    return step;
}

// formStepOf for every pair of bytes, indexed by the first times 256 plus
// the second: the form of a long place is made at a table look-up a byte.
const std::vector<FormStep>& formSteps()
{
    static const std::vector<FormStep> steps = [] {
        std::vector<FormStep> table(256 * 256);
        for (std::size_t pair = 0; pair < table.size(); ++pair)
            table[pair] = formStepOf(static_cast<unsigned char>(pair >> 8), static_cast<unsigned char>(pair & 0xFF));
        return table;
    }();
    return steps;
}

// Writes the similar form of `in` to `out`, which has room for twice as many
// characters (a "ß" becomes two), and returns its length. Every byte is
// looked up with the one after it, whether or not a pair before has taken
// it: only a flag waits for the byte before, and the look-ups run ahead.
std::size_t writeSimilarForm(std::string_view in, char* out)
{
    const FormStep* const steps = formSteps().data();
    char* const start = out;
    bool wordStart = true;
    bool taken = false;  // the byte is the second of a pair written already
    for (std::size_t i = 0; i < in.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (wordStart & (foldTable[c] == 's')) [[unlikely]] {
            if (const std::size_t sankt = sanktAt(in, i)) {
                *out++ = 's';
                *out++ = 't';
                i += sankt - 1;
                continue;
            }
        }
        const auto next = i + 1 < in.size() ? static_cast<unsigned char>(in[i + 1]) : static_cast<unsigned char>(' ');
        const FormStep& step = steps[c * 256u + next];
        const bool write = !taken;
        std::memcpy(out, step.out.data(), 2);  // only kept when `out` moves on
        out += write ? step.size : 0;
        wordStart = write && step.size == 0;
        taken = write && step.taken == 2;
    }
    return static_cast<std::size_t>(out - start);
}

// One bit for each character class that occurs in `form`.
std::uint64_t lettersOf(std::string_view form)
{
    std::uint64_t letters = 0;
    for (const char c : form)
        letters |= letterBit(c);
    return letters;
}

// For each byte, the character classes it can give in a similar form: its
// own letter, and the one a pair starting with it can make ("ph" gives "f",
// "ay" and "ai" give "ei", "ey" gives "ei").
std::array<std::uint64_t, 256> makeRawLetters()
{
    std::array<std::uint64_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const char c = folded(static_cast<char>(b));
        std::uint64_t bits = static_cast<unsigned char>(c) == sharpS ? letterBit('s') : letterBit(c);
        if (c == 'p')
            bits |= letterBit('f');
        if (c == 'a')
            bits |= letterBit('e');
        if (c == 'y')
            bits |= letterBit('i');
        table[static_cast<std::size_t>(b)] = isSeparator(c) ? 0 : bits;
    }
    return table;
}

const std::array<std::uint64_t, 256> rawLetters = makeRawLetters();

// The longest place whose letters are tested before it is compared.
constexpr std::size_t lettersTestedUpTo = 512;

// Every character class the similar form of `in` can hold, and perhaps more.
std::uint64_t possibleLetters(std::string_view in)
{
    std::uint64_t letters = 0;
    for (const char c : in)
        letters |= rawLetters[static_cast<unsigned char>(c)];
    return letters;
}

// Whether more than `count` bits are set.
bool moreThan(int count, std::uint64_t bits)
{
    for (int i = 0; i < count && bits != 0; ++i)
        bits &= bits - 1;
    return bits != 0;
}

// Writes the similar form of `in` into `out`, reusing its storage.
std::string_view similarFormInto(std::string_view in, std::string& out)
{
    if (out.size() < 2 * in.size())
        out.resize(2 * in.size());
    return {out.data(), writeSimilarForm(in, out.data())};
}

int changesAllowedFor(std::size_t letters)
{
    return letters >= 10 ? 2 : letters >= 5 ? 1 : 0;
}

// A place found, with what ranks it.
struct Found {
    int changes = 0;
    std::string key;  // the place lowered, umlauts as their letters, "ß" as "ss"
    ParishRecord record;
    std::size_t position = 0;  // its turn in the database, for equal places
};

void writeSortKey(std::string_view place, std::string& key)
{
    key.clear();
    for (const char c : place) {
        const char f = folded(c);
        if (static_cast<unsigned char>(f) == sharpS)
            key += "ss";
        else
            key += f;
    }
}

// Better ranked first: fewer changes, then the place alphabetically, then its
// exact spelling, district and state (byte by byte, so that equal names
// always come in one order), then database order.
bool ranksBefore(const Found& a, const Found& b)
{
    if (a.changes != b.changes)
        return a.changes < b.changes;
    if (a.key != b.key)
        return a.key < b.key;
    return std::tie(a.record.place, a.record.district, a.record.state, a.position)
           < std::tie(b.record.place, b.record.district, b.record.state, b.position);
}

// The best places so far, at most `similarLimit`, as a heap with the worst
// on top. A place that cannot get in costs no allocation.
class Ranking {
public:
    Ranking() { kept_.reserve(similarLimit); }

    void offer(int changes, const RecordView& record, std::size_t position)
    {
        const bool full = kept_.size() == similarLimit;
        if (full && changes > kept_.front().changes)
            return;
        candidate_.changes = changes;
        candidate_.position = position;
        writeSortKey(record.place(), candidate_.key);
        candidate_.record.place.assign(record.place());
        candidate_.record.district.assign(record.district());
        candidate_.record.state.assign(record.state());
        if (full && !ranksBefore(candidate_, kept_.front()))
            return;
        for (std::size_t field = RecordView::headFields; field < ParishRecord::fieldCount; ++field)
            candidate_.record.field(field).assign(record.field(field));
        if (full) {
            std::pop_heap(kept_.begin(), kept_.end(), ranksBefore);
            std::swap(kept_.back(), candidate_);
        } else {
            kept_.push_back(candidate_);
        }
        std::push_heap(kept_.begin(), kept_.end(), ranksBefore);
    }

    // Whether as many places are kept as are shown.
    bool full() const { return kept_.size() == similarLimit; }
    // The changes of the worst place kept.
    int worstChanges() const { return kept_.front().changes; }

    // The places kept, best first.
    const std::vector<Found>& sorted()
    {
        std::sort_heap(kept_.begin(), kept_.end(), ranksBefore);
        return kept_;
    }

private:
    std::vector<Found> kept_;
    Found candidate_;
};

}  // namespace

std::string similarForm(std::string_view cp1252)
{
    std::string form;
    form.resize(similarFormInto(cp1252, form).size());
    return form;
}

SimilarMatcher::SimilarMatcher(const SearchQuery& query)
    : matchesNothing_(query.holdsForeignCharacter),
      anyState_(query.stateText.empty())
{
    std::string typed = query.addition;
    typed += ' ';
    typed += query.placeText;
    pattern_ = std::string(similarFormInto(typed, placeForm_));
    patternLetters_ = lettersOf(pattern_);
    allowed_ = changesAllowedFor(pattern_.size());
    approximate_.setPattern(pattern_);

    if (anyState_)
        return;
    const std::string typedState = similarForm(query.stateText);
    for (const FederalState& state : federalStates) {
        const auto spellings = state.spellings();
        const bool named = std::any_of(spellings.begin(), spellings.end(),
                                       [&](std::string_view spelling) { return similarForm(spelling) == typedState; });
        if (!named)
            continue;
        for (const std::string_view spelling : spellings) {
            std::string form = similarForm(spelling);
            const auto known = std::span(stateForms_).first(stateFormCount_);
            if (std::find(known.begin(), known.end(), form) == known.end())
                stateForms_[stateFormCount_++] = std::move(form);
        }
        return;
    }
    stateForms_[stateFormCount_++] = typedState;
}

bool SimilarMatcher::stateFits(std::string_view state) const
{
    const std::size_t slot = state.empty() ? 0 : (static_cast<unsigned char>(state[0]) * 31u + state.size()) % 64;
    StateVerdict& verdict = stateVerdicts_[slot];
    const bool cacheable = state.size() <= verdict.text.size();
    if (cacheable && verdict.size == state.size() && std::equal(state.begin(), state.end(), verdict.text.begin()))
        return verdict.fits;
    const std::string_view form = similarFormInto(state, placeForm_);
    const auto forms = std::span(stateForms_).first(stateFormCount_);
    const bool fits = std::find(forms.begin(), forms.end(), form) != forms.end();
    if (cacheable) {
        std::copy(state.begin(), state.end(), verdict.text.begin());
        verdict.size = static_cast<std::uint8_t>(state.size());
        verdict.fits = fits;
    }
    return fits;
}

int SimilarMatcher::changes(std::string_view place, std::string_view state) const
{
    if (matchesNothing_ || place.empty())
        return unmatched;
    if (!anyState_ && !stateFits(state))
        return unmatched;
    // Each change accounts for at most one letter of the typed name that
    // the place lacks altogether: most places fail this before their
    // similar form is made. A long place holds nearly every letter, so there
    // the test would cost two passes over it and spare none.
    const bool testLetters = place.size() <= lettersTestedUpTo;
    if (testLetters && moreThan(allowed_, patternLetters_ & ~possibleLetters(place)))
        return unmatched;
    const std::string_view form = similarFormInto(place, placeForm_);
    if (testLetters && moreThan(allowed_, patternLetters_ & ~lettersOf(form)))
        return unmatched;
    return approximate_.fewestChanges(form, allowed_);
}

SearchRun runSimilarSearch(const SearchQuery& query, const SearchFiles& files, const SearchProgress& progress,
                           const ResultWritten& written)
{
    const std::filesystem::path& folder = files.folder;
    RegisterReader reader;
    if (Outcome opened = openDatabaseForSearch(reader, files, progress); !opened.ok())
        return {opened, 0};

    SimilarMatcher matcher(query);
    Ranking ranking;
    RecordView record;
    std::size_t position = 0;
    while (reader.nextRecord(record, &matcher)) {
        const int changes = matcher.changes(record.place(), record.state());
        if (changes != SimilarMatcher::unmatched) {
            ranking.offer(changes, record, position);
            // A place that needs more changes than every kept one can no
            // longer get in: the cheaper tests then pass over most places.
            if (ranking.full())
                matcher.allowAtMost(ranking.worstChanges());
        }
        ++position;
    }
    if (reader.stopped()) {
        reader.close();
        discardResult(folder);
        return {Outcome::success(), 0, true};
    }
    if (Outcome read = reader.close(); !read.ok()) {
        discardResult(folder);
        return {read, 0};
    }

    RegisterWriter writer;
    if (Outcome created = writer.create(resultPath(folder)); !created.ok()) {
        discardResult(folder);
        return {created, 0};
    }
    writer.setLinesWritten(written.lines);
    const std::vector<Found>& found = ranking.sorted();
    for (const Found& place : found) {
        const RecordWrite write = writeResultRecord(writer, place.record, written);
        if (write == RecordWrite::ListFull) {
            writer.discard();
            discardResult(folder);
            return {listFull(folder), 0};
        }
        if (write == RecordWrite::WriteFailed)
            break;
    }
    if (Outcome closed = writer.close(); !closed.ok()) {
        discardResult(folder);
        return {closed, 0};
    }
    return {Outcome::success(), found.size()};
}

}  // namespace ortelan
