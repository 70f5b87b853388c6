#pragma once
// A record moved up or down in its list's own order, the list renumbered 1..n; the client-side filter of a data
// set extended by a condition or removed.
#include <string>

namespace db {
class TDataSet;
}

struct clsSpostaRiga {
    db::TDataSet* dataSet = nullptr;
    std::string tabella;
    // SQL condition of the rows forming the list; empty for every row of the table.
    std::string filtro;
    std::string chiave;
    // Places to move: negative moves up.
    int passi = 0;
    std::string ordine;
    // With a parent column only rows whose parent is 0 or null form the list, and a row's children take its number.
    std::string padre;
};

// Renumbers in one transaction: a failure beeps and leaves every number as it was. A pending change of the record
// is posted first (refused, it beeps and nothing moves). The data set is reopened on the same record.
void SpostaRigaTabella(const clsSpostaRiga& richiesta);
// The filter text becomes the old one, " and ", then "(condizione)"; filtering is switched on.
void AggiungiFiltro(db::TDataSet* dataSet, const std::string& condizione);
void TogliFiltro(db::TDataSet* dataSet);
