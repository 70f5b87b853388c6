#pragma once
// Binds the dossier forms to their names in the form factory.
void RegistraFormFascicoli();
