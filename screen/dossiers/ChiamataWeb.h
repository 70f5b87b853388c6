#pragma once
// The envelope of every call to the outside postal service: the kind of call, the service, the application, the
// service data fetched at each call from the maker's service-data page, the account, the user's credentials.
#include "engine/VornBase/clsString.h"

class TfrmPasswordFascicolo;
namespace vornbase {
class clsXML;
}

// The setting holding the address of the maker's service-data page (https only).
inline constexpr const char* kImpostazionePaginaDati = "PaginaDatiDoduvOzudadi";

// Fills the envelope on the request element, with the "application" element first when asked for. False, the
// envelope left unset, when the service data cannot be fetched or read; a null element does nothing.
bool EseguiChiamataWeb(TfrmPasswordFascicolo& form, vornbase::clsXML* richiesta, const vornbase::clsString& account,
                       const vornbase::clsString& profilo, const vornbase::clsString& servizio, bool applicazione);

// The three fields of the service data out of the page's reply, decoded with the call key; false when the reply
// has no payload between its markers or the first field holds a character outside letters, digits and "-".
bool LeggiDatiServizio(const vornbase::clsString& risposta, int chiave, vornbase::clsString campi[3]);
