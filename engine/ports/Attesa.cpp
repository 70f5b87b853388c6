#include "engine/ports/Attesa.h"

namespace condavero {

namespace {

PortaAttesa* installedAttesa = nullptr;

}  // namespace

void InstallaPortaAttesa(PortaAttesa* porta)
{
    installedAttesa = porta;
}

PortaAttesa* PortaAttesaInstallata()
{
    return installedAttesa;
}

}  // namespace condavero
