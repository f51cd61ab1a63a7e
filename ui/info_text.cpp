#include "ui/info_text.h"

#include "ui/contact.h"
#include "ui/message_presenter.h"
#include "ui/text_conversion.h"
#include "ui/window_design.h"

#include <cstddef>

namespace {

constexpr std::size_t keyLength = 33;
constexpr std::size_t rounds = 10;
constexpr std::size_t paragraphLength = rounds * keyLength;

// Paragraph A: what the program is. Each Windows-1252 code is raised by the
// code of the key character for its position. To change the paragraph or
// the key, write the plain paragraph (330 characters) and the key (33) into
// two files and run tools/scramble_info.py on them; it checks the lengths and
// the code ranges and prints both literals to paste here.
// clang-format off
constexpr char scrambledParagraph[] =
    "\x9f\x85\xd5\xd7\xde\xce\xcf.\x92Y\xd0\xd7\xe1\x93\xbe\xe0\x94\x9c\x98!"
    "\xd7\x9d\xca#g\x8c\xd7\x8f\xc1\x9f\x9ai\x91\xc2\x82\xc8\xe4\xd3\xda\xce"
    "\x22\xd8\xff\xdd\x85\xcf\x96\xbb\xd7\xa0\x85\xd0j\xd3J\xbfq\x22\xf9\xdc"
    "\xe3\xd3\x9c\xa9" "f\x8a\xb3{\x81\xb8\xd3\xda\xcan\xdbh\xd9\xcb\xdd\x9c"
    "\xc2\xd5\xdc\xda\xdah\x8e\x8c\xbbwt\x88\xd2\xd1\xd3\x98" "e!{\xc5" "3\xc6"
    "\xdb\xe0\xd2\xce\x22\xc1u\xdf\x85\xdd\x8e\xb4\xe4\x94\xca\xd5o\xd3\x9cv"
    "Sh\x84\xdb\xe1\xd3J\xb1" "f\x8a\xb7\x87\x81\xd7\xe5\x99\x81y\xd7o\xce\xcd"
    "\xd3J\x9c\xd3\xe8\xd7\xd5l\xd3\x98vht\x89\xca\xe2\xe1\x9eWt\x8a\xbew\x9b"
    "\x92\xc6\xce\xd6h\x9f/\x8b\xad\xd3\x93\xc1\xd3\xe8\xd8\x99!\xe3\x98\xba"
    "#U\x97\xce\xe1\xd0\x8f\x99\xfd\x84\xb8x\xd3\x9e\x92\xb2\xc9g\xd3n\xdf\xca"
    "\xdcVo\xc8\xd9\xd7\xd7\xfd\xdc\x8e\xb8\xff" "e\x8b\xce\xe1\x9aJyf\x88\xc2"
    "\xf7\xc3\xe0\xdb\xe0\xc3\xfe\xd5k\xd0\xd7\x8e\x9f\xbd\xd6\x94\xb3\xcdn\xd3"
    "\x98\xc9lp\x87\xd2\xe9\xd3\x9d" "c!\x85\xb1\x8d\xd6\x92\xd7\xd6\xcfg\x92"
    "E\xd0\xd2\xd3\x9c\xba\xe7\xe2\xcc\x8cv\xdc\x8evi\xfe\x95\x89\xbe\xd0\x8f"
    "\xa9\xf7\x94\xc4x\xd3\xe4\xd7\xd6\xc4j\x92K\xd4\xd3\xe5\x8f\xb8\xe5\xd9"
    "\x85\xcdv\xd4J\xa3lm\x95\xd8\xd5\xd7\x96\xa4" "fO";
// clang-format on

constexpr char scrambleKey[] =
    "P\x13" "arrma\x02r\x03ken*Ortel\x01n*V\x03\x02#ion*7\x01!";

static_assert(sizeof scrambledParagraph - 1 == paragraphLength);
static_assert(sizeof scrambleKey - 1 == keyLength);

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
    const QString paragraphA = fromCp1252(unscramble(
        std::string_view(scrambledParagraph, paragraphLength), std::string_view(scrambleKey, keyLength)));
    const QString cr(QLatin1Char('\r'));
    return paragraphA + cr + cr + QString::fromUtf8(design::text::infoParagraphB) + cr + cr
        + QString::fromUtf8(design::text::infoParagraphC) + contactAddress();
}

void showInfoBox(MessagePresenter& messages, QWidget* parent, const QString& infoText)
{
    QString text = infoText;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    messages.show(parent, QString::fromUtf8(design::text::infoBoxTitle), text);
}
