/*
 * Prints a four-column list of instalments for a period the user enters, with one grid row per
 * record of a single query. ImpostaStili declares the styles and the column-width variables, and
 * CreaRighe looks them up by the same names, so a name changed in one must change in the other.
 * The sorting is left to the SQL; the row callback keeps no state between records.
 */
#include "screen/reports/instalments/clsStampaGridListaRateCondomini.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "screen/common/forms/Chiedi.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/instalments/StampeRate.h"

#include <cmath>
#include <string>

using vornbase::clsString;
using namespace rate;

void clsStampaGridListaRateCondomini::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "condomini", "esercizi", "gestioni", "scadenze"});
    DichiaraVariabili(*this, {{"colonnacondominio", "600"},
                              {"colonnaesercizio", "400"},
                              {"colonnagestione", "400"},
                              {"colonnascadenze", "400"}});
}

// The rows are destroyed before the period is asked for, so cancelling the dialog leaves an empty
// grid and the preview title as it was.
void clsStampaGridListaRateCondomini::CreaRighe()
{
    condavero::clsMouseWait attesa;
    Griglia->DestroyRows();
    db::TDateTime dal;
    db::TDateTime al;
    if (!condavero::ChiediPeriodo(dal, al))
        return;
    const clsString titolo("Stampa Lista Rate Condom\xECni");
    ImpostaTitoloAnteprima(clsString("Sto creando le righe..."));
    Griglia->SetTitleRows(1);
    // The order of this table is the column order: the loop index is the grid column. The numbers
    // repeat the defaults of ImpostaStili as a fallback for a variable that cannot be read.
    const std::pair<const char*, int> colonne[] = {
        {"colonnacondominio", 600}, {"colonnaesercizio", 400}, {"colonnagestione", 400}, {"colonnascadenze", 400}};
    for (int i = 0; i < 4; ++i)
        Griglia->SetColumnWidthDmm(i, Griglia->GetVarInt(clsString(colonne[i].first), colonne[i].second));
    Griglia->SelectFirstCell();
    StampaTestataGriglia(titolo, false, false, false, vornbase::EmptyInts());
    StampaPiedeGriglia();
    for (const char* testo : {"CONDOMINIO", "ESERCIZIO", "GESTIONE", "SCADENZE"})
        Griglia->AddCell(clsString(testo), Stile(*this, "titoli"));
    Griglia->SelectNextRow();
    // A condominium whose ceased flag was never set is still administered.
    const auto righe = ApriRighe(
        "select Rate.Data,Esercizi.Descrizione as Esercizio,Gestioni.Descrizione as Gestione,Gestioni.Ordine as "
        "OrdGes,Condomini.Nome as Condominio,Condomini.Ordine as OrdCond from Rate left join Gestioni on "
        "Rate.idGestione=Gestioni.idGestione left join Esercizi on Gestioni.idEsercizio=Esercizi.idEsercizio left "
        "join Condomini on Esercizi.idCondominio=Condomini.idCondominio where Rate.Data>=" +
        DbDate(db::TDateTime{std::floor(dal.Val)}, false) + " and Rate.Data<=" +
        DbDate(db::TDateTime{std::floor(al.Val)}, false) + " and Condomini.idCondominio is not null and " +
        DbNotTrue("Condomini.bCessato") + " order by Rate.Data," +
        sqlEngine->SqlNullsFirst("Condomini.Ordine") + ",Condomini.Nome," + sqlEngine->SqlNullsFirst("Gestioni.Ordine"));
    // The callback gets fine = true once the records are used up; there is no last group to close
    // here, so it just stops.
    ScorriRighe(righe.get(), [&](bool fine) {
        if (fine)
            return false;
        db::TDataSet* r = righe.get();
        Griglia->AddCell(GetFieldAsString(r, "Condominio"), Stile(*this, "condomini"));
        Griglia->AddCell(GetFieldAsString(r, "Esercizio"), Stile(*this, "esercizi"));
        Griglia->AddCell(GetFieldAsString(r, "Gestione"), Stile(*this, "gestioni"));
        // A day of 0 stands for no date and prints as an empty cell, which keeps the row at four
        // cells.
        const double giorno = Giorno(r, "Data");
        Griglia->AddCell(clsString::FromStdString(giorno == 0 ? std::string()
                                                              : condavero::TestoDataBreve(db::TDateTime{giorno})),
                         Stile(*this, "scadenze"));
        Griglia->SelectNextRow();
        return true;
    });
    ImpostaTitoloAnteprima(titolo);
}
