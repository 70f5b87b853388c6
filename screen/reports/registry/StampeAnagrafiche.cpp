#include "screen/reports/registry/StampeAnagrafiche.h"

#include "engine/VornBase/clsString.h"
#include "engine/state/DataModuli.h"
#include "engine/common/UtilDate.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/print/preview/ElencoStampe.h"
#include "screen/print/VornPrinter.h"
#include "screen/print/preview/StampaBase.h"
#include "screen/reports/registry/clsStampaGridAnagrafe.h"
#include "screen/reports/registry/clsStampaGridAssemblee.h"
#include "screen/reports/registry/clsStampaGridConsegnaConvocazioni.h"
#include "screen/reports/registry/clsStampaGridFattura.h"
#include "screen/reports/registry/clsStampaGridFornitori.h"
#include "screen/reports/registry/clsStampaGridGruppi.h"
#include "screen/reports/registry/clsStampaGridListaCondomini.h"
#include "screen/reports/registry/clsStampaGridListaFornitori.h"
#include "screen/reports/registry/clsStampaGridListaGestioni.h"
#include "screen/reports/registry/clsStampaGridListaInterventi.h"
#include "screen/reports/registry/clsStampaGridManutenzioni.h"
#include "screen/reports/registry/clsStampaGridModelloAC.h"
#include "screen/reports/registry/clsStampaGridRaccomandate.h"
#include "screen/reports/registry/clsStampaGridScadenzario.h"
#include "screen/reports/registry/clsStampaGridStoria.h"
#include "screen/reports/registry/clsStampaGridStudi.h"
#include "screen/reports/registry/clsStampaGridSubentri.h"
#include "screen/reports/registry/clsStampaGridUnita.h"
#include "screen/reports/registry/clsStampaWordModuliConvocazioni.h"

#include <cmath>
#include <exception>

using vornbase::clsString;

namespace {

constexpr VoceStampa kCostruite[] = {
    {"clsStampaGridAnagrafe", NuovaStampa<clsStampaGridAnagrafe>},
    {"clsStampaGridAssemblee", NuovaStampa<clsStampaGridAssemblee>},
    {"clsStampaGridConsegnaConvocazioni", NuovaStampa<clsStampaGridConsegnaConvocazioni>},
    {"clsStampaGridGruppi", NuovaStampa<clsStampaGridGruppi>},
    {"clsStampaGridGruppiDettaglio", NuovaStampa<clsStampaGridGruppiDettaglio>},
    {"clsStampaGridListaCondomini", NuovaStampa<clsStampaGridListaCondomini>},
    {"clsStampaGridListaGestioni", NuovaStampa<clsStampaGridListaGestioni>},
    {"clsStampaGridRaccomandate", NuovaStampa<clsStampaGridRaccomandate>},
    {"clsStampaGridRaccomandateSolleciti", NuovaStampa<clsStampaGridRaccomandateSolleciti>},
    {"clsStampaGridRaccomandateAssemblee", NuovaStampa<clsStampaGridRaccomandateAssemblee>},
    {"clsStampaGridRaccomandateScelta", NuovaStampa<clsStampaGridRaccomandateScelta>},
    {"clsStampaGridSubentri", NuovaStampa<clsStampaGridSubentri>},
    {"clsStampaGridUnita", NuovaStampa<clsStampaGridUnita>},
    {"clsStampaGridUnitaOrdine", NuovaStampa<clsStampaGridUnitaOrdine>},
    {"clsStampaGridUnitaProprietario", NuovaStampa<clsStampaGridUnitaProprietario>},
    {"clsStampaGridUnitaInterno", NuovaStampa<clsStampaGridUnitaInterno>},
    {"clsStampaGridUnitaCondominio", NuovaStampa<clsStampaGridUnitaCondominio>},
    {"clsStampaWordModuliConvocazioni", NuovaStampa<clsStampaWordModuliConvocazioni>},
    {"clsStampaGridListaFornitori", NuovaStampa<clsStampaGridListaFornitori>},
    {"clsStampaGridListaFornitoriTipo", NuovaStampa<clsStampaGridListaFornitoriTipo>},
    {"clsStampaGridListaInterventi", NuovaStampa<clsStampaGridListaInterventi>},
    {"clsStampaGridListaInterventiPerCond", NuovaStampa<clsStampaGridListaInterventiPerCond>},
    {"clsStampaGridListaInterventiCondominio", NuovaStampa<clsStampaGridListaInterventiCondominio>},
    {"clsStampaGridScadenzario", NuovaStampa<clsStampaGridScadenzario>},
    {"clsStampaGridScadenzarioTutti", NuovaStampa<clsStampaGridScadenzarioTutti>},
    {"clsStampaGridScadenzarioCondominio", NuovaStampa<clsStampaGridScadenzarioCondominio>},
    {"clsStampaGridStoria", NuovaStampa<clsStampaGridStoria>},
    {"clsStampaGridStudi", NuovaStampa<clsStampaGridStudi>},
    {"clsStampaGridFornitori", NuovaStampa<clsStampaGridFornitori>},
    {"clsStampaGridFornitoriData", NuovaStampa<clsStampaGridFornitoriData>},
    {"clsStampaGridFornitoriPersona", NuovaStampa<clsStampaGridFornitoriPersona>},
    {"clsStampaGridFornitoriDaPagare", NuovaStampa<clsStampaGridFornitoriDaPagare>},
    {"clsStampaGridFornitoriTutti", NuovaStampa<clsStampaGridFornitoriTutti>},
    {"clsStampaGridFornitoriTuttiDaPagare", NuovaStampa<clsStampaGridFornitoriTuttiDaPagare>},
    {"clsStampaGridFornitoriSituazione", NuovaStampa<clsStampaGridFornitoriSituazione>},
    {"clsStampaGridModelloAC", NuovaStampa<clsStampaGridModelloAC>},
    {"clsStampaGridFattura", NuovaStampa<clsStampaGridFattura>},
    {"clsStampaGridManutenzioni", NuovaStampa<clsStampaGridManutenzioni>},
    {"clsStampaGridManutenzioniInterventi", NuovaStampa<clsStampaGridManutenzioniInterventi>},
    {"clsStampaGridManutenzioniAssicurazione", NuovaStampa<clsStampaGridManutenzioniAssicurazione>},
};

// Slots of the handle block by style name; the base's standard styles keep their own.
constexpr SlotStile kSlotStili[] = {
    {"default", clsStampaBaseCondavero::StileDefault},
    {"testata", clsStampaBaseCondavero::StileTestata},
    {"piede", clsStampaBaseCondavero::StilePiede},
    {"righe", clsStampaBaseCondavero::StileRighe},
    {"colonne", clsStampaBaseCondavero::StileColonne},
    {"importi", clsStampaBaseCondavero::StileImporti},
    {"note", clsStampaBaseCondavero::StileNote},
    {"spazi", clsStampaBaseCondavero::StileSpazi},
    {"titoli", 5},
    {"etichette", 6},
    {"cellevuote", 7},
    {"nomi", 8},
    {"coobbligati1", 9},
    {"coobbligati2", 10},
    {"testo", 11},
    {"subentri", 12},
    {"interni", 13},
    {"millesimi", 14},
    {"testo1", 15},
    {"testo2", 16},
    {"testo3", 17},
    {"testo4", 18},
    {"indirizzi", 19},
    {"numeri", 20},
    {"gruppi", 21},
    {"firme", 22},
    {"date", 23},
    {"attivi", 25},
    {"cessati", 26},
    {"condomini", 27},
    {"esercizi", 28},
    {"gestioni", 29},
    {"giorni", 30},
    {"voci", 31},
    {"vuoto", 32},
    {"ombra", 33},
    {"titoli2", 34},
    {"testo5", 35},
    {"iniziotesto", 36},
    {"centrotesto", 37},
    {"finetesto", 38},
    {"letture", 39},
    {"totali", 40},
    {"favorevole", 41},
    {"contrario", 43},
    {"astenuto", 44},
    {"presenti", 45},
    {"assente", 46},
    {"nominativi", 47},
    {"raggruppamenti", 48},
    {"subtotali", 49},
    {"etichgruppi", 50},
    {"preavviso", 51},
    {"mesi", 52},
    {"fornitori", 53},
    {"totaligruppi", 54},
    {"indici", 55},
    {"utente1", 56},
    {"utente2", 57},
    {"fornitore", 58},
};

}  // namespace

std::unique_ptr<clsStampaBaseCondavero> CreaStampaAnagrafica(const clsString& classe, TfrmAnteprima* anteprima, int id)
{
    return CreaDaElenco(kCostruite, classe, anteprima, id);
}

void RegistraStampeAnagrafiche()
{
    RegistraElenco(kCostruite);
}

namespace anagrafiche {

void ChiediStili(clsStampaBaseCondavero& stampa, std::initializer_list<const char*> nomi, int cornice)
{
    ::ChiediStili(stampa, kSlotStili, nomi, cornice);
}

void ChiediStileSimile(clsStampaBaseCondavero& stampa, const char* nome, const char* modello)
{
    stampa.Stili[::IndiceStile(kSlotStili, nome)] =
        stampa.Dispositivo->NeedStyleSimilarTo(clsString(nome), clsString(modello));
}

int Stile(const clsStampaBaseCondavero& stampa, const char* nome)
{
    return ::Stile(stampa, kSlotStili, nome);
}

bool PosizionaAssemblea(int idAssemblea)
{
    db::TADOTable* assemblee =
        damCondominio != nullptr ? damCondominio->FindComponent<db::TADOTable>("tblAssemblee") : nullptr;
    return assemblee != nullptr && assemblee->Active() && LocateId(assemblee, "idAssemblea", idAssemblea);
}

std::unique_ptr<db::TDataSet> Righe(const std::string& sql)
{
    auto righe = ApriRighe(sql);
    if (righe == nullptr)
        throw QueryRifiutata{};
    return righe;
}

double Numero(db::TDataSet* riga, const char* campo)
{
    const db::TField* valore = riga != nullptr && riga->Active() ? riga->FindField(campo) : nullptr;
    return valore == nullptr || valore->IsNull() ? 0 : valore->AsFloat();
}

double Giorno(db::TDataSet* riga, const char* campo)
{
    const db::TField* campoData = riga != nullptr && riga->Active() ? riga->FindField(campo) : nullptr;
    if (campoData == nullptr || campoData->IsNull())
        return 0;
    try {
        return std::floor(campoData->AsDateTime().Val);
    } catch (const std::exception&) {
        return 0;
    }
}

clsString TestoGiorno(db::TDataSet* riga, const char* campo, bool breve)
{
    const double giorno = Giorno(riga, campo);
    if (giorno <= 0)
        return clsString();
    return clsString::FromStdString(breve ? condavero::TestoDataBreve(db::TDateTime{giorno})
                                          : condavero::TestoData(db::TDateTime{giorno}));
}

clsString TestoOraCampo(db::TDataSet* riga, const char* campo)
{
    const db::TField* valore = riga != nullptr && riga->Active() ? riga->FindField(campo) : nullptr;
    if (valore == nullptr || valore->IsNull())
        return clsString();
    try {
        const double giorno = valore->AsDateTime().Val;
        return clsString::FromStdString(condavero::TestoOra(db::TDateTime{giorno - std::floor(giorno)}));
    } catch (const std::exception&) {
        return clsString();
    }
}

}  // namespace anagrafiche
