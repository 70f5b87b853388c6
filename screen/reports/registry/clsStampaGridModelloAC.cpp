/*
 * Builds a grid report of one administrator's suppliers, condominium by condominium, with a total
 * row closing each block. ImpostaStili registers the style names and the user-editable variables,
 * and CreaRighe reads them back by the same names, so a rename has to touch both. CreaRighe
 * settles the administrator, the condominium and the date column before it empties the grid, then
 * writes the headings, asks for the period and runs a single grouped query. Its sorted rows are
 * walked once by a callback that keeps the state of the current condominium in captured locals.
 * Amounts stay integers in ten-thousandths of a euro until they are printed.
 */
#include "screen/reports/registry/clsStampaGridModelloAC.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Condominio.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/state/Segnaposti.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilText.h"
#include "engine/common/Domande.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/fiscal/StampeFiscali.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <cstdint>
#include <exception>
#include <string>

using vornbase::clsString;
using namespace anagrafiche;

namespace {

// Fallback minimum in ten-thousandths of a euro: 2582300 / 10000 = 258,23, the same figure
// ImpostaStili declares as text for importominimo. Change the two together.
constexpr long long kMinimo = 2582300;

// The condominium the print reads when it covers one: the current one when the administrator's, else the
// administrator's first; 0 when the administrator has none. The program's current condominium is not moved.
int CondominioAmministrato(int idAmministratore)
{
    const std::string amministratore = std::to_string(idAmministratore);
    // The current condominium is taken only if it belongs to this administrator; otherwise its id
    // together with the administrator filter of the main query would select nothing.
    if (SelectInt("select count(*) from Condomini where idCondominio=" + std::to_string(Gestione.idCondominio) +
                  " and idAmministratore=" + amministratore) > 0)
        return Gestione.idCondominio;
    // Ordine and Nome can tie or be null, so the id closes the sort and the same condominium comes
    // first on each run.
    return SelectInt("select idCondominio from Condomini where idAmministratore=" + amministratore + " order by " +
                     sqlEngine->SqlNullsFirst("Ordine") + "," + sqlEngine->SqlNullsFirst("Nome") + ",idCondominio");
}

clsString Testo(const std::string& testo)
{
    return clsString::FromStdString(testo);
}

}  // namespace

// Runs the base setup first, then adds the names this report needs. The column widths and switches
// given here as text are repeated as fallbacks in the GetVar calls of CreaRighe, so a new default
// has to be written in both places.
void clsStampaGridModelloAC::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "condomini", "fornitori", "importi", "totali", "cellevuote", "etichette", "testo1",
                        "testo2"});
    DichiaraVariabili(*this, {{"importominimo", "258,23"},
                              {"colonnafornitore", "1200"},
                              {"colonnaimporti", "280"},
                              {"colonnapartitaiva", "400"},
                              {"campodata", "data"},
                              {"tutticondomini", "1"},
                              {"saltopagina", "1"},
                              {"IncludiDetrazioni", "0"},
                              {"IncludiForfettari", "1"}});
    Griglia->RemoveVar(clsString("colonnanomi"));
}

// Asks, queries and fills the grid. The returns before DestroyRows leave the rows of an earlier
// run untouched; from there on the grid is rebuilt from nothing.
void clsStampaGridModelloAC::CreaRighe()
{
    const clsString titolo("Riepilogo Modello AC");
    const int idAmministratore = ScegliAmministratori(nullptr, nullptr, clsString("idFornitore"));
    if (idAmministratore <= 0)
        return;
    const bool tutti = Griglia->GetVarBool(clsString("tutticondomini"), true);
    // Zero stands for no restriction to one condominium. With tutticondomini off, a zero means
    // instead that the administrator has none, and the next test stops there.
    const int idCondominio = tutti ? 0 : CondominioAmministrato(idAmministratore);
    if (!tutti && idCondominio == 0)
        return;
    // An emptied variable falls back to Data, while a filled one must pass CampoDataAmmesso, whose
    // empty answer means refused.
    clsString campo = Griglia->GetVarStr(clsString("campodata"));
    const std::string campoData = fiscali::CampoDataAmmesso(campo.IsEmpty() ? "Data" : campo.ToStdString());
    if (campoData.empty()) {
        // The column is spliced into the query: only the ledger's three dates are taken.
        condavero::MostraMessaggio(clsString("La variabile campodata deve essere Data, DataPagamento o "
                                             "DataDocumento!"),
                                   true, false);
        return;
    }
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    try {
        // Scaled like kMinimo and like the Val of the query's sums, so the comparison in the row
        // loop is between plain integers.
        const long long minimo = Griglia->GetVarCurr(clsString("importominimo"), kMinimo);
        const bool saltoPagina = Griglia->GetVarBool(clsString("saltopagina"), true);
        const bool detrazioni = Griglia->GetVarBool(clsString("IncludiDetrazioni"), false);
        const bool forfettari = Griglia->GetVarBool(clsString("IncludiForfettari"), true);
        Griglia->SetTitleRows(1);
        Griglia->SetColumnWidthDmm(0, Griglia->GetVarInt(clsString("colonnapartitaiva"), 400));
        Griglia->SetColumnWidthDmm(1, Griglia->GetVarInt(clsString("colonnafornitore"), 1200));
        Griglia->SetColumnWidthDmm(2, Griglia->GetVarInt(clsString("colonnaimporti"), 280));
        Griglia->SelectFirstCell();
        StampaTestataGriglia(titolo, true, true, false, vornbase::EmptyInts());
        StampaPiedeGriglia();
        for (const char* testo : {"CF/P.IVA", "CONDOMINIO e FORNITORE", "TOTALE"})
            Griglia->AddCell(clsString(testo), Stile(*this, "titoli"));
        Griglia->SelectNextRow(true, false, 0);

        db::TDateTime dal;
        db::TDateTime al;
        if (!condavero::ChiediPeriodo(dal, al))
            return;

        // Group by list of the query. It repeats each plain column of the select without its
        // alias, because SQL wants what is not aggregated to be grouped; a column added to the
        // select goes here too.
        const std::string elenco =
            "Movimenti.idFornitore,Movimenti.idLavoro,Condomini.Ordine,Condomini.Nome,Condomini.CF,"
            "Condomini.idCondominio,Condomini.idAmministratore," + CampiFornitore();
        const std::string falso = sqlEngine->SqlFalse();
        const std::string vero = sqlEngine->SqlTrue();
        // The withholding as the entry's rows add it up.
        std::string alcune = SqlRitenutaMovimento() + "=0 or Movimenti.DataPagamento is null or "
                             "Movimenti.DataPagamento>" + DbDate(al, false);
        // Each option only adds an "or" branch, so it widens the selection. The base branches take
        // entries with no withholding, those not yet paid and those paid after the end of the
        // period; this one adds the entries marked bForzaCertificazione whatever their
        // withholding.
        if (forfettari)
            alcune += " or Movimenti.bForzaCertificazione=" + vero;
        // Adds the entries tied to a job, again whatever their withholding or payment date.
        if (detrazioni)
            alcune += " or Movimenti.idLavoro is not null";
        // The left joins do not keep unmatched entries here: the conditions on Fornitori,
        // Condomini and TipoFornitori.Unico fail on null and drop them. The coalesce calls make a
        // null flag count as false. The "or" branches sit in their own parentheses, without which
        // they would escape the other conditions. Since idLavoro is in the grouping, a supplier
        // has one sum for each job and one for entries without a job, and each sum is a row of its
        // own.
        std::string sql =
            "select sum(Movimenti.Importo) as TotImporto,Movimenti.idFornitore,Movimenti.idLavoro,Condomini.Ordine,"
            "Condomini.Nome as Condominio,Condomini.CF as CondCF,Condomini.idCondominio,Condomini.idAmministratore," +
            CampiFornitore() +
            " from Movimenti left join Fornitori on Fornitori.idFornitore=Movimenti.idFornitore left join "
            "TipoFornitori on TipoFornitori.idTipoFornitore=Fornitori.idTipo left join Gestioni on "
            "Gestioni.idGestione=Movimenti.idGestione left join Condomini on "
            "Condomini.idCondominio=Gestioni.idCondominio left join Lavori on Lavori.idLavoro=Movimenti.idLavoro "
            "where Movimenti.Tipo=1 and Fornitori.idFornitore is not null and Condomini.idAmministratore=" +
            std::to_string(idAmministratore) + " and coalesce(Movimenti.bNoAC," + falso + ")=" + falso +
            " and Movimenti." + campoData + " " + DbDateBetween(dal, al, false) + " and TipoFornitori.Unico=" + vero +
            (tutti ? std::string() : " and Gestioni.idCondominio=" + std::to_string(idCondominio)) +
            " and Movimenti.Derivato=0 and (" + alcune + ") and coalesce(Movimenti.bNonRipartire," + falso +
            ")<>" + vero + " and coalesce(Movimenti.bIgnora," + falso + ")<>" + vero + " group by " + elenco +
            " order by " + sqlEngine->SqlNullsFirst("Condomini.Ordine") + "," +
            sqlEngine->SqlNullsFirst("Condomini.Nome") + ",Condomini.idCondominio," +
            sqlEngine->SqlNullsFirst("Fornitori.Ditta") + ",Fornitori.idFornitore";
        const auto righe = Righe(sql);

        // A condominium's row is written with its first supplier above the minimum: one without any leaves
        // nothing, not even an empty page.
        int corrente = 0;
        // True once the current condominium has its own row in the grid; it decides both whether
        // that row is still due and whether a total has to be written.
        bool stampato = false;
        bool primoBlocco = true;
        clsString cf;
        clsString nome;
        std::int64_t totale = 0;
        // Writes the total row of the condominium being left. It captures nome and totale by
        // reference, so it must run before they are overwritten with the next condominium's
        // values.
        const auto chiudi = [&] {
            if (!stampato)
                return;
            Griglia->AddCell(clsString(), Stile(*this, "cellevuote"));
            Griglia->AddCell(clsString("TOTALE ") + nome, Stile(*this, "testo2"));
            Griglia->AddCell(condavero::TestoImportoEuro(db::Currency::FromScaled(totale), true),
                             Stile(*this, "totali"));
            Griglia->SelectNextRow(true, false, 0);
        };
        // The callback is also told when the rows are finished, and that call closes the last
        // condominium, which no change of id would close.
        ScorriRighe(righe.get(), [&](bool fine) {
            db::TDataSet* r = righe.get();
            if (fine) {
                chiudi();
                return false;
            }
            const int id = GetFieldAsInt(r, "idCondominio");
            // The change of id marks a new block, which works because the query sorts by
            // condominium before supplier. On the first row chiudi finds stampato false and writes
            // nothing.
            if (id != corrente) {
                chiudi();
                corrente = id;
                stampato = false;
                totale = 0;
                cf = GetFieldAsString(r, "CondCF");
                nome = GetFieldAsString(r, "Condominio");
            }
            const std::int64_t importo = GetFieldAsCurrency(r, "TotImporto").Val;
            // The minimum itself is excluded: a sum of exactly 258,23 is skipped and 258,24 is
            // printed. Skipped sums do not enter the condominium's total either.
            if (importo <= minimo)
                return true;
            if (!stampato) {
                // The break goes on the last row of the grid before the condominium's cells are
                // added. The first block printed gets none, so it stays under the headings.
                if (saltoPagina && !primoBlocco)
                    Griglia->Row(Griglia->GetRows() - 1)->PageBreak = true;
                Griglia->AddCell(cf, Stile(*this, "testo1"));
                Griglia->AddCell(nome, Stile(*this, "condomini"))->SetSpan(1);
                Griglia->AddCell(clsString(), Stile(*this, "importi"));
                Griglia->SelectNextRow(true, false, 0);
                stampato = true;
                primoBlocco = false;
            }
            // Integer addition, with no rounding: 300,00 and 500,50 give 3000000 + 5005000 =
            // 8005000, printed as 800,50.
            totale += importo;
            Griglia->AddCell(GetFieldAsString(r, "CF") + "\n" + GetFieldAsString(r, "PIVA"), Stile(*this, "testo1"));
            Griglia->AddCell(Testo(TestoFornitore(r)), Stile(*this, "fornitori"));
            Griglia->AddCell(condavero::TestoImportoEuro(db::Currency::FromScaled(importo), true),
                             Stile(*this, "importi"));
            Griglia->SelectNextRow(true, false, 0);
            return true;
        });
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        return;
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
        return;
    }
    ImpostaTitoloAnteprima(titolo);
}
