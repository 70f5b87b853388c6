/*
 * Maps the class names of the reports to the routines that build them and shows one report at a
 * time in a preview window. At start the program installs the routine that makes the preview and
 * binds the report names; ApriStampa then frees the preview on screen, has a new one made around
 * the report's routine and shows it maximised. A name can be bound only if it is in the fixed
 * list, and a name that is listed but not bound gets a message instead of a preview.
 */
#include "screen/app/shell/FabbricaStampe.h"

#include "engine/common/Messaggio.h"
#include "screen/platform/vcl/Forms.h"
#include "engine/VornBase/Traccia.h"

#include <QPointer>

#include <iterator>
#include <map>
#include <string>

using vornbase::clsString;

namespace {

// The names RegistraStampa accepts. A report missing from this list cannot be bound, and
// ApriStampa then calls it not available; the order of the names has no effect on the lookup.
constexpr const char* kStampe[] = {
    "clsStampaGridDefaults", "clsStampaGridModuliSql", "clsStampaGridBilancio", "clsStampaGridBilancioConsuntivo",
    "clsStampaGridBilancioConsuntivoEsteso", "clsStampaGridBilancioConsuntivoGru",
    "clsStampaGridBilancioPreventivo", "clsStampaGridBilancioPreventivoEsteso",
    "clsStampaGridBilancioPreventivoGru", "clsStampaGridBilancioRaffronto", "clsStampaGridCapitoli",
    "clsStampaGridContoEconomico", "clsStampaGridCopertina", "clsStampaGridLiquidita", "clsStampaGridMillesimi",
    "clsStampaGridMillesimiPreventivo", "clsStampaGridMovCons", "clsStampaGridMovimentiCC",
    "clsStampaGridMovimentiOrd", "clsStampaGridMovimentiOrdData", "clsStampaGridMovimentiOrdDataPrev",
    "clsStampaGridMovimentiOrdFornitore", "clsStampaGridMovimentiOrdForSaldi", "clsStampaGridMovimentiOrdLavoro",
    "clsStampaGridMovimentiOrdPagFor", "clsStampaGridMovimentiOrdPrev", "clsStampaGridMovimentiOrdTabella",
    "clsStampaGridMovimentiOrdTabellaPrev", "clsStampaGridMovimentiOrdUnita", "clsStampaGridMovimentiOrdVoce",
    "clsStampaGridMovimentiUnita", "clsStampaGridMovPrev", "clsStampaGridPersonale",
    "clsStampaGridPersonaleConsuntivo", "clsStampaGridPersonalePreventivo", "clsStampaGridRegistro",
    "clsStampaGridRendiconto", "clsStampaGridRiepilogo", "clsStampaGridRiepilogoFinanziario",
    "clsStampaGridRiepilogoPerCapitoli", "clsStampaGridRiepilogoRate", "clsStampaGridRiepilogoSaldi",
    "clsStampaGridRipartizioneTabelle", "clsStampaGridRipartizioneTabelleConsuntivo",
    "clsStampaGridRipartizioneTabellePreventivo", "clsStampaGridScrittureContabili",
    "clsStampaGridStatoPatrimoniale", "clsStampaGridStatoPatrimoniale2", "clsStampaGridStatoPatrimoniale2013",
    "clsStampaGridStatoPatrimonialeIniziale", "clsStampaGridTabelle", "clsStampaGridTabelloneConsuntivo",
    "clsStampaGridTabellonePreventivo", "clsStampaGridDettaglioInteressi", "clsStampaGridDettaglioRate",
    "clsStampaGridListaRateCondomini", "clsStampaGridRateazionePersonale", "clsStampaGridRicevuta",
    "clsStampaGridSintesiRate", "clsStampaGridSituazioneVersamenti", "clsStampaGridSolleciti",
    "clsStampaWordModuliAvvisi", "clsStampaWordModuliBollettini", "clsStampaWordSituazioneCondomini",
    "clsStampaWordSolleciti", "clsStampaGridAnagrafe", "clsStampaGridAssemblee",
    "clsStampaGridConsegnaConvocazioni", "clsStampaGridEtichette", "clsStampaGridEtichetteAffittuari",
    "clsStampaGridEtichetteCessati", "clsStampaGridEtichetteEntrambi", "clsStampaGridEtichetteFornitori",
    "clsStampaGridEtichetteNonResidenti", "clsStampaGridEtichetteProprietari", "clsStampaGridEtichetteResidenti",
    "clsStampaGridEtichetteScegli", "clsStampaGridEtichetteSingola", "clsStampaGridFattura",
    "clsStampaGridFornitori", "clsStampaGridFornitoriDaPagare", "clsStampaGridFornitoriData",
    "clsStampaGridFornitoriPersona", "clsStampaGridFornitoriSituazione", "clsStampaGridFornitoriTutti",
    "clsStampaGridFornitoriTuttiDaPagare", "clsStampaGridGruppi", "clsStampaGridGruppiDettaglio",
    "clsStampaGridListaCondomini", "clsStampaGridListaFornitori", "clsStampaGridListaFornitoriTipo",
    "clsStampaGridListaGestioni", "clsStampaGridListaInterventi", "clsStampaGridListaInterventiCondominio",
    "clsStampaGridListaInterventiPerCond", "clsStampaGridManutenzioni", "clsStampaGridManutenzioniAssicurazione",
    "clsStampaGridManutenzioniInterventi", "clsStampaGridModelloAC", "clsStampaGridRaccomandate",
    "clsStampaGridRaccomandateAssemblee", "clsStampaGridRaccomandateScelta", "clsStampaGridRaccomandateSolleciti",
    "clsStampaGridRiepilogoRitenute", "clsStampaGridRiepilogoRitenuteDettagliata",
    "clsStampaGridRiepilogoRitenuteOld", "clsStampaGridScadenzario", "clsStampaGridScadenzarioCondominio",
    "clsStampaGridScadenzarioTutti", "clsStampaGridStoria", "clsStampaGridStudi", "clsStampaGridSubentri",
    "clsStampaGridUnita", "clsStampaGridUnitaCondominio", "clsStampaGridUnitaInterno", "clsStampaGridUnitaOrdine",
    "clsStampaGridUnitaProprietario", "clsStampaWord770", "clsStampaWordCertificazioneRitenute", "clsStampaWordF24",
    "clsStampaWordF24Ritenute", "clsStampaWordModuliConvocazioni",
};

std::string Chiave(const clsString& nome)
{
    return nome.Lower().ToStdString();
}

std::map<std::string, CreaStampa>& Creatori()
{
    // Built at first use, so a name can be bound before the other globals of the program are
    // ready.
    static std::map<std::string, CreaStampa> creatori;
    return creatori;
}

// The preview belongs to this file, which deletes it. The QPointer turns null if the window is
// destroyed by others first, so a later delete finds null and does nothing.
QPointer<vcl::TForm> frmAnteprima;

CreaAnteprima& Anteprima()
{
    // Empty until InstallaAnteprima is called; ApriStampa tests it before using it.
    static CreaAnteprima crea;
    return crea;
}

}  // namespace

bool StampaConosciuta(const clsString& nome)
{
    // Both sides are put in lower case, so the capitals of the name asked for do not matter.
    const std::string chiave = Chiave(nome);
    for (const char* voce : kStampe)
        if (Chiave(clsString(voce)) == chiave)
            return true;
    return false;
}

bool RegistraStampa(const clsString& nome, CreaStampa crea)
{
    // A refused name leaves the map as it was; a name bound twice keeps the later routine.
    if (!StampaConosciuta(nome))
        return false;
    Creatori()[Chiave(nome)] = std::move(crea);
    return true;
}

void AzzeraRegistroStampe()
{
    // The bindings and the preview on screen go, while the installed preview routine stays, so
    // binding the reports again is enough to print.
    Creatori().clear();
    delete frmAnteprima.data();
}

bool StampaRegistrata(const clsString& nome)
{
    const auto trovata = Creatori().find(Chiave(nome));
    // A name bound to an empty routine counts as not bound, because calling an empty std::function
    // would throw.
    return trovata != Creatori().end() && trovata->second;
}

int NumeroNomiStampa()
{
    return static_cast<int>(std::size(kStampe));
}

void InstallaAnteprima(CreaAnteprima crea)
{
    Anteprima() = std::move(crea);
}

vcl::TForm* AnteprimaCorrente()
{
    return frmAnteprima.data();
}

bool ApriStampa(const clsString& nome, int id)
{
    // The old preview goes before anything is checked, so none is left on screen whichever way
    // this call ends.
    delete frmAnteprima.data();
    frmAnteprima = nullptr;
    if (!Anteprima())
        return false;
    if (!StampaRegistrata(nome)) {
        condavero::MostraMessaggio(clsString("Questa stampa non \xE8 disponibile.\n\nmodulo: ") + nome, true, false);
        // True although nothing is shown: the user has been told, and false is kept for a preview
        // that could not be made.
        return true;
    }
    try {
        // StampaRegistrata has just found the name, so the index reaches an existing entry and
        // does not add an empty one.
        frmAnteprima = Anteprima()(Creatori()[Chiave(nome)], id);
    } catch (...) {
        // No preview: nothing is shown.
        vornbase::TracciaEccezione("ApriStampa");
    }
    // Null both when the routine gave no window and when it threw, since the assignment above then
    // never took place.
    if (frmAnteprima.isNull())
        return false;
    frmAnteprima->Show();
    frmAnteprima->SetWindowState(vcl::wsMaximized);
    frmAnteprima->raise();
    return true;
}
