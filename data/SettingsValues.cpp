/*
 * Puts every settings value back to its start-up state: the listed texts empty, the flags false,
 * the copy count 0, the search options default-constructed, and the nine colours taken from an
 * empty-braced array, which value-initializes each one.
 */
#include "data/SettingsValues.h"

namespace settings {

void reset()
{
    for (QString *text : {&tulajdonos, &adoszam, &irszam, &irszvaros, &cim, &aktev, &eubank, &szszoveg, &kszoveg,
                          &kartonkod, &kartonnev})
        text->clear();
    for (bool *flag : {&szovegkell, &keseskell, &leporello, &kerekites, &hangkell, &logokell, &jelszokell,
                       &vonalkodkereses, &kedvezmenysor})
        *flag = false;
    peldanysz = 0;
    keresopcio = {};
    setColours({});
}

} // namespace settings
