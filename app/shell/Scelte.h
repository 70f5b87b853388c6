#pragma once
// The pickers: each passes the framework's modal seam and gives the chosen id, 0 when cancelled.
#include "VornBase/clsString.h"

namespace db {
class TDataSet;
}

namespace vornbase {
class clsCInts;
class clsStrings;
}  // namespace vornbase

// A management account of the year (0: the current one); with a list the user may choose several, which fill it.
int ScegliGestione(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsString& suffisso, int idEsercizio,
                   const vornbase::clsString& extra);
// The suppliers ordered by Ordine and Ditta, of one type when idTipo is not 0 (all with tutti): with a list several
// can be chosen and their ids are appended to it (a cancelled picker leaves it as it was); with a target in edit
// state the chosen id is written into its key field. The chosen id, 0 when cancelled. The filter text narrows the
// list to the suppliers whose name contains it.
int ScegliFornitore(db::TDataSet* dataSet, int idTipo, vornbase::clsCInts* ids, const vornbase::clsString& filtro,
                    bool tutti, const vornbase::clsString& campoChiave);
// The position chosen in the list (its values shown), -1 when cancelled.
int ScegliDaElenco(db::TDataSet* dataSet, const vornbase::clsString& campo, const vornbase::clsStrings& elenco,
                   bool comeTesto, const vornbase::clsString& titolo);
// The support-request form: true with the edited description and e-mail when the user sends it.
bool ChiediRichiestaAssistenza(const vornbase::clsString& titolo, vornbase::clsString& descrizione,
                               vornbase::clsString& email, const vornbase::clsString& nota, bool mostraEmail);
