#pragma once
// Which account of the outside postal service pays for a dossier's dispatch, and the queue code that the service
// gave to a dispatch, stored on the dossier.
#include "engine/VornBase/clsString.h"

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
// Registers the condominium (the ones picked for 0) as an account of the service, or finds its account by fiscal
// code, then its billing profile and MAV authorization, and stores them in its row; the account id of the last
// condominium handled, empty when none was obtained. With a dossier row the address is the dossier's sender.
// Problems of the calls go to the messages.
vornbase::clsString RegistraCondomini(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo, int idCondominio,
                                      vornbase::clsCStrings& messaggi);
// The billing profile of the dossier's condominium; empty without one.
vornbase::clsString LeggiMDBillingUuid(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo);
// Stores the code on the dossier and refreshes the dossier table; false for no dossier, no code or a failed update.
bool SalvaCodiceInvio(TfrmPasswordFascicolo& form, int idFascicolo, const vornbase::clsString& codice);
