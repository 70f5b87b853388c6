/*
 * Holds one process-wide pointer to the pickers' port, null until installed and never deleted
 * here.
 */
#include "engine/ports/Scelte.h"

namespace condavero {

namespace {

PortaScelte* g_portaScelte = nullptr;

}  // namespace

void InstallaPortaScelte(PortaScelte* porta)
{
    g_portaScelte = porta;
}

PortaScelte* PortaScelteInstallata()
{
    return g_portaScelte;
}

}  // namespace condavero
