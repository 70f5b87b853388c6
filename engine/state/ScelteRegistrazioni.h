#pragma once
// The pickers of ledger entries, incoming e-invoices and receipts to register: each row is one text composed in SQL
// (number, date, amount, counterparts), read the same on every database. Each gives the first id chosen, 0 for none
// or without the program's context, -1 when the list failed (said to the user).
#include "engine/VornBase/clsString.h"

namespace db {
class TDataSet;
}

namespace ferrolo {
class clsArchivio;
}

namespace vornbase {
class clsCInts;
}

// The entries of the current condominium of that type (0 budget, 1 actual), or the entries derived from the base
// entry when it is not 0; of the management account when given, else of the year when given. The two flags leave
// out the entries an e-invoice or a bank-statement row may not be linked to. A condominium given replaces the
// current one.
[[nodiscard]] int ScegliMovimento(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsString& suffisso,
                                  int idEsercizio, int idGestione, int tipo, bool senzaFattura, bool senzaRigaEstratto,
                                  ferrolo::clsArchivio* archivio, int idMovimentoBase, int idCondominio = 0);
// The incoming e-invoices of every condominium.
[[nodiscard]] int ScegliFatturaElettronica(db::TDataSet* dataSet, vornbase::clsCInts* ids,
                                           const vornbase::clsString& suffisso);

// The receipts still to register. The picker shows even a single row; the list receives the ids chosen (empty
// without a choice).
// The flow rows of the current management account not yet registered, amount 0 left out.
[[nodiscard]] int ScegliRigheMAVDaIncassare(db::TDataSet* dataSet, vornbase::clsCInts* ids,
                                            const vornbase::clsString& suffisso);
// The instalments of the current management account not yet registered.
[[nodiscard]] int ScegliRateDaIncassare(db::TDataSet* dataSet, vornbase::clsCInts* ids,
                                        const vornbase::clsString& suffisso);
// The payment slips of the current condominium not yet registered, each shown after its payment code.
[[nodiscard]] int ScegliBollettiniDaIncassare(db::TDataSet* dataSet, vornbase::clsCInts* ids,
                                              const vornbase::clsString& suffisso);
