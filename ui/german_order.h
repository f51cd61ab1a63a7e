#pragma once

// The order of a German dictionary for the core's Windows-1252 text, as
// QCollator orders text for a German locale: letters first by their base
// letter whatever their case and accents (ä as a, ö as o, ü as u, ß as ss),
// then by accents, then by case.
//
// Comparing through QCollator costs too much for long lists, so the order is
// learnt from QCollator once: every Windows-1252 character gets the weights of
// its base letter or sign ("primary weights"). Two texts whose primary weights
// differ are ordered by them alone, exactly as QCollator orders them; only
// texts with equal primary weights need QCollator itself. Where QCollator
// does not behave as such weights can describe (checked when they are
// learnt), no weights are used and QCollator orders every text.

#include <QCollator>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class GermanOrder {
public:
    // The one order, learnt on first use (from any thread).
    static const GermanOrder& instance();

    // True when the primary weights describe QCollator's order; otherwise
    // every text has the same (empty) weights.
    bool hasWeights() const { return hasWeights_; }

    // Appends the primary weights of one Windows-1252 character to `key`:
    // none for a character QCollator passes over, two for "ß", and so on.
    // Every weight is a byte from 1 to 255; comparing keys byte by byte,
    // a shorter key that begins a longer one first, orders the texts as
    // QCollator orders them wherever the keys differ.
    template <typename Out> void appendWeights(unsigned char c, Out&& out) const
    {
        if (counts_[c] == 1) {
            out(weights_[c][0]);
            return;
        }
        for (unsigned i = 0; i < counts_[c]; ++i)
            out(weights_[c][i]);
    }

    // A new collator for the German order (QCollator objects are not to be
    // shared between threads).
    static QCollator collator();

private:
    GermanOrder();
    bool learn();

    static constexpr unsigned maxWeights = 3;
    std::array<std::array<std::uint8_t, maxWeights>, 256> weights_{};
    std::array<std::uint8_t, 256> counts_{};
    bool hasWeights_ = false;
};
