/*
 * Prints the history notes of the current condominium as a four-column grid, oldest first.
 * ImpostaStili declares the styles and the variables, and CreaRighe reads them back for the column
 * widths and for the choice between the full history and the register. The user is asked for the
 * period before the grid is touched. After that the rows come from one query, whose result is
 * walked once with one grid row for each note. Failures are caught inside CreaRighe, so the
 * preview title is set again in either case.
 */
#include "screen/reports/registry/clsStampaGridStoria.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/Gestione.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/common/Domande.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <exception>
#include <string>

using vornbase::clsString;
using namespace anagrafiche;

void clsStampaGridStoria::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "date", "testo1", "testo2"});
    // CreaRighe reads no width of this name, so the variable is removed before the current ones
    // are declared.
    Griglia->RemoveVar(clsString("colonnadescrizione"));
    DichiaraVariabili(*this, {{"registronomine", "0"},
                              {"colonnadata", "240"},
                              {"colonnatipo", "600"},
                              {"colonnatesto", "1100"},
                              {"colonnanote", "0"}});
}

void clsStampaGridStoria::CreaRighe()
{
    const clsString titoloAnteprima("Stampa Storia del Condominio");
    condavero::clsMouseWait attesa;
    db::TDateTime dal;
    db::TDateTime al;
    // Asked before DestroyRows: if the request is declined, the rows already in the grid stay and
    // only the title is set.
    if (!condavero::ChiediPeriodo(dal, al)) {
        ImpostaTitoloAnteprima(titoloAnteprima);
        return;
    }
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    try {
        const bool registro = Griglia->GetVarBool(clsString("registronomine"), false);
        Griglia->SetTitleRows(1);
        // The names and fallback widths repeat those in ImpostaStili and must change together with
        // them. Their position is the column number, so it must also match the order in which the
        // cells are added.
        const std::pair<const char*, int> colonne[] = {
            {"colonnadata", 240}, {"colonnatipo", 600}, {"colonnatesto", 1100}, {"colonnanote", 0}};
        for (int i = 0; i < 4; ++i)
            Griglia->SetColumnWidthDmm(i, Griglia->GetVarInt(clsString(colonne[i].first), colonne[i].second));
        Griglia->SelectFirstCell();
        StampaTestataGriglia(clsString(registro ? "Registro nomine e revoche" : "Storia del Condominio"), false, true,
                             false, vornbase::EmptyInts());
        StampaPiedeGriglia();
        for (const char* testo : {"Data", "Tipo", "Testo", "Note"})
            Griglia->AddCell(clsString(testo), Stile(*this, "titoli"));
        Griglia->SelectNextRow(true, false, 0);

        // The left join keeps notes that have no type; their type cell comes out empty.
        std::string sql =
            "select Storia.idStoria,Storia.DataStoria,Storia.Testo,Storia.Note,TipoStoria.Descrizione from Storia "
            "left join TipoStoria on Storia.idTipoStoria=TipoStoria.idTipoStoria where Storia.idCondominio=" +
            std::to_string(Gestione.idCondominio) + " and (DataStoria " + DbDateBetween(dal, al, false) + ")";
        // This condition also drops notes without a type, since their joined columns are null and
        // a comparison with null is not true.
        if (registro)
            sql += " and TipoStoria.bRegistroNomine=" + sqlEngine->SqlTrue();
        // The id settles the order of notes that carry the same date.
        sql += " order by Storia.DataStoria,Storia.idStoria";
        const auto righe = Righe(sql);
        // The call with fine set has no row to read, so it returns before any field is touched.
        ScorriRighe(righe.get(), [&](bool fine) {
            if (fine)
                return false;
            db::TDataSet* r = righe.get();
            // A day of 0 or less prints as empty text, but its cell is still added; without it the
            // type would move into the date column.
            const double giorno = Giorno(r, "DataStoria");
            Griglia->AddCell(clsString::FromStdString(giorno > 0 ? condavero::TestoDataBreve(db::TDateTime{giorno})
                                                                 : std::string()),
                             Stile(*this, "date"));
            Griglia->AddCell(GetFieldAsString(r, "Descrizione"), Stile(*this, "testo1"));
            Griglia->AddCell(GetFieldAsString(r, "Testo"), Stile(*this, "testo2"));
            Griglia->AddCell(GetFieldAsString(r, "Note"), Stile(*this, "note"));
            Griglia->SelectNextRow(true, false, 0);
            return true;
        });
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridStoria::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // Replaces the progress text, also after a caught error.
    ImpostaTitoloAnteprima(titoloAnteprima);
}
