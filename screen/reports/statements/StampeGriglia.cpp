/*
 * Ties the class name of a statement report to its print module, variant and constructor, and the
 * name of a style to its slot in a report's handle block. One table describes the report classes,
 * a second holds the function that builds each of them, and a third gives the style slots. The
 * functions below hand these tables to the shared helpers, so that callers need only a name. Two
 * further helpers prepare sort keys and dates for the reports' queries and rows. The tables are
 * constant, so lookups change no shared state.
 */
#include "screen/reports/statements/StampeGriglia.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornPrinter.h"
#include "screen/print/preview/ElencoStampe.h"
#include "screen/print/preview/StampaBase.h"
#include "screen/reports/statements/clsStampaGridBilancio.h"
#include "screen/reports/statements/clsStampaGridCapitoli.h"
#include "screen/reports/statements/clsStampaGridContoEconomico.h"
#include "screen/reports/statements/clsStampaGridCopertina.h"
#include "screen/reports/statements/clsStampaGridLiquidita.h"
#include "screen/reports/statements/clsStampaGridMillesimi.h"
#include "screen/reports/statements/clsStampaGridMovPrev.h"
#include "screen/reports/statements/clsStampaGridMovimentiCC.h"
#include "screen/reports/statements/clsStampaGridMovimentiOrd.h"
#include "screen/reports/statements/clsStampaGridPersonale.h"
#include "screen/reports/statements/clsStampaGridRegistro.h"
#include "screen/reports/statements/clsStampaGridRendiconto.h"
#include "screen/reports/statements/clsStampaGridRiepilogo.h"
#include "screen/reports/statements/clsStampaGridRiepilogoFinanziario.h"
#include "screen/reports/statements/clsStampaGridRiepilogoPerCapitoli.h"
#include "screen/reports/statements/clsStampaGridRipartizioneTabelle.h"
#include "screen/reports/statements/clsStampaGridScrittureContabili.h"
#include "screen/reports/statements/clsStampaGridStatoPatrimoniale.h"
#include "screen/reports/statements/clsStampaGridStatoPatrimoniale2013.h"
#include "screen/reports/statements/clsStampaGridTabelle.h"
#include "screen/reports/statements/clsStampaGridTabellone.h"

#include <array>
#include <cmath>
#include <exception>
#include <strings.h>

using vornbase::clsString;

namespace {

// The parent named by the entries that start a family; the other entries name another report class
// of the same table.
constexpr const char* kBase = "clsStampaBaseCondavero";

// The array size is written out and has to follow the entries: one too many does not compile,
// while one too few would leave a last entry with a null Classe, which the comparison in
// CercaCatalogo would then read. Several classes may share one print module and differ only by
// variant, as the eight Bilancio entries do with 0, 0, 1, 2, 4, 5, 6 and 7. Variants are therefore
// not unique within a module, and the class name is the key.
constexpr std::array<VoceCatalogo, 52> kCatalogo{{
    {"clsStampaGridRipartizioneTabelle", kBase, "Riparti", 0},
    {"clsStampaGridRipartizioneTabelleConsuntivo", "clsStampaGridRipartizioneTabelle", "Riparti", 1},
    {"clsStampaGridRipartizioneTabellePreventivo", "clsStampaGridRipartizioneTabelle", "Riparti", 0},
    {"clsStampaGridMillesimi", kBase, "Millesimi", 1},
    {"clsStampaGridMillesimiPreventivo", "clsStampaGridMillesimi", "Millesimi", 0},
    {"clsStampaGridTabelle", kBase, "Tabelle", 0},
    {"clsStampaGridCapitoli", kBase, "StampaCapitoli", 0},
    {"clsStampaGridRiepilogo", kBase, "riepilogo", 0},
    {"clsStampaGridRiepilogoRate", "clsStampaGridRiepilogo", "riepilogo", 0},
    {"clsStampaGridRiepilogoSaldi", "clsStampaGridRiepilogo", "riepilogo", 1},
    {"clsStampaGridTabellone", kBase, "", 0},
    {"clsStampaGridTabelloneConsuntivo", "clsStampaGridTabellone", "TabelloneConsuntivo", 1},
    {"clsStampaGridTabellonePreventivo", "clsStampaGridTabellone", "TabellonePreventivo", 0},
    {"clsStampaGridContoEconomico", kBase, "ContoEconomico", 0},
    {"clsStampaGridRiepilogoFinanziario", kBase, "RiepilogoFinanziario", 0},
    {"clsStampaGridStatoPatrimoniale2013", kBase, "StatoPatrimoniale2013", 0},
    {"clsStampaGridStatoPatrimonialeIniziale", "clsStampaGridStatoPatrimoniale2013", "StatoPatrimoniale2013", 1},
    {"clsStampaGridLiquidita", kBase, "Liquidit\xE0", 0},
    {"clsStampaGridRendiconto", kBase, "Rendiconto", 0},
    {"clsStampaGridBilancio", kBase, "Bilancio", 0},
    {"clsStampaGridBilancioPreventivo", "clsStampaGridBilancio", "Bilancio", 0},
    {"clsStampaGridBilancioConsuntivo", "clsStampaGridBilancio", "Bilancio", 1},
    {"clsStampaGridBilancioRaffronto", "clsStampaGridBilancio", "Bilancio", 2},
    {"clsStampaGridBilancioPreventivoGru", "clsStampaGridBilancioPreventivo", "Bilancio", 4},
    {"clsStampaGridBilancioConsuntivoGru", "clsStampaGridBilancioConsuntivo", "Bilancio", 5},
    {"clsStampaGridBilancioPreventivoEsteso", "clsStampaGridBilancio", "Bilancio", 6},
    {"clsStampaGridBilancioConsuntivoEsteso", "clsStampaGridBilancio", "Bilancio", 7},
    {"clsStampaGridMovimentiOrd", kBase, "MovimentiOrd", 100},
    {"clsStampaGridMovimentiOrdPrev", "clsStampaGridMovimentiOrd", "MovimentiOrd", 0},
    {"clsStampaGridMovimentiOrdDataPrev", "clsStampaGridMovimentiOrdData", "MovimentiOrd", 1},
    {"clsStampaGridMovimentiUnita", "clsStampaGridMovimentiOrd", "MovimentiOrd", 2},
    {"clsStampaGridMovimentiOrdForSaldi", "clsStampaGridMovimentiOrd", "MovimentiOrd", 4},
    {"clsStampaGridMovimentiOrdTabellaPrev", "clsStampaGridMovimentiOrdTabella", "MovimentiOrd", 5},
    {"clsStampaGridMovimentiOrdPagFor", "clsStampaGridMovimentiOrd", "MovimentiOrd", 6},
    {"clsStampaGridMovimentiOrdData", "clsStampaGridMovimentiOrd", "MovimentiOrd", 101},
    {"clsStampaGridMovimentiOrdUnita", "clsStampaGridMovimentiOrd", "MovimentiOrd", 102},
    {"clsStampaGridMovimentiOrdFornitore", "clsStampaGridMovimentiOrd", "MovimentiOrd", 103},
    {"clsStampaGridMovimentiOrdTabella", "clsStampaGridMovimentiOrd", "MovimentiOrd", 105},
    {"clsStampaGridMovimentiOrdVoce", "clsStampaGridMovimentiOrd", "MovimentiOrd", 107},
    {"clsStampaGridMovimentiOrdLavoro", "clsStampaGridMovimentiOrd", "MovimentiOrd", 108},
    {"clsStampaGridMovPrev", kBase, "MovimentiPreventivo", 0},
    {"clsStampaGridMovCons", "clsStampaGridMovPrev", "MovimentiConsuntivo", 1},
    {"clsStampaGridMovimentiCC", kBase, "MovimentiCC", 0},
    {"clsStampaGridScrittureContabili", kBase, "ScrittureContabili", 0},
    {"clsStampaGridRegistro", kBase, "Registro", 0},
    {"clsStampaGridRiepilogoPerCapitoli", kBase, "StampaRiepilogoPerCapitoli", 0},
    {"clsStampaGridPersonale", kBase, "SituazionePersonale", 0},
    {"clsStampaGridPersonalePreventivo", "clsStampaGridPersonale", "SituazionePersonale", 0},
    {"clsStampaGridPersonaleConsuntivo", "clsStampaGridPersonale", "SituazionePersonale", 1},
    {"clsStampaGridStatoPatrimoniale", kBase, "StatoPatrimoniale", 0},
    {"clsStampaGridStatoPatrimoniale2", kBase, "StatoPatrimoniale", 0},
    {"clsStampaGridCopertina", kBase, "Copertina", 0},
}};

// Pairs each class name with the template instance that builds it. clsStampaGridTabellone is in
// the catalogue with an empty module but not here, because it is an abstract family base; its
// Consuntivo and Preventivo forms are the ones built. A new report needs an entry in both tables:
// here to be created and registered, and in the catalogue to be found with its module and variant.
// The name is a plain string beside the type, so the compiler does not notice when the two differ.
constexpr VoceStampa kCostruite[] = {
    {"clsStampaGridRipartizioneTabelle", NuovaStampa<clsStampaGridRipartizioneTabelle>},
    {"clsStampaGridRipartizioneTabelleConsuntivo", NuovaStampa<clsStampaGridRipartizioneTabelleConsuntivo>},
    {"clsStampaGridRipartizioneTabellePreventivo", NuovaStampa<clsStampaGridRipartizioneTabellePreventivo>},
    {"clsStampaGridMillesimi", NuovaStampa<clsStampaGridMillesimi>},
    {"clsStampaGridMillesimiPreventivo", NuovaStampa<clsStampaGridMillesimiPreventivo>},
    {"clsStampaGridTabelle", NuovaStampa<clsStampaGridTabelle>},
    {"clsStampaGridCapitoli", NuovaStampa<clsStampaGridCapitoli>},
    {"clsStampaGridRiepilogo", NuovaStampa<clsStampaGridRiepilogo>},
    {"clsStampaGridRiepilogoRate", NuovaStampa<clsStampaGridRiepilogoRate>},
    {"clsStampaGridRiepilogoSaldi", NuovaStampa<clsStampaGridRiepilogoSaldi>},
    {"clsStampaGridTabelloneConsuntivo", NuovaStampa<clsStampaGridTabelloneConsuntivo>},
    {"clsStampaGridTabellonePreventivo", NuovaStampa<clsStampaGridTabellonePreventivo>},
    {"clsStampaGridContoEconomico", NuovaStampa<clsStampaGridContoEconomico>},
    {"clsStampaGridRiepilogoFinanziario", NuovaStampa<clsStampaGridRiepilogoFinanziario>},
    {"clsStampaGridStatoPatrimoniale2013", NuovaStampa<clsStampaGridStatoPatrimoniale2013>},
    {"clsStampaGridStatoPatrimonialeIniziale", NuovaStampa<clsStampaGridStatoPatrimonialeIniziale>},
    {"clsStampaGridLiquidita", NuovaStampa<clsStampaGridLiquidita>},
    {"clsStampaGridRendiconto", NuovaStampa<clsStampaGridRendiconto>},
    {"clsStampaGridBilancio", NuovaStampa<clsStampaGridBilancio>},
    {"clsStampaGridBilancioPreventivo", NuovaStampa<clsStampaGridBilancioPreventivo>},
    {"clsStampaGridBilancioConsuntivo", NuovaStampa<clsStampaGridBilancioConsuntivo>},
    {"clsStampaGridBilancioRaffronto", NuovaStampa<clsStampaGridBilancioRaffronto>},
    {"clsStampaGridBilancioPreventivoGru", NuovaStampa<clsStampaGridBilancioPreventivoGru>},
    {"clsStampaGridBilancioConsuntivoGru", NuovaStampa<clsStampaGridBilancioConsuntivoGru>},
    {"clsStampaGridBilancioPreventivoEsteso", NuovaStampa<clsStampaGridBilancioPreventivoEsteso>},
    {"clsStampaGridBilancioConsuntivoEsteso", NuovaStampa<clsStampaGridBilancioConsuntivoEsteso>},
    {"clsStampaGridMovimentiOrd", NuovaStampa<clsStampaGridMovimentiOrd>},
    {"clsStampaGridMovimentiOrdPrev", NuovaStampa<clsStampaGridMovimentiOrdPrev>},
    {"clsStampaGridMovimentiOrdDataPrev", NuovaStampa<clsStampaGridMovimentiOrdDataPrev>},
    {"clsStampaGridMovimentiUnita", NuovaStampa<clsStampaGridMovimentiUnita>},
    {"clsStampaGridMovimentiOrdForSaldi", NuovaStampa<clsStampaGridMovimentiOrdForSaldi>},
    {"clsStampaGridMovimentiOrdTabellaPrev", NuovaStampa<clsStampaGridMovimentiOrdTabellaPrev>},
    {"clsStampaGridMovimentiOrdPagFor", NuovaStampa<clsStampaGridMovimentiOrdPagFor>},
    {"clsStampaGridMovimentiOrdData", NuovaStampa<clsStampaGridMovimentiOrdData>},
    {"clsStampaGridMovimentiOrdUnita", NuovaStampa<clsStampaGridMovimentiOrdUnita>},
    {"clsStampaGridMovimentiOrdFornitore", NuovaStampa<clsStampaGridMovimentiOrdFornitore>},
    {"clsStampaGridMovimentiOrdTabella", NuovaStampa<clsStampaGridMovimentiOrdTabella>},
    {"clsStampaGridMovimentiOrdVoce", NuovaStampa<clsStampaGridMovimentiOrdVoce>},
    {"clsStampaGridMovimentiOrdLavoro", NuovaStampa<clsStampaGridMovimentiOrdLavoro>},
    {"clsStampaGridMovPrev", NuovaStampa<clsStampaGridMovPrev>},
    {"clsStampaGridMovCons", NuovaStampa<clsStampaGridMovCons>},
    {"clsStampaGridMovimentiCC", NuovaStampa<clsStampaGridMovimentiCC>},
    {"clsStampaGridScrittureContabili", NuovaStampa<clsStampaGridScrittureContabili>},
    {"clsStampaGridRegistro", NuovaStampa<clsStampaGridRegistro>},
    {"clsStampaGridRiepilogoPerCapitoli", NuovaStampa<clsStampaGridRiepilogoPerCapitoli>},
    {"clsStampaGridPersonale", NuovaStampa<clsStampaGridPersonale>},
    {"clsStampaGridPersonalePreventivo", NuovaStampa<clsStampaGridPersonalePreventivo>},
    {"clsStampaGridPersonaleConsuntivo", NuovaStampa<clsStampaGridPersonaleConsuntivo>},
    {"clsStampaGridStatoPatrimoniale", NuovaStampa<clsStampaGridStatoPatrimoniale>},
    {"clsStampaGridStatoPatrimoniale2", NuovaStampa<clsStampaGridStatoPatrimoniale2>},
    {"clsStampaGridCopertina", NuovaStampa<clsStampaGridCopertina>},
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
    {"voci", 6},
    {"totali", 7},
    {"etichette", 8},
    {"cellevuote", 9},
    {"letture", 10},
    {"capitoli", 11},
    {"tabelle", 12},
    {"nomi", 13},
    {"interni", 14},
    {"gruppi", 15},
    {"fornitori", 16},
    {"totaligruppi", 17},
    {"competenze", 18},
    {"tipi", 19},
    {"valori", 20},
    {"derivati", 21},
    {"separatabella", 22},
    {"+saldo", 23},
    {"-saldo", 25},
    {"consuntivo", 26},
    {"arrotondamenti", 27},
    {"etichettetotali", 28},
    {"totaliunita", 29},
    {"etichettesubtotali", 30},
    {"etichettegruppi", 31},
    {"vuotogruppi", 32},
    {"nominativi", 33},
    {"rate", 34},
    {"etichetteletture", 35},
    {"millesimigruppi", 36},
    {"date", 37},
    {"pagamenti", 38},
    {"importidivisi", 39},
    {"indici", 40},
    {"saldoprogressivo", 41},
    {"saldi", 43},
    {"interessi", 44},
    {"noriparto", 45},
    {"uscite", 46},
    {"entrate", 47},
    {"numerimov", 48},
    {"dare", 49},
    {"avere", 50},
    {"movimento", 51},
    {"causali", 52},
    {"testo", 53},
    {"testo2", 54},
    {"conti", 55},
    {"etichtotali", 56},
    {"etichsubtotali", 57},
    {"subtotali", 58},
    {"numeri", 59},
    {"gestioni", 60},
    {"subentri", 61},
    {"titologrande", 62},
    {"titolomedio", 63},
    {"titoloesercizio", 64},
};

}  // namespace

std::span<const VoceCatalogo> CatalogoStampe()
{
    // The span looks at a table that lives as long as the program, so callers may keep it and have
    // nothing to free.
    return kCatalogo;
}

// Walks the table from the top and returns the first match, so a second entry with the same name
// would never be reached.
const VoceCatalogo* CercaCatalogo(const clsString& classe)
{
    // The comparison ignores case, so "CLSSTAMPAGRIDTABELLE" finds clsStampaGridTabelle. The
    // temporary string behind c_str() lives until the comparison is done.
    for (const VoceCatalogo& voce : kCatalogo)
        if (strcasecmp(voce.Classe, classe.ToStdString().c_str()) == 0)
            return &voce;
    return nullptr;
}

std::unique_ptr<clsStampaBaseCondavero> CreaStampaRendiconto(const clsString& classe, TfrmAnteprima* anteprima,
                                                             int id)
{
    // Looks in the table of buildable classes and not in the catalogue, so a name found by
    // CercaCatalogo can still give no report here, as with clsStampaGridTabellone. The caller owns
    // the report returned.
    return CreaDaElenco(kCostruite, classe, anteprima, id);
}

void RegistraStampeRendiconti()
{
    // Registers from the same table that CreaStampaRendiconto searches, so the factory and the
    // direct call know the same classes.
    RegistraElenco(kCostruite);
}

int IndiceStile(const char* nome)
{
    // Calls the overload that takes the table, not itself. The functions below work the same way:
    // the short form for this family of reports adds kSlotStili and leaves the work to the shared
    // helper.
    return IndiceStile(kSlotStili, nome);
}

void ChiediStili(clsStampaBaseCondavero& stampa, std::initializer_list<const char*> nomi, int cornice)
{
    // Fills the slots of the styles named in the list; the handles of the others are not asked for
    // here, so a report has to name each style it will later read with Stile.
    ChiediStili(stampa, kSlotStili, nomi, cornice);
}

// The new name needs its own row in kSlotStili, since its handle is stored under that slot. The
// model is passed to the device by name, so its slot is not read.
void ChiediStileSimile(clsStampaBaseCondavero& stampa, const char* nome, const char* modello)
{
    // Writes the handle straight into the report's block, where Stile looks it up again by the
    // same name.
    stampa.Stili[IndiceStile(nome)] = stampa.Dispositivo->NeedStyleSimilarTo(clsString(nome), clsString(modello));
}

int Stile(const clsStampaBaseCondavero& stampa, const char* nome)
{
    // Only reads what ChiediStili or ChiediStileSimile stored before; it does not ask the device
    // for a missing style.
    return Stile(stampa, kSlotStili, nome);
}

// Cuts the list at every comma and has the engine wrap each key in the form its database
// understands. A key must therefore hold no comma of its own: "coalesce(a,b)" would be cut into
// two broken pieces. Spaces around a key are passed on as they are.
std::string OrdineNullPrima(const std::string& chiavi)
{
    std::string ordine;
    std::size_t inizio = 0;
    // The test is <= so that an empty last piece is still handled. For "Ordine,Nome", of 11
    // characters, the first pass takes 0 to 6 and moves on to 7, the second finds no comma and
    // takes 7 to 11, and the start of 12 then ends the loop. An empty text makes one pass with an
    // empty key.
    while (inizio <= chiavi.size()) {
        std::size_t fine = chiavi.find(',', inizio);
        // The last key has no comma after it and runs to the end of the text.
        if (fine == std::string::npos)
            fine = chiavi.size();
        // Placed before every key but the first, so the result neither starts nor ends with a
        // comma.
        if (!ordine.empty())
            ordine += ",";
        ordine += sqlEngine->SqlNullsFirst(chiavi.substr(inizio, fine - inizio));
        // Steps over the comma. After the last key this gives size + 1, which ends the loop.
        inizio = fine + 1;
    }
    return ordine;
}

db::TDateTime GiornoCampo(db::TDataSet* riga, const char* campo)
{
    // A null row, a closed dataset and a missing field are treated like a null value, so a caller
    // may ask for a column that its query does not have.
    const db::TField* data = riga != nullptr && riga->Active() ? riga->FindField(campo) : nullptr;
    if (data == nullptr || data->IsNull())
        return {};
    try {
        // Days are the whole part of the value and the time of day is the fraction, so 45000.75
        // becomes 45000 and two moments of one day compare as equal.
        return db::TDateTime{std::floor(data->AsDateTime().Val)};
    } catch (const std::exception&) {
        // A value that cannot be read as a date counts as no date, so that one bad field does not
        // stop the report.
        return {};
    }
}

clsString TestoImporto(db::Currency importo, bool euro)
{
    // The formatting lives in one shared function, so the amounts of the statement reports look
    // alike.
    return condavero::TestoImportoEuro(importo, euro);
}

