// The F24 payment file of the withholdings sent through the intermediary: a header "A" naming the sender, per
// condominium a payment order "M" with its tax lines in "V" records, and a trailer "Z".
#include "engine/fiscal/clsCU.h"

#include "engine/fiscal/CampiFiscali.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/cbi/clsCBI.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsRecordADE.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilText.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"

#include <cstdint>
#include <string>

using vornbase::clsDateTime;
using vornbase::clsRecordADE;
using vornbase::clsString;

namespace {

// Tax lines in one "V" record. Each is 58 characters wide, so the six fill columns 105 to 452 and
// the totals follow at once; another value would move all the columns after them.
constexpr int kRigheV = 6;
// Zero-based columns: the count of "M" records in the header, the balance of an "M" record.
constexpr int kColonnaNumeroM = 524;
// Both positions are the sum of the widths written before them: 524 is where the header's "000"
// after "001" begins, 1872 where "0,00" goes in the "M" record. A width changed earlier in either
// record must be carried over here.
constexpr int kColonnaSaldo = 1872;

clsString ZeriF24(int n)
{
    return clsString::Repeat('0', n);
}

clsString SpaziF24(int n)
{
    return clsString::Repeat(' ', n);
}

// Zero-filled on the left to the given width: 3 in two places gives "03".
clsString CifreF24(std::int64_t valore, int larghezza)
{
    clsString testo;
    testo.AssignInt64(valore, 10, larghezza);
    return testo;
}

// Day, month and year in two, two and four digits, joined by the separator (none when empty).
clsString DataGMA(const clsDateTime& data, const char* separatore)
{
    // 5 March 2024 becomes "05-03-2024" with a dash, as in the "M" record, and "05032024" with an
    // empty separator, as in the "V" record.
    return CifreF24(data.GetDay(), 2) + separatore + CifreF24(data.GetMonth(), 2) + separatore +
           CifreF24(data.GetYear(), 4);
}

// The sections of the form that the withholdings leave empty: columns 499-1792 of every "V" record.
const clsString& SezioniVuote()
{
    // Depends on no input, so it is built on the first call and the same text serves every later
    // record. The pieces must add up to 1294 characters, or the final balance and the payment date
    // after them would move.
    static const clsString sezioni = [] {
        const clsString z15 = ZeriF24(15);
        // Closes each empty section: two amounts, a blank for the sign and a balance, 46
        // characters in all.
        const clsString totali = z15 + z15 + " " + z15;
        clsString testo;
        for (int i = 0; i < 4; ++i)
            testo += clsString("0000") + SpaziF24(4) + SpaziF24(17) + "000000" + "000000" + z15 + z15;
        testo += totali;
        for (int i = 0; i < 4; ++i)
            testo += clsString("00") + SpaziF24(4) + SpaziF24(4) + "0000" + z15 + z15;
        testo += totali;
        testo += SpaziF24(18);
        for (int i = 0; i < 4; ++i)
            testo += SpaziF24(4) + "0000" + "000" + z15 + SpaziF24(4) + SpaziF24(4) + "0000" + z15 + z15;
        testo += totali;
        for (int i = 0; i < 3; ++i)
            testo += clsString("00000") + "00000000" + "00" + "000000" + " " + z15 + z15;
        testo += totali;
        testo += clsString("0000");
        for (int i = 0; i < 2; ++i)
            testo += SpaziF24(5) + SpaziF24(4) + ZeriF24(9) + "000000" + "000000" + z15 + z15;
        testo += totali;
        testo += SpaziF24(50);
        return testo;
    }();
    return sezioni;
}

// Ten-thousandths of a euro to whole cents, halves away from zero.
std::int64_t CentesimiF24(std::int64_t diecimillesimi)
{
    // Division drops the remainder towards zero, so half a cent is added first: 12350 gives 124
    // and 12349 gives 123. Negative values are turned positive for the rounding and back again, so
    // -12350 gives -124 and not -123.
    return diecimillesimi >= 0 ? (diecimillesimi + 50) / 100 : -((-diecimillesimi + 50) / 100);
}

}  // namespace

// Fills a "V" record up to its last line and adds the totals, the empty sections and the closing
// "A". It is called both when a record is full and at every change of condominium, so a null
// record, meaning none is open, is simply ignored.
void clsCU::CompletaRecordV(clsRecordADE* record, int& numeroRighe, int massimo, std::int64_t totale,
                            const clsDateTime& DataPagamento)
{
    if (record == nullptr)
        return;
    // An unused line has the same 58 characters as a written one. With two lines filled, four of
    // these follow; with six, none.
    for (; numeroRighe < massimo; ++numeroRighe)
        record->Append(SpaziF24(4) + SpaziF24(16) + SpaziF24(4) + "0000" + ZeriF24(30));
    // The total comes in ten-thousandths and is written in cents. Nothing is lost, because the
    // caller adds only whole cents.
    const clsString cifra = CifreF24(totale / 100, 15);
    // The same total appears three times: as the sum of the lines, as the section balance after
    // the zeros of the second column, and as the final balance after the empty sections.
    record->Append(cifra);
    record->Append(ZeriF24(15));
    record->Append(clsString("P"));
    record->Append(cifra);
    record->Append(SezioniVuote());
    record->Append(cifra);
    record->Append(DataGMA(DataPagamento, ""));
    record->AddBlanks(82);
    record->Append(clsString("A"));
}

// The "M" record comes before its "V" records, when its total is still unknown, so the amount is
// written over the "0,00" placeholder once the condominium is finished. A null record means no
// order is open.
void clsCU::ScriviSaldoF24(clsRecordADE* record, int colonna, std::int64_t totale)
{
    if (record == nullptr)
        return;
    record->PutField(colonna, 15,
                     clsString::FromStdString(condavero::FormattaImporto(db::Currency::FromScaled(totale), 2, true)));
}

// Ends a file: puts the number of "M" records into the header, which was written before they could
// be counted, and adds the trailer. The trailer takes the "V" count first and the "M" count
// second.
void clsCU::ScriviCodaF24(clsRecordADE& intestazione, int colonna, int numeroM, int numeroV)
{
    intestazione.PutField(colonna, 3, CifreF24(numeroM, 3));
    auto* z = new clsRecordADE;
    Records.Add(z);
    z->AddPadded(1, clsString("Z"));
    z->AddBlanks(14);
    z->AddNumber(9, numeroV);
    z->AddNumber(9, numeroM);
    ChiudiRecord(*z);
}

// Checks all the IBANs, writes the header from the sender's row in Fornitori, then goes through
// the rows and starts a new "M" record whenever idCond changes, so the rows of one condominium
// must be adjacent. Rows still to be paid become lines of "V" records, six to a record, and their
// idMovimento goes to the caller through idMovimenti. Returns the number of files, or 0 when an
// IBAN is refused or the sender is not found.
int clsCU::ScriviRecordF24(const clsDateTime& DataPagamento, db::TDataSet* righe, vornbase::clsCInts& idMovimenti)
{
    condavero::clsMouseWait attesa;
    Errori.Clear();
    // Every condominium's IBAN is checked before any file is made.
    if (righe != nullptr) {
        // The first IBAN refused ends the whole flow, even for condominiums whose account is in
        // order. IbanNonItaliano answers with the text to show, and an empty one means the IBAN is
        // accepted.
        for (righe->First(); !righe->Eof(); righe->Next())
            if (const std::string errato = vornbase::IbanNonItaliano(GetFieldAsString(righe, "CondIBAN").ToStdString());
                !errato.empty()) {
                Errori.AddEntry(clsString("Errore"), clsString("Flusso F24 non scritto: il conto del condominio ") +
                                                         GetFieldAsString(righe, "CondNome").Trim() + ": " +
                                                         clsString(errato.c_str()));
                AggiungiElencoErrori();
                return 0;
            }
        // The check leaves the data set at its end; without going back to the first row the main
        // loop would find nothing to write.
        righe->First();
    }
    const clsString mittente = CFIntermediario;
    // A tax code starting with a letter (65 is "A") belongs to a person, one starting with a digit
    // to a company. The cast keeps characters above 127 from comparing as negative numbers.
    const bool persona = !mittente.IsEmpty() && static_cast<unsigned char>(mittente.FirstChar()) >= 65;
    clsSmartDataSet fornitore("select * from Fornitori where CF=" + sqlEngine->SqlString(mittente), false);
    if (fornitore.GetDataSet() == nullptr || fornitore.Eof())
        return 0;

    Records.Clear();
    auto* a = new clsRecordADE;
    Records.Add(a);
    a->AddPadded(1, clsString("A"));
    a->AddBlanks(14);
    a->AddPadded(5, clsString("F24A0"));
    a->AddPadded(2, clsString(persona ? "04" : "14"));
    a->AddPadded(16, mittente);
    // Both branches write 237 characters, so the fields after them, and the count at
    // kColonnaNumeroM, stay in the same columns for a person and for a company.
    if (persona) {
        a->AddPadded(24, fiscale::TestoADE(fornitore.GetString("Cognome")));
        a->AddPadded(20, fiscale::TestoADE(fornitore.GetString("Nome")));
        a->AddPadded(1, fiscale::Sesso(mittente.Upper()));
        const clsDateTime nascita = fornitore.GetDateValue("NascitaData", 0);
        a->AddPadded(8, nascita.IsEmpty() ? ZeriF24(8)
                                          : CifreF24(nascita.GetYear(), 4) + CifreF24(nascita.GetMonth(), 2) +
                                                CifreF24(nascita.GetDay(), 2));
        a->AddPadded(40, fiscale::TestoADE(fornitore.GetString("NascitaComune")));
        a->AddPadded(2, fiscale::TestoADE(fornitore.GetString("NascitaProvincia")));
        a->AddPadded(40, fiscale::TestoADE(fornitore.GetString("Comune")));
        a->AddPadded(2, fiscale::TestoADE(fornitore.GetString("Provincia")));
        a->AddPadded(35, fiscale::TestoADE(fornitore.GetString("Indirizzo")));
        // The remainder keeps the number within the five digits of its field.
        a->AddNumber(5, fiscale::NumeroIniziale(fornitore.GetString("CAP")) % 100000);
        a->AddBlanks(60);
    } else {
        a->AddBlanks(45);
        a->AddPadded(8, ZeriF24(8));
        a->AddBlanks(119);
        a->AddPadded(5, ZeriF24(5));
        a->AddPadded(60, fiscale::TestoADE(fornitore.GetString("Ditta")));
    }
    // The company's two address groups: town, province, street address, postcode.
    for (int i = 0; i < 2; ++i) {
        a->AddBlanks(77);
        a->AddPadded(5, ZeriF24(5));
    }
    a->AddPadded(1, clsString("E"));
    a->AddBlanks(26);
    a->AddPadded(55, cbi::BankText(fornitore.GetString("email")));
    a->AddPadded(3, clsString("001"));
    // Holds the place of the "M" count until ScriviCodaF24 writes it.
    a->AddPadded(3, clsString("000"));
    a->AddPadded(100, IdentificativoSoftware(idFlusso));
    ChiudiRecord(*a);
    fornitore.Close();

    // One file for all needs both Singolo and no particular condominium chosen; in the other cases
    // each condominium gets its own file.
    const bool unFile = Singolo && idCondominio == 0;
    int contatoreFile = 0;
    int numeroM = 0;
    int numeroV = 0;
    // No condominium yet: the test for a positive id below then keeps a trailer from being written
    // before the first order.
    int idPrecedente = -1;
    clsString chiave;
    clsRecordADE* recordM = nullptr;
    clsRecordADE* recordV = nullptr;
    int righeV = 0;
    std::int64_t totaleM = 0;
    std::int64_t totaleV = 0;

    clsSmartDataSet dati(righe);
    while (true) {
        const bool fine = righe == nullptr || dati.Eof();
        const int id = fine ? 0 : dati.GetInt("idCond");
        clsString codice, condCF, nome;
        int mese = 0;
        int anno = 0;
        std::int64_t daVersare = 0;
        if (!fine) {
            codice = dati.GetString("CodiceTributo");
            codice.Trim();
            condCF = dati.GetString("CondCF");
            condCF.Trim();
            nome = dati.GetString("CondNome");
            nome.Trim();
            mese = dati.GetInt("MeseF24");
            anno = dati.GetInt("AnnoF24");
            // What is left to pay, in cents: 100.00 withheld and 40.00 paid give 600000
            // ten-thousandths, so 6000. Rounding comes before the test, so a remainder under half
            // a cent counts as paid.
            daVersare = CentesimiF24(dati.GetCurrency("TotaleRitenute").Val - dati.GetCurrency("TotalePagatoRit").Val);
            if (daVersare <= 0) {
                // Already paid, or paid beyond the withholding: no line, and the user is told.
                Errori.AddEntry(clsString("Avviso"),
                                clsString("Ritenuta gi\xE0 versata o versata in eccesso, riga F24 non scritta: ") +
                                    nome + " - tributo " + codice + " " + CifreF24(mese, 2) + "/" + CifreF24(anno, 4) +
                                    " - importo " +
                                    clsString::FromStdString(condavero::FormattaImporto(
                                        db::Currency::FromScaled(daVersare * 100), 2, true)));
                // The row is skipped before the change of condominium is looked at, so a
                // condominium with nothing left to pay gets no "M" record at all.
                dati.Next();
                continue;
            }
        }
        if (fine || id != idPrecedente) {
            // The order matters: first the open "V" record is completed, then the balance goes
            // into its "M" record, and only then can the file be closed.
            CompletaRecordV(recordV, righeV, kRigheV, totaleV, DataPagamento);
            recordV = nullptr;
            totaleV = 0;
            ScriviSaldoF24(recordM, kColonnaSaldo, totaleM);
            totaleM = 0;
            if (idPrecedente > 0 && !unFile) {
                ScriviCodaF24(*a, kColonnaNumeroM, numeroM, numeroV);
                numeroM = numeroV = 0;
                // The key is still the tax code of the condominium just finished, as it is
                // replaced only further down.
                ChiudiFile(contatoreFile, chiave);
                recordM = nullptr;
            }
            if (fine)
                break;
            idPrecedente = id;
            chiave = condCF;
            recordM = new clsRecordADE;
            Records.Add(recordM);
            ++numeroM;
            recordM->AddPadded(1, clsString("M"));
            recordM->AddPadded(16, condCF);
            // The same number is repeated in the "V" records and ties them to their order. It
            // starts again from 1 in each separate file.
            recordM->AddNumber(8, numeroM);
            recordM->AddBlanks(28);
            recordM->AddPadded(20, clsString("C") + id);
            recordM->AddBlanks(17);
            recordM->AddPadded(1, clsString("E"));
            recordM->AddPadded(2, clsString("00"));
            recordM->AddBlanks(16);
            recordM->AddPadded(1, clsString("0"));
            recordM->AddBlanks(45);
            recordM->AddPadded(8, ZeriF24(8));
            recordM->AddBlanks(84);
            recordM->AddPadded(5, ZeriF24(5));
            recordM->AddBlanks(77);
            recordM->AddPadded(5, ZeriF24(5));
            recordM->AddBlanks(147);
            recordM->AddPadded(8, ZeriF24(8));
            recordM->AddBlanks(28);
            recordM->AddPadded(55, fiscale::TestoADE(nome));
            recordM->AddBlanks(1168);
            // Checked above as it was typed: written in its 27 characters, without blanks, in capitals.
            vornbase::clsIBAN iban;
            iban.Assign(dati.GetString("CondIBAN"));
            recordM->AddPadded(27, iban);
            recordM->AddPadded(2, clsString("14"));
            recordM->AddPadded(16, condCF);
            recordM->AddBlanks(83);
            recordM->AddPadded(4, clsString("EURO"));
            recordM->AddPadded(15, clsString("0,00"));
            recordM->AddPadded(10, DataGMA(DataPagamento, "-"));
            recordM->AddPadded(1, clsString("A"));
        }
        // Opened at the first line of a condominium and again after six lines: eight lines give
        // one full record and one with two lines, both under the same "M" number.
        if (recordV == nullptr) {
            recordV = new clsRecordADE;
            Records.Add(recordV);
            ++numeroV;
            righeV = 0;
            recordV->AddPadded(1, clsString("V"));
            recordV->AddPadded(16, condCF);
            recordV->AddNumber(8, numeroM);
            recordV->AddBlanks(28);
            recordV->AddPadded(20, clsString("C") + id);
            recordV->AddBlanks(16);
            recordV->AddPadded(1, clsString("A"));
            recordV->AddBlanks(3);
            recordV->AddPadded(11, ZeriF24(11));
        }
        recordV->AddPadded(4, codice);
        recordV->AddBlanks(16);
        // The month takes four places with two leading zeros: March 2024 is written "0003" and
        // then "2024".
        recordV->Append(clsString("00") + CifreF24(mese, 2));
        recordV->Append(CifreF24(anno, 4));
        recordV->Append(CifreF24(daVersare, 15));
        recordV->Append(ZeriF24(15));
        // Amounts are whole cents here, kept in ten-thousandths for the totals.
        totaleV += daVersare * 100;
        totaleM += daVersare * 100;
        // Only rows that produced a line get here, so the caller never receives a movement that
        // was skipped. With Accorpa set nothing is collected.
        if (!Accorpa)
            idMovimenti.AddCopies(dati.GetInt("idMovimento"), 1);
        // Each "V" record carries its own total, so that one restarts while the total of the order
        // goes on. Setting the record to null makes the next row open another and keeps the change
        // of condominium from completing this one twice.
        if (++righeV == kRigheV) {
            CompletaRecordV(recordV, righeV, kRigheV, totaleV, DataPagamento);
            recordV = nullptr;
            totaleV = 0;
        }
        dati.Next();
    }
    // In a shared file the counts were never reset, so the single trailer covers all the
    // condominiums.
    if (unFile) {
        ScriviCodaF24(*a, kColonnaNumeroM, numeroM, numeroV);
        // Keyed by the sender: an empty key would name a hidden file that the next flow overwrites.
        ChiudiFile(contatoreFile, mittente);
    }
    AggiungiElencoErrori();
    return contatoreFile;
}
