#pragma once
// What the main program does before its entry routine: the command line, the archive upgrade's services and the
// forms and reports reached by name. The program and the tests that start it as a user does share it.
#include "engine/state/Gestione.h"
#include "screen/app/shell/Avvio.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/app/shell/Registrazioni.h"
#include "screen/dossiers/Documenti.h"
#include "screen/dossiers/FascicolazioneRapida.h"
#include "screen/dossiers/RegistraFascicoli.h"
#include "screen/dossiers/RegistraWeb.h"
#include "screen/einvoice/FattureElettroniche.h"
#include "screen/flows/RegistraFlussi.h"
#include "screen/forms/accounting/Apertura.h"
#include "screen/forms/accounting/Capitoli.h"
#include "screen/forms/accounting/Causali.h"
#include "screen/forms/accounting/EccezioniRiparto.h"
#include "screen/forms/accounting/EsenzioniRiparto.h"
#include "screen/forms/accounting/Esercizi.h"
#include "screen/forms/accounting/Gestioni.h"
#include "screen/forms/accounting/MovCC.h"
#include "screen/forms/accounting/PagamentoRate.h"
#include "screen/forms/accounting/Rate.h"
#include "screen/forms/accounting/RateTotali.h"
#include "screen/forms/accounting/RegistraMovimenti.h"
#include "screen/forms/accounting/Registro.h"
#include "screen/forms/accounting/Rinumera.h"
#include "screen/forms/accounting/Ricalcolo.h"
#include "screen/forms/accounting/Tabelle.h"
#include "screen/forms/accounting/Voci.h"
#include "screen/forms/accounting/VociCE.h"
#include "screen/forms/registry/RegistraAnagrafica.h"
#include "screen/forms/registry/WizardCondominioNew.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/ModuliStampa.h"
#include "screen/print/preview/StampeSistema.h"
#include "screen/print/preview/StoricoStampe.h"
#include "screen/reports/fiscal/StampeFiscali.h"
#include "screen/reports/instalments/StampeRate.h"
#include "screen/reports/registry/StampeAnagrafiche.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <string>
#include <vector>

inline void PreparaProgramma(const std::vector<std::string>& argomenti)
{
    Gestione.ReadCommandLine(argomenti);
    InstallaPorteShell();
    InstallaServiziAggiornamento();
    // Forms and reports reached by name: each subsystem adds its own here.
    RegistraFormShell();
    RegistraFormMovimenti();
    InstallaAnteprima(NuovaAnteprima);
    RegistraForm(vornbase::clsString("frmStoricoStampe"), NuovoStoricoStampe);
    RegistraStampeRendiconti();
    RegistraStampeRate();
    RegistraStampeFiscali();
    RegistraStampeAnagrafiche();
    RegistraStampeSistema();
    RegistraForm(vornbase::clsString("frmModuliStampa"), NuovoModuliStampa);
    RegistraForm(vornbase::clsString("frmCapitoli"), NuovoCapitoli);
    RegistraForm(vornbase::clsString("frmCausali"), NuovoCausali);
    RegistraForm(vornbase::clsString("frmMovCC"), NuovoMovCC);
    RegistraForm(vornbase::clsString("frmRegistro"), NuovoRegistro);
    RegistraForm(vornbase::clsString("frmPagamentoRate"), NuovoPagamentoRate);
    RegistraForm(vornbase::clsString("frmRinumera"), NuovoRinumera);
    RegistraForm(vornbase::clsString("frmTabelle"), NuovoTabelle);
    RegistraForm(vornbase::clsString("frmVoci"), NuovoVoci);
    RegistraForm(vornbase::clsString("frmVociCE"), NuovoVociCE);
    RegistraForm(vornbase::clsString("frmEccezioniRiparto"), NuovoEccezioniRiparto);
    RegistraForm(vornbase::clsString("frmEsenzioniRiparto"), NuovoEsenzioniRiparto);
    RegistraForm(vornbase::clsString("frmRate"), NuovoRate);
    RegistraForm(vornbase::clsString("frmRateTotali"), NuovoRateTotali);
    RegistraForm(vornbase::clsString("frmRicalcolo"), NuovoRicalcolo);
    RegistraForm(vornbase::clsString("frmGestioni"), NuovoGestioni);
    RegistraForm(vornbase::clsString("frmApertura"), NuovoApertura);
    RegistraForm(vornbase::clsString("frmEsercizi"), NuovoEsercizi);
    RegistraForm(vornbase::clsString("frmProgressiviGestione"), NuovoProgressiviGestione);
    RegistraForm(vornbase::clsString("frmWizardCondominioNew"), NuovoWizardCondominioNew);
    RegistraFormFattureElettroniche();
    RegistraFormAnagrafica();
    RegistraFormFlussi();
    RegistraFormFascicoli();
    InstallaFascicolazione(FascicolaStampa);
    RegistraFormWeb();
    InstallaPubblicazione(PubblicaStampaWeb);
    RegistraForm(vornbase::clsString("frmDocumenti"), NuovoDocumenti);
}
