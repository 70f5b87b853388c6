#include "screen/app/shell/PorteShell.h"

#include "engine/ports/Domande.h"
#include "screen/common/forms/Domande.h"

void InstallaPorteShell()
{
    static FinestreShell finestre;
    static ScelteShell scelte;
    condavero::InstallaPortaFinestre(&finestre);
    condavero::InstallaPortaScelte(&scelte);
    condavero::InstallaPortaDomande(&condavero::DomandeSchermo());
}
