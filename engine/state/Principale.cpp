/*
 * Forwards two requests about the main window to the installed window port, doing nothing if there
 * is none.
 */
#include "engine/state/Principale.h"

#include "engine/ports/Finestre.h"

void AggiornaTitoloPrincipale()
{
    if (condavero::PortaFinestre* porta = condavero::PortaFinestreInstallata())
        porta->AggiornaTitoloPrincipale();
}

void ChiudiAltreFinestre(vcl::TForm* tenere)
{
    if (condavero::PortaFinestre* porta = condavero::PortaFinestreInstallata())
        porta->ChiudiAltreFinestre(tenere);
}
