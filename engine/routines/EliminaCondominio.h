#pragma once
// Deletes the current condominium, or every condominium one after the other, with everything that belongs to it.

// Asks first, then wants "ELIMINA IL CONDOMINIO" typed; each condominium goes whole or not at all. The list is
// reopened on its first row and "Ok" shows, unless a deletion failed: then its error shows and nothing of that
// condominium is gone.
void EliminaCondominio(bool tutti);
