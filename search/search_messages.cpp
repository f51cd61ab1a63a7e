/*
 * Supplies the texts for a search without input and for one without a match, as views of storage
 * that outlasts the call.
 */
#include "search/search_messages.h"

#include "register/codepage.h"

#include <string>

namespace ortelan {

// The texts are written here in UTF-8 and given in Windows-1252, converted
// once.

MessageText noInputMessage()
{
    return {"Keine Suchangaben!",
            "Sie haben keine Suchangaben eingegeben!\r"
            "Bitte geben Sie wenigstens 1 Buchstaben ein. Bitte Gross- und Kleinschreibung beachten."};
}

MessageText noMatchMessage()
{
    // Static because MessageText holds only views, which would dangle if the converted string
    // ended with the call. value() needs each character here to exist in Windows-1252.
    static const std::string text = fromUtf8(
        "Der eingegebene Ort wurde in den Datenbank nicht gefunden! Vielleicht liegt ein Eingabefehler vor?\r"
        "Verkürzen Sie die Sucheingabe oder verändern Sie diese, z.B. ss zu ß, f zu ph, ei zu ey oder auch ae zu ä, "
        "..tal zu ..thal, etc\r"
        "und auch umgekehrt. Oder wählen Sie die Option >enthält< und suchen Sie nach einem >sicheren< Teil des "
        "Namens.").value();
    return {"Keine Daten gefunden", text};
}

}  // namespace ortelan
