#pragma once
// The fiscal flow files of a dossier handed to the tax intermediary of the outside postal service: one withholding
// transmission session per file.
#include "engine/VornBase/clsString.h"

class TfrmPasswordFascicolo;
namespace db {
class TDataSet;
}
namespace vornbase {
class clsCStrings;
}

// The session type of a flow file, read from the mark of its extension (".770_2025" "770", ".CUR_2025" and
// ".ACU_2025" "CU", "XXX" "CIR", ".LAV_2025" "SAC", ".MCF_2025" "F24"); empty for a file that is no flow.
vornbase::clsString TipoFlussoCAF(const vornbase::clsString& documento);

// Dispatch mode 'U': opens a session for each flow file of the dossier (a `Fascicoli` row), each session id logged
// on the dossier and the last one stored as its send code; true only when every flow file went. A missing file
// stops the send.
bool InviaFlussoCAF(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo, vornbase::clsCStrings& messaggi);
