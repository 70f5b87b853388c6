#pragma once
// The before-action of a data navigator in the record cards: the Delete button asks first.

// For the Delete button asks "Cancello la scheda selezionata?" and raises unless the answer is Yes, which stops
// the deletion; any other button passes untouched.
void ConfermaEliminazioneScheda(bool bottoneElimina);
