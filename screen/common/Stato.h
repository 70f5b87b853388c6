#pragma once
// The main window's status area and the hourglass, where the status routines of engine/common/Progress.h and the
// waits of engine/common/MouseWait.h show.
class QLabel;
class QProgressBar;
class QWidget;

namespace condavero {

class PortaAttesa;

// Where the status routines write: the main window with its two labels and bar. Nothing is shown while no main
// window is set (or after it is destroyed).
void ImpostaDestinazioneStato(QWidget* mainWindow, QLabel* lblStato0, QLabel* lblStato1, QProgressBar* barStato);
// The accounting register form, repainted with the main window; null when it is closed.
void ImpostaRegistroStato(QWidget* frmRegistro);

// The status area and the application's cursor as the waiting port's windows.
PortaAttesa& AttesaSchermo();

}  // namespace condavero
