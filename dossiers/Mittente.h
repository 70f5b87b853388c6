#pragma once
// What the dossier rules use of the dossiers subsystem before it is built.
namespace db {
class TDataSet;
}

// Fills the sender fields of a new dossier. Least form until the dossiers are built: it fills nothing.
void ImpostaMittenteFascicolo(db::TDataSet* dataSet);
