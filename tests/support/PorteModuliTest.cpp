// The screen's ports of a GUI test program that reaches the common forms but not the main program's shell: the ask
// dialogs' windows.
#include "engine/ports/Domande.h"
#include "screen/common/forms/Domande.h"
#include "tests/support/GuiTest.h"

void support::InstallaPorte()
{
    condavero::InstallaPortaDomande(&condavero::DomandeSchermo());
}
