#pragma once
// Binds the forms of the bank flows to their names in the form factory.
void RegistraFormFlussi();
