#pragma once
// The address check of a person created or changed by a registry routine.
#include <functional>

namespace vcl {
class TForm;
}

// The routine that builds the persons' address form (a record card whose master is the condominium's persons);
// the registry forms install it at start.
void RegistraFormIndirizzoPersona(std::function<vcl::TForm*()> crea);

// Nothing for 0. Asks "Vuoi verificare l'indirizzo di <name>?" and on Yes shows the address form modally on that
// person, then frees it.
void VerificaIndirizzoPersona(int idPersona);
