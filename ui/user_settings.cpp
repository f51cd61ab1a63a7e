#include "ui/user_settings.h"

#include <QSettings>

namespace {

// The user's settings file of the program, the same on every system's
// usual place for it.
class UserSettings : public QSettings {
public:
    UserSettings()
        : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ortelan"), QStringLiteral("ortelan"))
    {
    }
};

const QString databaseKey = QStringLiteral("Datenbank");
const QString noticeKey = QStringLiteral("ErsterStartGezeigt");

}  // namespace

QString chosenDatabase()
{
    return UserSettings().value(databaseKey).toString();
}

void rememberDatabase(const QString& file)
{
    UserSettings().setValue(databaseKey, file);
}

bool firstStartNoticeShown()
{
    return UserSettings().value(noticeKey, false).toBool();
}

void rememberFirstStartNotice()
{
    UserSettings().setValue(noticeKey, true);
}
