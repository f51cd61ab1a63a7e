#pragma once

#include "present/german_order.h"

#include <QCollator>

#include <string_view>

// The list's tie-break on the desktop: where the core's table of weights
// finds two lines equal, QCollator orders them for German (Austria) by their
// accents and case. Each thread that asks has a collator of its own, since a
// QCollator is not to be shared between threads.
class CollatorTieBreak final : public ortelan::TieBreak {
public:
    int compare(std::string_view a, std::string_view b) const override;

    // A new collator for the German order.
    static QCollator collator();
};
