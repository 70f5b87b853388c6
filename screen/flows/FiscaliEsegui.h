#pragma once
// A command of the fiscal flows form under the hourglass; an error is shown in the exception box.
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"

#include <exception>

template <class Azione>
void EseguiFiscale(Azione&& azione)
{
    const condavero::clsMouseWait attesa;
    try {
        azione();
    } catch (const std::exception& errore) {
        condavero::MostraEccezione(errore);
    }
}
