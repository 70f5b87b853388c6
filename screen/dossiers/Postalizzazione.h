#pragma once
// The dispatch of a dossier through the outside postal service: the send request built from the dossier's row,
// documents and recipients, handed to the helper library; the queue code of the answer stored on the dossier.
#include "engine/VornBase/clsString.h"

#include <map>

class TfrmPasswordFascicolo;
namespace db {
class TDataSet;
}
namespace vornbase {
class clsCStrings;
class clsXML;
}  // namespace vornbase

// The setting holding the address of the service's web application, opened when a log-in gives none.
inline constexpr const char* kImpostazioneWebApp = "WebAppDoduvOzudadi";

// The service's channel of a one-letter type: ">" "weblogin", "C" "multicerta", "E" "pec", "M" "sendemail",
// "P" "sendposta", "X" "multibox", "_" "_dontsend"; empty for any other letter.
vornbase::clsString CanaleDaTipo(char tipo);

// Sends the dossier of the row (a `Fascicoli` row joined with its postal product); true when the service
// accepted it and its queue code is stored. Every problem is appended to the messages.
bool InviaPostalizzazione(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo, vornbase::clsCStrings& messaggi);

// The bank authorisation of the dossier's condominium for MAV orders; empty without one.
vornbase::clsString LeggiAutorizzazioneMAVCondominio(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo);

// Adds to each recipient element (by person id) a "payments" list of the dossier's MAV and postal slips; false,
// with the message, when bank MAV orders are present and the condominium has no authorisation.
bool AggiungiPagamentiMAV(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo,
                          const std::map<int, vornbase::clsXML*>& destinatari, vornbase::clsCStrings& messaggi);
