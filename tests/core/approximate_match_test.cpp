/*
 * Checks the matcher's count of the fewest changes that turn a pattern into some run of a text,
 * first on hand-picked cases, then on random ones. The hand-picked cases carry their expected
 * number, while the random ones take it from referenceChanges, a plain table without a limit. Both
 * random tests ask with limits 0 to 3 and expect the table's number where it is within the limit,
 * otherwise unmatched. Each keeps one matcher for its rounds, so setPattern must leave nothing of
 * the pattern before.
 */
#include "search/approximate_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace ortelan;

namespace {

// The edit-distance table written out cell by cell: the fewest insertions,
// deletions, substitutions and swaps of neighbours that turn the pattern
// into some run of the text.
int referenceChanges(const std::string& p, const std::string& t)
{
    const std::size_t m = p.size();
    const std::size_t n = t.size();
    // Row 0 stays zero because a match may start anywhere in the text at no cost.
    std::vector<std::vector<int>> d(m + 1, std::vector<int>(n + 1, 0));
    // With no text used, the first i pattern letters can only be left out, so "ab" in an empty
    // text costs 2.
    for (std::size_t i = 0; i <= m; ++i)
        d[i][0] = static_cast<int>(i);
    for (std::size_t i = 1; i <= m; ++i) {
        for (std::size_t j = 1; j <= n; ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (p[i - 1] == t[j - 1] ? 0 : 1)});
            // A swap costs one from the cell before both letters: "scharding" against "schadring"
            // takes d[4][4] + 1 = 1 at i = j = 6, where the other moves would bring the total to
            // 2. The bounds keep the indexes from wrapping below zero.
            if (i > 1 && j > 1 && p[i - 1] == t[j - 2] && p[i - 2] == t[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    // A match may also end anywhere, so the smallest cell of the last row counts.
    return *std::min_element(d[m].begin(), d[m].end());
}

struct ChangeCase {
    const char* name;
    std::string pattern;
    std::string text;
    int maxChanges;
    int expected;

    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class ApproximateMatch : public testing::TestWithParam<ChangeCase> { };

TEST_P(ApproximateMatch, countsTheFewestChanges)
{
    const ChangeCase& c = GetParam();
    ApproximateMatcher matcher(c.pattern);
    EXPECT_EQ(matcher.fewestChanges(c.text, c.maxChanges), c.expected);
}

const std::string longName(70, 'a');

// "inserted" expects 0 since the second n follows a complete "marien", while the x in "marixen"
// splits the name and costs 1. "schard" lacks three letters of "scharding", one more than its
// limit of 2. The last three cases have patterns of 64, 71 and 72 characters, at and beyond the
// bit-parallel limit.
INSTANTIATE_TEST_SUITE_P(Cases, ApproximateMatch,
                         testing::ValuesIn(std::vector<ChangeCase>{
                             {"exactInside", "marien", "stmarienkirchen", 0, 0},
                             {"exactMissing", "marien", "stmarenkirchen", 0, ApproximateMatcher::unmatched},
                             {"leftOut", "marien", "stmarenkirchen", 1, 1},
                             {"inserted", "marien", "stmariennkirchen", 1, 0},
                             {"insertedInside", "marien", "stmarixenkirchen", 1, 1},
                             {"changed", "scharding", "schardong", 1, 1},
                             {"swapped", "scharding", "schadring", 1, 1},
                             {"swappedAtTheStart", "gmund", "mgund", 1, 1},
                             {"twoSwaps", "scharding", "schadrnig", 2, 2},
                             {"tooMany", "scharding", "schadrnig", 1, ApproximateMatcher::unmatched},
                             {"textShorterThanPattern", "scharding", "schard", 2, ApproximateMatcher::unmatched},
                             {"emptyPattern", "", "irgendwas", 0, 0},
                             {"emptyText", "ab", "", 2, 2},
                             {"sixtyFourLetters", std::string(63, 'a') + "b", std::string(63, 'a') + "c", 1, 1},
                             {"longerThanAWord", longName + "b", "x" + longName + "c", 2, 1},
                             {"longerThanAWordSwapped", longName + "bc", longName + "cb", 2, 1},
                         }),
                         [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// Both ways of counting (bit-parallel up to 64 characters, cell by cell
// beyond) against the table written out, on random texts over few letters,
// where swaps and near matches are common.
TEST(ApproximateMatch, agreesWithTheTableWrittenOut)
{
    std::mt19937 random(1784);
    auto randomText = [&random](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>('a' + random() % 3);
        return text;
    };
    ApproximateMatcher matcher;
    for (int round = 0; round < 4000; ++round) {
        // Every tenth pattern has 60 to 71 characters, on both sides of the 64 where the way of
        // counting changes.
        const std::size_t m = round % 10 == 0 ? 60 + random() % 12 : 1 + random() % 12;
        const std::string pattern = randomText(m);
        const std::string text = randomText(random() % (m + 10));
        matcher.setPattern(pattern);
        const int expected = referenceChanges(pattern, text);
        for (int k = 0; k <= 3; ++k) {
            const int got = matcher.fewestChanges(text, k);
            // A limit decides only whether the number is given: when 2 is expected, limits 0 and 1
            // give unmatched, 2 and 3 give 2.
            ASSERT_EQ(got, expected <= k ? expected : ApproximateMatcher::unmatched)
                << "pattern " << pattern << " text " << text << " k " << k;
        }
    }
}

// Long texts, where only the stretches around exact pieces of the pattern
// are compared: a copy of the pattern with up to three random changes is
// hidden in random text over two to four letters, so that pieces turn up in
// many places, near matches cross the pieces' borders and stretches overlap.
TEST(ApproximateMatch, findsTheFewestChangesAroundPiecesOfALongPattern)
{
    std::mt19937 random(2718);
    auto randomText = [&random](std::size_t length, int letters) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>('a' + static_cast<int>(random() % static_cast<unsigned>(letters)));
        return text;
    };
    auto changed = [&random](std::string text, int changes) {
        // More than two letters keep the modulus above zero and at + 1 inside the text. Edits can
        // overlap, and swapping equal letters changes nothing, so the expected number comes from
        // the table, not from this count.
        for (int c = 0; c < changes && text.size() > 2; ++c) {
            const std::size_t at = random() % (text.size() - 1);
            switch (random() % 4) {
            case 0:
                text.insert(at, 1, 'x');
                break;
            case 1:
                text.erase(at, 1);
                break;
            case 2:
                text[at] = 'y';
                break;
            default:
                std::swap(text[at], text[at + 1]);
                break;
            }
        }
        return text;
    };
    ApproximateMatcher matcher;
    for (int round = 0; round < 1500; ++round) {
        const int letters = 2 + round % 3;
        const std::size_t m = 24 + random() % 90;
        const std::string pattern = randomText(m, letters);
        // The copy has up to 3m - 1 letters before it and at least 2m after it. Every fifth round
        // a second copy ends the text, so a match can also reach its last letter.
        const std::string text = randomText(random() % (3 * m), letters) + changed(pattern, round % 4)
                                 + randomText(2 * m + random() % (3 * m), letters)
                                 + (round % 5 == 0 ? changed(pattern, 2) : std::string{});
        matcher.setPattern(pattern);
        const int expected = referenceChanges(pattern, text);
        for (int k = 0; k <= 3; ++k) {
            const int got = matcher.fewestChanges(text, k);
            ASSERT_EQ(got, expected <= k ? expected : ApproximateMatcher::unmatched)
                << "pattern " << pattern << " text " << text << " k " << k;
        }
    }
}

}  // namespace
