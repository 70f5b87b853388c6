#pragma once
// The paid amounts of every entry recomputed from the registrations: of the current management account, or of every
// management account of every condominium.

// The actual entries of the current management account, one by one; a failed write raises.
void AggiornaPagatoGestione();
// Every management account of every condominium not yet marked, each becoming the current context in turn; a
// condominium is marked when all its accounts are done. A complete run clears every mark, so that the next run
// recomputes everything again; a run stopped by an error (raised) keeps them, so that the next one resumes from the
// first condominium not done. The context in force before is restored.
void AggiornaPagatoTutti();
