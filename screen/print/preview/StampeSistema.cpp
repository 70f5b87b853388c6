/*
 * Defines two service reports and the table that registers them: a grid sheet showing the styles,
 * and a document whose records come from the SQL stored with its module. Both rely on the base
 * class to load the module and choose the device, so ImpostaStili has to run before CreaRighe. The
 * sheet writes one cell for each style of the grid, while the document reads its query once and
 * fills a page position whenever the break key changes.
 */
#include "screen/print/preview/StampeSistema.h"

#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/ElencoStampe.h"

#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/SolaLettura.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornStyle.h"
#include "screen/print/VornWord.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

using vornbase::clsString;

namespace {

// Pairs the name of each report with the function that creates it; a new report of this kind needs
// a row here to be registered.
constexpr VoceStampa kStampe[] = {
    {"clsStampaGridDefaults", NuovaStampa<clsStampaGridDefaults>},
    {"clsStampaGridModuliSql", NuovaStampa<clsStampaGridModuliSql>},
};

// The styles of the catalogue and the frame options each is made with when missing, in order.
constexpr std::pair<const char*, int> kStili[] = {
    {"utente1", 1364}, {"utente2", 1364}, {"utente3", 1364}, {"utente4", 1364},
    {"-saldo", 4436}, {"+saldo", 4436}, {"capitoli", 66900}, {"cellevuote", 1364},
    {"colonne", 4436}, {"consuntivo", 4436}, {"date", 1364}, {"default", 1364},
    {"etichette", 1364}, {"etichettetotali", 1364}, {"etichettegruppi", 1364}, {"etichetteletture", 1364},
    {"gruppi", 1364}, {"importi", 4436}, {"importidivisi", 135508}, {"indici", 1364},
    {"interni", 2388}, {"letture", 135508}, {"mesi", 1364}, {"nomi", 1364},
    {"note", 1364}, {"testo", 1364}, {"testo1", 1364}, {"testo2", 1364},
    {"testo3", 1364}, {"piede", 1364}, {"righe", 1364}, {"spazi", 1364},
    {"subtotali", 69972}, {"tabella", 66900}, {"tabelle", 66900}, {"testata", 82420},
    {"titoli", 1364}, {"tot.tabelle", 69972}, {"totali", 69972}, {"totaligruppi", 69972},
    {"totaliunita", 69972}, {"um", 1364}, {"voci", 1364}, {"vocinumeriche", 1364},
    {"totalietich", 69972}, {"nominativi", 1364}, {"dapagare", 69972}, {"totalicolonne", 69972},
    {"-numeri", 4436}, {"+numeri", 4436}, {"rientri", 1364}, {"titoligenerali", 1364},
    {"numerimov", 1364}, {"fornitori", 1364}, {"movimenti", 1364}, {"codicebarre", 1364},
    {"titologrande", 1364}, {"titolomedio", 1364}, {"titoloesercizio", 1364},
};

}  // namespace

clsStampaGridDefaults::clsStampaGridDefaults(TfrmAnteprima* anteprima, int parametro)
    : clsStampaBaseCondavero(anteprima, kGriglia, parametro)
{
}

// The name has no leading asterisk, so CaricaModulo looks it up directly among the modules and
// needs no condominium.
clsString clsStampaGridDefaults::NomeModulo()
{
    return clsString("DefaultStyles");
}

// The first base call chooses the device, without which the catalogue could not be added. The
// second runs after the additions, so the handles in Stili are taken from the completed set of
// styles.
void clsStampaGridDefaults::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    if (Dispositivo == nullptr)
        return;
    for (const auto& [nome, riquadro] : kStili)
        Dispositivo->NeedStyle(clsString(nome), riquadro);
    clsStampaBaseCondavero::ImpostaStili();
}

// Lays the styles out in rows of colonne cells, each cell showing a style's name in that very
// style.
void clsStampaGridDefaults::CreaRighe()
{
    if (Griglia == nullptr)
        return;
    try {
        // A missing variable gives 3 columns, while zero or a negative number gives 4; the value
        // must be positive because it divides below.
        int colonne = Griglia->GetVarInt(clsString("numerocolonne"), 3);
        if (colonne <= 0)
            colonne = 4;
        const int larghezza = std::max(50, Griglia->GetVarInt(clsString("larghezzacolonne"), 300));
        Griglia->DestroyRows();
        Griglia->SetColumnsWidthDmm(colonne, larghezza);
        Griglia->SelectFirstCell();
        StampaTestataGriglia(clsString("Personalizzazione Stili"), false, false, false, vornbase::EmptyInts());
        StampaPiedeGriglia();
        for (int i = 0; i < Griglia->GetStylesCount(); ++i) {
            const condavero::TVornStyle* stile = Griglia->GetStyleP(i);
            if (stile != nullptr)
                Griglia->AddCell(stile->Name, i);
            else
                Griglia->AddCell(clsString("???"), -1);
            // With 3 columns and 7 styles the row changes after indexes 2 and 5, leaving the
            // seventh style alone on the third row.
            if ((i + 1) % colonne == 0)
                Griglia->SelectNextRow();
        }
    } catch (const std::exception&) {
        // The page ends with what was added.
        vornbase::TracciaEccezione("clsStampaGridDefaults::CreaRighe");
    }
}

clsStampaGridModuliSql::clsStampaGridModuliSql(TfrmAnteprima* anteprima, int parametro)
    : clsStampaBaseCondavero(anteprima, kDocumento, parametro)
{
}

clsString clsStampaGridModuliSql::NomeModulo()
{
    return clsString("ModuliSQL");
}

// Prints one block for each run of rows with the same break key, so the query must return its rows
// ordered by that key. The module id, the SQL and the break keys were loaded by ScegliDispositivo.
void clsStampaGridModuliSql::CreaRighe()
{
    if (Documento == nullptr)
        return;
    ImpostaTitoloAnteprima(clsString("Sto creando le righe..."));
    condavero::clsMouseWait attesa;
    Documento->DestroyCells();
    if (idModulo == 0) {
        condavero::MostraMessaggio(clsString("Si \xE8 verificato un errore. Contattare l'assistenza."), true, false);
        return;
    }
    // The type is compared in lower case, so "rtPagina" and "rtPAGINA" both match; the first such
    // key drives the pages.
    const auto rottura = std::find_if(Rotture.begin(), Rotture.end(), [](const clsRottura& r) {
        return r.Tipo.Lower() == clsString("rtpagina");
    });
    if (rottura == Rotture.end()) {
        condavero::MostraMessaggio(
            clsString("Chiave di rottura (rtPAGINA) non caricata correttamente. Stampa interrotta."), true, false);
        return;
    }
    const std::string campo = rottura->Campo.ToStdString();
    // Zero or a negative number in the module counts as one group per page.
    const int perPagina = std::max(1, rottura->RecordInPagina);
    const CelleLetteUnaVolta celle(*this);
    try {
        // The query comes with the module, maybe from a file: it may read, never write.
        const clsSolaLettura solaLettura(sqlEngine != nullptr ? sqlEngine->GetConnection() : nullptr);
        const std::unique_ptr<db::TDataSet> query(DbQuery(Sql.ToStdString(), true));
        // A query that cannot be opened leaves the page empty and says why.
        if (query == nullptr && sqlEngine != nullptr)
            condavero::MostraMessaggio(clsString::FromStdString(sqlEngine->LastError()), true, false);
        if (query != nullptr) {
            Campi = query->GetFieldNames();
            db::TField* chiave = query->FindField(campo);
            // -1 stands for no group yet, so keys are expected to be zero or more. A null key, or
            // a key field the query lacks, counts as 0.
            int precedente = -1;
            int posto = 0;
            int pagina = 0;
            while (true) {
                condavero::AvanzaProgresso();
                const bool fine = query->Eof();
                const int valore = fine || chiave == nullptr || chiave->IsNull() ? 0 : chiave->AsInteger();
                // The end is tested apart from the value, since valore is 0 there and could equal
                // the key of the last group.
                if (fine || valore != precedente) {
                    if (precedente >= 0) {
                        // Prints the group just ended, so it must come before Variabili is
                        // refilled. Keys 5, 5, 8 with two groups per page and a step of 1350 print
                        // group 5 on page 0 at offset 0 and group 8 at 1350; the next group would
                        // open page 1.
                        RiempiPaginaCorrente(pagina, 0, rottura->Altezza * posto, 10000, 10000);
                        if (++posto >= perPagina) {
                            posto = 0;
                            ++pagina;
                        }
                    }
                    if (fine)
                        break;
                    // Filled from the first row of a group; its later rows do not change the
                    // values. A field Nome becomes the macro "#Nome#".
                    Variabili.Clear(true);
                    for (const std::string& nome : Campi) {
                        clsString testo = clsString::FromStdString(query->FieldByName(nome)->AsString());
                        testo.Trim();
                        Variabili.AddEntry(clsString::FromStdString("#" + nome + "#"), testo, true);
                    }
                }
                query->Next();
                precedente = valore;
            }
        }
    } catch (const std::exception& errore) {
        condavero::MostraMessaggio(condavero::TestoEccezione(errore), true, false);
    }
    // Reached after an exception too, so the pages already filled are still shown. The preview
    // receives the macros of the last group read.
    Campi.clear();
    PubblicaMacro(Variabili);
    Documento->Preview();
    ImpostaTitoloAnteprima(Titolo);
}

void RegistraStampeSistema()
{
    RegistraElenco(kStampe);
}
