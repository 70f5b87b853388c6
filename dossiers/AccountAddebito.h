#pragma once
// Which account of the outside postal service pays for a dossier's dispatch, and the queue code that the service
// gave to a dispatch, stored on the dossier.
#include "VornBase/clsString.h"

class TfrmPasswordFascicolo;
namespace db {
class TDataSet;
}
namespace vornbase {
class clsCStrings;
}

// "me" (the administrator's own account) or the condominium's `MDAccountId` when the dossier charges the
// condominium; empty when the dispatch must not go on (also when reading fails).
vornbase::clsString LeggiAccountAddebito(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo,
                                         vornbase::clsCStrings& messaggi);
// Registers the condominium as an account of the service and returns its `MDAccountId`. The registration is not
// part of this program yet: the answer is always empty, as for a failed registration.
vornbase::clsString RegistraCondomini(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo, int idCondominio,
                                      vornbase::clsCStrings& messaggi);
// The billing profile of the dossier's condominium; empty without one.
vornbase::clsString LeggiMDBillingUuid(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo);
// Stores the code on the dossier and refreshes the dossier table; false for no dossier, no code or a failed update.
bool SalvaCodiceInvio(TfrmPasswordFascicolo& form, int idFascicolo, const vornbase::clsString& codice);
