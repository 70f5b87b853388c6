#pragma once
// Binds the forms of the bank and fiscal flows to their names in the form factory.
void RegistraFormFlussi();
