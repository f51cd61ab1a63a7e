#pragma once

// Completion of the state field (Text38): typing the first letter of a
// federal state, or the first two for Salzburg and Steiermark which share the
// "s", fills in the state's code ("o" gives "OÖ", "st" gives "Stmk"). Deleting
// the first character of a filled-in code leaves the code's tail ("Ö",
// "tmk"), which empties the field. Text no rule covers stays as typed.

#include <string>
#include <string_view>

// Applies the completion rules to the state field's text, Windows-1252 bytes,
// and returns the text the field ends up with.
//
// The rules run in a fixed order, each looking at the text as the rules
// before it left it. A rule that replaces the text by a different one is a
// change of the field, so all rules run again on the new text before the
// remaining ones go on; a rule that would set the text the field already
// holds changes nothing.
std::string completeStateText(std::string_view text);
