/*
 * Lists the entries of the current account, one grid row each, with tax, payment, withholding,
 * supplier and chapter details, and ends with a signed total. The join with MovCU can return
 * several records for one entry: the first writes the row, and the later ones only add lines to
 * its tax cell through a kept pointer. That works because the query keeps the records of an entry
 * together. The small helpers build the cell texts, using the byte A7 to separate the lines inside
 * a cell.
 */
#include "screen/reports/statements/clsStampaGridScrittureContabili.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/data/FieldReaders.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <cstring>
#include <string>

using vornbase::clsString;

namespace {

clsString ImportoScrittura(db::TDataSet* riga, const char* campo)
{
    return TestoImporto(GetFieldAsCurrency(riga, campo), false);
}

// Taxable amount, then the tax and the exempt amount on lines of their own when not zero.
clsString TestoIva(db::TDataSet* riga)
{
    // Imponibile 100, IVA 22 and Esente 0 give two lines, 100 and 22. The taxable amount is
    // written even when it is zero, so the text has at least one line.
    clsString testo = ImportoScrittura(riga, "Imponibile");
    for (const char* campo : {"IVA", "Esente"})
        if (GetFieldAsCurrency(riga, campo).Val != 0)
            testo += clsString("\xA7") + ImportoScrittura(riga, campo);
    return testo;
}

clsString DataScrittura(db::TDataSet* riga, const char* campo)
{
    return clsString::FromStdString(condavero::TestoDataBreve(GiornoCampo(riga, campo)));
}

// The amount, then its date on a line of its own; empty when the amount is zero.
clsString ImportoConData(db::TDataSet* riga, const char* importo, const char* data)
{
    if (GetFieldAsCurrency(riga, importo).Val == 0)
        return clsString();
    // The separator is added only together with a date, so an amount without one leaves no blank
    // line below it.
    clsString testo = ImportoScrittura(riga, importo);
    const clsString giorno = DataScrittura(riga, data);
    if (!giorno.IsEmpty())
        testo += clsString("\xA7") + giorno;
    return testo;
}

// The grouped columns; the select names the chapter's name and type apart from the entry's.
constexpr const char* kCampi =
    "Movimenti.idMovimento,Movimenti.Tipo,Movimenti.Numero,Movimenti.Derivato,Movimenti.Data,"
    "Movimenti.DataPagamento,Movimenti.Importo,Movimenti.Pagato,Movimenti.NoteBrevi,Movimenti.PagatoRit,"
    "Movimenti.DataPagRit,Movimenti.NumeroDocumento,Movimenti.DataDocumento,Capitoli.Segno,Capitoli.Nome,"
    "Capitoli.Tipo,Unita.Sigla,Persone.Nominativo,Persone.NomePrivacy,Fornitori.Ditta,MovCU.CU08,MovCU.CU09,"
    "MovCU.Imponibile,MovCU.Esente,MovCU.IVA";

}  // namespace

void clsStampaGridScrittureContabili::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    // The style importidivisi is used for entries that stay out of the total.
    ChiediStili(*this, {"titoli", "numerimov", "fornitori", "totali", "importi", "importidivisi", "capitoli",
                        "pagamenti", "note"});
    // With these values derived entries are left out and the rows are sorted by date; ordine 1
    // sorts by number.
    DichiaraVariabili(*this, {{"colonnanumeri", "100"},
                              {"colonnaimporti", "210"},
                              {"colonnapagamenti", "210"},
                              {"colonnafornitori", "300"},
                              {"colonnacapitoli", "300"},
                              {"colonnanote", "250"},
                              {"colonneritenute", "250"},
                              {"stampaderivati", "0"},
                              {"ordine", "0"}});
}

void clsStampaGridScrittureContabili::CreaRighe()
{
    const clsString titolo("Scritture Contabili");
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    const int numeri = Griglia->GetVarInt(clsString("colonnanumeri"), 100);
    const int importi = Griglia->GetVarInt(clsString("colonnaimporti"), 210);
    const int pagamenti = Griglia->GetVarInt(clsString("colonnapagamenti"), 210);
    const int fornitori = Griglia->GetVarInt(clsString("colonnafornitori"), 300);
    const int capitoli = Griglia->GetVarInt(clsString("colonnacapitoli"), 300);
    const int note = Griglia->GetVarInt(clsString("colonnanote"), 250);
    const int ritenute = Griglia->GetVarInt(clsString("colonneritenute"), 250);
    const bool derivati = Griglia->GetVarBool(clsString("stampaderivati"), false);
    // Values of ordine other than 1 all mean sorting by date.
    const bool perNumero = Griglia->GetVarInt(clsString("ordine"), 0) == 1;
    Griglia->SetTitleRows(1);
    // Nine widths in the order of the headings: importi is used for the amount and the tax,
    // ritenute for both withholding columns.
    const int larghezze[] = {numeri, importi, importi, pagamenti, ritenute, ritenute, fornitori, capitoli, note};
    for (int colonna = 0; colonna < 9; ++colonna)
        Griglia->SetColumnWidthDmm(colonna, larghezze[colonna]);
    Griglia->SelectFirstCell();
    StampaTestataGriglia(titolo, false, false, false, vornbase::EmptyInts());
    StampaPiedeGriglia();
    // Some texts are split after \xA7 because a hex escape takes in every hex digit that follows:
    // the "Da" of "Data" or the "E" of "Esente" would become part of the number. Before letters
    // such as "I" or "P" no split is needed.
    for (const char* intestazione :
         {"Numero\xA7" "Data", "Importo", "IVA:\xA7Imponibile\xA7Imposta\xA7" "Esente", "Pagato\xA7" "Data",
          "Ritenuta:\xA7Imponibile\xA7Importo", "Ritenuta:\xA7Pagato\xA7" "Data",
          "Fornitore\xA7Persona\xA7" "Documento", "Capitolo", "Note"})
        Griglia->AddCell(clsString(intestazione), Stile(*this, "titoli"));
    Griglia->SelectNextRow();
    const std::string campi = kCampi;
    // The same column list is selected and grouped, so a column added to kCampi reaches both
    // places. The sort ends with the entry's id, which keeps its records together, then with the
    // lowest idMovCU; that one needs min() because it is not a grouped column.
    const auto righe = ApriRighe(
        "select " + campi +
        ",Capitoli.Nome as Capitolo,Capitoli.Tipo as TipoCapitolo from Movimenti left join Capitoli on "
        "Movimenti.idCapitolo=Capitoli.idCapitolo left "
        "join Unita on Movimenti.idUnita=Unita.idUnita left join Persone on Movimenti.idPersona=Persone.idPersona "
        "left join Fornitori on Movimenti.idFornitore=Fornitori.idFornitore left join MovCU on "
        "Movimenti.idMovimento=MovCU.idMovimento where Movimenti.Tipo=1 and Movimenti.idGestione=" +
        std::to_string(Gestione.idGestione) + (derivati ? "" : " and Movimenti.Derivato=0") + " group by " + campi +
        " order by " +
        OrdineNullPrima(std::string(perNumero ? "Movimenti.Numero,Movimenti.Derivato,Movimenti.Data"
                                              : "Movimenti.Data,Movimenti.Numero,Movimenti.Derivato") +
                        ",Movimenti.idMovimento,min(MovCU.idMovCU)"));
    if (righe == nullptr) {
        ImpostaTitoloAnteprima(titolo);
        return;
    }
    db::Currency totale;
    int precedente = 0;
    // Points to the tax cell of the entry written last, so that further records can add to it.
    condavero::GTableCell* cellaIva = nullptr;
    ScorriRighe(righe.get(), [&](bool fine) {
        if (fine)
            return false;
        db::TDataSet* riga = righe.get();
        const int idMovimento = GetFieldAsInt(riga, "idMovimento");
        // A further record of the same entry adds only its tax lines and returns before the total,
        // so an entry of 122 with two MovCU records counts as 122 and not 244.
        if (idMovimento == precedente && cellaIva != nullptr) {
            cellaIva->AppendText(clsString("\xA7") + TestoIva(riga));
            return true;
        }
        precedente = idMovimento;
        const int derivato = GetFieldAsInt(riga, "Derivato");
        const char tipo = PrimoCarattereCampo(riga, "TipoCapitolo");
        // The test for 0 is needed because strchr also finds the string's closing zero, so an
        // entry without a chapter type would otherwise count as excluded.
        const bool escluso = tipo != 0 && std::strchr("BDMPV", tipo) != nullptr;
        // Segno gives the direction: 100 with Segno 1 and 30 with Segno -1 make 70. Excluded
        // entries are printed but not added.
        if (!escluso)
            totale.Val += GetFieldAsCurrency(riga, "Importo").Val * GetFieldAsInt(riga, "Segno");
        // An excluded entry gets importidivisi in place of each cell's usual style, except in the
        // number cell, which does not go through this function.
        const auto stile = [&](const char* normale) { return Stile(*this, escluso ? "importidivisi" : normale); };
        // Number 12 with Derivato 2 is printed as 12/2; a Derivato of 0 adds nothing.
        clsString numero = GetFieldAsString(riga, "Numero");
        if (derivato != 0)
            numero += clsString::FromStdString("/" + std::to_string(derivato));
        Griglia->AddCell(numero + clsString("\xA7") + DataScrittura(riga, "Data"), Stile(*this, "numerimov"));
        Griglia->AddCell(ImportoScrittura(riga, "Importo"), stile("importi"));
        cellaIva = Griglia->AddCell(TestoIva(riga), stile("importi"));
        Griglia->AddCell(ImportoConData(riga, "Pagato", "DataPagamento"), stile("pagamenti"));
        // CU09 alone decides: when it is zero the cell stays empty, whatever CU08 holds.
        Griglia->AddCell(GetFieldAsCurrency(riga, "CU09").Val != 0
                             ? ImportoScrittura(riga, "CU08") + clsString("\xA7") + ImportoScrittura(riga, "CU09")
                             : clsString(),
                         stile("importi"));
        Griglia->AddCell(ImportoConData(riga, "PagatoRit", "DataPagRit"), stile("pagamenti"));
        clsString nomi = GetFieldAsString(riga, "Ditta") + NomePersona(riga);
        // The document's number and date are joined first, so the line starting with "N." appears
        // only when at least one of them is there.
        clsString documento = GetFieldAsString(riga, "NumeroDocumento");
        const clsString dataDocumento = DataScrittura(riga, "DataDocumento");
        if (!dataDocumento.IsEmpty())
            documento += clsString(" ") + dataDocumento;
        if (!documento.IsEmpty())
            nomi += clsString("\xA7N.") + documento;
        Griglia->AddCell(nomi, stile("fornitori"));
        Griglia->AddCell(GetFieldAsString(riga, "Capitolo"), stile("capitoli"));
        Griglia->AddCell(GetFieldAsString(riga, "NoteBrevi"), stile("note"));
        Griglia->SelectNextRow();
        return true;
    });
    // The label, the total and seven empty cells fill the nine columns. This row is written even
    // when the query returned no entries.
    Griglia->AddCell(clsString("TOTALI"), Stile(*this, "totali"));
    Griglia->AddCell(TestoImporto(totale, false), Stile(*this, "totali"));
    Griglia->AddCells(7, Stile(*this, "totali"), clsString());
    ImpostaTitoloAnteprima(titolo);
}
