/*
 * Prints the entries of the current management account, one grid row each, with several lines of
 * text in a cell. Variante selects the title, the entry type and the table link that supplies the
 * supplier, so the same code serves both the budget and the actual list. Each row's amount takes
 * the sign of its chapter, and the callback adds it to a total unless the chapter type is
 * excluded. The grid is previewed once the total row is in place.
 */
#include "screen/reports/statements/clsStampaGridMovPrev.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "engine/data/FieldReaders.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <cstring>
#include <string>

using vornbase::clsString;

void clsStampaGridMovPrev::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "note", "numerimov", "tabelle", "fornitori", "totali"});
    DichiaraVariabili(*this, {{"colonnanumeri", "300"},
                              {"colonnatabelle", "750"},
                              {"colonnafornitori", "600"},
                              {"colonnanote", "250"}});
}

void clsStampaGridMovPrev::CreaRighe()
{
    const int variante = Variante();
    const clsString titolo(variante == 0 ? "Movimenti Preventivo" : "Movimenti Consuntivo");
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    // The widths follow the order of the headings and of the cells added for each entry; a column
    // moved in one place must move in the others.
    const int larghezze[] = {Griglia->GetVarInt(clsString("colonnanumeri"), 300),
                             Griglia->GetVarInt(clsString("colonnatabelle"), 750),
                             Griglia->GetVarInt(clsString("colonnafornitori"), 600),
                             Griglia->GetVarInt(clsString("colonnanote"), 250)};
    Griglia->SetTitleRows(1);
    for (int colonna = 0; colonna < 4; ++colonna)
        Griglia->SetColumnWidthDmm(colonna, larghezze[colonna]);
    Griglia->SelectFirstCell();
    StampaTestataGriglia(titolo, false, false, false, vornbase::EmptyInts());
    StampaPiedeGriglia();
    for (const char* intestazione : {"Numero\nImporto\nData e Pagato", "Tabella e Capitolo\nUnit\xE0 o Condominio",
                                     "Fornitore e dati del documento", "Note"})
        Griglia->AddCell(clsString(intestazione), Stile(*this, "titoli"));
    Griglia->SelectNextRow();
    // The variant changes two things here. Budget entries (0) take their supplier from the
    // chapter, the others from the entry itself, and the same number filters Movimenti.Tipo. The
    // left joins keep entries that have no unit, person or supplier.
    const auto righe = ApriRighe(
        std::string("select Movimenti.Tipo,Movimenti.Numero,Movimenti.Derivato,Movimenti.Data,"
                    "Movimenti.DataPagamento,Movimenti.Importo,Movimenti.Pagato,Movimenti.NoteBrevi,Capitoli.Segno,"
                    "Capitoli.Nome as Capitolo,Capitoli.Tipo as TipoCapitolo,Tabelle.Nome as Tabella,"
                    "Movimenti.NumeroDocumento,Movimenti.DataDocumento,Fornitori.Ditta,Persone.Nominativo,"
                    "Persone.NomePrivacy,Unita.Sigla from Movimenti left join Capitoli on "
                    "Movimenti.idCapitolo=Capitoli.idCapitolo left join Tabelle on "
                    "Capitoli.idTabella=Tabelle.idTabella "
                    "left join Unita on Movimenti.idUnita=Unita.idUnita left join Persone on "
                    "Movimenti.idPersona=Persone.idPersona ") +
        (variante == 0 ? "left join Fornitori on Capitoli.idFornitore=Fornitori.idFornitore "
                       : "left join Fornitori on Movimenti.idFornitore=Fornitori.idFornitore ") +
        "where Movimenti.idGestione=" + std::to_string(Gestione.idGestione) +
        " and Movimenti.Tipo=" + std::to_string(variante) + " order by " +
        OrdineNullPrima("Movimenti.Numero,Movimenti.Derivato"));
    // A refused query leaves the heading row without entries or a total, and the title is restored
    // in place of the progress text.
    if (righe == nullptr) {
        ImpostaTitoloAnteprima(titolo);
        return;
    }
    db::Currency totale;
    ScorriRighe(righe.get(), [&](bool fine) {
        // Nothing is printed at the end of the rows, as the total is added after the loop.
        if (fine)
            return false;
        db::TDataSet* riga = righe.get();
        const int derivato = GetFieldAsInt(riga, "Derivato");
        const char tipo = PrimoCarattereCampo(riga, "TipoCapitolo");
        // The product is taken on the scaled value, so no decimals are lost: an amount of 100 in a
        // chapter with Segno -1 is printed as -100 and lowers the total.
        const db::Currency importo =
            db::Currency::FromScaled(GetFieldAsCurrency(riga, "Importo").Val * GetFieldAsInt(riga, "Segno"));
        // The test against 0 is needed because strchr also finds the terminating null, so an entry
        // without a chapter type would otherwise count as excluded.
        const bool escluso = tipo != 0 && std::strchr("BDMPV", tipo) != nullptr;
        // Excluded entries are still printed, marked with (*), but leave the total alone: entries
        // of 100, 50 excluded and 30 give 130.
        if (!escluso)
            totale.Val += importo.Val;
        std::string primo = GetFieldAsString(riga, "Numero").ToStdString();
        // A derived entry shows both numbers, so entry 12 with Derivato 3 reads "12/3"; with 0 it
        // reads just "12".
        if (derivato != 0)
            primo += "/" + std::to_string(derivato);
        // The first cell stacks number, signed amount and the two dates, entry date before payment
        // date, to match the lines of its heading.
        primo += "\n" + condavero::ImportoConValuta(importo, true, "\x80") + (escluso ? "(*)" : "") + "\n" +
                 condavero::TestoDataBreve(GiornoCampo(riga, "Data")) + " " +
                 condavero::TestoDataBreve(GiornoCampo(riga, "DataPagamento"));
        Griglia->AddCell(clsString::FromStdString(primo), Stile(*this, "numerimov"));
        Griglia->AddCell(GetFieldAsString(riga, "Sigla") + clsString("\n") + GetFieldAsString(riga, "Tabella") +
                             clsString("\n") + GetFieldAsString(riga, "Capitolo"),
                         Stile(*this, "tabelle"));
        Griglia->AddCell(GetFieldAsString(riga, "Ditta") + clsString("\n") +
                             GetFieldAsString(riga, "NumeroDocumento") + clsString("\n") +
                             clsString::FromStdString(condavero::TestoDataBreve(GiornoCampo(riga, "DataDocumento"))),
                         Stile(*this, "fornitori"));
        Griglia->AddCell(GetFieldAsString(riga, "NoteBrevi"), Stile(*this, "note"));
        Griglia->SelectNextRow();
        return true;
    });
    Griglia->AddCell(clsString("Totale\n") + TestoImporto(totale, true), Stile(*this, "totali"));
    // Three blank cells complete the four columns of the total row in the same style.
    Griglia->AddCells(3, Stile(*this, "totali"), clsString());
    Griglia->Preview();
    ImpostaTitoloAnteprima(titolo);
}
