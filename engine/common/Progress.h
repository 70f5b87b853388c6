#pragma once
// Status texts, the status progress bar and the final outcome, shown in the main window's status area through the
// installed waiting port (engine/ports/Attesa.h); nothing is shown while it has no main window.
#include "engine/common/MouseWait.h"

#include <cstdint>
#include <functional>

namespace vornbase {
class clsString;
}

namespace condavero {

// Forgets the texts waiting to be shown and when the labels last changed: the status has a new destination.
void AzzeraEtichetteStato();
// The clock of the status routines in milliseconds; tests move it by hand. An empty function restores the
// real clock.
void ImpostaOrologioStato(std::function<std::int64_t()> milliseconds);

// Shows the text in the first label (panel 0 or less) or the second; the window itself is repainted, and the
// text passed to the outside listener, at most once a second.
void MostraAvanzamento(const vornbase::clsString& text, int panel = 0, bool highlighted = false);
// Moves the bar one step, at most once a second, going back to 1 past its maximum.
int AvanzaProgresso();
// "37% (3/8)": the progress callback of the backups and packages.
bool MostraPercentuale(int done, int total);
// "Condavero " and the version, or "Errore"; returns ok.
bool MostraEsito(bool ok);
int EmettiBeep();

}  // namespace condavero
