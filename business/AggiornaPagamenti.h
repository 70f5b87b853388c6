#pragma once
// The paid amounts of entries from their current-account registrations. Least form until the recalculation's own:
// only Pagato, PagatoRit, DataPagamento and DataPagRit are recomputed.
class clsGestione;

// One entry (any management account), or the current management account's entries (of the chapter when given);
// always 1.
int AggiornaPagamenti(clsGestione& app, int idMovimento, int idCapitolo);
