#pragma once
// The pickers of accounts, causali, chapters, persons, units and entries that the posting rules ask. Each passes
// the framework's modal seam and gives the chosen id, 0 when cancelled; a list of one row is taken without asking.
// Given a data set, the choice is written into its field with the record left in edit.
#include "VornBase/clsString.h"

namespace db {
class TDataSet;
}

namespace vornbase {
class clsCInts;
}

int ScegliConto(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsString& suffisso);
int ScegliCausale(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsString& suffisso,
                  bool soloPositive);
// The chapters of the year (0: the current one), written into the field (empty: "idCapitolo").
int ScegliCapitolo(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsString& suffisso,
                   bool tuttiEsercizi, int idEsercizio, const vornbase::clsString& campo,
                   const vornbase::clsString& extra, int preselezionato);
int ScegliPersona(db::TDataSet* dataSet, vornbase::clsCInts* ids, const vornbase::clsString& extra,
                  const vornbase::clsString& titolo);
// The units the record's person holds (every unit of the condominium without a person).
int ScegliUnitaPerPersona(db::TDataSet* dataSet, vornbase::clsCInts* ids);
// Entries chosen from the query's rows (idMovimento and a text column named Movimento) into the list.
int ScegliMovimenti(const vornbase::clsString& sql, vornbase::clsCInts* ids, const vornbase::clsString& testo);
