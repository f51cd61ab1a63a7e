/*
 * Builds a table from primaryGroups at compile time, so that finding a character's base is a
 * single lookup.
 */
#include "register/letter_order.h"

namespace ortelan {

namespace {

constexpr std::array<char, 256> makeBaseTable()
{
    std::array<char, 256> table{};
    // Each character starts as its own base; "ß", which is in no group, and groups of signs alone
    // stay that way.
    for (int b = 0; b < 256; ++b)
        table[static_cast<std::size_t>(b)] = static_cast<char>(b);
    for (const std::string_view group : primaryGroups) {
        char base = '\0';
        for (const char c : group) {
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
                base = c;
        }
        if (base == '\0')
            continue;
        for (const char c : group)
            table[static_cast<unsigned char>(c)] = base;
    }
    return table;
}

constexpr std::array<char, 256> baseTable = makeBaseTable();

}  // namespace

char baseCharacter(char c)
{
    return baseTable[static_cast<unsigned char>(c)];
}

}  // namespace ortelan
