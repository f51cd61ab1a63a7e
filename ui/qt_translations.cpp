/*
 * Finds Qt's German texts by trying the folders in order and stopping at the first that loads, so
 * a system translation wins over the program's own.
 */
#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QStringList qtTranslationFolders()
{
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
            QStringLiteral(":/qt_translations")};
}

bool installQtTranslations(QCoreApplication& app)
{
    auto translator = new QTranslator(&app);
    const QLocale austria(QLocale::German, QLocale::Austria);
    for (const QString& folder : qtTranslationFolders()) {
        // QTranslator tries the more specific name first, qtbase_de_AT, and then falls back to
        // qtbase_de.
        if (translator->load(austria, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}
