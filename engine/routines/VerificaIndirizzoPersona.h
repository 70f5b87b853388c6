#pragma once
// The address check of a person created or changed by a registry routine.
#include <functional>

// The routine that shows the persons' address form on a person, modally; the registry forms install it at start.
void RegistraMostraIndirizzoPersona(std::function<void(int idPersona)> mostra);

// Nothing for 0. Asks "Vuoi verificare l'indirizzo di <name>?" and on Yes shows the address form modally on that
// person, then frees it.
void VerificaIndirizzoPersona(int idPersona);
