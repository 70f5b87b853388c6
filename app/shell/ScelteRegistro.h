#pragma once
// The record pickers the data-set rules use, in their least form: one list over the framework's modal seam. Each
// gives the chosen id, 0 when cancelled; with a data set being edited and a field name the choice is written
// there. A list of one row is taken without showing it.
#include "VornBase/clsString.h"

#include <string>

namespace db {
class TDataSet;
}

// The rows of the query: id first, text second.
int ScegliDaQuery(db::TDataSet* dataSet, const std::string& campo, const std::string& sql,
                  const vornbase::clsString& titolo);
// A person of the condominium.
int ScegliPersona(db::TDataSet* dataSet, const std::string& campo, int idCondominio, const vornbase::clsString& titolo);
// A chapter of the year, the title ending with the suffix.
int ScegliCapitolo(db::TDataSet* dataSet, const std::string& campo, int idEsercizio,
                   const vornbase::clsString& suffisso);
// An allocation table of the year.
int ScegliTabella(db::TDataSet* dataSet, const std::string& campo, int idEsercizio,
                  const vornbase::clsString& suffisso);
// A due date of the management account, into "idRata".
int ScegliRate(db::TDataSet* dataSet, int idGestione);
// A unit the person holds, into "idUnita".
int ScegliUnitaPerPersona(db::TDataSet* dataSet, int idPersona);
// A supplier other than the one given.
int ScegliFornitore(int escluso);
// An account of the condominium.
int ScegliConto(int idCondominio);
int ScegliTipoPosta();
// The municipality of a cadastral code: false and empty texts while the municipality table is not built.
bool CercaComune(const vornbase::clsString& codice, vornbase::clsString& comune, vornbase::clsString& provincia);
