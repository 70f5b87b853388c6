#pragma once
// Who hears the progress of the remote-assistance download (the main window's status bar).
#include <functional>
#include <string>

namespace condavero {

// Transferred and total bytes of the download.
using ProgressoScaricamento = std::function<void(long long trasferiti, long long totale)>;

// An empty one takes the listener away.
void ImpostaProgressoScaricamento(ProgressoScaricamento progresso);
// Tells the listener, when there is one.
void SegnalaScaricamento(long long trasferiti, long long totale);
// The remote-assistance program is installed, or the site given (empty: none) may hand it over.
bool AssistenzaDisponibile(const std::string& sito);

}  // namespace condavero
