#pragma once

#include "register/outcome.h"

#include <QString>

#include <filesystem>

struct FailureMessage {
    QString title;
    QString text;
};

// The German message for a file failure the core reported: what went wrong,
// with which file, in which folder (as an absolute path), and what the user
// can do; a German sentence on the cause follows when the core knows one that
// the first part does not already say. `folder` is the folder the window
// works in; it names the file when the outcome does not.
FailureMessage failureMessage(const ortelan::Outcome& outcome, const std::filesystem::path& folder);

// The German sentence on a cause, for the messages that word a failure of
// their own (the folder, a saved file); a cause without one is told by the
// system's code.
QString causeText(ortelan::Cause cause, int code);
