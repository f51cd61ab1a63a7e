/*
 * Turns a free-text note on which years are held into sorted year spans, held and missing. The
 * text is first cut into typed pieces; one walk over them, looking up to three pieces ahead, then
 * files each span under held or gaps, depending on whether a gap word is in force. At the end both
 * lists are merged and the gaps are cut out of what is held. The current year passed in is both
 * the latest number taken for a year and the end of spans left open.
 */
#include "present/holding_years.h"

#include "register/codepage.h"

#include <algorithm>
#include <optional>

namespace ortelan {

namespace {

enum class Token { Year, Digits, Dash, From, Until, Gap, Word, Comma, Break, Open, Close };

struct Piece {
    Token token;
    int value = 0;  // of Year and Digits
    // Length as written, so that "05" counts as two digits although its value is 5.
    std::size_t digits = 0;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isDash(char c)
{
    // Bytes from 0x80 up are negative where char is signed, so the comparison with 0x96 needs the
    // unsigned value.
    const auto b = static_cast<unsigned char>(c);
    return c == '-' || b == 0x96 || b == 0x97;  // hyphen, en dash, em dash
}

bool isLetter(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || b >= 0xC0;
}

Token wordToken(std::string_view word)
{
    std::string lower(word);
    for (char& c : lower)
        c = lowerChar(c);
    if (lower == "ab" || lower == "seit" || lower == "von")
        return Token::From;
    if (lower == "bis")
        return Token::Until;
    // Matched as beginnings, so "fehlend" counts too, while the words above must match whole. The
    // first literal is split because the "c" would otherwise be read as part of the hex escape.
    for (const std::string_view gap : {"l\xFC"
                                       "cke",
                                       "luecke", "lucke", "fehlen"})
        if (lower.starts_with(gap))
            return Token::Gap;
    return Token::Word;
}

std::vector<Piece> tokens(std::string_view text, int thisYear)
{
    std::vector<Piece> pieces;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isDigit(c)) {
            std::size_t end = i;
            int value = 0;
            // At most nine digits enter the value, which keeps it within int; the loop below
            // passes over the rest, still counting them.
            while (end < text.size() && isDigit(text[end]) && end - i < 9)
                value = value * 10 + (text[end++] - '0');
            while (end < text.size() && isDigit(text[end]))
                ++end;
            const std::size_t digits = end - i;
            // A later year such as 2999 stays plain digits, so no span can end after thisYear.
            const bool year = digits == 4 && value >= 1000 && value <= thisYear;
            pieces.push_back({year ? Token::Year : Token::Digits, value, digits});
            i = end;
        } else if (isLetter(c)) {
            std::size_t end = i;
            while (end < text.size() && isLetter(text[end]))
                ++end;
            pieces.push_back({wordToken(text.substr(i, end - i))});
            i = end;
        } else {
            // Characters not named here, such as blanks and full stops, leave no piece: "1900 -
            // 1950" reads like "1900-1950".
            if (isDash(c))
                pieces.push_back({Token::Dash});
            else if (c == ',')
                pieces.push_back({Token::Comma});
            else if (c == '\r' || c == '\n' || c == '/' || c == ';')
                pieces.push_back({Token::Break});
            else if (c == '(' || c == '[')
                pieces.push_back({Token::Open});
            else if (c == ')' || c == ']')
                pieces.push_back({Token::Close});
            ++i;
        }
    }
    return pieces;
}

// Joins overlapping and neighbouring spans.
std::vector<YearSpan> merged(std::vector<YearSpan> spans)
{
    std::sort(spans.begin(), spans.end(),
              [](const YearSpan& a, const YearSpan& b) { return a.from != b.from ? a.from < b.from : a.to < b.to; });
    std::vector<YearSpan> out;
    for (const YearSpan& span : spans) {
        // The + 1 joins spans without a year between them: 1900-1910 and 1911-1920 become
        // 1900-1920.
        if (!out.empty() && span.from <= out.back().to + 1) {
            out.back().to = std::max(out.back().to, span.to);
            out.back().openStart = out.back().openStart || span.openStart;
        } else {
            out.push_back(span);
        }
    }
    return out;
}

// Cuts the gaps out of the held spans. The gaps must be sorted and disjoint, as merged() leaves
// them, because the start of the span only moves forward: 1900-1950 without 1914-1918 and
// 1940-1945 gives 1900-1913, 1919-1939 and 1946-1950.
std::vector<YearSpan> without(const std::vector<YearSpan>& held, const std::vector<YearSpan>& gaps)
{
    std::vector<YearSpan> out;
    for (YearSpan span : held) {
        bool left = true;
        for (const YearSpan& gap : gaps) {
            if (gap.to < span.from || gap.from > span.to)
                continue;
            if (gap.from > span.from)
                out.push_back({span.from, gap.from - 1, span.openStart});
            // What remains begins right after a gap, so its start is now known.
            span.openStart = false;
            span.from = gap.to + 1;
            // The gap reaches the end of the span, so nothing is left to add after the loop.
            if (span.from > span.to) {
                left = false;
                break;
            }
        }
        if (left)
            out.push_back(span);
    }
    return out;
}

std::string trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

HoldingYears readHoldingYears(std::string_view text, int thisYear)
{
    const std::vector<Piece> pieces = tokens(text, thisYear);
    std::vector<YearSpan> held;
    std::vector<YearSpan> gaps;
    bool unnamedGaps = false;
    bool anyYear = false;

    // Gaps run from their word to the end of the line or of the brackets they
    // stand in; commas separate the gaps' years.
    bool inGaps = false;
    bool gapYears = false;
    int depth = 0;
    int gapDepth = 0;
    // A gap word that ends without a year of its own is remembered as unnamed gaps. Calling this
    // with no gap word in force changes nothing.
    const auto endGaps = [&] {
        if (inGaps && !gapYears)
            unnamedGaps = true;
        inGaps = false;
    };
    const auto add = [&](YearSpan span) {
        anyYear = true;
        // Years given backwards are accepted: "1950-1900" becomes 1900-1950.
        if (span.from > span.to)
            std::swap(span.from, span.to);
        if (inGaps) {
            gapYears = true;
            gaps.push_back(span);
        } else {
            held.push_back(span);
        }
    };
    const auto at = [&](std::size_t k) -> std::optional<Piece> {
        return k < pieces.size() ? std::optional<Piece>(pieces[k]) : std::nullopt;
    };
    // False past the last piece, so looking ahead needs no check of the length.
    const auto is = [&](std::size_t k, Token token) { return k < pieces.size() && pieces[k].token == token; };

    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& piece = pieces[k];
        switch (piece.token) {
        case Token::Gap:
            endGaps();
            inGaps = true;
            gapYears = false;
            gapDepth = depth;
            break;
        case Token::Break:
            if (depth == 0)
                endGaps();
            break;
        case Token::Open:
            ++depth;
            break;
        case Token::Close:
            // Only the bracket around the gap word ends its years. In "Lücken (1914-1918), 1920"
            // the word stands outside, so 1920 is a gap as well.
            if (inGaps && depth == gapDepth)
                endGaps();
            depth = std::max(0, depth - 1);
            break;
        case Token::Until:
            if (is(k + 1, Token::Year)) {
                // The start is unknown: 0 stands in for it and sorts before any year read, and
                // openStart marks it.
                add({0, pieces[k + 1].value, true});
                ++k;
            }
            break;
        case Token::From:
            if (is(k + 1, Token::Year)) {
                const int from = pieces[k + 1].value;
                if ((is(k + 2, Token::Dash) || is(k + 2, Token::Until)) && is(k + 3, Token::Year)) {
                    add({from, pieces[k + 3].value});
                    // Steps over the pieces used, so that the end year is not added again as a
                    // single year.
                    k += 3;
                } else {
                    add({from, thisYear});
                    k += 1;
                }
            }
            break;
        case Token::Year: {
            const int from = piece.value;
            if (is(k + 1, Token::Dash) || is(k + 1, Token::Until)) {
                const auto next = at(k + 2);
                if (next && next->token == Token::Year) {
                    add({from, next->value});
                    // A comma is a piece of its own and keeps years apart here: "1900-, 1950" is
                    // 1900 to thisYear and then 1950, not 1900-1950.
                    k += 2;
                } else if (next && next->token == Token::Digits && next->digits == 2 && is(k + 1, Token::Dash)) {
                    // "1784-50": the next year ending in these two digits.
                    int to = from / 100 * 100 + next->value;
                    // For "1784-50", 1750 lies before 1784 and becomes 1850; "1784-90" stays 1790.
                    if (to < from)
                        to += 100;
                    add({from, std::min(to, thisYear)});
                    k += 2;
                } else {
                    add({from, thisYear});  // "1600-": still kept
                    k += 1;
                }
            } else {
                add({from, from});
            }
            break;
        }
        default:
            break;
        }
    }
    // The end of the text closes a gap word still in force, as a line break would.
    endGaps();

    HoldingYears years;
    // The gaps are merged first because without() relies on their order. They are returned whole,
    // even where they lie outside the held years.
    years.gaps = merged(gaps);
    years.held = without(merged(held), years.gaps);
    years.unnamedGaps = unnamedGaps;
    // The wording is passed on only when no year could be read from it.
    if (!anyYear)
        years.text = trimmed(text);
    return years;
}

}  // namespace ortelan
