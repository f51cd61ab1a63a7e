#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace ortelan {

// One of Austria's nine federal states as the program knows it. All texts
// are Windows-1252, like the fields.
struct FederalState {
    // The state's code in a record's state field.
    std::string_view code;
    // What the window's state field fills in when its key is typed, which a
    // record's state field may hold too: the code but for Burgenland, whose
    // completion ("Burgl", as the demonstration database writes it) lacks the
    // code's full stop.
    std::string_view completion;
    // The first letters, lowered, that the state field completes: two for
    // Salzburg and Steiermark, which share the "s", one for the others.
    std::string_view key;
    // The name the detail area shows for the code, spelled without umlauts.
    std::string_view shownName;
    // The name as it is written in German.
    std::string_view name;
    // The state's number in Austria's official statistics, which the codes of
    // its municipalities begin with.
    char statisticsCode;

    static constexpr std::size_t spellingCount = 4;
    // Every way the program knows to write the state, as the tolerant search
    // accepts it; some may be the same.
    constexpr std::array<std::string_view, spellingCount> spellings() const
    {
        return {code, completion, shownName, name};
    }
};

// clang-format off
inline constexpr std::array<FederalState, 9> federalStates{{
    // code      completion  key   shown name            name                  statistics
    {"O\xD6",   "O\xD6",    "o",  "Oberoesterreich",    "Ober\xF6sterreich",   '4'},
    {"N\xD6",   "N\xD6",    "n",  "Niederoesterreich",  "Nieder\xF6sterreich", '3'},
    {"Salzb",   "Salzb",    "sa", "Salzburg",           "Salzburg",           '5'},
    {"Burgl.",  "Burgl",    "b",  "Burgenland",         "Burgenland",         '1'},
    {"Stmk",    "Stmk",     "st", "Steiermark",         "Steiermark",         '6'},
    {"Wien",    "Wien",     "w",  "Wien",               "Wien",               '9'},
    {"Krnt",    "Krnt",     "k",  "Kaernten",           "K\xE4rnten",         '2'},
    {"Tirol",   "Tirol",    "t",  "Tirol",              "Tirol",              '7'},
    {"Vorarl",  "Vorarl",   "v",  "Vorarlberg",         "Vorarlberg",         '8'},
}};
// clang-format on

// Upper Austria, whose parishes get the note on microfilmed registers.
inline constexpr const FederalState& upperAustria = federalStates[0];
static_assert(upperAustria.shownName == "Oberoesterreich");
// Vienna, whose districts the map knows by number.
inline constexpr const FederalState& vienna = federalStates[5];
static_assert(vienna.name == "Wien");

// The state a record's state field stands for: the one whose code or
// completion it is, exactly (case and all), or nullptr.
constexpr const FederalState* stateOfField(std::string_view state)
{
    for (const FederalState& known : federalStates) {
        if (state == known.code || state == known.completion)
            return &known;
    }
    return nullptr;
}

// The state as the detail area spells it out ("OÖ" is "Oberoesterreich",
// "Burgl." and "Burgl" are "Burgenland"); any other text as it is.
constexpr std::string_view shownStateName(std::string_view state)
{
    const FederalState* known = stateOfField(state);
    return known ? known->shownName : state;
}

}  // namespace ortelan
