/*
 * Words an Outcome for the user by looking it up in the tables of window texts. failureMessage()
 * first settles which file is meant, then fills the problem's wording with its name and folder,
 * and adds the sentence from causeText() where it says something new.
 */
#include "ui/failure_message.h"

#include "register/register_files.h"
#include "ui/text_conversion.h"
#include "ui/window_texts.h"

#include <string>
#include <system_error>

using namespace ortelan;

namespace {

bool concernsDatabase(Problem problem)
{
    return problem == Problem::DatabaseMissing || problem == Problem::DatabaseUnreadable
           || problem == Problem::DatabaseReadFailed || problem == Problem::DatabaseEmpty;
}

std::filesystem::path absoluteFile(const Outcome& outcome, const std::filesystem::path& folder)
{
    std::filesystem::path file = outcome.file;
    // An outcome without a file still gets one named: the database for the four problems above,
    // the result file for the rest.
    if (file.empty())
        file = concernsDatabase(outcome.problem) ? databasePath(folder) : resultPath(folder);
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    // If no absolute path can be formed, the path is shown as it is.
    return error ? file : absolute.lexically_normal();
}

}  // namespace

QString causeText(Cause cause, int code)
{
    for (const design::text::CauseWording& row : design::text::causeWordings()) {
        if (row.cause == cause)
            return design::text::qt(row.text);
    }
    // Only a cause without a row of its own shows the number.
    return design::text::qt(design::text::unknownCause).arg(code);
}

FailureMessage failureMessage(const Outcome& outcome, const std::filesystem::path& folder)
{
    const std::filesystem::path file = absoluteFile(outcome, folder);
    const QString name = design::text::qt(design::text::quotedName).arg(pathText(file.filename()));
    const QString where = pathText(file.parent_path());

    FailureMessage message;
    for (const design::text::ProblemWording& row : design::text::problemWordings()) {
        if (row.problem == outcome.problem) {
            message.title = design::text::qt(row.title);
            // Both values go in with one arg() call, so a "%2" within a file name is not taken for
            // a placeholder.
            message.text = design::text::qt(row.text).arg(name, where);
        }
    }
    // A problem without a wording gives an empty message, also without its cause.
    if (message.title.isEmpty())
        return message;
    // "No such file" would only repeat these three problems; with DatabaseReadFailed, for
    // instance, it is still added.
    const bool saidAlready =
        outcome.cause == Cause::NoSuchFile
        && (outcome.problem == Problem::DatabaseMissing || outcome.problem == Problem::ResultChanged
            || outcome.problem == Problem::MapMissing);
    if (outcome.cause != Cause::None && !saidAlready)
        message.text += design::text::qt(design::text::causeFollows).arg(causeText(outcome.cause, outcome.code));
    return message;
}
