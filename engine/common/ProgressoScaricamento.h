#pragma once
// Who hears the progress of the remote-assistance download (the main window's status bar).
#include <functional>

namespace condavero {

// Transferred and total bytes of the download.
using ProgressoScaricamento = std::function<void(long long trasferiti, long long totale)>;

// An empty one takes the listener away.
void ImpostaProgressoScaricamento(ProgressoScaricamento progresso);
// Tells the listener, when there is one.
void SegnalaScaricamento(long long trasferiti, long long totale);

}  // namespace condavero
