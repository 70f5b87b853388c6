#pragma once
// Current-account registrations (defaults, the check before posting, the balances they move, transfer twins, what
// a deletion frees, the payment of a deadline) and the balances of the accounts computed from their registrations.
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"

#include <string>

namespace db {
class TDataSet;
}

namespace vornbase {
class clsString;
}

// The account and signed amount of a registration before it was edited, kept per data set between its
// before-edit and after-post events.
struct clsCacheMovCC {
    int idConto = 0;
    db::Currency ImportoConSegno;
};

// The entry of the data set (by its name, letter case ignored), null when it has none.
clsCacheMovCC* CercaCacheMovCC(const std::string& nomeDataSet);
// Drops the entry of the data set; a name without entry changes nothing.
void RimuoviCacheMovCC(const std::string& nomeDataSet);

// A financial year named as a sentence says it: "Esercizio 2026" for both "2026" and "Esercizio 2026"; the
// description as read from its row, trimmed.
std::string NomeEsercizio(const vornbase::clsString& descrizione);
// The day a new card proposes: today when it falls in the current financial year, else the year's nearer end.
db::TDateTime GiornoNellEsercizio();
// Before a registration of the year on that date: asks when the date lies outside the year, so that it goes into
// another year's register, and when registrations after that date are numbered in its register already, which a
// renumbering would change. True to register.
bool ConfermaDataRegistrazione(int idCondominio, int idEsercizio, db::TDateTime data, int idMovCC);
bool InizializzaMovCC(db::TDataSet* dataSet);
// Asks account and causal when missing, sets the year of registration, refuses a stored row without causal.
bool ControllaMovCC(db::TDataSet* dataSet);
bool RicordaMovCCPrecedente(db::TDataSet* dataSet);
// Moves the stored balances by the difference, keeps the transfer twin, recomputes the entry's payments.
bool AggiornaSaldoContiMovCC(db::TDataSet* dataSet, int idMovimento);
// Before a registration is deleted: its deadlines freed, its cache entry dropped, its transfer twin deleted and
// the twin's account balance recomputed.
void CancellaMovCCCollegati(db::TDataSet* dataSet);
// The idMovCC of the registration made for the deadline, or 0.
int RegistraPagamentoScadenza(int idScadenza);

// Moves the stored balance of the account by what a new registration of that causal and amount puts on it.
void RegistraSuSaldo(int idConto, int idCausale, db::Currency importo);
// The next number of the condominium's register of the year, the registration `escluso` left out: reserved to the
// end of the transaction under way, so that no other workstation is given it.
int ProssimoProgressivo(int idCondominio, int idEsercizioReg, int escluso);
// The number a registration takes in the condominium's register of the year, the registration `escluso` left out.
// Inside a post on PostgreSQL a mark that the post's last statements replace with the register's next number, under
// the register's lock for them and the commit alone, the mark shown by `mostrato` following; elsewhere
// ProssimoProgressivo.
int NumeroNelRegistro(int idCondominio, int idEsercizioReg, int escluso, db::TDataSet* mostrato);
// On PostgreSQL the registers' locks of the years the condition on Esercizi gives (empty: every year), held to the
// end of the transaction under way: no registration is numbered in them meanwhile.
void BloccaRegistri(const std::string& esercizi);
// On PostgreSQL the renumberings' locks of those years, held likewise: no other renumbering rewrites them meanwhile.
void BloccaRinumerazioni(const std::string& esercizi);
// The balance at the end of the date (0: of every registration), stored in Conti.Saldo when asked.
db::Currency CalcolaSaldoConto(int idConto, db::TDateTime data, bool memorizza);
// Recomputes and stores the balances of the condominium's accounts, or of the one account (which wins).
void AggiornaSaldiConti(int idCondominio, int idConto);
// The sum of the balances at the date of the condominium's (0: every) accounts of the kind (negative: every).
db::Currency CalcolaSaldoConti(db::TDateTime data, int idCondominio, int tipo);
