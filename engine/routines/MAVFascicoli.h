#pragma once
// The rules that the MAV flow tables, the dossiers and the bank statements share: the defaults of a new flow, the
// date of its due date, a flow added to the current dossier and a statement row linked to an existing entry.
namespace db {
class TDataSet;
}

// New-record handler of a MAV flow table.
void InizializzaMAV(db::TDataSet* dataSet);
// Calculated-fields handler of a MAV flow table: `calDataRata` from the flow's due date.
void CalcolaDataRataMAV(db::TDataSet* dataSet);
// Calculated-fields handler of a flow-rows table; it has nothing to calculate.
void CalcolaCampiRigheMAV(db::TDataSet* dataSet);
// Adds the flow (0: the user chooses one) to the current dossier's contents and charges the dossier to the
// condominium; the flow's id, 0 when nothing was added.
int ImpostaAddebitoFascicoloMAV(int idMav);
// Links the current statement row to an actual entry the user picks; the row's id, 0 when no link was made.
int CollegaRigaEstratto(bool apriForm);
