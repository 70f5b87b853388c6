#pragma once
// The forms of the main window's own subsystem, bound to their names in the form factory.
void RegistraFormShell();
