/*
 * Prints the invoice that is current in the e-invoices table on a grid of twelve columns.
 * CreaRighe takes the parties, the document data and the lines from one query, and the VAT summary
 * and totals from the XML text stored with the invoice. The rows are laid out through Cella, which
 * adds a cell with its fillers, and Riga, which moves on to the next row. When the XML is missing
 * or cannot be read, the part taken from the database stays printed and the rest is left out.
 */
#include "screen/reports/registry/clsStampaGridFattura.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsXML.h"
#include "engine/VornBase/fatturapa/clsFattSet.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/DataModuli.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "engine/data/FieldReaders.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <exception>
#include <string>
#include <utility>

using vornbase::clsString;
using namespace anagrafiche;

namespace {

// The number with that many decimals; -1 drops the trailing zeros.
clsString Cifre(double valore, int decimali)
{
    return clsString::FromStdString(condavero::TestoNumero(valore, decimali));
}

// A line's number: an empty cell for zero or null.
clsString CifreRiga(db::TDataSet* r, const char* campo, int decimali)
{
    // Zero becomes an empty cell here, while the VAT summary and the totals call Cifre directly
    // and so print their zeros.
    const double valore = Numero(r, campo);
    return valore == 0 ? clsString() : Cifre(valore, decimali);
}

// The current row of the e-invoices table; 0 without one.
int FatturaCorrente()
{
    // The table is looked up by its component name. A missing module, a missing or closed table
    // and an empty one all end in 0, which CreaRighe takes as nothing to print.
    db::TDataSet* fatture =
        damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>("tblFattureElettroniche") : nullptr;
    if (fatture == nullptr || !fatture->Active() || fatture->IsEmpty())
        return 0;
    return GetFieldAsInt(fatture, "idFatturaElettronica");
}

// The body of the lot that is the stored invoice: the same number and day; the first when none is.
const vornbase::clsFattBody* CorpoDellaFattura(const vornbase::clsFattLotto& lotto, const clsString& numero,
                                               double giorno)
{
    // The day is split into year, month and day because the date in the XML is compared part by
    // part.
    const db::TDateTime data{giorno};
    const int anno = condavero::AnnoData(data);
    const int mese = condavero::MeseData(data);
    const int giornoMese = condavero::GiornoData(data);
    const int corpi = lotto.FatturaElettronicaBody.Count();
    for (int i = 0; i < corpi; ++i) {
        const vornbase::clsFattBody* corpo = lotto.FatturaElettronicaBody.GetItem(i);
        const vornbase::clsFattDatiGeneraliDocumento& dati = corpo->DatiGenerali.DatiGeneraliDocumento;
        // Trims a copy, since the lot is const. The number must then match exactly: " 12 " in the
        // XML equals a stored "12", but "12/A" does not.
        clsString suo = dati.Numero;
        suo.Trim(' ');
        if (suo == numero && dati.Data.GetYear() == anno && dati.Data.GetMonth() == mese &&
            dati.Data.GetDay() == giornoMese)
            return corpo;
    }
    // Without a match the first body is used, so a lot with a single invoice still prints its
    // totals when number or date are written differently. Null comes back only for a lot without
    // bodies.
    return corpi > 0 ? lotto.FatturaElettronicaBody.GetItem(0) : nullptr;
}

}  // namespace

void clsStampaGridFattura::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "testo", "importi", "utente1", "utente2"});
}

// The span counts the columns beyond the cell's own, so a call fills span + 1 columns: span 4 sets
// one cell and four fillers. The values in one row must therefore add up to twelve columns, or the
// cells after them shift.
void clsStampaGridFattura::Cella(const clsString& testo, const char* stile, int span)
{
    condavero::GTableCell* cella = Griglia->AddCell(testo, Stile(*this, stile));
    if (span > 0) {
        cella->SetSpan(span);
        // The fillers take up the grid positions covered by the wide cell, so the next call to
        // Cella starts behind the span.
        for (int i = 0; i < span; ++i)
            Griglia->AddCell(clsString(), StileDefault);
    }
}

void clsStampaGridFattura::Riga(int spazio)
{
    Griglia->SelectNextRow(true, false, spazio);
}

void clsStampaGridFattura::CreaRighe()
{
    // Without a current invoice the method leaves before touching the grid, and what was there
    // stays.
    const int id = FatturaCorrente();
    if (id == 0)
        return;
    condavero::clsMouseWait attesa;
    try {
        // The joins are left joins, so an invoice without lines still gives one row, with
        // supplier, customer and document data filled and the line fields null. Lines without
        // Ordine come first, because the test for not null is false for them and sorts ahead of
        // true. The line id settles equal positions.
        const auto righe = Righe(
            "select Fornitori.Ditta as Fornitore,Fornitori.CF as ForCF,Fornitori.PIVA as ForIVA,Fornitori.Indirizzo "
            "as ForIndirizzo,Fornitori.Comune as ForComune,Fornitori.Provincia as ForProvincia,Fornitori.CAP as "
            "ForCAP,Fornitori.EMail as ForEMail,Condomini.Nome as Cliente,Condomini.CF as CliCF,Condomini.Indirizzo "
            "as CliIndirizzo,Condomini.Comune as CliComune,Condomini.Provincia as CliProvincia,Condomini.CAP as "
            "CliCAP,Condomini.EMail as CliEMail,FattureElettroniche.Tipo as FattTipo,FattureElettroniche.Numero as "
            "FattNumero,FattureElettroniche.Importo as FattImporto,FattureElettroniche.Data as FattData,"
            "FattureElettroniche.xml as FattXML,RigheFattureElettroniche.CodiceArticolo as RigCodice,"
            "RigheFattureElettroniche.Descrizione as RigDescrizione,RigheFattureElettroniche.Qta as RigQta,"
            "RigheFattureElettroniche.UM as RigUM,RigheFattureElettroniche.Prezzo as RigPrezzo,"
            "RigheFattureElettroniche.Sconto as RigSconto,RigheFattureElettroniche.Aliquota as RigAliquota,"
            "RigheFattureElettroniche.Totale as RigTotale from FattureElettroniche left join Fornitori on "
            "Fornitori.idFornitore=FattureElettroniche.idFornitore left join Condomini on "
            "Condomini.idCondominio=FattureElettroniche.idCondominio left join RigheFattureElettroniche on "
            "RigheFattureElettroniche.idFatturaElettronica=FattureElettroniche.idFatturaElettronica where "
            "FattureElettroniche.idFatturaElettronica=" +
            std::to_string(id) + " order by (RigheFattureElettroniche.Ordine is not null),RigheFattureElettroniche.Ordine,"
                                 "RigheFattureElettroniche.idRigaFatturaElettronica");
        db::TDataSet* r = righe.get();
        // The rows are destroyed only after the query has been made, so an exception thrown by it
        // leaves the previous content in place.
        Griglia->DestroyRows();
        Griglia->SetColumnsWidthDmm(12, 150);
        // The twelve widths add up to 1950. The spans used below are chosen against them: a
        // description with span 3 covers columns 1 to 4, which is 400 + 100 + 100 + 200 = 800.
        const int larghezze[] = {150, 400, 100, 100, 200, 100, 100, 200, 100, 100, 200, 200};
        for (int i = 0; i < 12; ++i)
            Griglia->SetColumnWidthDmm(i, larghezze[i]);
        StampaTestataGriglia(clsString("Stampa fattura"), false, false, false, vornbase::EmptyInts());
        StampaPiedeGriglia();
        Griglia->SelectFirstCell();

        // Spans 4 and 6 take five and seven columns, which makes twelve. The two blocks of party
        // data below repeat the same spans to stand under their headings.
        Cella(clsString("Cedente/prestatore (fornitore)"), "titoli", 4);
        Cella(clsString("Cessionario/committente (cliente)"), "titoli", 6);
        Riga();
        // Joins label and field value into one cell text with \xA7 between the entries and none
        // before the first. An empty field keeps its label. It reads the row the data set stands
        // on, so it has to run before ScorriRighe moves through the lines.
        const auto blocco = [r](std::initializer_list<std::pair<const char*, const char*>> voci) {
            clsString testo;
            bool primo = true;
            for (const auto& [chiave, campo] : voci) {
                if (!primo)
                    testo = testo + "\xA7";
                testo = testo + chiave + ": " + GetFieldAsString(r, campo);
                primo = false;
            }
            return testo;
        };
        Cella(blocco({{" Denominazione", "Fornitore"},
                      {" Indirizzo", "ForIndirizzo"},
                      {" CAP", "ForCAP"},
                      {" Comune", "ForComune"},
                      {" Provincia", "ForProvincia"},
                      {" Codice Fiscale", "ForCF"},
                      {" Partita IVA", "ForIVA"},
                      {" Email", "ForEMail"}}),
              "utente1", 4);
        Cella(blocco({{" Denominazione", "Cliente"},
                      {" Indirizzo", "CliIndirizzo"},
                      {" CAP", "CliCAP"},
                      {" Comune", "CliComune"},
                      {" Provincia", "CliProvincia"},
                      {" Codice fiscale", "CliCF"}}),
              "utente2", 6);
        Riga(20);

        Cella(clsString("Tipologia documento"), "titoli", 1);
        Cella(clsString("Art. 73"), "titoli");
        Cella(clsString("Numero documento"), "titoli", 3);
        Cella(clsString("Data docunmento"), "titoli");
        Cella(clsString("Codice destinatario"), "titoli", 3);
        Riga();
        // Number and day are kept beyond this row, since they later pick the matching body out of
        // the XML lot.
        const clsString numero = GetFieldAsString(r, "FattNumero");
        const double giorno = Giorno(r, "FattData");
        const clsString data = TestoGiorno(r, "FattData", false);
        Cella(GetFieldAsString(r, "FattTipo"), "testo", 1);
        Cella(clsString(), "testo");
        Cella(numero, "testo", 3);
        Cella(data.IsEmpty() ? clsString("00/00/0000") : data, "testo");
        Cella(clsString(), "testo", 3);
        Riga(30);

        // The literal is split after \xA7 where an "a" follows, because a hex escape swallows
        // every hex digit behind it and would take that letter in. "Prezzo\xA7unitario" needs no
        // split, as "u" is not a hex digit. The spans give 1 + 4 + 2 + 5 columns, and the line
        // cells below must use the same ones.
        for (const auto& [testo, span] : std::initializer_list<std::pair<const char*, int>>{
                 {"Cod.\xA7" "articolo", 0},
                 {"Descrizione", 3},
                 {"Quantit\xE0", 1},
                 {"Prezzo\xA7unitario", 0},
                 {"UM", 0},
                 {"Sconto o magg.", 0},
                 {"% IVA", 0},
                 {"Prezzo totale", 0}})
            Cella(clsString(testo), "titoli", span);
        Riga();
        // Declared outside the loop because the XML is read from the line rows but used after
        // them. The rows all belong to one invoice and carry the same text, so overwriting it each
        // time changes nothing.
        clsString xml;
        ScorriRighe(r, [&](bool fine) {
            if (fine)
                return false;
            xml = GetFieldAsString(r, "FattXML");
            Cella(GetFieldAsString(r, "RigCodice"), "testo");
            Cella(GetFieldAsString(r, "RigDescrizione"), "testo", 3);
            // Quantity and discount pass -1, which drops trailing zeros, while price and total
            // keep two decimals.
            Cella(CifreRiga(r, "RigQta", -1), "importi", 1);
            Cella(CifreRiga(r, "RigPrezzo", 2), "importi");
            Cella(GetFieldAsString(r, "RigUM"), "testo");
            Cella(CifreRiga(r, "RigSconto", -1), "importi");
            Cella(CifreRiga(r, "RigAliquota", 0), "importi");
            Cella(CifreRiga(r, "RigTotale", 2), "importi");
            Riga();
            return true;
        });
        // The gap before the summary is set after the loop, because inside it a line cannot tell
        // whether another one follows.
        Griglia->Row(Griglia->GetRows() - 1)->SpaceBeforeDmm = 30;

        // An invoice stored without XML ends here quietly, with its lines printed and no summary.
        if (xml.IsEmpty())
            return;
        vornbase::clsXML documento;
        vornbase::clsFattLotto lotto;
        // An unreadable text is reported and ends the print here. The rows already made are kept,
        // and the message names what is left out.
        if (documento.Parse(xml) <= 0) {
            SegnalaErrore("Il testo XML della fattura non \xE8 leggibile: riepiloghi IVA e totali non stampati.");
            return;
        }
        // Prefixes are removed before ReadXml, so that it meets plain element names whichever
        // prefix the sender used.
        documento.RemoveNamespacePrefix(true);
        if (!lotto.ReadXml(&documento)) {
            // The reader's own reason is shown when it gives one, otherwise a general sentence
            // stands in for it.
            const std::string motivo =
                lotto.Errore.empty() ? "Il testo XML non contiene una fattura elettronica" : lotto.Errore;
            SegnalaErrore(motivo + ": riepiloghi IVA e totali non stampati.");
            return;
        }
        // A lot can hold several invoices, and the summary must come from the one whose lines were
        // printed above.
        const vornbase::clsFattBody* corpo = CorpoDellaFattura(lotto, numero, giorno);
        if (corpo == nullptr)
            return;
        Cella(clsString("RIEPILOGHI IVA E TOTALI"), "titoli", 11);
        Riga();
        // The spans 2, 0, 0, 0, 2, 2 fill 3 + 1 + 1 + 1 + 3 + 3 = 12 columns. The summary rows in
        // the loop repeat them in the same order.
        Cella(clsString("Esigibilit\xE0 IVA\xA7riferimenti normativi"), "titoli", 2);
        Cella(clsString("%IVA"), "titoli");
        Cella(clsString("Spese\xA7" "accessorie"), "titoli");
        Cella(clsString("Arr."), "titoli");
        Cella(clsString("Totale\xA7imponibile"), "titoli", 2);
        Cella(clsString("Totale\xA7imposta"), "titoli", 2);
        Riga();
        // One row per summary entry, so an invoice with two VAT rates gets two. An empty slot is
        // passed over without leaving a blank row.
        for (int i = 0; i < corpo->DatiRiepilogo.Count(); ++i) {
            const vornbase::clsFattDatiRiepilogo* riepilogo = corpo->DatiRiepilogo.GetAt(i);
            if (riepilogo == nullptr)
                continue;
            Cella(riepilogo->EsigibilitaIVA + "\xA7" + riepilogo->RiferimentoNormativo, "testo", 2);
            Cella(Cifre(riepilogo->AliquotaIVA, 0), "importi");
            Cella(Cifre(riepilogo->SpeseAccessorie, 2), "importi");
            Cella(Cifre(riepilogo->Arrotondamento, 2), "importi");
            Cella(Cifre(riepilogo->ImponibileImporto, 2), "importi", 2);
            Cella(Cifre(riepilogo->Imposta, 2), "importi", 2);
            Riga();
        }
        // Here the spans 1, 2, 0 and 5 fill 2 + 3 + 1 + 6 = 12 columns, and the row of values
        // below repeats them.
        Cella(clsString("Imposta bollo"), "titoli", 1);
        Cella(clsString("Sconto/Maggiorazione"), "titoli", 2);
        Cella(clsString("Arr."), "titoli");
        Cella(clsString("Totale documento"), "titoli", 5);
        Riga();
        // The totals come from the XML body alone and are not compared with the amount stored in
        // the database.
        const vornbase::clsFattDatiGeneraliDocumento& dati = corpo->DatiGenerali.DatiGeneraliDocumento;
        Cella(Cifre(dati.DatiBollo.ImportoBollo, 2), "importi", 1);
        Cella(Cifre(dati.ScontoMaggiorazione.Importo, 2), "importi", 2);
        Cella(Cifre(dati.Arrotondamento, 2), "importi");
        Cella(Cifre(dati.ImportoTotaleDocumento, 2), "importi", 5);
        Riga();
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridFattura::CreaRighe");
    } catch (const std::exception& errore) {
        // Rows made before the error stay in the grid, since nothing clears them here.
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
}
