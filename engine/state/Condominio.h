#pragma once
// Last choices of the context cursors, the return to the last condominium, the size classes and the fiscal-code
// lookup of the condominiums, the calculated fields of management accounts and ledger entries, and the unit
// defaults remembered between new units.
#include <string>
#include <vector>

namespace db {
class TDataSet;
}

namespace vornbase {
class clsString;
}

// Records the detail row of the master row under the kind ("CE", "EG").
void SalvaUltimo(const char* tipo, db::TDataSet* master, const char* chiaveMaster, db::TDataSet* dettaglio,
                 const char* chiaveDettaglio);
// Moves the detail to the recorded row, or to its last row; nothing while the context cursors are being moved.
void RipristinaUltimaScelta(const char* tipo, db::TDataSet* master, const char* chiaveMaster, db::TDataSet* dettaglio,
                            const char* chiaveDettaglio);
void SalvaUltimaScelta();
// After the user's yes: recounts the active units of every condominium and makes those above the limit large.
void RicalcolaDimensioneCondomini(int limite);
// The condominium with that fiscal code (the lowest id when several have it); 0 when none or the code is empty.
int CondominioDaCodiceFiscale(const vornbase::clsString& codice);
// After the login: the condominium of the setting "Condominio" made current, else the last one.
void RipristinaUltimoCondominio();
// Forgets the type and group remembered for the next new unit.
void DimenticaUltimaUnita();
// The type and group of the last unit posted, for the next new one.
void RicordaUltimaUnita(int tipo, int gruppo);
int UltimoTipoUnita();
int UltimoGruppoUnita();
void CalcolaCampiGestione(db::TDataSet* dataSet);
void CalcolaCampiMovimento(db::TDataSet* dataSet);
// The SQL condition of a row of Movimenti whose withholding is its rows' sum: an actual entry of a year, not derived.
std::string SqlRitenutaPropria();
// The sum of CU09 of the withholding rows of a row of Movimenti, an SQL expression rounded to the ten-thousandth.
std::string SqlRitenutaRighe();
// The tables CalcolaCampiMovimento reads besides the entry's row (of the entries, only the row's own year counts).
const std::vector<std::string>& TabelleCampiMovimento();
// The withholding of a row of Movimenti as its card shows it, an SQL expression rounded to the ten-thousandth: an
// entry's own as its withholding rows add up, any other's (a derived entry's share) as stored.
std::string SqlRitenutaMovimento();
