/*
 * Lays out the entries of one account as a table whose columns depend on the data. CreaRighe asks
 * for the period, then runs two queries with the same filter: the first finds the chapters, which
 * become the columns after the five fixed ones, and the second reads the entries. Each amount goes
 * into the incomes or the expenses and again under its chapter, and the running sums feed the
 * carried-forward rows, the totals and the closing balance. The chapter list must be complete
 * before any cell is written, because it sets the number of columns.
 */
#include "screen/reports/statements/clsStampaGridRiepilogoPerCapitoli.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "engine/common/Domande.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

using vornbase::clsString;

namespace {

// The symbol is passed as the single byte that stands for the euro sign in Windows-1252, not as
// UTF-8.
clsString EuroCapitoli(db::Currency valore)
{
    return clsString::FromStdString(condavero::ImportoConValuta(valore, false, "\x80"));
}

}  // namespace

void clsStampaGridRiepilogoPerCapitoli::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "numeri", "date", "note", "cellevuote", "entrate", "uscite", "subtotali"});
    DichiaraVariabili(*this, {{"ColonnaNumeri", "130"},
                              {"ColonnaDate", "230"},
                              {"ColonnaNote", "600"},
                              {"ColonnaEntrate", "240"},
                              {"ColonnaUscite", "240"},
                              {"ColonneImporti", "240"},
                              {"EscludiNoRiparto", "S\xEC"},
                              {"RigheSubTotali", "30"},
                              {"StampaRiporti", "1"},
                              {"StampaTotale", "1"},
                              {"txtCelleVuote", ""},
                              {"txtSaldoGestione", "SALDO GESTIONE"}});
}

void clsStampaGridRiepilogoPerCapitoli::CreaRighe()
{
    const clsString titolo("Riepilogo per Capitoli");
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    db::TDateTime dal;
    db::TDateTime al;
    // The grid has already been emptied here, so a period that is not confirmed leaves it without
    // rows.
    if (!condavero::ChiediPeriodo(dal, al))
        return;
    // From here on an exception ends in the message below; rows written before it stay in the
    // grid.
    try {
        const int larghezze[] = {Griglia->GetVarInt(clsString("ColonnaNumeri"), 130),
                                 Griglia->GetVarInt(clsString("ColonnaDate"), 230),
                                 Griglia->GetVarInt(clsString("ColonnaNote"), 600),
                                 Griglia->GetVarInt(clsString("ColonnaEntrate"), 240),
                                 Griglia->GetVarInt(clsString("ColonnaUscite"), 240)};
        const int importi = Griglia->GetVarInt(clsString("ColonneImporti"), 240);
        // A value below 2 turns the page handling off. The carried-forward row takes one place on
        // its page, so at least one more is needed for an entry.
        const int righePerPagina = Griglia->GetVarInt(clsString("RigheSubTotali"), 30);
        const bool escludiNoRiparto = Griglia->GetVarBool(clsString("EscludiNoRiparto"), true);
        const bool riporti = Griglia->GetVarBool(clsString("StampaRiporti"), true);
        const bool stampaTotale = Griglia->GetVarBool(clsString("StampaTotale"), true);
        const clsString vuoto = Griglia->GetVarStr(clsString("txtCelleVuote"));
        const clsString etichettaSaldo = Griglia->GetVarStr(clsString("txtSaldoGestione"));
        Griglia->SetTitleRows(1);
        const std::string vero = sqlEngine->SqlTrue();
        const std::string falso = sqlEngine->SqlFalse();
        // Both queries use this filter, so an entry that is read finds its chapter among the
        // columns. An entry without a chapter has a null type after the left join, which fails the
        // "not in" test.
        std::string filtro = " where Movimenti.idGestione=" + std::to_string(Gestione.idGestione) +
                             " and Movimenti.Tipo=1 and Capitoli.tipo not in('V','P','B','D','M')";
        // The coalesce calls make a null flag count as false. Without them a comparison with null
        // would not be true, and entries whose flags were never set would disappear.
        if (escludiNoRiparto)
            filtro += " and ( coalesce(Movimenti.bNonRipartire," + falso + ")<>" + vero +
                      " and coalesce(Movimenti.bIgnora," + falso + ")<>" + vero + ")";
        // SQL's between takes in both ends of the period.
        filtro += " and Movimenti.Data between " + DbDateOrMin(dal, false) + " and " + DbDateOrMax(al, false);
        std::vector<int> capitoli;
        std::vector<clsString> nomi;
        // Capitoli.Ordine is selected only for sorting: with "select distinct" the sort columns
        // have to be in the select list. This order becomes the left-to-right order of the chapter
        // columns.
        const auto elenco = ApriRighe(
            "select distinct Movimenti.idCapitolo,Capitoli.Nome,Capitoli.Ordine from Movimenti left join Capitoli on "
            "Movimenti.idCapitolo=Capitoli.idCapitolo" +
            filtro + " order by " + OrdineNullPrima("Capitoli.Ordine,Capitoli.Nome"));
        if (elenco == nullptr) {
            ImpostaTitoloAnteprima(titolo);
            return;
        }
        for (; !elenco->Eof(); elenco->Next())
            if (const int id = GetFieldAsInt(elenco.get(), "idCapitolo"); id != 0) {
                // The two lists grow together, so the same index gives a chapter's id, its name,
                // its total and, after adding 5, its grid column.
                capitoli.push_back(id);
                nomi.push_back(GetFieldAsString(elenco.get(), "Nome"));
            }
        std::vector<db::Currency> totaliCapitoli(capitoli.size());
        // All the columns first get the chapter width, then the loop gives the five fixed ones
        // their own; the other way round those widths would be overwritten. Three chapters make 5
        // + 3 = 8 columns.
        Griglia->SetColumnsWidthDmm(static_cast<int>(5 + capitoli.size()), importi);
        for (int colonna = 0; colonna < 5; ++colonna)
            Griglia->SetColumnWidthDmm(colonna, larghezze[colonna]);
        Griglia->SelectFirstCell();
        StampaTestataGriglia(titolo, false, false, false, vornbase::EmptyInts());
        StampaPiedeGriglia();
        for (const char* intestazione : {"NUM.", "DATA", "NOTE", "ENTRATE", "USCITE"})
            Griglia->AddCell(clsString(intestazione), Stile(*this, "titoli"));
        for (const clsString& nome : nomi)
            Griglia->AddCell(nome, Stile(*this, "titoli"));
        Griglia->SelectNextRow();

        const auto righe = ApriRighe(
            "select Movimenti.idCapitolo,Movimenti.Data,Movimenti.Importo,Movimenti.NoteBrevi,Movimenti.Numero,"
            "Movimenti.idMovimento,Capitoli.Segno from Movimenti left join Capitoli on "
            "Movimenti.idCapitolo=Capitoli.idCapitolo" +
            filtro + " order by " + OrdineNullPrima("Movimenti.Data,Movimenti.Numero,Movimenti.idMovimento"));
        if (righe == nullptr) {
            ImpostaTitoloAnteprima(titolo);
            return;
        }
        db::Currency entrate;
        db::Currency uscite;
        // The progressivo numbers the printed entries through the whole report, while conteggio
        // counts the rows since the last carry and is set back.
        int progressivo = 0;
        int conteggio = 0;
        // Captures by reference, so each call prints the sums as they stand at that moment. It
        // does not leave the row it fills: the caller decides whether a new row or a new page
        // follows.
        const auto rigaTotali = [&](const char* etichetta) {
            Griglia->AddCell(clsString(), Stile(*this, "numeri"));
            Griglia->AddCell(clsString(), Stile(*this, "date"));
            Griglia->AddCell(clsString(etichetta), Stile(*this, "titoli"));
            Griglia->AddCell(EuroCapitoli(entrate), Stile(*this, "subtotali"));
            Griglia->AddCell(EuroCapitoli(uscite), Stile(*this, "subtotali"));
            for (db::Currency totale : totaliCapitoli)
                Griglia->AddCell(EuroCapitoli(totale), Stile(*this, "subtotali"));
        };
        // Stays false until an entry has been read, so the first call writes no totals.
        bool letta = false;
        ScorriRighe(righe.get(), [&](bool fine) {
            // The check for a full page waits for the next call, when it is known whether another
            // entry follows. If the last entry fills the page exactly, only the totals are
            // written, with no carried-forward rows before them.
            if (letta) {
                // After each entry: the totals at the end, the carried-forward rows at every page's count.
                if (fine) {
                    rigaTotali("TOTALI");
                    Griglia->SelectNextRow();
                } else if (righePerPagina >= 2 && conteggio >= righePerPagina && riporti) {
                    rigaTotali("A RIPORTARE");
                    Griglia->SelectNextPage();
                    rigaTotali("RIPORTO");
                    Griglia->SelectNextRow();
                    // The RIPORTO row counts as the first of its page. With 30 rows per page the
                    // first page holds 30 entries and each later one 29.
                    conteggio = 1;
                } else if (righePerPagina >= 2 && conteggio >= righePerPagina) {
                    // With StampaRiporti off only the counter starts again; no row is written and
                    // no new page is begun.
                    conteggio = 0;
                }
            }
            if (fine)
                return false;
            letta = true;
            db::TDataSet* riga = righe.get();
            const auto posto = std::find(capitoli.begin(), capitoli.end(), GetFieldAsInt(riga, "idCapitolo"));
            // An entry whose chapter has no column, such as id 0, which was left out of the list,
            // is neither printed, numbered nor added to the sums.
            if (posto == capitoli.end())
                return true;
            const auto colonna = static_cast<std::size_t>(posto - capitoli.begin());
            ++progressivo;
            ++conteggio;
            Griglia->AddCell(clsString::FromStdString(std::to_string(progressivo)), Stile(*this, "numeri"));
            Griglia->AddCell(clsString::FromStdString(condavero::TestoData(GiornoCampo(riga, "Data"))),
                             Stile(*this, "date"));
            Griglia->AddCell(GetFieldAsString(riga, "NoteBrevi"), Stile(*this, "note"));
            const db::Currency importo = GetFieldAsCurrency(riga, "Importo");
            // The sign comes from the chapter, and 0 counts as income. The amount is printed and
            // summed as stored.
            const bool entrata = GetFieldAsInt(riga, "Segno") >= 0;
            const int stile = Stile(*this, entrata ? "entrate" : "uscite");
            Griglia->AddCell(entrata ? EuroCapitoli(importo) : vuoto, Stile(*this, "entrate"));
            Griglia->AddCell(entrata ? vuoto : EuroCapitoli(importo), Stile(*this, "uscite"));
            (entrata ? entrate : uscite).Val += importo.Val;
            // The amount is repeated in the entry's chapter column with the income or expense
            // style, and the other chapter columns get the filler text, so each row reaches the
            // last column.
            for (std::size_t i = 0; i < capitoli.size(); ++i)
                Griglia->AddCell(i == colonna ? EuroCapitoli(importo) : vuoto,
                                 i == colonna ? stile : Stile(*this, "cellevuote"));
            totaliCapitoli[colonna].Val += importo.Val;
            Griglia->SelectNextRow();
            return true;
        });
        if (stampaTotale) {
            // Incomes of 1000 and expenses of 1250 give -250.
            const db::Currency saldo = db::Currency::FromScaled(entrate.Val - uscite.Val);
            Griglia->AddCell(clsString(), Stile(*this, "numeri"));
            Griglia->AddCell(clsString(), Stile(*this, "date"));
            Griglia->AddCell(etichettaSaldo, Stile(*this, "titoli"));
            // A negative balance is pushed one cell to the right, under USCITE; a positive or zero
            // one stays under ENTRATE.
            if (saldo.Val < 0)
                Griglia->AddCell(clsString(), Stile(*this, "subtotali"));
            Griglia->AddCell(EuroCapitoli(saldo), Stile(*this, "subtotali"));
            Griglia->AddCells(-1, Stile(*this, "subtotali"), clsString());
            Griglia->SelectNextRow();
        }
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    ImpostaTitoloAnteprima(clsString("Stampa Riepilogo per Capitoli"));
}
