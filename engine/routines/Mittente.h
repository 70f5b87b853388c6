#pragma once
// The sender data of a dossier.
namespace db {
class TDataSet;
}

// Fills the sender columns of the dossier row (in edit or insert state) from its condominium (daCondominio) or from
// the administrator supplier of the defaults; a null source value empties the column, no source row copies
// nothing. The caller posts the row. Returns 1.
int ImpostaMittenteFascicolo(db::TDataSet* dataSet, bool daCondominio = false);
