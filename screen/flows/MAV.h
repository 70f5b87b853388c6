#pragma once
// MAV flows: the rows of a flow made from the instalment plan, and the file that goes to the bank (an interbank
// CBI flow) or to the printing service (a TAB list of the postal bulletins).
#include "engine/VornBase/cbi/clsMAV.h"
#include "engine/VornBase/clsString.h"

class clsGestione;

// The writer of a flow with what the postal lists need of the flow besides the interbank fields.
class clsFlussoMAV : public cbi::clsMAV {
public:
    explicit clsFlussoMAV(const vornbase::clsString& cartella);
    ~clsFlussoMAV() override;

    // Rows carry the person's privacy name instead of the name.
    bool UsaNomePrivacy = false;
};

// The condominium's folder of the dispositions, else the archive's flows folder.
vornbase::clsString CartellaDisposizioniMAV();
// The archive's flows folder.
vornbase::clsString CartellaFlussi();

// Rows (when asked) and file (when asked) of the flow. With the file: true when it was written; without it: true
// when the rows were made or read. Raises when the flow's account lacks its bank coordinates (the rows made stay).
bool CreaFlussoMAV(clsGestione& gestione, int idMav, int idRata, bool creaRighe, bool scriviFile,
                   const vornbase::clsString& cartella);

// The TAB list of the flow's rows in layout "8" or "S" in the folder; true when the file was written. Sets file
// name, total and count on the writer's current flow. A flow without notices writes no file.
bool EsportaRigheMAV(clsFlussoMAV& flusso, int idMav, const vornbase::clsString& cartella, char layout);

// Empty when the row's due date, written with the two digits of its year, reads back as itself; else why the flow
// is not written: "Non ho creato il flusso: la rata di ROSSI MARIO scade il 15/03/2047, ...".
std::string ScadenzaNonScrivibile(const vornbase::clsString& persona, const vornbase::clsDateTime& scadenza);

// The row text: the flow's text with "#CONDOMINIO#" and "#SCADENZA#" (dd/mm/yy) in place.
vornbase::clsString TestoRigaMAV(const vornbase::clsString& testo, const vornbase::clsString& condominio,
                                 const vornbase::clsDateTime& scadenza);
