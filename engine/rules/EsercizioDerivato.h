#pragma once
// A year already carried into the year that follows it and changed afterwards: the carried balances no longer hold
// the change. The user is told once per year and session, when no other window waits for an answer, and offered
// the update of the derived year.
#include <string>

// An entry of the account was saved or deleted: when its year names an existing derived year the notice is queued,
// to be shown once the event that changed the entry has ended.
void NotaModificaEsercizioRiportato(int idGestione);
// Shows the queued notices now (none while a modal window waits for an answer: they wait with it); true when one
// was shown.
bool MostraAvvisiEsercizioRiportato();
// The derived year of the year was brought up to date: a later change is told again.
void EsercizioDerivatoAggiornato(int idEsercizio);

// The notice's question for the descriptions of the changed year and of its derived year.
std::string DomandaEsercizioRiportato(const std::string& esercizio, const std::string& derivato);
