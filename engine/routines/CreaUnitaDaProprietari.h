#pragma once
// Units for the owners who have none.

// Opens the units form, asks, then gives every owner of the current condominium without an ownership period a new
// unit (of the first "abitazione..." type, when one exists) with the owner's period; tells how many were made.
void CreaUnitaDaProprietari();
