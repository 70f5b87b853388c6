#pragma once
// Deletes the current management account, or the current financial year, with everything that belongs to it.

// Each asks first, then wants its phrase typed ("ELIMINA LA GESTIONE", "ELIMINA L'ESERCIZIO"); the data and the row
// go in one unit of work, whole or not at all. The list is reopened and "Ok" shows, unless the deletion failed:
// then the database's text shows and nothing is gone. The management-account list moves to its first row; after
// a year the current choices are remembered from where the reopened list stands.
void EliminaGestione();
void EliminaEsercizio();
