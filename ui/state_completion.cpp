#include "ui/state_completion.h"

#include "register/codepage.h"
#include "register/federal_states.h"

using namespace ortelan;

namespace {

// Whether the text's first letters, lowered, are the state's key. A text
// shorter than the key does not begin with it: a single "s" stays as typed.
constexpr bool beginsWithKey(std::string_view text, const FederalState& state)
{
    if (text.size() < state.key.size())
        return false;
    for (std::size_t i = 0; i < state.key.size(); ++i) {
        if (codepage_detail::lowerTable[static_cast<unsigned char>(text[i])]
            != static_cast<unsigned char>(state.key[i]))
            return false;
    }
    return true;
}

// What is left of a completion after deleting its first character; it
// empties the field. "Ö" is what is left of both "NÖ" and "OÖ".
constexpr bool isCompletionTail(std::string_view text)
{
    for (const FederalState& state : federalStates) {
        if (text == state.completion.substr(1))
            return true;
    }
    return false;
}

// Each completion begins with its own key and with no other state's key, and
// none is what is left of a completion: a completed text stays as it is, and
// the order in which the states are tried does not matter.
constexpr bool completionsStay()
{
    for (const FederalState& state : federalStates) {
        if (isCompletionTail(state.completion))
            return false;
        for (const FederalState& other : federalStates) {
            if (beginsWithKey(state.completion, other) != (&state == &other))
                return false;
        }
    }
    return true;
}
static_assert(completionsStay());

}  // namespace

std::string completeStateText(std::string_view text)
{
    // The tails are tried before the keys: "tmk" is emptied, not completed
    // to "Tirol".
    if (text.empty() || isCompletionTail(text))
        return {};
    for (const FederalState& state : federalStates) {
        if (beginsWithKey(text, state))
            return std::string(state.completion);
    }
    return std::string(text);
}
