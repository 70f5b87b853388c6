#pragma once
// Payment registrations of entries: one registration, the payments and withholding payments still missing for an
// entry or a chapter's entries, the year of the rows linked to entries, the SQL of the registration anomalies.
#include "platform/db/Currency.h"
#include "platform/db/DateTime.h"

#include "VornBase/clsString.h"

// True when the database accepted the insert; with `aggiorna` the current entry's registrations are read again.
bool InserisciMovCC(int idEsercizio, int idMovimento, int idConto, int idCausale, db::TDateTime data,
                    db::Currency importo, const vornbase::clsString& codiceTributo,
                    const vornbase::clsString& descrizione, bool aggiorna);
// Whether anything was registered. `conto` is in and out: the account found or chosen serves the following entries.
bool CreaPagamentiMovimenti(int idMovimento, bool soloAutomatici, bool automatico, int& conto,
                            const db::TDateTime* data, const vornbase::clsString& nota, bool aggiorna, int idCapitolo,
                            int idGestione);
// Gives MovCC and MovCU rows the year of their entry; the number of tables handled (2).
int CorreggiEsercizioCollegati();
vornbase::clsString SqlAnomalieMovCC(int tipo, bool soloCondominioCorrente);
// The withholding payment date for a payment on that date: the 16th of the next month, moved past Sundays and
// holidays; today for a date of 0.
db::TDateTime DataVersamentoRitenuta(db::TDateTime pagamento);
