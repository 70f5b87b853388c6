#pragma once
// The dossiers' backup and request log.
#include "engine/VornBase/clsString.h"

// Asks, then packs the dossiers' folder into "fascicoli_<installation code>.<stamp>.dat" of a new backup folder
// and opens that folder; the package's name, empty when none was made.
vornbase::clsString BackupFascicoli();
// The request text as it is logged: every "auth[pass]=" parameter (after "&" or "?") dropped with its separator.
vornbase::clsString RichiestaSenzaPassword(const vornbase::clsString& richiesta);
// A Log row of the dossier: the request without its passwords, the first 1024 characters of the outcome; true when
// it was written.
bool RegistraLogFascicolo(int idFascicolo, const vornbase::clsString& richiesta, const vornbase::clsString& esito);
