#pragma once

#include "platform/dbase/file/FieldTypes.h"

// The stored layout (fields in stored order) and the index tags of every
// table file the program keeps in its data folder. Each layout lives here
// once; the table components that may create a file point at these lists,
// so a file comes out the same whichever component happens to create it.
//
// Where several components create the same file with different tags, each
// tag list has its own function, named after its creator.
namespace data::layout {

// Settings tables.
const dbase::FieldDefs &system();  // System.DBF, the settings record (no tags)
const dbase::FieldDefs &system1(); // system1.dbf, spare slots and the first-start marker
const dbase::FieldDefs &ptabla();  // ptabla.dbf, the print-parameter record
const dbase::FieldDefs &szinek();  // szinek.dbf, the colours
const dbase::FieldDefs &hang();    // hang.dbf, sound signals

// Registers and the stock card.
const dbase::FieldDefs &cikktorzs(); // products and services
const dbase::FieldDefs &ugyfelek();  // customers
const dbase::FieldDefs &varosok();   // towns
const dbase::FieldDefs &itjsztj();   // VTSZ codes
const dbase::FieldDefs &naptar();    // naptar1.dbf, name days
const dbase::FieldDefs &forg100();   // the stock card's work table

// Invoices.
const dbase::FieldDefs &mszkifej();        // domestic headers (38 fields)
const dbase::FieldDefs &mszkifejDeviza();  // foreign-currency headers (43 fields)
const dbase::FieldDefs &kulbefej();        // kulbefej.dbf (40 fields)
const dbase::FieldDefs &mktet();           // lines: mktet, mktet_deviza, kbtet (31 fields)
const dbase::FieldDefs &mktetwork();       // work rows: mktetwork, mktetwork_deviza, kbtetwork (30 fields)

// Tag lists.
const dbase::TagDefs &cikktorzsTags();          // product register and data module alike
const dbase::TagDefs &ugyfelekTags();           // as the data module creates the customers
const dbase::TagDefs &ugyfelekRegisterTags();   // as the customer register creates them
const dbase::TagDefs &varosokTags();            // as the data module creates the towns
const dbase::TagDefs &varosokRegisterTags();    // as the town register creates them (NEV = UPPER(NEV))
const dbase::TagDefs &itjsztjTags();
const dbase::TagDefs &naptarCalendarTags();     // as the calendar creates naptar1.dbf (the data module gives none)
const dbase::TagDefs &forg100Tags();
const dbase::TagDefs &headerTags();             // every invoice header table
const dbase::TagDefs &lineTags();               // mktet, mktet_deviza and their work tables
const dbase::TagDefs &entryWorkTags();          // the domestic entry window's work table: KOD, CIKKSZAM
const dbase::TagDefs &kbtetTags();              // kbtet and kbtetwork

} // namespace data::layout
