#pragma once
// The routines that tie the business library to the current rows of the data modules.

// Move the main registries to a record; false when it is not found.
bool PosizionaCondominio(int idCondominio);
bool PosizionaPersona(int idPersona);
bool PosizionaFornitore(int idFornitore);
// Announces the earliest deadline due (of any condominium); its id, 0 when none.
int VerificaScadenze();
