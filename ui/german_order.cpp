#include "ui/german_order.h"

#include "ui/text_conversion.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <vector>

namespace {

// Characters whose primary weights are those of two or three others (UTF-8).
struct Expansion {
    unsigned char byte;
    const char* parts;
};
constexpr std::array<Expansion, 10> expansionCandidates{{
    {0xDF, "ss"},        // ß
    {0xE6, "ae"},        // æ
    {0xC6, "AE"},        // Æ
    {0x9C, "oe"},        // œ
    {0x8C, "OE"},        // Œ
    {0x85, "..."},       // …
    {0x99, "TM"},        // ™
    {0xBC, "1\u20444"},  // ¼ with the fraction slash
    {0xBD, "1\u20442"},  // ½
    {0xBE, "3\u20444"},  // ¾
}};

// Characters beyond Windows-1252 that only stand in expansions.
constexpr std::array<char16_t, 1> partsBeyond{u'\u2044'};

}  // namespace

QCollator GermanOrder::collator()
{
    QCollator collator{QLocale(QLocale::German, QLocale::Austria)};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return collator;
}

const GermanOrder& GermanOrder::instance()
{
    static const GermanOrder order;
    return order;
}

// Learns the weights with probe texts. For two characters x and y of one
// weight each, "x" + "b" sorts before "y" + "a" exactly when x's weight is
// below y's: with equal weights the "b" after x decides. A character
// QCollator passes over at this level leaves "a" + x + "c" after "ab" and
// "a" + x + "a" before it.
GermanOrder::GermanOrder()
{
    hasWeights_ = learn();
    if (!hasWeights_)
        counts_.fill(0);
}

bool GermanOrder::learn()
{
    const QCollator coll = collator();
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    auto cmp = [&coll](const QString& x, const QString& y) { return coll.compare(x, y); };
    auto primaryLess = [&](const QString& x, const QString& y) { return cmp(x + b, y + a) < 0; };

    // The characters learnt from: every byte, then the parts beyond.
    constexpr int bytes = 256;
    std::vector<QString> text;
    for (int c = 0; c < bytes; ++c) {
        const char byte = static_cast<char>(c);
        text.push_back(fromCp1252(std::string_view(&byte, 1)));
    }
    for (const char16_t part : partsBeyond)
        text.push_back(QString(QChar(part)));
    const int all = int(text.size());
    auto indexOf = [&](QChar c) {
        for (int i = 0; i < all; ++i) {
            if (text[std::size_t(i)].at(0) == c)
                return i;
        }
        return -1;
    };

    std::vector<bool> ignorable(std::size_t(all), false);
    for (int c = 0; c < all; ++c)
        ignorable[std::size_t(c)] = cmp(a + text[std::size_t(c)] + QStringLiteral("c"), QStringLiteral("ab")) > 0
                                    && cmp(a + text[std::size_t(c)] + a, QStringLiteral("ab")) < 0;

    std::array<bool, bytes> expanded{};
    for (const Expansion& e : expansionCandidates) {
        const QString parts = QString::fromUtf8(e.parts);
        if (!primaryLess(text[e.byte], parts) && !primaryLess(parts, text[e.byte]))
            expanded[e.byte] = true;
    }

    // The characters of one weight each, in order (insertion keeps a
    // comparison that is not a strict order from doing harm).
    std::vector<int> singles;
    for (int c = 0; c < all; ++c) {
        if (ignorable[std::size_t(c)] || (c < bytes && expanded[std::size_t(c)]))
            continue;
        auto at = singles.begin();
        while (at != singles.end() && !primaryLess(text[std::size_t(c)], text[std::size_t(*at)]))
            ++at;
        singles.insert(at, c);
    }
    std::vector<int> weightOf(std::size_t(all), 0);
    int weight = 0;
    for (std::size_t i = 0; i < singles.size(); ++i) {
        if (i == 0 || primaryLess(text[std::size_t(singles[i - 1])], text[std::size_t(singles[i])]))
            ++weight;
        if (weight > 255)
            return false;
        weightOf[std::size_t(singles[i])] = weight;
    }

    for (int c = 0; c < bytes; ++c) {
        if (weightOf[std::size_t(c)] > 0) {
            weights_[std::size_t(c)][0] = std::uint8_t(weightOf[std::size_t(c)]);
            counts_[std::size_t(c)] = 1;
        }
    }
    for (const Expansion& e : expansionCandidates) {
        if (!expanded[e.byte])
            continue;
        const QString parts = QString::fromUtf8(e.parts);
        if (parts.size() > qsizetype(maxWeights))
            return false;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const int part = indexOf(parts.at(i));
            if (part < 0 || weightOf[std::size_t(part)] == 0)
                return false;
            weights_[e.byte][std::size_t(i)] = std::uint8_t(weightOf[std::size_t(part)]);
        }
        counts_[e.byte] = std::uint8_t(parts.size());
    }

    // The check: for every character x and every character y of one weight,
    // the weights must order x against y, and x + "b" against y + "a", as
    // QCollator does wherever they differ. This also finds a character that
    // is in truth made of several weights.
    auto keyOf = [this](unsigned char x, const char* after) {
        std::string key;
        appendWeights(x, [&key](std::uint8_t w) { key += static_cast<char>(w); });
        for (const char* p = after; *p; ++p)
            appendWeights(static_cast<unsigned char>(*p), [&key](std::uint8_t w) { key += static_cast<char>(w); });
        return key;
    };
    auto agrees = [](const std::string& xKey, const std::string& yKey, int expected) {
        if (xKey == yKey)
            return true;
        return (xKey < yKey) == (expected < 0) && expected != 0;
    };
    for (int x = 0; x < bytes; ++x) {
        const auto xByte = static_cast<unsigned char>(x);
        for (const int y : singles) {
            if (y >= bytes)
                continue;
            const auto yByte = static_cast<unsigned char>(y);
            if (!agrees(keyOf(xByte, "b"), keyOf(yByte, "a"), cmp(text[xByte] + b, text[yByte] + a))
                || !agrees(keyOf(xByte, ""), keyOf(yByte, ""), cmp(text[xByte], text[yByte])))
                return false;
        }
    }
    return true;
}
