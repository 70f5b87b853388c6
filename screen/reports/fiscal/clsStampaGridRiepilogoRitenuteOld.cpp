/*
 * Builds a five-column grid of suppliers whose entries carry withholding tax, closed by a totals
 * row. ImpostaStili declares the style names and the user variables with their defaults; CreaRighe
 * reads those variables back from the grid, so the declarations have to come first. One grouped
 * query yields a row per supplier, and the totals are added up from the rows that are printed, not
 * by a second query. Cells are placed purely by the order in which they are added, so headings,
 * supplier rows and closing rows must keep the same five-column sequence.
 */
#include "screen/reports/fiscal/clsStampaGridRiepilogoRitenuteOld.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Condominio.h"
#include "engine/state/Gestione.h"
#include "engine/state/Segnaposti.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/fiscal/clsCU.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/SlotStili.h"
#include "screen/reports/fiscal/StampeFiscali.h"

#include <string>

using vornbase::clsString;
using namespace fiscali;

void clsStampaGridRiepilogoRitenuteOld::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    // CreaRighe looks these six names up through Stile, so a name changed here has to change there
    // as well.
    ChiediStili(*this, {"titoli", "nomi", "importi", "totali", "cellevuote", "etichette"});
    const auto [anno, mese] = AnnoMesePrecedente(fiscali::Oggi());
    // The two strings are named locals because the list below holds bare c_str() pointers, which
    // must stay valid until DichiaraVariabili returns.
    const std::string testoAnno = std::to_string(anno);
    const std::string testoMese = std::to_string(mese);
    DichiaraVariabili(*this, {{"colonnanomi", "800"},
                              {"colonneimporti", "300"},
                              {"colonnapartitaiva", "350"},
                              {"campodata", "datadocumento"},
                              {"anno", testoAnno.c_str()},
                              {"mese", testoMese.c_str()}});
}

void clsStampaGridRiepilogoRitenuteOld::CreaRighe()
{
    condavero::clsMouseWait attesa;
    clsString titolo("Riepilogo Ritenute d'Acconto");
    // The check comes before DestroyRows: with a refused column the method leaves with the title
    // set and the existing rows untouched.
    const std::string campoData = CampoDataAmmesso(Griglia->GetVarStr(clsString("campodata")).ToStdString());
    if (campoData.empty()) {
        // The column is spliced into the query: only the ledger's three dates are taken.
        condavero::MostraMessaggio(clsString("La variabile campodata deve essere Data, DataPagamento o "
                                             "DataDocumento!"),
                                   true, false);
        ImpostaTitoloAnteprima(titolo);
        return;
    }
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    // The fallback widths repeat the defaults declared in ImpostaStili; with them the five columns
    // take 800 + 3 × 300 + 350 = 2050.
    const int colonnaNomi = Griglia->GetVarInt(clsString("colonnanomi"), 800);
    const int colonneImporti = Griglia->GetVarInt(clsString("colonneimporti"), 300);
    const int colonnaPartitaIva = Griglia->GetVarInt(clsString("colonnapartitaiva"), 350);
    const int anno = Griglia->GetVarInt(clsString("anno"), 2025);
    const int mese = Griglia->GetVarInt(clsString("mese"), 1);
    Griglia->SetTitleRows(1);
    Griglia->SetColumnWidthDmm(0, colonnaNomi);
    for (int i = 1; i <= 3; ++i)
        Griglia->SetColumnWidthDmm(i, colonneImporti);
    Griglia->SetColumnWidthDmm(4, colonnaPartitaIva);

    // The month variable picks the kind of report. With 3 the title names the month and the year;
    // with a value outside 1 to 12, such as 0, it reads "Anno" and the year alone.
    const auto [inizio, fine] = PeriodoMese(anno, mese);
    if (mese >= 1 && mese <= 12)
        titolo = clsString("Riepilogo Ritenute d'Acconto, ") +
                 clsString::FromStdString(condavero::NomeMese(mese)).Upper() + clsString(" ") +
                 clsString::FromStdString(std::to_string(anno));
    else
        titolo = clsString("Riepilogo Ritenute d'Acconto, Anno ") + clsString::FromStdString(std::to_string(anno));

    Griglia->SelectFirstCell();
    StampaTestataGriglia(titolo, true, false, false, vornbase::EmptyInts());
    StampaPiedeGriglia();
    // These five headings fix the column order: supplier, total, taxable amount, withholding, VAT
    // number. Every later row adds its cells in the same order.
    for (const char* testo : {"FORNITORE", "TOTALE", "IMPONIBILE", "RITENUTA", "P.IVA"})
        Griglia->AddCell(clsString(testo), Stile(*this, "titoli"));
    Griglia->SelectNextRow();

    // The same field list goes into the select and into the group by, so a supplier column added
    // to one is grouped by the other as well.
    const std::string campi = CampiFornitore() + ",Derivato";
    // The taxable amount lives in the entry's certification rows: summed per entry, so that an entry with several
    // of them still counts its total and withholding once.
    const std::string sql =
        "select sum(Movimenti.Importo) as Totale," + campi +
        ",sum(" + SqlRitenutaMovimento() + ") as Ritenute,sum(coalesce((select sum(MovCU.Imponibile) from MovCU where "
        "MovCU.idMovimento=Movimenti.idMovimento),0)) as Imponibile,Fornitori.idFornitore from Movimenti left join "
        "Fornitori on Fornitori.idFornitore=Movimenti.idFornitore left join Gestioni on "
        "Gestioni.idGestione=Movimenti.idGestione where Movimenti.idFornitore is not null and (Movimenti." +
        campoData + " between " + DbDate(inizio, false) + " and " + DbDate(fine, false) +
        " ) and Gestioni.idCondominio=" + std::to_string(Gestione.idCondominio) +
        " and Movimenti.Derivato=0 and (" + SqlRitenutaMovimento() + "<>0 or Movimenti.bForzaCertificazione=" +
        sqlEngine->SqlTrue() + ") group by " + campi + " order by Fornitori.Ditta";

    db::Currency totale;
    db::Currency imponibile;
    db::Currency ritenute;
    // Without a data set the loop is skipped, but the blank row and the totals row below are still
    // written.
    if (const auto righe = ApriRighe(sql)) {
        for (; !righe->Eof(); righe->Next()) {
            condavero::AvanzaProgresso();
            const db::Currency rigaTotale = GetFieldAsCurrency(righe.get(), "Totale");
            const db::Currency rigaRitenute = GetFieldAsCurrency(righe.get(), "Ritenute");
            const db::Currency rigaImponibile = GetFieldAsCurrency(righe.get(), "Imponibile");
            // A supplier selected only through forced entries has no withholding and is left out
            // of both rows and totals. Next to a withheld entry the forced one does count: 1000
            // with 200 withheld plus a forced 500 gives a total of 1500 and a withholding of 200.
            if (rigaRitenute.Val == 0)
                continue;
            Griglia->AddCell(clsString::FromStdString(TestoFornitore(righe.get())), Stile(*this, "nomi"));
            Griglia->AddCell(condavero::TestoImportoEuro(rigaTotale, true), Stile(*this, "importi"));
            Griglia->AddCell(condavero::TestoImportoEuro(rigaImponibile, true), Stile(*this, "importi"));
            Griglia->AddCell(condavero::TestoImportoEuro(rigaRitenute, true), Stile(*this, "importi"));
            Griglia->AddCell(GetFieldAsString(righe.get(), "PIVA"), Stile(*this, "nomi"));
            // Added only after the skip above, so the totals match the printed rows exactly.
            totale.Val += rigaTotale.Val;
            imponibile.Val += rigaImponibile.Val;
            ritenute.Val += rigaRitenute.Val;
            Griglia->SelectNextRow();
        }
    }
    // A full blank row separates the suppliers from the totals; five cells are needed to fill
    // every column.
    Griglia->AddCells(5, Stile(*this, "cellevuote"), clsString());
    Griglia->SelectNextRow();
    Griglia->AddCell(clsString("TOTALI"), Stile(*this, "etichette"));
    // Same order as the columns: label, three amounts, then an empty cell under the VAT number to
    // complete the row.
    for (const db::Currency& importo : {totale, imponibile, ritenute})
        Griglia->AddCell(condavero::TestoImportoEuro(importo, true), Stile(*this, "totali"));
    Griglia->AddEmptyCell(Stile(*this, "cellevuote"));
    // Replaces the progress text set before the rows were built.
    ImpostaTitoloAnteprima(titolo);
}
