/*
 * Asks for a period and lists the maintenance records dated within it in a six-column grid. One
 * CreaRighe serves three lists: the number from Variante picks the title, the sort order and
 * whether the current condominium alone is read. ImpostaStili must have declared the variables
 * first, since the column widths and the two filters on resolved records come from them. The query
 * text is put together from a condition and an order, and every record then becomes one row in a
 * single style.
 */
#include "screen/reports/registry/clsStampaGridListaInterventi.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/Gestione.h"
#include "engine/common/MouseWait.h"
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

void clsStampaGridListaInterventi::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "voci"});
    DichiaraVariabili(*this, {{"colonnadata", "350"},
                              {"colonnanumero", "110"},
                              {"colonnatipo", "400"},
                              {"colonnarisolto", "100"},
                              {"ColonnaCondominio", "600"},
                              {"ColonnaDescrizione", "600"},
                              {"StampaDaFare", "S\xEC"},
                              {"StampaRisolti", "No"}});
    // An older configuration asked for the page to fit: it is kept as the zoom and the variable goes.
    if (!Griglia->GetVarStr(clsString("dafare")).IsEmpty()) {
        Griglia->SetAutoZoom(true);
        Griglia->RemoveVar(clsString("dafare"));
    }
}

void clsStampaGridListaInterventi::CreaRighe()
{
    condavero::clsMouseWait attesa;
    Griglia->DestroyRows();
    ImpostaTitoloAnteprima(clsString("Sto creando le righe..."));
    db::TDateTime dal;
    db::TDateTime al;
    // The rows are already destroyed here, so when no period is given the grid stays without rows
    // and the title is cleared instead of being set to the list's name.
    if (!condavero::ChiediPeriodo(dal, al)) {
        ImpostaTitoloAnteprima(clsString());
        return;
    }
    static constexpr const char* kTitoli[] = {"Lista Interventi Manutentivi",
                                              "Lista Interventi Manutentivi per Condominio",
                                              "Lista Interventi Manutentivi Condominio"};
    // The variant is used directly as an index into kTitoli, so it has to stay between 0 and 2,
    // and a further variant needs its own title there.
    const int variante = Variante();
    const clsString titolo(kTitoli[variante]);
    try {
        // This opens the where clause, so each later condition is appended with AND. Data, Risolto
        // and Ora carry no table name: a column of the same name in Condomini or TipoManutenzioni
        // would make the query ambiguous.
        std::string condizione = " where Data " + DbDateBetween(dal, al, false);
        const bool daFare = Griglia->GetVarBool(clsString("StampaDaFare"), false);
        const bool risolti = Griglia->GetVarBool(clsString("StampaRisolti"), false);
        // With both variables on no condition is added and open and resolved records come out
        // together; StampaDaFare on alone leaves the records with Risolto=0.
        if (!(daFare && risolti))
            condizione += daFare ? " AND Risolto=0" : " AND Risolto=1";
        std::string ordine = " order by Data," + sqlEngine->SqlNullsFirst("Ora");
        // The id after the name keeps condominiums with the same name apart: with ids 4 and 9 both
        // called "Aurora", all rows of 4 come before those of 9, each group by date and time.
        if (variante == 1)
            ordine = " order by " + sqlEngine->SqlNullsFirst("Condomini.Nome") + ",Manutenzioni.idCondominio,Data," +
                     sqlEngine->SqlNullsFirst("Ora");
        // The id is read from the shared Gestione state, so the list covers whichever condominium
        // is current when the rows are built.
        if (variante == 2)
            condizione += " and Manutenzioni.idCondominio=" + std::to_string(Gestione.idCondominio);

        StampaTestataGriglia(titolo, variante != 2, false, false, vornbase::EmptyInts());
        StampaPiedeGriglia();
        Griglia->SetTitleRows(1);
        const std::pair<const char*, int> colonne[] = {{"colonnadata", 350},       {"colonnanumero", 110},
                                                       {"colonnatipo", 400},       {"colonnarisolto", 100},
                                                       {"ColonnaCondominio", 600}, {"ColonnaDescrizione", 600}};
        // Names and defaults repeat those declared in ImpostaStili. Their order is that of the six
        // headings and of the six cells added for each record.
        for (int i = 0; i < 6; ++i)
            Griglia->SetColumnWidthDmm(i, Griglia->GetVarInt(clsString(colonne[i].first), colonne[i].second));
        Griglia->SelectFirstCell();
        for (const char* testo : {"DATA", "NR.", "TIPO", "FATTO", "CONDOMINIO", "DESCRIZIONE"})
            Griglia->AddCell(clsString(testo), Stile(*this, "titoli"));
        Griglia->SelectNextRow(true, false, 0);

        // Left joins keep a record whose condominium or type is missing; its name or type cell
        // then has no value to show.
        const auto righe = Righe(
            "select Manutenzioni.idCondominio,idManutenzione,Manutenzioni.idFornitore,Manutenzioni.idUnita,"
            "TipoManutenzioni.Descrizione as TipoManutenzione,Data,Ora,Manutenzioni.Descrizione,Risolto,Piano,"
            "Manutenzioni.Note,Danneggiati,Condomini.Nome as NomeCondominio from Manutenzioni left join Condomini on "
            "Condomini.idCondominio=Manutenzioni.idCondominio left join TipoManutenzioni on "
            "TipoManutenzioni.idTipoManutenzione=Manutenzioni.idTipoManutenzione" +
            condizione + ordine);
        const int voci = Stile(*this, "voci");
        ScorriRighe(righe.get(), [&](bool fine) {
            if (fine)
                return false;
            db::TDataSet* r = righe.get();
            Griglia->AddCell(TestoGiorno(r, "Data", false) + " - " + TestoOraCampo(r, "Ora"), voci);
            Griglia->AddCell(clsString::FromStdString(std::to_string(GetFieldAsInt(r, "idManutenzione"))), voci);
            Griglia->AddCell(GetFieldAsString(r, "TipoManutenzione"), voci);
            Griglia->AddCell(clsString(GetFieldAsInt(r, "Risolto") != 0 ? "S\xEC" : "No"), voci);
            Griglia->AddCell(GetFieldAsString(r, "NomeCondominio"), voci);
            Griglia->AddCell(GetFieldAsString(r, "Descrizione"), voci);
            Griglia->SelectNextRow(true, false, 0);
            return true;
        });
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridListaInterventi::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // A caught error also arrives here, so the title no longer says that rows are being created,
    // and rows added before the error stay in the grid.
    ImpostaTitoloAnteprima(titolo);
}
