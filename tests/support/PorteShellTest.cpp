// The screen's ports of a GUI test program that reaches the main program's shell.
#include "screen/app/shell/PorteShell.h"
#include "tests/support/GuiTest.h"

void support::InstallaPorte()
{
    InstallaPorteShell();
}
