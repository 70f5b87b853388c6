#pragma once
#include <string>

// The cascaded deletions: one routine per entity deletes or unlinks the rows that depend on it and leaves the
// entity's own row to its caller. Each runs as one unit of work (inside the caller's, when one is open): a
// statement that fails undoes the whole cascade and the routine answers false.

bool CancellaDatiCondominio(int idCondominio);
bool CancellaDatiEsercizio(int idEsercizio);
bool CancellaDatiGestione(int idGestione);
bool CancellaDatiMovimento(int idMovimento);
bool CancellaDatiUnita(int idUnita);
bool CancellaDatiCapitolo(int idCapitolo);
// The memberships of the group and every group below it, with their rows; the group's own row stays.
bool CancellaSottogruppi(int idGruppo);
bool CancellaDatiTabella(int idTabella);
bool CancellaDatiVoce(int idVoce);
bool CancellaDatiVoceCE(int idVoceCE);
bool CancellaDatiFlusso(int idFlusso);
bool CancellaDatiAssemblea(int idAssemblea);
bool CancellaDatiDelibera(int idDeliberaAssemblea);
bool CancellaDatiFascicolo(int idFascicolo);
// What belongs to a person who may go (no entries, no ownership periods); false for 0.
bool CancellaDatiPersona(int idPersona);
// "delete from Movimenti where " and the condition; true when it ran.
bool CancellaMovimenti(const std::string& condizione);
// The attachments of kind `tipo` (2 condominium, 5 unit, 7 meeting, 8 entry) of the owner.
bool CancellaAllegati(int tipo, int idMaster);
