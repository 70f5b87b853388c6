#pragma once
#include <string>

// The cascaded deletions: one routine per entity deletes or unlinks the rows that depend on it and leaves the
// entity's own row to its caller. Each runs as one unit of work (inside the caller's, when one is open): a
// statement that fails undoes the whole cascade and the routine answers false.

[[nodiscard]] bool CancellaDatiCondominio(int idCondominio);
[[nodiscard]] bool CancellaDatiEsercizio(int idEsercizio);
[[nodiscard]] bool CancellaDatiGestione(int idGestione);
[[nodiscard]] bool CancellaDatiMovimento(int idMovimento);
[[nodiscard]] bool CancellaDatiUnita(int idUnita);
[[nodiscard]] bool CancellaDatiCapitolo(int idCapitolo);
// The memberships of the group and every group below it, with their rows; the group's own row stays.
[[nodiscard]] bool CancellaSottogruppi(int idGruppo);
[[nodiscard]] bool CancellaDatiTabella(int idTabella);
[[nodiscard]] bool CancellaDatiVoce(int idVoce);
[[nodiscard]] bool CancellaDatiVoceCE(int idVoceCE);
[[nodiscard]] bool CancellaDatiFlusso(int idFlusso);
[[nodiscard]] bool CancellaDatiAssemblea(int idAssemblea);
[[nodiscard]] bool CancellaDatiDelibera(int idDeliberaAssemblea);
[[nodiscard]] bool CancellaDatiFascicolo(int idFascicolo);
// What belongs to a person who may go (no entries, no ownership periods); false for 0.
[[nodiscard]] bool CancellaDatiPersona(int idPersona);
// "delete from Movimenti where " and the condition; true when it ran.
[[nodiscard]] bool CancellaMovimenti(const std::string& condizione);
// The attachments of kind `tipo` (2 condominium, 5 unit, 7 meeting, 8 entry) of the owner.
[[nodiscard]] bool CancellaAllegati(int tipo, int idMaster);
