#include "engine/ports/Domande.h"

namespace condavero {

namespace {

PortaDomande* g_portaDomande = nullptr;

}  // namespace

void InstallaPortaDomande(PortaDomande* porta)
{
    g_portaDomande = porta;
}

PortaDomande* PortaDomandeInstallata()
{
    return g_portaDomande;
}

}  // namespace condavero
