#pragma once
// Ownership periods and groups brought up to date over a condominium (0: every condominium).

// Repairs the ownership periods and sets each unit's current holders; 0 for an id means no restriction.
void AggiornaSubentri(int idCondominio, int idPersona, int idUnita);
// Rebuilds the group paths, flags and memberships; the result of the group check (1 when sound).
int AggiornaGruppi(int idCondominio);
