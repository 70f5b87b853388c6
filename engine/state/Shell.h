#pragma once
// What the application object and the data modules need of the main window, through the installed windows' port;
// with no main window there is nothing to show, close or enable.
#include "engine/VornBase/clsString.h"

#include <functional>
#include <string>

class QPixmap;

// "3/51 tblPersone" in the status: the data modules' callback while they open their tables. Always true.
bool MostraAvanzamentoTabelle(const std::string& nome, int posizione, int totale);
// The start window, run through the main window.
void MostraNotizieAvvio();
// The program's logo, 64 by 64; null with no windows.
QPixmap* ImmagineLogo64();
// Closes the entry forms that are open and not opening a record of another context (none exists yet).
void ChiudiFormMovimenti();
void ChiudiFormGruppi();
void AbilitaFinestraPrincipale();
// Asks the application to end.
void TerminaApplicazione();
// Starts the set-up tool with the parameters (which ends this program); tests put their own routine in place.
void AvviaStrumentoConfigurazione(const vornbase::clsString& parametri);
void ImpostaAvvioConfigurazione(std::function<void(const vornbase::clsString&)> avvio);
