// The telematic file of the 770 return: a header "A", per condominium a frontispiece "B" and the payments of
// section ST in "D" records, and a trailer "Z".
#include "engine/fiscal/clsCU.h"

#include "engine/fiscal/CampiFiscali.h"
#include "engine/data/Edizione.h"

#include "engine/VornBase/clsRecordADE.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilText.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/platform/db/DateTime.h"
#include "engine/ports/Modal.h"

#include <cmath>

using vornbase::clsDateTime;
using vornbase::clsRecordADE;
using vornbase::clsString;

namespace {

// The last row of a "D" record: rows 2 to 13 hold the payments.
constexpr int kUltimaRigaST = 13;

// Turns a serial day number into a date. The floor drops the time of day, so 45000.75 and 45000
// give the same date, and 0 stands for "no date" and comes back empty.
clsDateTime DataDaSeriale(double valore)
{
    if (valore == 0)
        return {};
    const db::DateParts p = db::DecodeDateTime(db::TDateTime{std::floor(valore)});
    return clsDateTime::InitFromParts(p.Year, p.Month, p.Day);
}

// An empty date still has to take up its field, or every later column of the fixed-width record
// would shift; hence AddNoDate instead of skipping it.
void AggiungiData770(clsRecordADE& record, const clsDateTime& data)
{
    if (data.IsEmpty())
        record.AddNoDate();
    else
        record.AddDate(data);
}

// Day, month and year zero-filled for messages: 5 March 2024 gives "05/03/2024". An empty date
// gives an empty string.
clsString DataConBarre(const clsDateTime& data)
{
    if (data.IsEmpty())
        return clsString();
    clsString giorno, mese, anno;
    giorno.AssignNumber(data.GetDay(), 10, 2);
    mese.AssignNumber(data.GetMonth(), 10, 2);
    anno.AssignNumber(data.GetYear(), 10, 4);
    return giorno + "/" + mese + "/" + anno;
}

// Builds the field code of a payment cell, with row and column in three digits each: row 2, column
// 14 becomes "ST002014".
clsString CodiceST(int riga, int colonna)
{
    clsString r, c;
    r.AssignNumber(riga, 10, 3);
    c.AssignNumber(colonna, 10, 3);
    return clsString("ST") + r + c;
}

}  // namespace

// Walks the compensation rows once and treats each change of idCondominio as the end of one group
// and the start of the next, so rows of the same condominium must arrive next to each other. Each
// group writes a "B" record, opens a "D" record and runs a second query per tax code for its
// payments. Data errors are collected in Errori and do not stop the writing. Returns the number of
// entries in File, or 0 when the user declines to go on without tax codes.
int clsCU::CreaFile770()
{
    condavero::clsMouseWait attesa;
    Errori.Clear();
    sezioneInSospeso_ = false;

    bool bozza = false;
    if (!AggiornaCodiciTributoF24(true)) {
        const int risposta = condavero::MostraMessageBox(
            "Non posso generare un file 770 completo, se mancano dei Codici Tributo!\n\nVuoi continuare lo stesso?",
            false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string());
        // Any answer other than Yes, Cancel included, leaves before Records is touched.
        if (risposta != vcl::IDYES)
            return 0;
        condavero::MostraMessaggio(
            clsString("Il file creato con Codici Tributo mancanti non potr\xE0 essere considerato come un file valido "
                      "per l'invio telematico ma solo come una bozza per il controllo dei dati inseriti.\n\nCondavero "
                      "aggiunge all'interno del file una nota per individuarlo come bozza da non inviare.\n\nNon "
                      "inviare il file all'Agenzia delle Entrate perch\xE9 \xE8 quasi certamente incompleto."),
            true, false);
        bozza = true;
    }

    Records.Clear();
    auto* a = new clsRecordADE;
    Records.Add(a);
    // Decides the supply type and the sender's tax code in the header, and later the two flags
    // around the commitment date in every "B" record.
    const bool intermediario = !CFIntermediario.IsEmpty();
    a->AddPadded(1, clsString("A"));
    a->AddBlanks(14);
    a->AddPadded(5, clsString(fiscale::kFornitura770));
    a->AddPadded(2, clsString(intermediario ? "10" : "01"));
    a->AddPadded(16, intermediario ? CFIntermediario : CFInvio);
    a->AddBlanks(483);
    a->AddPadded(4, clsString("0000"));
    a->AddPadded(4, clsString("0000"));
    // The draft mark goes into the software identification field, so it changes no column of the
    // record.
    a->AddPadded(100, IdentificativoSoftware(idFlusso) + (bozza ? " BOZZA" : ""));
    ChiudiRecord(*a);

    const clsString sql = ApriCompensiPercipienti(true);
    if (sql.IsEmpty()) {
        AggiungiElencoErrori();
        return File.Count();
    }
    clsSmartDataSet dati(sql, false);
    if (dati.GetDataSet() == nullptr) {
        // A query that cannot be read is no period without withholdings.
        Errori.AddString(clsString("Lettura delle ritenute del 770 non riuscita."));
        AggiungiElencoErrori();
        return File.Count();
    }
    // Checked only when there is at least one row, because the message takes the condominium's
    // name from the current one.
    if (!dati.Eof() && CF.IsEmpty())
        Errori.AddString(clsString("Manca il codice fiscale dell'amministratore del condominio: ") +
                         dati.GetStringUpper("Condominio"));

    // Needed besides idCorrente: it tells "no group open yet" from a real group, so the first pass
    // closes nothing, whatever its id is.
    bool haCondominio = false;
    int idCorrente = 0;
    clsString cfCondominio;
    clsString nomeCondominio;
    clsString codiceRicordato;
    clsRecordADE* recordD = nullptr;
    int riga = 0;
    int contaB = 0;
    int modulo = 0;
    int contatoreFile = 0;

    // Runs one pass more than there are rows, so that the last group is closed by the same code as
    // the others. With ids 5, 5, 8 the first pass opens 5, the third closes 5 and opens 8, and the
    // fourth closes 8 and leaves.
    while (true) {
        const bool fine = dati.Eof();
        const int id = fine ? 0 : dati.GetInt("idCondominio");
        if (fine || !haCondominio || id != idCorrente) {
            if (haCondominio) {
                condavero::MostraAvanzamento(nomeCondominio);
                if (recordD != nullptr)
                    ChiudiRecord(*recordD);
                recordD = nullptr;
                // Forgetting the code makes a tax code outside the list be reported again for the
                // next condominium, and not just for the first one that uses it.
                codiceRicordato = clsString();
                // With Singolo set the trailer waits for the end of the data: three condominiums
                // give one "Z" with a count of 3. Otherwise each condominium gets its own trailer
                // and file, with a count of 1. No rows means no group, so neither trailer nor
                // file.
                if (contaB > 0 && (!Singolo || fine)) {
                    auto* z = new clsRecordADE;
                    Records.Add(z);
                    z->AddPadded(1, clsString("Z"));
                    z->AddBlanks(14);
                    z->AddNumber(9, contaB);
                    z->AddNumber(9, modulo);
                    z->AddPadded(27, clsString("000000000000000000000000000"));
                    ChiudiRecord(*z);
                    ChiudiFile(contatoreFile, cfCondominio);
                    contaB = 0;
                    modulo = 0;
                }
            }
            if (fine)
                break;

            haCondominio = true;
            idCorrente = id;
            // Read only after the previous group is closed, since ChiudiFile and the progress
            // message above still need the old values.
            cfCondominio = dati.GetStringUpper("CondCF");
            nomeCondominio = dati.GetStringUpper("Condominio");
            // A wrong tax code is only reported; the records are written all the same.
            if (cfCondominio.IsEmpty() || !cfCondominio.CheckTaxCode())
                Errori.AddString(clsString("Codice fiscale mancante o errato per il condominio: ") + nomeCondominio);
            if (dati.GetString("CondCodComune").IsEmpty())
                Errori.AddString(clsString("Codice Comune mancante per il condominio: ") + nomeCondominio +
                                 " (vedi scheda 770 del Condominio)");
            // Position 22 counts from zero and follows the 1 + 14 + 5 + 2 characters at the start
            // of the header. Changing one of those widths means changing this number too.
            if (CFInvio.IsEmpty())
                Records.GetItem(0)->PutField(22, 16, cfCondominio);

            auto* b = new clsRecordADE;
            Records.Add(b);
            ++contaB;
            b->AddPadded(1, clsString("B"));
            b->AddPadded(16, cfCondominio);
            b->AddPadded(8, clsString("00000001"));
            b->AddBlanks(28);
            // Ties the record to the flow and the condominium: flow 12 and condominium 5 give
            // "U12C5".
            b->AddPadded(20, clsString("U") + idFlusso + "C" + idCorrente);
            b->AddPadded(16, CFProduttore);
            b->AddPadded(1, clsString("1"));
            b->AddPadded(23, clsString::Repeat('0', 23));
            b->AddFlag(Modo == 2);
            b->AddPadded(1, clsString("0"));
            b->AddBlanks(44);
            b->AddPadded(60, fiscale::TestoADE(nomeCondominio));
            b->AddBlanks(42);
            b->AddPadded(8, clsString("00000000"));
            b->AddBlanks(6);
            b->AddPadded(3, clsString("000"));
            clsString attivita = fiscale::TestoADE(dati.GetString("CondAttivit"));
            // The activity code is kept with dots but its field has six places: "68.20.01" has to
            // become "682001" to fit.
            attivita.RemoveChars(clsString("."));
            b->AddPadded(6, attivita);
            b->AddPadded(100, fiscale::TestoADE(dati.GetString("CondEMail")));
            b->AddPadded(12, fiscale::SoloCifre(dati.GetString("CondTelefono")));
            b->AddBlanks(79);
            b->AddPadded(3, clsString("000"));
            b->AddBlanks(24);
            b->AddNumber(1, dati.GetInt("CondStato770"));
            const clsString natura = dati.GetString("CondCodNat");
            // An empty nature code is written as 51; otherwise only the number at the start of the
            // text counts.
            b->AddNumber(2, natura.IsEmpty() ? 51 : fiscale::NumeroIniziale(natura));
            b->AddPadded(1, clsString("6"));
            b->AddPadded(11, clsString::Repeat('0', 11));
            b->AddBlanks(279);
            b->AddPadded(16, CF);
            b->AddPadded(2, clsString() + CodiceCarica);
            AggiungiData770(*b, DataDaSeriale(DataCarica));
            b->AddBlanks(71);
            b->AddPadded(24, Cognome);
            b->AddPadded(20, Nome);
            // Anything other than "F" is written as "M", including a tax code from which no sex
            // can be read.
            b->AddPadded(1, clsString(fiscale::Sesso(CF) == clsString("F") ? "F" : "M"));
            AggiungiData770(*b, NascitaData);
            b->AddPadded(40, NascitaComune);
            b->AddPadded(2, NascitaProvincia);
            b->AddNumber(3, CodiceStatoEstero);
            b->AddPadded(24, ProvinciaEstero);
            b->AddPadded(24, LuogoEstero);
            b->AddPadded(35, ViaEstero);
            b->AddPadded(12, Telefono);
            b->AddPadded(19, clsString::Repeat('0', 19));
            b->AddBlanks(24);
            b->AddPadded(1, clsString("1"));
            // Columns 1131-1151: "1" in 1141 and 1148.
            b->AddPadded(21, clsString("000000000010000001000"));
            b->AddBlanks(16);
            b->AddPadded(6, clsString("000000"));
            b->AddBlanks(16);
            b->AddPadded(8, clsString("00000000"));
            b->AddPadded(1, clsString("1"));
            b->AddBlanks(16);
            for (int i = 0; i < 4; ++i) {
                b->AddPadded(2, clsString("00"));
                b->AddBlanks(16);
            }
            b->AddPadded(3, clsString("000"));
            b->AddBlanks(207);
            b->AddPadded(2, clsString("00"));
            b->AddBlanks(214);
            b->AddPadded(2, clsString("00"));
            b->AddPadded(16, CFIntermediario);
            b->AddPadded(5, clsString("0"));
            b->AddFlag(intermediario);
            AggiungiData770(*b, DataDaSeriale(DataImpegno));
            b->AddFlag(intermediario);
            b->AddBlanks(16);
            b->AddPadded(11, clsString::Repeat('0', 11));
            b->AddBlanks(16);
            b->AddPadded(1, clsString("0"));
            ChiudiRecord(*b);

            // Module numbers start again for each separate file and run on through a shared one.
            // Here they are only reset: ApriRecordD moves them on, and the trailer prints the last
            // value.
            if (!Singolo)
                modulo = 0;
            recordD = ApriRecordD(cfCondominio, modulo);
            // One below the first payment row, because the row is advanced before it is used: the
            // first payment lands on row 2.
            riga = 1;
        }

        const clsString codice = dati.GetStringUpper("CU00");
        if (codice.IsEmpty()) {
            Errori.AddString(clsString("Codice tributo mancante per il condominio ") + nomeCondominio +
                             " e un importo totale di " +
                             condavero::TestoImportoEuro(dati.GetCurrency("Totale"), false));
        } else {
            // Compares with the code of the previous row, so consecutive rows with the same code
            // give one message. A code outside the list is reported, but its payments are still
            // written.
            if (!(codice == codiceRicordato)) {
                codiceRicordato = codice;
                if (!fiscale::CodiceTributo770Ammesso(codice))
                    Errori.AddString(clsString("Il codice tributo ") + codice + " non \xE8 compreso nell'elenco \"" +
                                     fiscale::kCodiciTributo770 + "\"");
            }
            clsSmartDataSet versamenti(ApriVersamentiTributo(idCorrente, codice), false);
            if (versamenti.GetDataSet() == nullptr)
                Errori.AddString(clsString("Lettura dei versamenti non riuscita per il condominio ") + nomeCondominio +
                                 ", codice tributo " + codice);
            // The null test comes first, so a failed query, already reported above, just skips the
            // payments of this code.
            for (; versamenti.GetDataSet() != nullptr && !versamenti.Eof(); versamenti.Next()) {
                const db::Currency versato = versamenti.GetCurrency("Versato");
                const clsDateTime data = versamenti.GetDateValue("Data", 0);
                const int anno = versamenti.GetInt("AnnoF24");
                const int mese = versamenti.GetInt("MeseF24");
                // The period is checked before the amount, so a payment with a bad period is
                // reported even when its amount is zero.
                if (!fiscale::PeriodoF24Valido(anno, mese)) {
                    Errori.AddString(clsString("Versamento scartato perch\xE9 la data di pagamento al Fornitore \xE8 "
                                               "mancante o errata: ") +
                                     clsString::FromStdString(condavero::FormattaImporto(versato, 2, true)) +
                                     "\x80 il " + DataConBarre(data) + " - " + nomeCondominio);
                    continue;
                }
                // Zero and negative amounts are left out without a message. Both skips come before
                // the row is advanced, so they leave no gap among the rows.
                if (versato.Val <= 0)
                    continue;
                // A record holds twelve payments, rows 2 to 13. The thirteenth would take row 14,
                // so the full record is closed, another is opened for the same condominium, and
                // the payment goes on row 2.
                if (++riga > kUltimaRigaST) {
                    ChiudiRecord(*recordD);
                    recordD = ApriRecordD(cfCondominio, modulo);
                    riga = 2;
                }
                const double importo = versato.ToDouble();
                // Month in front of year in one number: March 2024 gives 3 * 10000 + 2024 = 32024.
                recordD->AddNpNumber6(CodiceST(riga, 1), mese * 10000 + anno);
                recordD->AddNpAmount(CodiceST(riga, 2), importo);
                recordD->AddNpAmount(CodiceST(riga, 7), importo);
                recordD->AddNpText(CodiceST(riga, 11), codice);
                recordD->AddNpDate(CodiceST(riga, 14), data);
            }
        }
        // Reached by rows with and without a tax code; without it a row lacking its code would be
        // read forever.
        dati.Next();
    }
    AggiungiElencoErrori();
    return File.Count();
}
