#include "register/wide_search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace ortelan;

namespace {

const std::vector<Instructions> allLevels = {Instructions::Portable, Instructions::Baseline, Instructions::Wide};

const char* nameOf(Instructions level)
{
    switch (level) {
    case Instructions::Portable:
        return "portable";
    case Instructions::Baseline:
        return "baseline";
    case Instructions::Wide:
        return "wide";
    }
    return "?";
}

// The searches as their contracts say, a byte at a time.
std::size_t firstOf(std::string_view bytes, std::string_view set)
{
    const std::size_t at = bytes.find_first_of(set);
    return at == std::string_view::npos ? bytes.size() : at;
}

std::size_t firstSequenceByte(std::string_view bytes)
{
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const auto next = static_cast<unsigned char>(bytes[i + 1]);
        if (c >= 0x80 && (next & 0xC0) == 0x80)
            return i;
    }
    return bytes.size();
}

std::size_t found(const char* hit, std::string_view bytes)
{
    return hit ? static_cast<std::size_t>(hit - bytes.data()) : bytes.size();
}

// A filler byte repeated, with one byte (or pair) of interest put at every
// position of every length up to a few vector widths, so that each level's
// steps and the tails after them are all crossed.
struct Placement {
    const char* name;
    char filler;
    std::string mark;  // put at each position
};

std::ostream& operator<<(std::ostream& out, const Placement& p)
{
    return out << p.name;
}

const std::vector<Placement> placements = {
    {"quoteAmongLetters", 'a', "\""},
    {"lineFeedAmongLetters", 'a', "\n"},
    {"carriageReturnAmongUmlauts", '\xE4', "\r"},
    {"utf8UmlautAmongAscii", 'a', "\xC3\xA4"},
    {"utf8UmlautAmongWindows1252Umlauts", '\xF6', "\xC3\xB6"},
    {"leadByteAtTheVeryEnd", 'a', "\xC3"},
    {"continuationByteAlone", 'a', "\xA4"},
    {"windows1252UmlautsOnly", '\xDF', "\xE4"},
};

class WideSearchPlacements : public testing::TestWithParam<Placement> { };

TEST_P(WideSearchPlacements, findWhatAByteAtATimeFinds)
{
    const Placement& p = GetParam();
    for (const Instructions level : allLevels) {
        SCOPED_TRACE(nameOf(level));
        const WideSearch& search = wideSearch(level);
        for (std::size_t length = 0; length <= 200; ++length) {
            for (std::size_t at = 0; at <= length; ++at) {
                // A continuation byte follows the bytes, which no search may take for theirs.
                std::string storage(length, p.filler);
                storage.replace(at, std::min(p.mark.size(), length - at), p.mark.substr(0, length - at));
                storage += '\x80';
                const std::string_view bytes(storage.data(), length);
                const char* begin = bytes.data();
                ASSERT_EQ(found(findQuote(level, begin, begin + length), bytes), firstOf(bytes, "\""))
                    << length << " " << at;
                ASSERT_EQ(found(findLineEnd(level, begin, begin + length), bytes), firstOf(bytes, "\r\n"))
                    << length << " " << at;
                ASSERT_EQ(search.firstSequence(begin, length), firstSequenceByte(bytes)) << length << " " << at;
                std::size_t ascii = 0;
                while (ascii < length && static_cast<unsigned char>(bytes[ascii]) < 0x80)
                    ++ascii;
                ASSERT_EQ(asciiLength(begin, length), ascii) << length << " " << at;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, WideSearchPlacements, testing::ValuesIn(placements),
                         [](const testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

// Every level marks the same separators, stops, rough lines, line ends and
// hits over lines of the register format and pieces of them.
TEST(WideSearch, everyLevelMarksTheSameLines)
{
    // With the bytes that differ from a quote, a comma or a line end in bit 7
    // alone (¢, ¬, Š and 0x8D) or in bit 0 ('#', '-'), which a word-wide
    // compare that forgets a bit or borrows from the byte before takes for
    // them.
    const char* pieces[] = {"\"",   "\",\"", ",",    "\r\n", "\n",   "\r",   "Steyr", "ey", "EY", " ",
                            "\xD6", "x",     "\xA2", "\xAC", "\x8A", "\x8D", "\xE5y", "#",  "-"};
    std::mt19937 random(5);
    const Needle needle{'e', 0x20, 'y', 0x20, 2};
    for (int round = 0; round < 400; ++round) {
        std::string bytes;
        for (int n = static_cast<int>(random() % 120); n > 0; --n)
            bytes += pieces[random() % std::size(pieces)];
        const std::size_t words = bytes.size() / 64 + 4;
        std::vector<std::vector<std::uint64_t>> first;
        for (const Instructions level : allLevels) {
            std::vector<std::vector<std::uint64_t>> maps(5, std::vector<std::uint64_t>(words, 0));
            const LineMaps lineMaps{maps[0].data(), maps[1].data(), maps[2].data(), maps[3].data(), maps[4].data()};
            wideSearch(level).markLines(bytes, lineMaps, round % 2 ? &needle : nullptr);
            for (auto& map : maps)
                map.push_back(wideSearch(level).countBefore(map.data(), 0, map[0], bytes.size()));
            std::vector<std::uint64_t> all;
            for (const auto& map : maps)
                all.insert(all.end(), map.begin(), map.end());
            if (first.empty())
                first.push_back(all);
            else
                ASSERT_EQ(all, first.front()) << nameOf(level) << " on " << testing::PrintToString(bytes);
        }
    }
}

// The level the reader uses is the one the environment asks for, so that the
// test passes that lower it run what they say they run.
TEST(WideSearch, theChosenLevelFollowsTheEnvironment)
{
    const char* lowered = std::getenv("ORTELAN_BASELINE_INSTRUCTIONS");
    if (!lowered)
        EXPECT_EQ(chosenInstructions(), wideSearch(Instructions::Wide).level);
    else if (std::string_view(lowered) == "portable")
        EXPECT_EQ(chosenInstructions(), Instructions::Portable);
    else
        EXPECT_EQ(chosenInstructions(), Instructions::Baseline);
    EXPECT_EQ(wideSearch().level, chosenInstructions());
    EXPECT_EQ(wideSearch(Instructions::Portable).level, Instructions::Portable);
    EXPECT_EQ(wideSearch(Instructions::Baseline).level, Instructions::Baseline);
}

}  // namespace
