/*
 * Counts the units administered in a period by type and lays them out in two columns, grouped by
 * size class of the condominium and then by group of types. CreaRighe writes the headings, asks
 * for the period, has the size classes recalculated and runs one grouped query. The walk over its
 * rows detects each change of class or group, closes the open group with its total and opens the
 * next. This works only while the query's sort order has class first and group after it. The unit
 * limit read from the variables serves both the recalculation and the heading texts.
 */
#include "screen/reports/registry/clsStampaGridStudi.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/Condominio.h"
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

void clsStampaGridStudi::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "raggruppamenti", "nomi", "etichette", "spazi", "cellevuote", "importi", "totali",
                        "subtotali", "etichgruppi"});
    // CreaRighe repeats these three values as its fallbacks, so a changed default has to be
    // changed there too.
    DichiaraVariabili(*this, {{"colonnanomi", "800"}, {"colonnaimporti", "240"}, {"limiteunita", "30"}});
}

void clsStampaGridStudi::CreaRighe()
{
    const clsString titolo("Stampa statistiche per studi di settore");
    condavero::clsMouseWait attesa;
    Griglia->DestroyRows();
    ImpostaTitoloAnteprima(clsString("Sto creando le righe..."));
    try {
        const int limite = Griglia->GetVarInt(clsString("limiteunita"), 30);
        Griglia->SetTitleRows(1);
        Griglia->SetColumnWidthDmm(0, Griglia->GetVarInt(clsString("colonnanomi"), 800));
        Griglia->SetColumnWidthDmm(1, Griglia->GetVarInt(clsString("colonnaimporti"), 240));
        Griglia->SelectFirstCell();
        StampaTestataGriglia(titolo, true, false, false, vornbase::EmptyInts());
        StampaPiedeGriglia();
        const int titoli = Stile(*this, "titoli");
        Griglia->AddCell(clsString("TIPOLOGIA"), titoli);
        Griglia->AddCell(clsString("NUMERO"), titoli);
        Griglia->SelectNextRow(true, false, 0);
        // The grid has already been emptied and given its headings, so declining the period leaves
        // a print with no counts.
        if (condavero::ChiediPeriodo(dal_, al_)) {
            // Must come before the query, which groups on Condomini.Dimensione. It takes the same
            // limit that the class headings show, so that the text and the classes agree.
            RicalcolaDimensioneCondomini(limite);
            const std::string inizio = DbDate(dal_, false);
            const std::string fine = DbDate(al_, false);
            // A null date leaves that side of an interval open. A condominium counts if its
            // management overlaps the period, first and last day included. For units the end test
            // is strict: with a period from 1 January to 31 December, a unit that ceased on 1
            // January is left out, while one created on 31 December is counted. The sort by class,
            // group name and group id keeps the rows of a group adjacent, which the totals below
            // rely on.
            const auto righe = Righe(
                "select TipoUnita.Descrizione as Tipologia,TipoUnita.idGruppoTipologie,z_GruppiTipologie.Nome as "
                "Gruppo,Condomini.Dimensione,count(*) as Numero from TipoUnita inner join z_GruppiTipologie on "
                "TipoUnita.idGruppoTipologie=z_GruppiTipologie.idGruppoTipologie inner join Unita on "
                "TipoUnita.idTipologia=Unita.idTipoUnita inner join Condomini on "
                "Unita.idCondominio=Condomini.idCondominio where Condomini.bProva<>" + sqlEngine->SqlTrue() +
                " and (Condomini.GestitoFinoAl is null or Condomini.GestitoFinoAl>=" + inizio +
                ") and (Condomini.GestitoDal is null or Condomini.GestitoDal<=" + fine +
                ") and (Unita.DataCessazione is null or Unita.DataCessazione>" + inizio +
                ") and (Unita.DataCreazione is null or Unita.DataCreazione<=" + fine +
                ") group by Condomini.Dimensione,z_GruppiTipologie.Nome,TipoUnita.idGruppoTipologie,"
                "TipoUnita.Descrizione order by Condomini.Dimensione," +
                sqlEngine->SqlNullsFirst("z_GruppiTipologie.Nome") + ",TipoUnita.idGruppoTipologie," +
                sqlEngine->SqlNullsFirst("TipoUnita.Descrizione"));
            int gruppo = 0;
            // No row is expected to carry -1, so a first row of class 0 still differs and gets its
            // heading.
            int dimensione = -1;
            bool aperto = false;
            clsString nomeGruppo;
            long long totale = 0;
            // Inside the lambda fine is the end flag and hides the date text of the same name,
            // which the query has already used.
            ScorriRighe(righe.get(), [&](bool fine) {
                db::TDataSet* r = righe.get();
                // On the closing call there is no row to read, so fixed values stand in for the
                // fields.
                const int idGruppo = fine ? 0 : GetFieldAsInt(r, "idGruppoTipologie");
                const int classe = fine ? -1 : GetFieldAsInt(r, "Dimensione");
                // A new class ends the group even if the group id stays the same. Rows of 12 and 5
                // for group 3 in class 0, followed by group 3 in class 1, give a total of 17 and
                // then a fresh count.
                if (fine || idGruppo != gruppo || classe != dimensione) {
                    // False before the first row, so neither the start nor an empty result prints
                    // a total.
                    if (aperto) {
                        Griglia->AddCell(clsString("TOTALE ") + nomeGruppo, Stile(*this, "etichgruppi"));
                        Griglia->AddCell(clsString::FromStdString(std::to_string(totale)), Stile(*this, "subtotali"));
                        Griglia->SelectNextRow(true, false, 0);
                        totale = 0;
                        // Makes the block further down open the next group with its own heading.
                        aperto = false;
                    }
                    if (fine)
                        return false;
                }
                // Comes after the previous group's total, so that the total stays under its own
                // class. Class 0 prints as "CONDOMINI <= 30 UNITA'" with a limit of 30, and every
                // other class with ">".
                if (classe != dimensione) {
                    Griglia->AddCell(clsString::FromStdString(std::string("CONDOMINI ") +
                                                              (classe == 0 ? "<=" : ">") + " " +
                                                              std::to_string(limite) + " UNITA'"),
                                     titoli);
                    Griglia->AddCell(clsString(), titoli);
                    Griglia->SelectNextRow(true, false, 0);
                    dimensione = classe;
                }
                if (!aperto) {
                    // Kept for the total line, because by the time the group is closed the data
                    // set has moved on to the next row or to the end.
                    nomeGruppo = GetFieldAsString(r, "Gruppo");
                    Griglia->AddCell(nomeGruppo, Stile(*this, "raggruppamenti"));
                    Griglia->AddCell(clsString(), Stile(*this, "importi"));
                    Griglia->SelectNextRow(true, false, 0);
                    // Only the group id is stored here; the class was stored with its heading
                    // above.
                    gruppo = idGruppo;
                    aperto = true;
                }
                const int numero = GetFieldAsInt(r, "Numero");
                totale += numero;
                Griglia->AddCell(GetFieldAsString(r, "Tipologia"), Stile(*this, "nomi"));
                Griglia->AddCell(clsString::FromStdString(std::to_string(numero)), Stile(*this, "importi"));
                Griglia->SelectNextRow(true, false, 0);
                return true;
            });
        }
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridStudi::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // Reached after a normal run, a declined period and a caught error alike.
    ImpostaTitoloAnteprima(titolo);
}
