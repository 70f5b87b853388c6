/*
 * Fills the preview grid with one row per management account, beside its condominium and financial
 * year. ImpostaStili registers the style names and the variables with their defaults; CreaRighe
 * reads the same names back, so a name changed in one has to change in the other. CreaRighe
 * empties the grid, writes page header, footer and heading row, then runs one joined query and
 * adds four cells per record. Both catch blocks fall through to the last line, which puts the
 * window title back.
 */
#include "screen/reports/registry/clsStampaGridListaGestioni.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <exception>
#include <string>

using vornbase::clsString;
using namespace anagrafiche;

namespace {

constexpr int kGestioneChiusa = 7;

}  // namespace

void clsStampaGridListaGestioni::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "condomini", "esercizi", "gestioni", "note"});
    DichiaraVariabili(*this, {{"colonnacondominio", "600"},
                              {"colonnaesercizio", "400"},
                              {"colonnagestione", "400"},
                              {"colonnanote", "400"},
                              {"mostraattivi", "1"}});
}

void clsStampaGridListaGestioni::CreaRighe()
{
    const clsString titolo("Stampa Lista Gestioni");
    condavero::clsMouseWait attesa;
    Griglia->DestroyRows();
    ImpostaTitoloAnteprima(clsString("Sto creando le righe..."));
    try {
        const int mostraAttivi = Griglia->GetVarInt(clsString("mostraattivi"), 1);
        Griglia->SetTitleRows(1);
        const std::pair<const char*, int> colonne[] = {
            {"colonnacondominio", 600}, {"colonnaesercizio", 400}, {"colonnagestione", 400}, {"colonnanote", 400}};
        // The widths, the headings and the AddCell calls for each record follow the same column
        // order; another column needs all three and a larger loop bound.
        for (int i = 0; i < 4; ++i)
            Griglia->SetColumnWidthDmm(i, Griglia->GetVarInt(clsString(colonne[i].first), colonne[i].second));
        Griglia->SelectFirstCell();
        StampaTestataGriglia(titolo, false, false, false, vornbase::EmptyInts());
        StampaPiedeGriglia();
        for (const char* testo : {"CONDOMINIO", "ESERCIZIO", "GESTIONE", "NOTE"})
            Griglia->AddCell(clsString(testo), Stile(*this, "titoli"));
        Griglia->SelectNextRow(true, false, 0);

        // A condominium whose ceased flag was never set is still administered.
        const std::string cessato = "coalesce(Condomini.bCessato," + sqlEngine->SqlFalse() + ")";
        // The left joins keep a condominium without years, or a year without accounts, as a row
        // whose missing fields are null. The filter added below tests Condomini alone; a condition
        // on Esercizi or Gestioni in that where clause would drop those rows.
        std::string sql =
            "select Condomini.idCondominio,Condomini.Ordine as Ordine,Condomini.Nome as Condominio,Condomini.CF,"
            "Condomini.bCessato,Esercizi.Descrizione as Esercizio,Esercizi.Inizio,Esercizi.Fine,Gestioni.Descrizione "
            "as Gestione,Gestioni.idGestione,Gestioni.Straordinaria,Gestioni.Stato,Gestioni.Fatturato,"
            "Gestioni.Fatturare from Condomini left join Esercizi on Esercizi.idCondominio=Condomini.idCondominio "
            "left join Gestioni on Gestioni.idEsercizio=Esercizi.idEsercizio";
        // 1 keeps the condominiums still administered, 0 adds no filter, and any other number,
        // such as 2, keeps the ceased ones.
        if (mostraAttivi == 1)
            sql += " where " + cessato + "=" + sqlEngine->SqlFalse();
        else if (mostraAttivi != 0)
            sql += " where " + cessato + "=" + sqlEngine->SqlTrue();
        // idCondominio comes before the year's dates, so two condominiums with the same Ordine and
        // Nome do not get their years mixed.
        sql += " order by " + sqlEngine->SqlNullsFirst("Condomini.Ordine") + "," +
               sqlEngine->SqlNullsFirst("Condomini.Nome") + ",Condomini.idCondominio," +
               sqlEngine->SqlNullsFirst("Esercizi.Inizio") + "," + sqlEngine->SqlNullsFirst("Esercizi.Fine") + "," +
               sqlEngine->SqlNullsFirst("Gestioni.idGestione");
        const auto righe = Righe(sql);
        ScorriRighe(righe.get(), [&](bool fine) {
            if (fine)
                return false;
            db::TDataSet* r = righe.get();
            // The words add up in a fixed order, each with a trailing space: Straordinaria 1,
            // Stato 7, Fatturato false and Fatturare true give "straordinaria chiusa da fatturare
            // ".
            std::string stato;
            if (GetFieldAsInt(r, "Straordinaria") != 0)
                stato += "straordinaria ";
            // The archive keeps a closed account as its last state.
            if (GetFieldAsInt(r, "Stato") == kGestioneChiusa)
                stato += "chiusa ";
            if (GetFieldAsBool(r, "Fatturato"))
                stato += "fatturata ";
            if (GetFieldAsBool(r, "Fatturare"))
                stato += "da fatturare ";
            // A day of 0 or less counts as no date and gives an empty text, so a year with only a
            // start prints just that date after the \xA7 byte.
            const auto data = [r](const char* campo) {
                const double giorno = Giorno(r, campo);
                return giorno > 0 ? condavero::TestoDataBreve(db::TDateTime{giorno}) : std::string();
            };
            Griglia->AddCell(GetFieldAsString(r, "Condominio"), Stile(*this, "condomini"));
            Griglia->AddCell(GetFieldAsString(r, "Esercizio") +
                                 clsString::FromStdString("\xA7" + data("Inizio") + " " + data("Fine")),
                             Stile(*this, "esercizi"));
            Griglia->AddCell(GetFieldAsString(r, "Gestione"), Stile(*this, "gestioni"));
            Griglia->AddCell(clsString::FromStdString(stato), Stile(*this, "note"));
            Griglia->SelectNextRow(true, false, 0);
            return true;
        });
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridListaGestioni::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    ImpostaTitoloAnteprima(titolo);
}
