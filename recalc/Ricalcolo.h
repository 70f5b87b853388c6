#pragma once
// What the business rules call of the recalculation. These are least forms until the recalculation engine is
// built: no account is ever reported recalculated, so nothing is closed on their word.
class clsOpzioniRicalcolo;

// Recalculates the current management account with the options; true when the run completed. Least form: false.
bool RicalcolaGestione(clsOpzioniRicalcolo& opzioni);
// Recomputes the paid amounts of one entry (0: all of the chapter, or of the account). Least form: nothing.
void AggiornaPagamenti(int idMovimento, int idCapitolo);
// The check of unit groups and ownership periods of the condominium (0: all); 1 when sound. Least form: 1.
int VerificaGruppi(int idCondominio);
