/*
 * Builds the text of the information box in two parts. buildInfoText joins the fixed paragraphs,
 * restoring the first from its stored form, while filesParagraph reads the database afresh at each
 * call, so its count and date follow the file. Both separate their paragraphs with a bare CR, and
 * showInfoBox passes the joined text through messageLines before it is shown.
 */
#include "ui/info_text.h"

#include "register/register_reader.h"
#include "ui/contact.h"
#include "ui/message_presenter.h"
#include "ui/text_conversion.h"
#include "ui/window_texts.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cstddef>

using namespace ortelan;

namespace {

constexpr std::size_t keyLength = 33;
constexpr std::size_t rounds = 10;
constexpr std::size_t paragraphLength = rounds * keyLength;

// The literal's terminating zero is not counted, hence the - 1. A text or key of another length
// stops the build here.
static_assert(sizeof design::text::infoParagraphAScrambled - 1 == paragraphLength);
static_assert(sizeof design::text::infoScrambleKey - 1 == keyLength);

}  // namespace

std::string unscramble(std::string_view scrambled, std::string_view key)
{
    std::string result;
    // Input that is too short gives an empty string; anything beyond 330 and 33 characters is
    // ignored.
    if (scrambled.size() < paragraphLength || key.size() < keyLength)
        return result;
    result.reserve(paragraphLength);
    std::size_t k = 0;
    for (std::size_t round = 0; round < rounds; ++round) {
        for (std::size_t j = 0; j < keyLength; ++j) {
            const auto paragraphCode = static_cast<unsigned char>(scrambled[k]);
            const auto keyCode = static_cast<unsigned char>(key[j]);
            // The difference wraps modulo 256: code 5 less key code 10 gives byte 251. Going
            // through unsigned char keeps codes above 127 from counting as negative.
            result += static_cast<char>(paragraphCode - keyCode);
            ++k;
        }
    }
    return result;
}

QString contactAddress()
{
    return QString::fromUtf8(ortelanContact);
}

QString buildInfoText()
{
    namespace text = design::text;
    const QString paragraphA = fromCp1252(unscramble(std::string_view(text::infoParagraphAScrambled, paragraphLength),
                                                     std::string_view(text::infoScrambleKey, keyLength)));
    const QString cr(QLatin1Char('\r'));
    QString paragraphC = text::qt(text::infoParagraphC);
    if (!contactAddress().isEmpty())
        paragraphC += text::qt(text::infoCorrectionsTo).arg(contactAddress());
    return paragraphA + cr + cr + text::qt(text::infoParagraphB) + cr + cr + paragraphC;
}

bool isDemonstrationDatabase(const std::filesystem::path& database, const std::filesystem::path& demonstration)
{
    if (demonstration.empty())
        return false;
    QFile ours(pathText(database));
    QFile demo(pathText(demonstration));
    // Sizes are compared first, so files of different length are told apart without reading them.
    // A file that cannot be opened counts as different.
    if (ours.size() != demo.size() || !ours.open(QIODevice::ReadOnly) || !demo.open(QIODevice::ReadOnly))
        return false;
    // Compares blocks of 65536 bytes; as the sizes are equal, testing one file for its end is
    // enough. Two empty files count as the same.
    while (!ours.atEnd()) {
        if (ours.read(1 << 16) != demo.read(1 << 16))
            return false;
    }
    return true;
}

QString filesParagraph(const FilesInUse& files)
{
    namespace text = design::text;
    const QString cr(QLatin1Char('\r'));
    // Both paths go into one arg() call, so a "%2" within the folder's name is not taken for a
    // placeholder.
    QString paragraph = text::qt(text::infoFiles).arg(pathText(files.folder), pathText(files.database)) + cr;
    RegisterReader reader;
    std::size_t records = 0;
    Outcome read = reader.open(files.database, FileRole::Database);
    if (read.ok()) {
        RecordView record;
        while (reader.nextRecord(record))
            ++records;
        // From here the outcome of closing decides, so a count is given only if opening and
        // closing both succeeded.
        read = reader.close();
    }
    const QFileInfo file(pathText(files.database));
    if (read.ok() && records == 0) {
        paragraph += text::qt(text::infoDatabaseEmpty);
    } else if (read.ok()) {
        const QLocale german(QLocale::German, QLocale::Austria);
        const QString changed = german.toString(file.lastModified(), text::qt(text::infoDatabaseDate));
        paragraph += records == 1
                         ? text::qt(text::infoDatabaseOneRecord).arg(changed)
                         : text::qt(text::infoDatabaseFacts).arg(german.toString(qulonglong(records)), changed);
    } else {
        paragraph += text::qt(text::infoDatabaseUnreadable);
    }
    paragraph += cr;
    paragraph += text::qt(isDemonstrationDatabase(files.database, files.demonstration) ? text::infoDemonstration
                                                                                       : text::infoOwnDatabase);
    return paragraph;
}

void showInfoBox(MessagePresenter& messages, QWidget* parent, const QString& infoText)
{
    messages.show(parent, design::text::qt(design::text::infoBoxTitle), design::text::messageLines(infoText));
}
