#pragma once
// Binds the registry cards to their names in the form factory, and the persons' address form to the address check.
void RegistraFormAnagrafica();
