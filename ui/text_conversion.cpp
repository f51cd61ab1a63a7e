#include "ui/text_conversion.h"

#include "register/codepage.h"

#include <QDir>

using namespace ortelan;

QString fromCp1252(std::string_view cp1252)
{
    const std::string utf8 = toUtf8(cp1252);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::optional<std::string> toCp1252(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return fromUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

QString messageText(std::string_view cp1252)
{
    QString text = fromCp1252(cp1252);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString pathText(const std::filesystem::path& path)
{
#ifdef _WIN32
    return QDir::toNativeSeparators(QString::fromStdWString(path.native()));
#else
    return QString::fromLocal8Bit(path.native().data(), qsizetype(path.native().size()));
#endif
}
