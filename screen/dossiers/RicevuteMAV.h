#pragma once
// The outcome receipts of the MAV orders that the outside postal service printed and sent: listed, downloaded and
// stored in `EsitiMAV` for the processing of the MAV outcomes.
#include "engine/VornBase/clsString.h"

class TfrmPasswordFascicolo;

// The answer of the receipt list (only those not downloaded yet unless `tutti`); empty on failure.
vornbase::clsString ElencoRicevuteMAV(TfrmPasswordFascicolo& form, bool tutti);
// The answer of the receipt's download ({"data": Base64 of the file}); empty on failure.
vornbase::clsString ScaricaRicevutaMAV(TfrmPasswordFascicolo& form, const vornbase::clsString& uuid);
// The receipt's file as `EsitiMAV.cbi` keeps it: the Base64 of "/data" decoded, compressed at level 9 and encoded
// in Base64 without line breaks; empty when "/data" is empty or is not Base64.
vornbase::clsString BloccoRicevutaMAV(const vornbase::clsString& risposta);
// Dispatch mode '$': every new receipt (with "rileggi esiti MAV" every one not stored yet) stored with the
// condominium of its billing profile; the count said at the end, the receipts not stored named in the memos.
void ScaricaEsitiMAV(TfrmPasswordFascicolo& form);
