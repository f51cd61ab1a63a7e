#include "search/search_messages.h"

namespace ortelan {

// Windows-1252: \xE4 ä, \xDF ß, \xFC ü.

MessageText noInputMessage()
{
    return {"Keine Suchangaben!",
            "Sie haben keine Suchangaben eingegeben!\r"
            "Bitte geben Sie wenigstens 1 Buchstaben ein. Bitte Gross- und Kleinschreibung beachten."};
}

MessageText noMatchMessage()
{
    return {"Keine Daten gefunden",
            "Der eingegebene Ort wurde in den Datenbank nicht gefunden! Vielleicht liegt ein Eingabefehler vor?\r"
            "Verk\xFC" "rzen Sie die Sucheingabe oder ver\xE4" "ndern Sie diese, z.B. ss zu \xDF"
            ", f zu ph, ei zu ey oder auch ae zu \xE4" ", ..tal zu ..thal, etc\r"
            "und auch umgekehrt. Oder w\xE4" "hlen Sie die Option >enth\xE4" "lt< und suchen Sie nach einem "
            ">sicheren< Teil des Namens."};
}

}  // namespace ortelan
