#pragma once
// A condominium carried between offices in an engine archive file: the copy script that names its tables, filters
// and references, the export of one condominium or of all, the import under new keys, the empty archive, the count
// of a condominium's rows in a restored copy against the archive, and the import of print modules.
#include <string>

class clsEngine;

namespace db {
class TDataSet;
}

namespace vornbase {
class clsString;
}

// The copy script: its "set" lines also tell which columns refer to which table's key.
const std::string& ScriptEsportazione();

// The condominium (0: every condominium, in order of name) into the file, created anew; texts as UTF-8 when asked,
// no rows with bVuoto; the tables of the comma list left out. False when there is no condominium or a copy failed
// (the condominiums after it are not written).
bool EsportaCondominio(const vornbase::clsString& file, int idCondominio, bool bUTF8, bool bVuoto,
                       const vornbase::clsString& escluse);
// Every condominium of the archive file under new keys, with every reference translated; lookups matched by name.
// One unit of work: an archive that cannot be read or a row the database refuses imports nothing, and the user is
// told which tables refused rows.
[[nodiscard]] bool ImportaCondominio(const vornbase::clsString& file);
// Every condominium's tables without rows.
bool EsportaArchivioVuoto(const vornbase::clsString& file, bool bUTF8);
// The tables whose count of the condominium's rows differs between the copy's database and the archive, one line
// "Tabella: copia N, archivio M" each; empty when they agree.
vornbase::clsString ConfrontaArchivi(clsEngine& copia, int idCondominio);
// The print modules of the file into the open data sets: with bScegli the user picks the file, with bScarica it is
// fetched from the download host first. The id of the last module imported; 0 when none.
[[nodiscard]] int ImportaModuli(db::TDataSet* moduli, db::TDataSet* celle, const vornbase::clsString& file,
                                const vornbase::clsString& nuovoNome, bool bScegli, bool bScarica);
