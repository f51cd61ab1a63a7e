#pragma once

// Completion of the state field (Text38): typing the first letter of a
// federal state, or the first two for Salzburg and Steiermark which share the
// "s", fills in the state's code ("o" gives "OÖ", "st" gives "Stmk"). Deleting
// the first character of a filled-in code leaves the code's tail ("Ö",
// "tmk"), which empties the field. Text no rule covers stays as typed.

#include <string>
#include <string_view>

// The text the state field ends up with once the completion has run on
// `text` (Windows-1252): empty for what is left of a completion after
// deleting its first character, a state's completion for a text whose first
// letters are the state's key in any case (federalStates), else `text`
// itself. Running it again on its result changes nothing.
std::string completeStateText(std::string_view text);
