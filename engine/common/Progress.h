#pragma once
// Status texts, the status progress bar and the final outcome, shown in the main window's status area.
#include "engine/common/MouseWait.h"

#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QWidget;

namespace vornbase {
class clsString;
}

namespace condavero {

// Where the status routines write: the main window with its two labels and bar. Nothing is shown while no main
// window is set (or after it is destroyed).
void ImpostaDestinazioneStato(QWidget* mainWindow, QLabel* lblStato0, QLabel* lblStato1, QProgressBar* barStato);
// The accounting register form, repainted with the main window; null when it is closed.
void ImpostaRegistroStato(QWidget* frmRegistro);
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
