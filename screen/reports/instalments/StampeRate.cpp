/*
 * Ties the instalment reports to the print factory and gives them their common style slots and
 * small conversions. One table pairs class names with the functions that build them, and serves
 * both direct creation and registration. A second table pairs style names with slot numbers; the
 * style functions in namespace rate pass it to the shared functions of the same name, so a handle
 * stored by ChiediStili is found again by Stile under the same number.
 */
#include "screen/reports/instalments/StampeRate.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/print/VornPrinter.h"
#include "screen/print/preview/ElencoStampe.h"
#include "screen/print/preview/StampaBase.h"
#include "screen/reports/instalments/clsStampaGridDettaglioInteressi.h"
#include "screen/reports/instalments/clsStampaGridDettaglioRate.h"
#include "screen/reports/instalments/clsStampaGridEtichette.h"
#include "screen/reports/instalments/clsStampaGridListaRateCondomini.h"
#include "screen/reports/instalments/clsStampaGridRateazionePersonale.h"
#include "screen/reports/instalments/clsStampaGridRicevuta.h"
#include "screen/reports/instalments/clsStampaGridSintesiRate.h"
#include "screen/reports/instalments/clsStampaGridSituazioneVersamenti.h"
#include "screen/reports/instalments/clsStampaGridSolleciti.h"
#include "screen/reports/instalments/clsStampaWordModuliBollettini.h"
#include "screen/reports/instalments/clsStampaWordSituazioneCondomini.h"

#include <cmath>

using vornbase::clsString;

namespace {

// The text is the key by which a report is looked up, so it must be spelled as the callers ask for
// it. A report added here is covered by both CreaStampaRate and RegistraStampeRate, with nothing
// else to change in them.
constexpr VoceStampa kCostruite[] = {
    {"clsStampaGridRateazionePersonale", NuovaStampa<clsStampaGridRateazionePersonale>},
    {"clsStampaGridDettaglioRate", NuovaStampa<clsStampaGridDettaglioRate>},
    {"clsStampaGridSintesiRate", NuovaStampa<clsStampaGridSintesiRate>},
    {"clsStampaGridListaRateCondomini", NuovaStampa<clsStampaGridListaRateCondomini>},
    {"clsStampaGridSolleciti", NuovaStampa<clsStampaGridSolleciti>},
    {"clsStampaGridSituazioneVersamenti", NuovaStampa<clsStampaGridSituazioneVersamenti>},
    {"clsStampaWordModuliBollettini", NuovaStampa<clsStampaWordModuliBollettini>},
    {"clsStampaWordModuliAvvisi", NuovaStampa<clsStampaWordModuliAvvisi>},
    {"clsStampaGridRicevuta", NuovaStampa<clsStampaGridRicevuta>},
    {"clsStampaWordSituazioneCondomini", NuovaStampa<clsStampaWordSituazioneCondomini>},
    {"clsStampaWordSolleciti", NuovaStampa<clsStampaWordSolleciti>},
    {"clsStampaGridDettaglioInteressi", NuovaStampa<clsStampaGridDettaglioInteressi>},
    {"clsStampaGridEtichette", NuovaStampa<clsStampaGridEtichette>},
    {"clsStampaGridEtichetteProprietari", NuovaStampa<clsStampaGridEtichetteProprietari>},
    {"clsStampaGridEtichetteAffittuari", NuovaStampa<clsStampaGridEtichetteAffittuari>},
    {"clsStampaGridEtichetteEntrambi", NuovaStampa<clsStampaGridEtichetteEntrambi>},
    {"clsStampaGridEtichetteResidenti", NuovaStampa<clsStampaGridEtichetteResidenti>},
    {"clsStampaGridEtichetteCessati", NuovaStampa<clsStampaGridEtichetteCessati>},
    {"clsStampaGridEtichetteSingola", NuovaStampa<clsStampaGridEtichetteSingola>},
    {"clsStampaGridEtichetteNonResidenti", NuovaStampa<clsStampaGridEtichetteNonResidenti>},
    {"clsStampaGridEtichetteScegli", NuovaStampa<clsStampaGridEtichetteScegli>},
    {"clsStampaGridEtichetteFornitori", NuovaStampa<clsStampaGridEtichetteFornitori>},
};

// Slots of the handle block by style name; the base's standard styles keep their own.
constexpr std::pair<const char*, int> kSlotStili[] = {
    {"default", clsStampaBaseCondavero::StileDefault},
    {"testata", clsStampaBaseCondavero::StileTestata},
    {"piede", clsStampaBaseCondavero::StilePiede},
    {"righe", clsStampaBaseCondavero::StileRighe},
    {"colonne", clsStampaBaseCondavero::StileColonne},
    {"importi", clsStampaBaseCondavero::StileImporti},
    {"note", clsStampaBaseCondavero::StileNote},
    {"spazi", clsStampaBaseCondavero::StileSpazi},
    {"titoli", 5},
    {"nomi", 6},
    {"totali", 7},
    {"etichette", 8},
    {"cellevuote", 9},
    {"+saldo", 10},
    {"-saldo", 11},
    {"acconti", 12},
    {"versaldo", 13},
    {"interni", 14},
    {"subtotali", 15},
    {"date", 16},
    {"indirizzo", 17},
    {"indirizzi", 18},
    {"gestioni", 19},
    {"testo1", 20},
    {"testo2", 21},
    {"testo3", 22},
    {"testo4", 23},
    {"testo5", 25},
    {"utente1", 26},
    {"utente2", 27},
    {"totaligruppi", 28},
    {"saldo+", 29},
    {"saldo-", 30},
    {"etichtotali", 31},
    {"etichsubtotali", 32},
    {"numeri", 33},
    {"interessi", 34},
    {"tipi", 35},
    {"giorni", 36},
    {"persone", 37},
    {"condomini", 38},
    {"scadenze", 39},
    {"rientri", 40},
    {"-numeri", 41},
    {"+numeri", 43},
    {"saldi", 44},
    {"tabelle", 45},
    {"totalicolonne", 46},
    {"nominativi", 47},
    {"dapagare", 48},
    {"titolo", 49},
    {"totaliunita", 50},
    {"arrotondamenti", 51},
    {"esercizi", 52},
    {"etichiniziali", 53},
    {"ratanetta", 54},
    {"nettoversato", 55},
    {"stileetichsubtotali", 56},
    {"stileetichtotali", 57},
    {"ok", 58},
    {"oknota", 59},
    {"sollecito", 60},
    {"sollecitonota", 61},
    {"stiletesto1", 62},
};

}  // namespace

// Searches the table by class name and hands the preview and the id to the matching entry; the
// caller owns the report it gets.
std::unique_ptr<clsStampaBaseCondavero> CreaStampaRate(const clsString& classe, TfrmAnteprima* anteprima, int id)
{
    return CreaDaElenco(kCostruite, classe, anteprima, id);
}

// Works from the same table as CreaStampaRate, so the two cannot disagree on which classes exist.
void RegistraStampeRate()
{
    RegistraElenco(kCostruite);
}

namespace rate {

// The slot is the number written beside the name, not the position in the table: "testo4" is 23
// and "testo5" is 25, with 24 left out. Two names given the same number would share one handle, so
// a new style needs a number of its own.
int IndiceStile(const char* nome)
{
    // The leading :: is needed, because inside this namespace the plain name would find the
    // one-argument function being defined and hide the shared one.
    return ::IndiceStile(kSlotStili, nome);
}

// To be called before Stile for the same names, usually from the report's ImpostaStili, since it
// is what puts the handles into their slots.
void ChiediStili(clsStampaBaseCondavero& stampa, std::initializer_list<const char*> nomi, int cornice)
{
    ::ChiediStili(stampa, kSlotStili, nomi, cornice);
}

// Reads the slot that ChiediStili filled and asks the device for nothing; the name must be among
// those already asked for.
int Stile(const clsStampaBaseCondavero& stampa, const char* nome)
{
    return ::Stile(stampa, kSlotStili, nome);
}

double Giorno(db::TDataSet* riga, const char* campo)
{
    // The tests run from left to right, so a null row is never asked whether it is open and a
    // closed one is never searched. A missing field ends up as 0, like a null one.
    const db::TField* campoData = riga != nullptr && riga->Active() ? riga->FindField(campo) : nullptr;
    if (campoData == nullptr || campoData->IsNull())
        return 0;
    try {
        // The whole part of a date value counts days and the fraction is the time: 45000.75 gives
        // 45000, so two moments of one day compare equal.
        return std::floor(campoData->AsDateTime().Val);
    } catch (const std::exception&) {
        // A field that cannot be read as a date also counts as no date, so one bad value does not
        // stop the report.
        return 0;
    }
}

// Adds nothing to the shared formatting, so amounts here read the same as wherever that function
// is used.
clsString Importo(db::Currency importo, bool euro)
{
    return condavero::TestoImportoEuro(importo, euro);
}

}  // namespace rate
