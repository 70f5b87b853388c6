#pragma once
// A dossier of text messages sent through the outside postal service to the recipients who accept them.
#include "engine/VornBase/clsString.h"

class TfrmPasswordFascicolo;
namespace db {
class TDataSet;
}
namespace vornbase {
class clsCStrings;
}

// A mobile number as the service takes it: "+" and its digits, "+39" in front of a national number ("00" reads as
// "+"); empty when that leaves 6 characters or fewer.
vornbase::clsString NumeroSMS(const vornbase::clsString& cellulare);

// Sends the dossier's text (a `Fascicoli` row) from its alias to the recipients who accept text messages; true when
// the service's send code is stored on the dossier. Every problem goes to the messages.
bool InviaSMSFascicolo(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo, vornbase::clsCStrings& messaggi);
