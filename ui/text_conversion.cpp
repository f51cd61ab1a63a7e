/*
 * Converts text between QString and Windows-1252, and file names between QString and filesystem
 * paths. Decoding looks up each byte in a table made once from the core's conversion; encoding
 * searches that table only for bytes 0x80 to 0x9F. searchQuery encodes the three typed texts and
 * flags the query when one of them fails.
 */
#include "ui/text_conversion.h"

#include "register/codepage.h"

#include <QDir>
#include <QFile>

#include <array>

using namespace ortelan;

namespace {

// The character of every Windows-1252 byte, taken from the core's conversion.
const std::array<char16_t, 256>& characters()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> made{};
        for (int byte = 0; byte < 256; ++byte) {
            const std::string utf8 = toUtf8(std::string(1, static_cast<char>(byte)));
            // The explicit size keeps byte 0 as a character; read as a terminated string it would
            // be empty and at(0) out of range.
            made[byte] = QString::fromUtf8(utf8.c_str(), qsizetype(utf8.size())).at(0).unicode();
        }
        return made;
    }();
    return table;
}

std::optional<char> byteOf(char16_t character)
{
    // In these ranges the byte equals the character's number. Others need the search: the euro
    // sign, U+20AC, is found at 0x80.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<char>(character);
    const std::array<char16_t, 256>& table = characters();
    for (int byte = 0x80; byte < 0xA0; ++byte) {
        if (table[byte] == character)
            return static_cast<char>(byte);
    }
    return std::nullopt;
}

}  // namespace

QString fromCp1252(std::string_view cp1252)
{
    const std::array<char16_t, 256>& table = characters();
    // One byte gives exactly one UTF-16 unit, so the loop fills every position left uninitialised
    // here.
    QString text(qsizetype(cp1252.size()), Qt::Uninitialized);
    QChar* out = text.begin();
    for (std::size_t i = 0; i < cp1252.size(); ++i)
        out[i] = QChar(table[static_cast<unsigned char>(cp1252[i])]);
    return text;
}

std::optional<std::string> toCp1252(const QString& text)
{
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    for (const QChar c : text) {
        // A character beyond U+FFFF arrives as two surrogates; neither is in the table, so the
        // whole text is refused.
        const std::optional<char> byte = byteOf(c.unicode());
        if (!byte)
            return std::nullopt;
        bytes += *byte;
    }
    return bytes;
}

SearchQuery searchQuery(const QString& placeText, const QString& addition, const QString& stateText, MatchMode mode)
{
    SearchQuery query;
    query.mode = mode;
    auto take = [&query](const QString& typed, std::string& into) {
        if (std::optional<std::string> converted = toCp1252(typed)) {
            into = std::move(*converted);
        } else {
            // Stands for the typed text, so the input check sees that something was typed.
            into = std::string(std::size_t(typed.size()), '?');
            query.holdsForeignCharacter = true;
        }
    };
    take(placeText, query.placeText);
    take(addition, query.addition);
    take(stateText, query.stateText);
    return query;
}

std::filesystem::path filePath(const QString& name)
{
    if (name.isEmpty())
        return {};
#ifdef _WIN32
    return std::filesystem::path(QDir::toNativeSeparators(name).toStdWString());
#else
    // Paths hold bytes here, so the name is encoded as Qt encodes file names.
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

QString pathText(const std::filesystem::path& path)
{
#ifdef _WIN32
    return QDir::toNativeSeparators(QString::fromStdWString(path.native()));
#else
    return QString::fromLocal8Bit(path.native().c_str(), qsizetype(path.native().size()));
#endif
}
