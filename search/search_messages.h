#pragma once

#include <string_view>

namespace ortelan {

// The texts of the two messages of a search, in Windows-1252 like every text
// of the core. A CR starts a new line.
struct MessageText {
    std::string_view title;
    std::string_view text;
};

// No place and no state typed.
MessageText noInputMessage();
// The search found no record.
MessageText noMatchMessage();

}  // namespace ortelan
