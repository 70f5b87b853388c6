#include "engine/ports/Finestre.h"

namespace condavero {

namespace {

PortaFinestre* g_portaFinestre = nullptr;

}  // namespace

void InstallaPortaFinestre(PortaFinestre* porta)
{
    g_portaFinestre = porta;
}

PortaFinestre* PortaFinestreInstallata()
{
    return g_portaFinestre;
}

}  // namespace condavero
