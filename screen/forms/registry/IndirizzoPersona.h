#pragma once
// The persons' address form shown by the address check of the registry routines.
#include <functional>

namespace vcl {
class TForm;
}

// The routine that builds the persons' address form (a record card whose master is the condominium's persons);
// installed at start, it shows the form modally on the person the check names, then frees it. Null removes it.
void RegistraFormIndirizzoPersona(std::function<vcl::TForm*()> crea);
