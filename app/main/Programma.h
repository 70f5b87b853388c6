/*
 * Gathers the start-up work in one function that runs straight through: the command line, the
 * upgrade services, then the registrations. Forms are recorded as a name with a creator, either
 * one by one here or in groups by a subsystem's own function. Preview, filing and web publishing
 * are instead installed as functions. The entry routine is not called here, so the caller starts
 * it afterwards.
 */
#pragma once
// What the main program does before its entry routine: the command line, the archive upgrade's services and the
// forms and reports reached by name. The program and the tests that start it as a user does share it.
#include "app/context/Gestione.h"
#include "app/shell/Avvio.h"
#include "app/shell/Fabbrica.h"
#include "app/shell/FabbricaStampe.h"
#include "app/shell/Registrazioni.h"
#include "dossiers/Documenti.h"
#include "dossiers/FascicolazioneRapida.h"
#include "dossiers/RegistraFascicoli.h"
#include "dossiers/RegistraWeb.h"
#include "einvoice/FattureElettroniche.h"
#include "flows/RegistraFlussi.h"
#include "forms/accounting/Apertura.h"
#include "forms/accounting/Capitoli.h"
#include "forms/accounting/Causali.h"
#include "forms/accounting/EccezioniRiparto.h"
#include "forms/accounting/EsenzioniRiparto.h"
#include "forms/accounting/Esercizi.h"
#include "forms/accounting/Gestioni.h"
#include "forms/accounting/MovCC.h"
#include "forms/accounting/PagamentoRate.h"
#include "forms/accounting/Rate.h"
#include "forms/accounting/RateTotali.h"
#include "forms/accounting/RegistraMovimenti.h"
#include "forms/accounting/Registro.h"
#include "forms/accounting/Rinumera.h"
#include "forms/accounting/Ricalcolo.h"
#include "forms/accounting/Tabelle.h"
#include "forms/accounting/Voci.h"
#include "forms/accounting/VociCE.h"
#include "forms/registry/RegistraAnagrafica.h"
#include "forms/registry/WizardCondominioNew.h"
#include "print/preview/Anteprima.h"
#include "print/preview/ModuliStampa.h"
#include "print/preview/StampeSistema.h"
#include "print/preview/StoricoStampe.h"
#include "reports/fiscal/StampeFiscali.h"
#include "reports/instalments/StampeRate.h"
#include "reports/registry/StampeAnagrafiche.h"
#include "reports/statements/StampeGriglia.h"

#include <string>
#include <vector>

// Inline, so that several source files can include this header without duplicate definitions at
// link time. It creates no application object; a caller that needs one makes it itself.
inline void PreparaProgramma(const std::vector<std::string>& argomenti)
{
    // The list is passed on unchanged, so it should have the form that ReadCommandLine expects;
    // the main program gives it all of argv, the program's name included.
    Gestione.ReadCommandLine(argomenti);
    InstallaServiziAggiornamento();
    // Forms and reports reached by name: each subsystem adds its own here.
    RegistraFormShell();
    RegistraFormMovimenti();
    // Hands over the function that makes the preview; it is not called at this point.
    InstallaAnteprima(NuovaAnteprima);
    RegistraForm(vornbase::clsString("frmStoricoStampe"), NuovoStoricoStampe);
    // The report groups register themselves through their own functions, so a new report in one of
    // them needs no line here.
    RegistraStampeRendiconti();
    RegistraStampeRate();
    RegistraStampeFiscali();
    RegistraStampeAnagrafiche();
    RegistraStampeSistema();
    RegistraForm(vornbase::clsString("frmModuliStampa"), NuovoModuliStampa);
    // A form registered singly needs two things in this header: the include that declares its
    // creator and a line with its name. The name must be the one callers use to ask for the form,
    // since the compiler cannot check that the two agree.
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
    // No include above bears this form's name: its creator is declared by one of the other
    // headers.
    RegistraForm(vornbase::clsString("frmProgressiviGestione"), NuovoProgressiviGestione);
    RegistraForm(vornbase::clsString("frmWizardCondominioNew"), NuovoWizardCondominioNew);
    // The forms behind this call and the similar ones below are listed in their subsystems, so
    // look there when a name is not found in this function.
    RegistraFormFattureElettroniche();
    RegistraFormAnagrafica();
    RegistraFormFlussi();
    RegistraFormFascicoli();
    // FascicolaStampa is passed as a function to be called later, and PubblicaStampaWeb below in
    // the same way. Neither has a form name, so a search among the registered names does not find
    // them.
    InstallaFascicolazione(FascicolaStampa);
    RegistraFormWeb();
    InstallaPubblicazione(PubblicaStampaWeb);
    RegistraForm(vornbase::clsString("frmDocumenti"), NuovoDocumenti);
}
