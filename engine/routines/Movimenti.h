#pragma once
// Rules of ledger entries: defaults, duplication, the withholding total, the check before posting with its
// numbering, the extraction of derived entries, and the rules after posting and before deleting an actual entry.
#include "engine/platform/db/DateTime.h"

#include "engine/VornBase/clsString.h"

#include <array>
#include <string>

class clsGestione;

namespace db {
class TDataSet;
}

// The warning that the supplier's document is already registered, on the entry `altro` (its Numero, Data,
// Condominio, Esercizio and Gestione).
std::string TestoDocumentoDuplicato(const vornbase::clsString& documento, db::TDateTime dataDocumento,
                                    db::TDataSet* altro);
// The working day stays inside the management account's period.
void TieniDataLavoroNelPeriodo(clsGestione& app);
// Without a date a budget entry starts on the management account's first day, an actual one on the working date.
void InizializzaMovimento(db::TDataSet* dataSet, clsGestione* app, int tipo, const db::TDateTime* data);
// An entry's amounts and flags that are never left empty: 0 and false, as the archive's repair would make them.
inline constexpr std::array<const char*, 5> kImportiMovimento = {"Importo", "Pagato", "PagatoRit", "Ritenuta",
                                                                 "Derivato"};
inline constexpr std::array<const char*, 5> kFlagMovimento = {"bNonRipartire", "bIgnora", "bNoCC", "bNoStato",
                                                              "bNoAC"};
// A new entry's amounts and flags left empty written as 0 and false.
void AzzeraVuotiMovimento(db::TDataSet* dataSet);
// Appends a copy of the current entry with its withholding rows and derived amounts; false after an error shown.
[[nodiscard]] bool DuplicaMovimento(db::TDataSet* dataSet);
// Ritenuta = the sum of CU09 of the entry's withholding rows; false for 0 or on an error. Every writer of an entry's
// rows, or of what makes an entry one whose withholding is its rows' (SqlRitenutaPropria), calls one of these.
[[nodiscard]] bool AggiornaRitenutaMovimento(int idMovimento);
// The same, raising when the database refuses.
void RicalcolaRitenutaMovimento(int idMovimento);
// The same for the entries of the SQL condition on Movimenti whose withholding is their rows'; only those that differ
// are written.
void RicalcolaRitenuteMovimenti(const std::string& condizione);
// Chapter, forbidden chapter types, no-allocation flag, person and unit, e-invoice chapter, number.
void ControllaMovimento(db::TDataSet* dataSet, int idCondominio, int idEsercizio, int idGestione);
[[nodiscard]] bool ControllaDataMovimento(db::TDataSet* dataSet, const vornbase::clsString& campo);
// The number of entries detached from the base entry; 0 when the user declines.
int EstraiMovimentiDerivati(int idMovimentoBase);
// Before an entry is deleted: what depends on it, and the balances of the accounts its registrations moved.
void PreparaCancellazioneMovimento(db::TDataSet* dataSet);
