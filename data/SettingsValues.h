#pragma once

#include "data/Colours.h"
#include "platform/dbase/Table.h"

#include <QString>
#include <QtGlobal>

#include <array>

// The settings values: the copy of the settings record that the main window
// loads once at start-up, with the search options, the colours and the
// product chosen for the stock card. The invoicing windows and the registers
// read them here without touching the tables again. A change made in the
// settings form takes effect at the next start.
//
// Every value starts empty (empty text, false, 0): a step of the start-up
// that fails leaves the values it has not reached that way.
namespace settings {

// Issuer data and invoice options, from the first record of System.DBF.
inline QString tulajdonos;     // TULAJDONOS
inline QString adoszam;        // ADOSZAM
inline QString irszam;         // IRSZAM
inline QString irszvaros;      // IRSZAM, " ", VAROS
inline QString cim;            // CIM
inline QString aktev;          // AKTEV: the year part of every invoice number
inline QString eubank;         // EUBANK
inline bool szovegkell = false; // KELLSZOVEG
inline QString szszoveg;       // SZ_SZOVEG
inline bool keseskell = false; // KELLKESES
inline QString kszoveg;        // K_SZOVEG
inline bool leporello = false; // LEPORELLO: true = single sheets, false = continuous form
inline qint32 peldanysz = 0;   // PELDANYSZ
inline bool kerekites = false; // LOGIKA4
inline bool hangkell = false;  // KELLSOUND
inline bool logokell = false;  // KELLLOGO
inline bool jelszokell = false; // KELLJELSZO
inline bool vonalkodkereses = false; // LOGIKA2
inline bool kedvezmenysor = false;   // LOGIKA5

// The search options of every type-ahead search; the main window sets them
// to case-insensitive, partial-key matching.
inline dbase::LocateOptions keresopcio;

// The colours (szinek.dbf, or the defaults).
inline ColourValue szin01 = 0; // window background
inline ColourValue szin02 = 0;
inline ColourValue szin03 = 0;
inline ColourValue szin04 = 0;
inline ColourValue szin05 = 0;
inline ColourValue szin06 = 0; // grid and memo background
inline ColourValue szin07 = 0; // grid header
inline ColourValue szin08 = 0; // grid text
inline ColourValue szin09 = 0;

// The product chosen for the stock card.
inline QString kartonkod;
inline QString kartonnev;

// szin01 ... szin09 in order, for the code that handles all nine alike.
inline const std::array<ColourValue *, 9> szinek{&szin01, &szin02, &szin03, &szin04, &szin05,
                                                 &szin06, &szin07, &szin08, &szin09};

inline void setColours(const std::array<ColourValue, 9> &colours)
{
    for (std::size_t i = 0; i < colours.size(); ++i)
        *szinek[i] = colours[i];
}

// Back to the values before start-up (for tests).
void reset();

} // namespace settings
