#pragma once
// Binds the entry forms to their names in the form factory.
void RegistraFormMovimenti();
