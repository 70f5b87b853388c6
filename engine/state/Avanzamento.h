#pragma once
// The bridges between the recalculation and its window: each forwards to the listener the open window registers
// and does nothing with the window when none is registered.
#include "engine/VornBase/clsString.h"

// What the recalculation window offers while it is open.
class clsAscoltoRicalcolo {
public:
    virtual ~clsAscoltoRicalcolo() = default;
    virtual void IniziaAvanzamento(int passi) = 0;
    virtual void AvanzaPasso() = 0;
    virtual void AggiungiLog(const vornbase::clsString& testo) = 0;
    virtual vornbase::clsString TestoLog() = 0;
};

// The window registers itself when it opens and passes null when it closes.
void RegistraAscoltoRicalcolo(clsAscoltoRicalcolo* ascolto);

void IniziaAvanzamentoRicalcolo(int passi);
void AvanzaPassoRicalcolo();
// To the open window, and in every case to the main window's status bar.
void ScriviLogRicalcolo(const vornbase::clsString& testo);
vornbase::clsString TestoLogRicalcolo();
