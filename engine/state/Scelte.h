#pragma once
// The picker core: the selection form over an SQL text or a prepared list, each call on a fresh form shown through
// the application's rights and the framework's modal seam; the typed confirmation of a deletion; the pickers of
// fixed code lists. With no application the pickers build no form: each is a "Picker" call of the modal seam, its
// rows' texts in Text (one a line) and their ids in Values, the preselected id in Value; an answer of mrOk gives the
// ids chosen in Values.
#include "engine/VornBase/clsString.h"

#include <string>

namespace db {
class TDataSet;
}

namespace ferrolo {
class clsArchivio;
class clsFisco;
}  // namespace ferrolo

namespace vornbase {
class clsCInts;
class clsStrings;
}  // namespace vornbase

// The rows of the SQL (display columns joined by " | ", the integer key column as id): the first id chosen, 0 for
// none or a cancel; -1 when the list could not be shown (refused to the operator, or an SQL that cannot be read) or
// the choice written: the user has been told. A list, when given, receives every id chosen (empty after a cancel or
// a failure). With a data set, a confirmed id (or a cleared choice, as 0) goes into its field and the record stays
// in edit. With an engine archive the SQL runs on it instead of the database.
[[nodiscard]] int ScegliDaQuery(db::TDataSet* dataSet, const std::string& sql, const vornbase::clsString& colonne,
                                const vornbase::clsString& campoChiave, const vornbase::clsString& campo,
                                const vornbase::clsString& titolo, vornbase::clsCInts* ids = nullptr,
                                bool unaSola = true, int preselezionato = 0, ferrolo::clsArchivio* archivio = nullptr);
// The position chosen in the list, 0 also for no choice: `scelto`, when given, tells them apart; -1 when the list
// could not be shown (refused to the operator, or failed) or the choice written, a list given left empty: the
// user has been told, or the failure traced. With a data set the choice goes into the field, as the position's
// text with `comeTesto`, and the data set is refreshed.
[[nodiscard]] int ScegliDaElenco(db::TDataSet* dataSet, const vornbase::clsString& campo,
                                 const vornbase::clsStrings& elenco, bool comeTesto, const vornbase::clsString& titolo,
                                 vornbase::clsCInts* ids = nullptr, bool unaSola = true, int preselezionato = -1,
                                 bool* scelto = nullptr);
// True only when the user typed the word exactly and then answered yes to the final question.
bool ConfermaCancellazione(const vornbase::clsString& cosa, const vornbase::clsString& descrizione,
                           const vornbase::clsString& parola);

// The chapter types ticked as an SQL in-list ("'U','E'"); empty when none or when the list failed (said).
vornbase::clsString ScegliTipiCapitolo();
// The state chosen for the management account; 0 ("indefinito") also when none; -1 when the list failed (said).
[[nodiscard]] int ScegliTraStatiGestione(const vornbase::clsString& nome);
// The letter of the dossier type chosen; empty when none.
vornbase::clsString ScegliTipoFascicolo();

// The engine's archive of municipalities and foreign states, built on first use and kept to the end of the program.
ferrolo::clsFisco& ArchivioComuni();
// The cadastral code of the municipality chosen; empty when none.
[[nodiscard]] vornbase::clsString ScegliComune();
// The municipality and province of a cadastral code: false and empty texts when no municipality has it.
bool CercaComune(const vornbase::clsString& codice, vornbase::clsString& comune, vornbase::clsString& provincia);
// The numeric code of the foreign state chosen; 0 when none.
[[nodiscard]] int ScegliStatoEstero();

// The support-request dialog with the title, the request text, the note and, when asked, the address strip; the
// address shown is the one remembered from the last request. Confirmed: the text and address as the user left
// them come back, the dialog is freed, true. Otherwise false, the caller's values untouched, the dialog kept
// hidden for the next request.
bool ChiediAssistenza(const vornbase::clsString& titolo, vornbase::clsString& testo, vornbase::clsString& email,
                      const vornbase::clsString& nota, bool mostraEmail);
