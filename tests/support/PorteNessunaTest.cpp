// A GUI test program below the main program's shell has no ports to install: its windows are its own.
#include "tests/support/GuiTest.h"

void support::InstallaPorte() {}
