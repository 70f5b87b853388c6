/*
 * Keeps one listener pointer, set or cleared by registration, through which progress steps and log
 * lines are sent after a null check.
 */
#include "engine/state/Avanzamento.h"

#include "engine/common/Progress.h"

namespace {

// Not owned: it must be cleared before the listener is destroyed, or the next call reaches a dead
// object.
clsAscoltoRicalcolo* ascoltoRicalcolo = nullptr;

}  // namespace

void RegistraAscoltoRicalcolo(clsAscoltoRicalcolo* ascolto)
{
    ascoltoRicalcolo = ascolto;
}

void IniziaAvanzamentoRicalcolo(int passi)
{
    if (ascoltoRicalcolo != nullptr)
        ascoltoRicalcolo->IniziaAvanzamento(passi);
}

void AvanzaPassoRicalcolo()
{
    if (ascoltoRicalcolo != nullptr)
        ascoltoRicalcolo->AvanzaPasso();
}

void ScriviLogRicalcolo(const vornbase::clsString& testo)
{
    if (ascoltoRicalcolo != nullptr)
        ascoltoRicalcolo->AggiungiLog(testo);
    condavero::MostraAvanzamento(testo, 0, false);
}

vornbase::clsString TestoLogRicalcolo()
{
    return ascoltoRicalcolo != nullptr ? ascoltoRicalcolo->TestoLog() : vornbase::clsString();
}
