#pragma once
// Text routines of the reports: a person's placeholders, the context's macros expanded in a text, an address on
// one line or on several, a supplier's text block and column list, the text of a reading.
#include "engine/VornBase/clsString.h"

#include "engine/platform/db/Currency.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace db {
class TDataSet;
}

namespace vornbase {
class clsStrings;
}

// Puts the placeholders of the row's person into the map ("#idPersona#", "#persona#", "#pers_...#").
void SegnapostiPersona(vornbase::clsStrings& segnaposti, db::TDataSet* persona);
// The text with every key of the current context's macro map replaced by its value, in the map's order.
vornbase::clsString EspandiMacroContesto(const vornbase::clsString& testo);
// The parts that are not blank, trimmed and joined by the separator: an absent part leaves neither a separator nor
// a blank behind.
std::string UnisciParti(std::initializer_list<std::string> parti, const std::string& separatore);
// Postcode, town and province as "10138, Torino (TO)", with `dopoCap` after the postcode; absent parts are left out.
std::string LuogoPostale(const std::string& cap, const std::string& comune, const std::string& provincia,
                         const std::string& dopoCap);
// Street, second street line, postcode, town and province as one address; empty unless exactly five texts.
std::string ComponiIndirizzo(const std::vector<std::string>& parti, bool piuRighe);
// The row's Indirizzo, Indirizzo2, CAP, Comune and Provincia as ComponiIndirizzo writes them.
std::string IndirizzoRecord(db::TDataSet* riga, bool piuRighe);
// The row's supplier: firm, address, place line and, for a natural person, name and birth data.
std::string TestoFornitore(db::TDataSet* fornitore);
// The supplier columns the reports select.
std::string CampiFornitore();
// A number with a decimal comma and at most ten decimals, trailing zeros and a bare comma dropped, no grouping:
// 66,6666666667 for two thirds of a hundred, 125,5, 100.
std::string TestoDecimale(double numero);
// Puts the context's macros and the placeholders of the meeting row into the map: "#data#", "#ora#", "#odg#",
// "#luogo#", "#data2#", "#ora2#", "#luogo2#", "#tipo#", "#convocazione#", "#presidente#", "#segretario#",
// "#amministratore#".
void SegnapostiAssemblea(vornbase::clsStrings& segnaposti, db::TDataSet* assemblea);
// Puts the placeholders of a participant row (the person's fields and its Millesimi) into the map.
void SegnapostiPartecipante(vornbase::clsStrings& segnaposti, db::TDataSet* partecipante);
// A reading with thousands separators and that many decimals (the context's reading digits outside 0 to 3).
std::string TestoLettura(db::Currency valore, int decimali);
