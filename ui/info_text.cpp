#include "ui/info_text.h"

#include "ui/contact.h"
#include "ui/message_presenter.h"
#include "ui/text_conversion.h"
#include "ui/window_texts.h"

#include <cstddef>

namespace {

constexpr std::size_t keyLength = 33;
constexpr std::size_t rounds = 10;
constexpr std::size_t paragraphLength = rounds * keyLength;

static_assert(sizeof design::text::infoParagraphAScrambled - 1 == paragraphLength);
static_assert(sizeof design::text::infoScrambleKey - 1 == keyLength);

}  // namespace

std::string unscramble(std::string_view scrambled, std::string_view key)
{
    std::string result;
    if (scrambled.size() < paragraphLength || key.size() < keyLength)
        return result;
    result.reserve(paragraphLength);
    std::size_t k = 0;
    for (std::size_t round = 0; round < rounds; ++round) {
        for (std::size_t j = 0; j < keyLength; ++j) {
            const auto paragraphCode = static_cast<unsigned char>(scrambled[k]);
            const auto keyCode = static_cast<unsigned char>(key[j]);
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
    return paragraphA + cr + cr + text::qt(text::infoParagraphB) + cr + cr + text::qt(text::infoParagraphC)
        + contactAddress();
}

void showInfoBox(MessagePresenter& messages, QWidget* parent, const QString& infoText)
{
    messages.show(parent, design::text::qt(design::text::infoBoxTitle), design::text::messageLines(infoText));
}
