#include "engine/ports/Applicazione.h"

namespace condavero {

namespace {

PortaApplicazione* installedApplicazione = nullptr;

}  // namespace

void InstallaPortaApplicazione(PortaApplicazione* porta)
{
    installedApplicazione = porta;
}

PortaApplicazione* PortaApplicazioneInstallata()
{
    return installedApplicazione;
}

}  // namespace condavero
