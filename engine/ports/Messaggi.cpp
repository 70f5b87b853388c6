/*
 * Holds one process-wide pointer to the installed message port, null until set and never deleted
 * here.
 */
#include "engine/ports/Messaggi.h"

namespace condavero {

namespace {

PortaMessaggi* installedMessaggi = nullptr;

}  // namespace

void InstallaPortaMessaggi(PortaMessaggi* porta)
{
    installedMessaggi = porta;
}

PortaMessaggi* PortaMessaggiInstallata()
{
    return installedMessaggi;
}

}  // namespace condavero
