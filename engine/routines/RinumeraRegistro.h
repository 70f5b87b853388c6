#pragma once
// The progressive numbers of the current-account register, and the numbers of the entries.

// Numbers the registrations from 1 within each financial year of their condominium, in date order, and records the
// year in each; only the current year's unless every condominium is asked. The number of registrations rewritten,
// or -1 when the rewrite failed: then nothing is changed and the failure is in the recalculation log.
[[nodiscard]] int RinumeraRegistroCC(bool tutti);

// Gives the registrations dated in the year that are in no register (made before the year existed) the year as
// their register and the numbers after its last, in date order; inside the caller's unit of work. The number of
// registrations given; throws on a failed write.
int RegistraSenzaRegistro(int idEsercizio);

// The orders of the entries' renumbering, as stored by the renumbering form.
enum class OrdineRinumera { Inserimento = 0, Numero = 1, DataRegistrazione = 2, DataPagamento = 3 };

// After the user's Yes, numbers the entries of the kind (1 actual, other budget) of the current management account,
// or of the whole current year, 1, 2, 3 ... in the order given; a derived entry takes its base's number. By payment
// date the undated entries go last, except those of a previous-balance chapter, which go first. The whole run is
// one unit of work: a failure is shown and changes no number. Closes the other windows first.
void RinumeraMovimenti(int tipo, OrdineRinumera ordine, bool esercizio);
