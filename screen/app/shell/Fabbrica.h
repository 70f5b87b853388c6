#pragma once
// The form factory: the one road from a form's name to the form on screen. The table of the names and the history
// are the engine's (engine/state/Fabbrica.h); here the routines that build the forms are bound to the names.
#include "engine/state/Fabbrica.h"

#include <functional>

using CreaForm = std::function<vcl::TForm*()>;

// Binds a name of the table to the routine that builds its form; false for a name the table does not hold.
bool RegistraForm(const vornbase::clsString& nome, CreaForm crea);
// Forgets every binding and instance (a new run of the program, tests).
void AzzeraRegistroForm();
// The name has a routine that builds its form.
bool FormRegistrata(const vornbase::clsString& nome);
// Frees the new-condominium wizard (true); any other name: false, nothing done.
bool ChiudiForm(const vornbase::clsString& nome);
