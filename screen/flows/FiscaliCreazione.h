#pragma once
// The creation of a fiscal flow's files from the current Flussi row: the builder of its type, the backup of the
// earlier files, the files themselves, their DatiFlusso rows and the zip; the F24 payment flows of the withheld
// taxes.
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsString.h"

#include <functional>
#include <string>
#include <vector>

class clsCU;
class clsSostituzioneADE;

namespace db {
class TDataSet;
}

namespace vornbase {
class clsDateTime;
}

using SostituzioniADE = vornbase::clsCollection<clsSostituzioneADE, vornbase::clsString>;

// The moment a creation names its files by; an empty function restores the system clock.
void ImpostaOrologioFlussi(std::function<vornbase::clsDateTime()> orologio);
vornbase::clsDateTime MomentoFlussi();

// The date of the flow's field as the database's day number, whole days only; 0 when empty.
double GiornoFlusso(db::TDataSet* flusso, const char* campo);

// Shows the conditions with a cancel choice; true only when confirmed.
bool ConfermaCondizioni();

// Creates the files of the flow at the data set's current row (Flussi), with the replacement entries given.
void CreaFileFlussi(db::TDataSet* flusso, const SostituzioniADE& sostituzioni);

// The cancellation files of the flow's own stored files into the builder's output list; the number of entries.
int AssemblaAnnullamentiFlusso(clsCU& cu, int idFlusso);

// The F24 payment of the withholdings not yet paid: bank flows (type 4) or the intermediary's records (type 5);
// the ledger entries paid go to idMovimenti, to be held by the flow. The count of dispositions or files.
int CreaFlussiF24(clsCU& cu, std::vector<int>& idMovimenti);
