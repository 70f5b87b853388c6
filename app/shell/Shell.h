#pragma once
// What the application object and the data modules need of the main window. Least forms until the main window
// exists: with no main window there is nothing to refresh, close, enable or show.
#include "VornBase/clsString.h"

#include <functional>

class QPixmap;

namespace db {
class TADOConnection;
}

// Sets the connection string of a connection that is not connected: the setting "SQL-Server", else the embedded
// archive in the archive folder (a missing archive file is made then). It does not connect.
void ConfiguraConnessioneSql(db::TADOConnection& connessione);
void MostraNotizieAvvio();
void AggiornaTitoloPrincipale();
void ChiudiAltreFinestre();
void VerificaScadenze();
void ApriForm(const char* nome);
QPixmap* ImmagineLogo64();
// Closes the entry forms that are open and not opening a record of another context.
void ChiudiFormMovimenti();
void ChiudiFormGruppi();
void AbilitaFinestraPrincipale();
// Asks the application to end.
void TerminaApplicazione();
// Starts the set-up tool with the parameters (which ends this program); tests put their own routine in place.
void AvviaStrumentoConfigurazione(const vornbase::clsString& parametri);
void ImpostaAvvioConfigurazione(std::function<void(const vornbase::clsString&)> avvio);
