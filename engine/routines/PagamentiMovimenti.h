#pragma once
// Payment registrations of entries: one registration, the payments and withholding payments still missing for an
// entry or a chapter's entries, the year of the rows linked to entries, the SQL of the registration anomalies.
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"

#include "engine/VornBase/clsString.h"

// True when the database accepted the insert; with `aggiorna` the current entry's registrations are read again.
[[nodiscard]] bool InserisciMovCC(int idEsercizio, int idMovimento, int idConto, int idCausale, db::TDateTime data,
                                  db::Currency importo, const vornbase::clsString& codiceTributo,
                                  const vornbase::clsString& descrizione, bool aggiorna);
// Whether anything was registered. `conto` is in and out: the account found or chosen serves the following entries.
bool CreaPagamentiMovimenti(int idMovimento, bool soloAutomatici, bool automatico, int& conto,
                            const db::TDateTime* data, const vornbase::clsString& nota, bool aggiorna, int idCapitolo,
                            int idGestione);
// Gives MovCC and MovCU rows the year of their entry; the number of tables handled (2).
int CorreggiEsercizioCollegati();
vornbase::clsString SqlAnomalieMovCC(int tipo, bool soloCondominioCorrente);
// Deletes the registration with what its deletion frees: its deadlines, its transfer twin, the payments of its entry;
// the stored balances of the accounts involved are recomputed. All or nothing: a failure raises with the reason.
void CancellaRegistrazioneAnomala(int idMovCC);
// Gives each registration of a condominium whose account is not one of that condominium's the condominium's own
// account, and recomputes the stored balances; all or nothing. The number of registrations changed.
int AssegnaContoCondominio();
// Deletes every registration of the account, freeing the deadlines they paid and their transfer twins' links, and
// recomputes the payments of the entries they paid; in the caller's unit of work (a failure raises).
void CancellaRegistrazioniConto(int idConto);
// Writes the id chosen for the anomaly kind into the registration (0 account, 1 causal code, 2 condominium, 4 entry
// with its year) and recomputes what it moves; the other kinds have no repair and change nothing.
void CorreggiAnomalia(int tipo, int idMovCC, int id, int idEsercizio);
// The withholding payment date for a payment on that date: the 16th of the next month, moved past Sundays and
// holidays; today for a date of 0.
db::TDateTime DataVersamentoRitenuta(db::TDateTime pagamento);
