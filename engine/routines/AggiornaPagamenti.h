#pragma once
// The paid amounts of entries from their current-account registrations.
class clsGestione;

// One entry (any management account), or the current management account's entries (of the chapter when given):
// every payment column recomputed from the registrations. The whole account writes back only the entries whose
// stored values differ (or whose Pagato is null); a given entry or chapter is always written. Raises when a write
// fails; always 1 otherwise.
int AggiornaPagamenti(clsGestione& app, int idMovimento, int idCapitolo);
