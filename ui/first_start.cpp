/*
 * Shows the notice of the demonstration data at most once. The notice is remembered only when it
 * is about to be shown, so a start with another database leaves it for later.
 */
#include "ui/first_start.h"

#include "register/register_files.h"
#include "ui/info_text.h"
#include "ui/main_window.h"
#include "ui/message_presenter.h"
#include "ui/text_conversion.h"
#include "ui/user_settings.h"
#include "ui/window_texts.h"

void showFirstStartNotice(MainWindow& window, const std::filesystem::path& demonstration, MessagePresenter& messages)
{
    namespace text = design::text;
    const ortelan::SearchFiles files = window.files();
    if (firstStartNoticeShown() || !isDemonstrationDatabase(files.database, demonstration))
        return;
    // Remembered before the message is shown, so the mark does not depend on how the message is
    // answered.
    rememberFirstStartNotice();
    const QString name = text::qt(text::quotedName).arg(QString::fromLatin1(ortelan::databaseFileName));
    messages.show(&window, text::qt(text::firstStartTitle),
                  text::qt(text::firstStart).arg(pathText(files.database.parent_path()), name));
}
