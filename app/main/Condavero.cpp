// The main program Condavero.
#include "app/context/Gestione.h"
#include "app/shell/Avvio.h"
#include "app/shell/Fabbrica.h"
#include "app/shell/FabbricaStampe.h"
#include "app/shell/Registrazioni.h"
#include "dossiers/Documenti.h"
#include "einvoice/FattureElettroniche.h"
#include "flows/RegistraFlussi.h"
#include "forms/accounting/Capitoli.h"
#include "forms/accounting/Rate.h"
#include "forms/accounting/RateTotali.h"
#include "forms/accounting/RegistraMovimenti.h"
#include "forms/accounting/Ricalcolo.h"
#include "forms/accounting/Tabelle.h"
#include "forms/registry/RegistraAnagrafica.h"
#include "forms/registry/WizardCondominioNew.h"
#include "platform/vcl/Application.h"
#include "print/preview/Anteprima.h"
#include "print/preview/StoricoStampe.h"
#include "reports/instalments/StampeRate.h"
#include "reports/statements/StampeGriglia.h"

#include <string>
#include <vector>

// Prepares everything that is reached by name and then hands control to WinMain, whose result
// becomes the exit code. The registrations come before that call so that the forms are known when
// the program starts to run.
int main(int argc, char** argv)
{
    // A local of main, so it outlives the whole WinMain call.
    vcl::TApplication app(argc, argv);
    // The list includes argv[0], so the arguments proper start at index 1.
    Gestione.ReadCommandLine(std::vector<std::string>(argv, argv + argc));
    InstallaServiziAggiornamento();
    // Forms and reports reached by name: each subsystem adds its own here.
    RegistraFormShell();
    RegistraFormMovimenti();
    // The preview is installed as a function of its own, not registered under a form name.
    InstallaAnteprima(NuovaAnteprima);
    RegistraForm(vornbase::clsString("frmStoricoStampe"), NuovoStoricoStampe);
    RegistraStampeRendiconti();
    RegistraStampeRate();
    // The creator is passed, not called: no form is built here. The text is what ties a request to
    // the form, so renaming it means changing the callers that ask for it.
    RegistraForm(vornbase::clsString("frmCapitoli"), NuovoCapitoli);
    RegistraForm(vornbase::clsString("frmTabelle"), NuovoTabelle);
    RegistraForm(vornbase::clsString("frmRate"), NuovoRate);
    RegistraForm(vornbase::clsString("frmRateTotali"), NuovoRateTotali);
    RegistraForm(vornbase::clsString("frmRicalcolo"), NuovoRicalcolo);
    RegistraForm(vornbase::clsString("frmWizardCondominioNew"), NuovoWizardCondominioNew);
    RegistraFormFattureElettroniche();
    RegistraFormAnagrafica();
    RegistraFormFlussi();
    RegistraForm(vornbase::clsString("frmDocumenti"), NuovoDocumenti);
    return WinMain(app);
}
