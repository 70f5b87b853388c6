// Every column of every record the writers put in a MAV and an F24 flow, from a flow whose fields all hold
// values told apart from their neighbours: a field written in its neighbour's place cannot go unseen.
#include "CbiTestSupport.h"

#include "engine/VornBase/cbi/clsF24.h"
#include "engine/VornBase/cbi/clsMAV.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using cbitest::Pad;
using cbitest::Spaces;
using cbitest::TempFolder;
using vornbase::clsDateTime;
using vornbase::clsIBAN;
using vornbase::clsString;

namespace cbilayout {
namespace {

// One column of a record, with Da and A both included and numbered from 1. Record holds the key
// that Chiave builds, such as "40/01/02", not just the two-digit code. Contenuto must have exactly
// A - Da + 1 characters, blanks included; Verifica stops at the first row that breaks this.
struct Colonna {
    const char* Record;
    int Da;
    int A;
    const char* Campo;
    std::string Contenuto;
};

clsIBAN Iban(const char* text)
{
    clsIBAN iban;
    iban.Assign(text);
    return iban;
}

// The key of a record: its code, the subtype of F24 records 40 and 50, the tax row of a record 40 subtype 01.
std::string Chiave(const std::string& record)
{
    std::string chiave = cbitest::At(record, 2, 3);
    // MAV flows have records 40 and 50 too, but with text at position 11. "VIA GARIBALDI 15"
    // yields "VI", which is no subtype, so the key stays "40". A MAV address or description in
    // these tests must therefore not begin with 01 or 02.
    if (chiave == "40" || chiave == "50") {
        const std::string sottotipo = cbitest::At(record, 11, 12);
        if (sottotipo == "01" || sottotipo == "02")
            chiave += "/" + sottotipo;
        // Reached with the subtype already added, so the second tax row becomes "40/01/02". The
        // subtotal record "40/02" and both records 50 occur once in a payment and need no further
        // part.
        if (chiave == "40/01")
            chiave += "/" + cbitest::At(record, 13, 14);
    }
    return chiave;
}

// Each record of the table appears once in the flow; its columns follow one another from 1 to 120, and each
// holds what the table says.
void Verifica(const std::vector<std::string>& scritti, const std::vector<Colonna>& colonne)
{
    // Looking records up by key makes the check independent of their order in the flow, so a
    // changed order is not noticed here.
    std::map<std::string, std::string> records;
    for (const std::string& r : scritti) {
        EXPECT_EQ(r.size(), 120u) << "record " << Chiave(r);
        // emplace refuses a key it already has. A flow with two dispositions would repeat its
        // keys, so the flows checked here hold a single one.
        EXPECT_TRUE(records.emplace(Chiave(r), r).second) << "record " << Chiave(r) << " written twice";
    }
    // Last position covered so far in each record of the table. A new entry starts at 0, which
    // forces the first column of a record to begin at 1.
    std::map<std::string, int> fine;
    for (const Colonna& c : colonne) {
        // This and the next ASSERT test the table rather than the writer. They leave Verifica at
        // once, since comparisons made with a wrong table would mean nothing.
        ASSERT_EQ(c.A - c.Da + 1, static_cast<int>(c.Contenuto.size())) << c.Record << " " << c.Campo;
        int& ultima = fine[c.Record];
        // Catches overlaps as well as gaps: after columns 1-1 and 2-3 the next one has to start at
        // 4, and both 3 and 5 fail.
        ASSERT_EQ(c.Da, ultima + 1) << "the table leaves a gap before " << c.Record << " " << c.Campo;
        // Advanced before the lookup, so that a record missing from the flow still has its columns
        // checked for gaps and still counts in the final comparison.
        ultima = c.A;
        const auto r = records.find(c.Record);
        if (r == records.end()) {
            ADD_FAILURE() << "record " << c.Record << " not written";
            // The remaining rows are still checked, so one run shows all the columns that differ.
            continue;
        }
        EXPECT_EQ(cbitest::At(r->second, c.Da, c.A), c.Contenuto)
            << "record " << c.Record << ", positions " << c.Da << "-" << c.A << ": " << c.Campo;
    }
    // The columns are known to be contiguous by now, so ending at 120 proves that the table
    // describes the whole record.
    for (const auto& [record, ultima] : fine)
        EXPECT_EQ(ultima, 120) << "record " << record;
    // Records missing from the flow have failed above. This finds the opposite case, a written
    // record with no row in the table.
    EXPECT_EQ(records.size(), fine.size()) << "records the table does not know";
}

// The four creditor texts are shorter than 24 characters and differ from one another, so a quarter
// written in the wrong place shows up.
const std::string kCreditore1 = "CONDOMINIO PARCO ALFA";
const std::string kCreditore2 = "SCALA BETA E GAMMA";
const std::string kCreditore3 = "VIA DEI MILLE 27";
const std::string kCreditore4 = "20121 MILANO DELTA";
// 30 characters, then the rest of the name.
const std::string kNome1 = "ROSSINI MARIO GIUSEPPE ANTONIO";
const std::string kNome2 = "BIANCHI ANNA MARIA";
// Exactly 40 characters with the trailing blank, which fills the first description column. Without
// that blank the second part would begin one position too early, at 50 instead of 51.
const std::string kDescrizione1 = "RATA 3 GESTIONE ORDINARIA 2024 SCADENZA ";
const std::string kDescrizione2 = "SALDO PRECEDENTE INCLUSO";

// Writes one MAV line and compares all nine records with the table. Numbers, codes and names
// differ from each other, so two swapped fields cannot give the same text.
TEST(LayoutCBI, EveryColumnOfAMavFlow)
{
    TempFolder folder;
    cbi::clsMAV mav(cbitest::FolderText(folder));
    mav.senderCode = "S1A2B";
    mav.companyCode = "C9876";
    // Record 20 cuts this text into four pieces of 24. Padding each part to 24 puts the second at
    // character 25, the third at 49 and the fourth at 73, in step with the columns.
    mav.creditorDescription = clsString((Pad(kCreditore1, 24) + Pad(kCreditore2, 24) + Pad(kCreditore3, 24) +
                                         Pad(kCreditore4, 24))
                                            .c_str());
    mav.senderFiscalCode = "80012345678";
    // ABI 05428, CAB 11101, account 000000123456.
    mav.accountIban.Assign("IT60X0542811101000000123456");
    cbitest::FixedFlow(mav);
    auto* riga = new cbi::clsRigaIncassi();
    // In cents. The same number appears with 13 digits in record 14 and with 15 in the trailer.
    riga->amount = 1234567;
    // Differs from the notice number on purpose: record 51 must show 0000056789, and an id written
    // there instead would be noticed.
    riga->id = 1234;
    riga->noticeNumber = 56789;
    riga->formType = "P";
    // Shorter than its column, to show that the code is filled with zeros on the left up to 16
    // digits.
    riga->debtorCode = 987654;
    riga->debtorName = clsString((kNome1 + kNome2).c_str());
    riga->debtorFiscalCode = "RSSMRA80A01H501U";
    riga->address = "VIA GARIBALDI 15";
    riga->addressLine2 = "PALAZZO C INT 4";
    riga->postalCode = 20145;
    riga->town = "MILANO";
    riga->province = "MI";
    riga->description = clsString((kDescrizione1 + kDescrizione2).c_str());
    // MAV dates have two-digit years, day first: this one is written as 150224. The F24 payment
    // and birth dates below use the form 20250216.
    riga->dueDate = clsDateTime::InitFromParts(2024, 2, 15);
    // ABI 03069, CAB 09606.
    riga->debtorAccount.Assign("IT02L0306909606100000012345");
    // The line must be complete before WriteFlow, which turns the current flow's dispositions into
    // recordText.
    mav.currentFlow->dispositions.AddValue(riga);
    ASSERT_EQ(mav.WriteFlow(), 1);

    // Two letters and fourteen digits make 16 characters, and the column is 20 wide, so four
    // blanks follow.
    const std::string supporto = Pad("IM20240131093000", 20);
    // The rows of a record must stay together in column order, as Verifica expects each to start
    // where the last one ended. Blank stretches are listed too, so that a stray character in them
    // fails. The record count of nine includes header and trailer, and the trailer's total equals
    // the amount of the one line.
    const std::vector<Colonna> colonne = {
        {"IM", 1, 1, "blank", " "},
        {"IM", 2, 3, "record code", "IM"},
        {"IM", 4, 8, "sender code", "S1A2B"},
        {"IM", 9, 13, "ABI of the account", "05428"},
        {"IM", 14, 19, "creation date", "310124"},
        {"IM", 20, 39, "support name", supporto},
        {"IM", 40, 104, "blanks", Spaces(65)},
        {"IM", 105, 111, "no flow type", Spaces(7)},
        {"IM", 112, 113, "blanks", Spaces(2)},
        {"IM", 114, 114, "currency", "E"},
        {"IM", 115, 120, "blanks", Spaces(6)},

        {"14", 1, 1, "blank", " "},
        {"14", 2, 3, "record code", "14"},
        {"14", 4, 10, "progressive number", "0000001"},
        {"14", 11, 22, "blanks", Spaces(12)},
        {"14", 23, 28, "due date", "150224"},
        {"14", 29, 33, "first causal code", "07000"},
        {"14", 34, 46, "amount in cents", "0000001234567"},
        {"14", 47, 47, "sign", "-"},
        {"14", 48, 52, "ABI of the account", "05428"},
        {"14", 53, 57, "CAB of the account", "11101"},
        {"14", 58, 69, "account number", "000000123456"},
        {"14", 70, 74, "ABI of the debtor's account", "03069"},
        {"14", 75, 79, "CAB of the debtor's account", "09606"},
        {"14", 80, 91, "blanks", Spaces(12)},
        {"14", 92, 96, "company code", "C9876"},
        {"14", 97, 97, "debtor code kind", "4"},
        {"14", 98, 113, "debtor code", "0000000000987654"},
        {"14", 114, 119, "blanks", Spaces(6)},
        {"14", 120, 120, "currency", "E"},

        {"20", 1, 1, "blank", " "},
        {"20", 2, 3, "record code", "20"},
        {"20", 4, 10, "progressive number", "0000001"},
        {"20", 11, 34, "creditor, characters 1-24", Pad(kCreditore1, 24)},
        {"20", 35, 58, "creditor, characters 25-48", Pad(kCreditore2, 24)},
        {"20", 59, 82, "creditor, characters 49-72", Pad(kCreditore3, 24)},
        {"20", 83, 106, "creditor, characters 73-96", Pad(kCreditore4, 24)},
        {"20", 107, 120, "blanks", Spaces(14)},

        {"30", 1, 1, "blank", " "},
        {"30", 2, 3, "record code", "30"},
        {"30", 4, 10, "progressive number", "0000001"},
        {"30", 11, 40, "debtor name, characters 1-30", kNome1},
        {"30", 41, 70, "debtor name, characters 31-60", Pad(kNome2, 30)},
        {"30", 71, 86, "debtor fiscal code", "RSSMRA80A01H501U"},
        {"30", 87, 120, "blanks", Spaces(34)},

        {"40", 1, 1, "blank", " "},
        {"40", 2, 3, "record code", "40"},
        {"40", 4, 10, "progressive number", "0000001"},
        {"40", 11, 40, "address", Pad("VIA GARIBALDI 15", 30)},
        {"40", 41, 45, "postal code", "20145"},
        {"40", 46, 70, "town and province", Pad("MILANO MI", 25)},
        {"40", 71, 98, "second address line", Pad("PALAZZO C INT 4", 28)},
        {"40", 99, 100, "country", "IT"},
        {"40", 101, 120, "blanks", Spaces(20)},

        {"50", 1, 1, "blank", " "},
        {"50", 2, 3, "record code", "50"},
        {"50", 4, 10, "progressive number", "0000001"},
        {"50", 11, 50, "description, characters 1-40", kDescrizione1},
        {"50", 51, 90, "description, characters 41-80", Pad(kDescrizione2, 40)},
        {"50", 91, 100, "blanks", Spaces(10)},
        {"50", 101, 116, "sender fiscal code", Pad("80012345678", 16)},
        {"50", 117, 120, "blanks", Spaces(4)},

        {"51", 1, 1, "blank", " "},
        {"51", 2, 3, "record code", "51"},
        {"51", 4, 10, "progressive number", "0000001"},
        {"51", 11, 20, "notice number", "0000056789"},
        {"51", 21, 120, "blanks", Spaces(100)},

        {"70", 1, 1, "blank", " "},
        {"70", 2, 3, "record code", "70"},
        {"70", 4, 10, "progressive number", "0000001"},
        {"70", 11, 93, "blanks", Spaces(83)},
        {"70", 94, 94, "form type", "P"},
        {"70", 95, 120, "blanks", Spaces(26)},

        {"EF", 1, 1, "blank", " "},
        {"EF", 2, 3, "record code", "EF"},
        {"EF", 4, 8, "sender code", "S1A2B"},
        {"EF", 9, 13, "ABI of the account", "05428"},
        {"EF", 14, 19, "creation date", "310124"},
        {"EF", 20, 39, "support name", supporto},
        {"EF", 40, 45, "blanks", Spaces(6)},
        {"EF", 46, 52, "number of dispositions", "0000001"},
        {"EF", 53, 67, "total with the sign flag off", "000000001234567"},
        {"EF", 68, 82, "total with the sign flag on", "000000000000000"},
        {"EF", 83, 89, "number of records", "0000009"},
        {"EF", 90, 113, "blanks", Spaces(24)},
        {"EF", 114, 114, "currency", "E"},
        {"EF", 115, 120, "blanks", Spaces(6)},
    };
    Verifica(cbitest::Records(mav.currentFlow->recordText), colonne);
}

// Debit and credit are in cents and stand side by side as plain integers, so their order in the
// call matters: debit first, then credit.
cbi::clsTributo* Tributo(const char* codice, int mese, int anno, int debito, int credito)
{
    auto* riga = new cbi::clsTributo();
    riga->taxCode = codice;
    riga->month = mese;
    riga->year = anno;
    riga->debit = debito;
    riga->credit = credito;
    return riga;
}

// Writes one payment with two tax rows, which gives nine records. The three IBANs involved have
// different bank codes, 07601, 05428 and 02008, so that a bank written in the place of another is
// seen.
TEST(LayoutCBI, EveryColumnOfAnF24Flow)
{
    TempFolder folder;
    // The proposing bank: ABI 07601, CAB 03200; the account: ABI 05428.
    cbi::clsF24 f24(cbitest::FolderText(folder), clsDateTime::InitFromParts(2025, 2, 16),
                    Iban("IT40S0760103200000012345678"), Iban("IT60X0542811101000000123456"));
    f24.senderCode = "S1A2B";
    f24.senderFiscalCode = "80012345678";
    f24.creditorDescription = "STUDIO AMMINISTRAZIONI";
    cbitest::FixedFlow(f24);
    // 46 characters, two more than record 10 holds in its columns of 24 and 20. The last two
    // letters are expected to be left out.
    const std::string nome = "CONDOMINIO PARCO DEI PINI VIA DEL BOSCO DODICI";
    auto* pagamento = new cbi::clsRigaF24();
    pagamento->debtorFiscalCode = "80098765432";
    pagamento->debtorName = clsString(nome.c_str());
    pagamento->sex = "M";
    pagamento->birthTown = "ROMA";
    pagamento->birthProvince = "RM";
    pagamento->birthDate = clsDateTime::InitFromParts(1970, 5, 17);
    pagamento->address = "VIA DEL BOSCO 12";
    pagamento->town = "MILANO";
    pagamento->province = "MI";
    pagamento->coObligatedFiscalCode = "RSSMRA80A01H501U";
    pagamento->identifierCode = "62";
    // Office code and deed code are set once on the payment, but the table expects them in the
    // record of both tax rows, at 57-59 and 60-70.
    pagamento->officeCode = "T8Z";
    pagamento->deedCode = "12345678901";
    // ABI 02008, CAB 02480, CIN K, check digits 77.
    pagamento->payerAccount.Assign("IT77K0200802480000103779871");
    // The first row has a debit alone and the second has both amounts, so debit and credit columns
    // cannot be swapped unnoticed. Their months, 1 and 12, show that the month is filled with
    // zeros to four digits: 0001 and 0012.
    pagamento->taxRows.AddValue(Tributo("1040", 1, 2025, 15000, 0));
    pagamento->taxRows.AddValue(Tributo("1712", 12, 2024, 2300, 700));
    // Sum of the debits, 15000 + 2300, with the credit of 700 not taken off. Record 50 and the
    // trailer both show 17300, while the balance of 16600 appears in record 40 subtype 02 alone.
    pagamento->amount = 17300;
    f24.currentFlow->dispositions.AddValue(pagamento);
    ASSERT_EQ(f24.WriteFlow(), 1);

    const std::string supporto = Pad("F420240131093000", 20);
    // The two tax rows have keys of their own, "40/01/01" and "40/01/02", and so have the two
    // subtypes of record 50. Each of these needs its full run of columns from 1 to 120, the common
    // first ten positions included.
    const std::vector<Colonna> colonne = {
        {"F4", 1, 1, "blank", " "},
        {"F4", 2, 3, "record code", "F4"},
        {"F4", 4, 8, "sender code", "S1A2B"},
        {"F4", 9, 13, "ABI of the account", "05428"},
        {"F4", 14, 19, "creation date", "310124"},
        {"F4", 20, 39, "support name", supporto},
        {"F4", 40, 104, "blanks", Spaces(65)},
        {"F4", 105, 105, "flow type", "2"},
        {"F4", 106, 106, "flow qualifier", "$"},
        {"F4", 107, 111, "ABI of the proposing bank", "07601"},
        {"F4", 112, 113, "blanks", Spaces(2)},
        {"F4", 114, 114, "currency", "E"},
        {"F4", 115, 120, "blanks", Spaces(6)},

        {"10", 1, 1, "blank", " "},
        {"10", 2, 3, "record code", "10"},
        {"10", 4, 10, "progressive number", "0000001"},
        {"10", 11, 26, "debtor fiscal code", Pad("80098765432", 16)},
        {"10", 27, 50, "debtor name, characters 1-24", nome.substr(0, 24)},
        {"10", 51, 70, "debtor name, characters 25-44", nome.substr(24, 20)},
        {"10", 71, 71, "sex", "M"},
        {"10", 72, 96, "birth town", Pad("ROMA", 25)},
        {"10", 97, 98, "birth province", "RM"},
        {"10", 99, 106, "birth date", "19700517"},
        {"10", 107, 113, "progressive number", "0000001"},
        {"10", 114, 120, "blanks", Spaces(7)},

        {"20", 1, 1, "blank", " "},
        {"20", 2, 3, "record code", "20"},
        {"20", 4, 10, "progressive number", "0000001"},
        {"20", 11, 35, "town", Pad("MILANO", 25)},
        {"20", 36, 37, "province", "MI"},
        {"20", 38, 72, "address", Pad("VIA DEL BOSCO 12", 35)},
        {"20", 73, 80, "payment date", "20250216"},
        {"20", 81, 81, "zero", "0"},
        {"20", 82, 97, "co-obligated fiscal code", "RSSMRA80A01H501U"},
        {"20", 98, 99, "identifier code", "62"},
        {"20", 100, 120, "blanks", Spaces(21)},

        {"40/01/01", 1, 1, "blank", " "},
        {"40/01/01", 2, 3, "record code", "40"},
        {"40/01/01", 4, 10, "progressive number", "0000001"},
        {"40/01/01", 11, 12, "subtype", "01"},
        {"40/01/01", 13, 14, "tax row", "01"},
        {"40/01/01", 15, 18, "tax code", "1040"},
        {"40/01/01", 19, 26, "month and year", "00012025"},
        {"40/01/01", 27, 41, "debit", "000000000015000"},
        {"40/01/01", 42, 56, "credit", "000000000000000"},
        {"40/01/01", 57, 59, "office code", "T8Z"},
        {"40/01/01", 60, 70, "deed code", "12345678901"},
        {"40/01/01", 71, 120, "blanks", Spaces(50)},

        {"40/01/02", 1, 1, "blank", " "},
        {"40/01/02", 2, 3, "record code", "40"},
        {"40/01/02", 4, 10, "progressive number", "0000001"},
        {"40/01/02", 11, 12, "subtype", "01"},
        {"40/01/02", 13, 14, "tax row", "02"},
        {"40/01/02", 15, 18, "tax code", "1712"},
        {"40/01/02", 19, 26, "month and year", "00122024"},
        {"40/01/02", 27, 41, "debit", "000000000002300"},
        {"40/01/02", 42, 56, "credit", "000000000000700"},
        {"40/01/02", 57, 59, "office code", "T8Z"},
        {"40/01/02", 60, 70, "deed code", "12345678901"},
        {"40/01/02", 71, 120, "blanks", Spaces(50)},

        // Debits 150.00 + 23.00, credits 7.00: a balance of 166.00.
        {"40/02", 1, 1, "blank", " "},
        {"40/02", 2, 3, "record code", "40"},
        {"40/02", 4, 10, "progressive number", "0000001"},
        {"40/02", 11, 12, "subtype", "02"},
        {"40/02", 13, 27, "section debit total", "000000000017300"},
        {"40/02", 28, 42, "section credit total", "000000000000700"},
        {"40/02", 43, 43, "sign of the balance", "P"},
        {"40/02", 44, 58, "section balance", "000000000016600"},
        {"40/02", 59, 120, "blanks", Spaces(62)},

        {"50/01", 1, 1, "blank", " "},
        {"50/01", 2, 3, "record code", "50"},
        {"50/01", 4, 10, "progressive number", "0000001"},
        {"50/01", 11, 12, "subtype", "01"},
        {"50/01", 13, 17, "ABI of the payer's account", "02008"},
        {"50/01", 18, 22, "CAB of the payer's account", "02480"},
        {"50/01", 23, 34, "payer's account number", "000103779871"},
        {"50/01", 35, 35, "CIN of the payer's account", "K"},
        {"50/01", 36, 50, "total payment", "000000000017300"},
        {"50/01", 51, 51, "zero", "0"},
        {"50/01", 52, 53, "blanks", Spaces(2)},
        {"50/01", 54, 69, "debtor fiscal code", Pad("80098765432", 16)},
        {"50/01", 70, 70, "payment kind", "2"},
        {"50/01", 71, 78, "payment date", "20250216"},
        {"50/01", 79, 93, "total of credits", "000000000000700"},
        {"50/01", 94, 95, "blanks", Spaces(2)},
        {"50/01", 96, 96, "three", "3"},
        {"50/01", 97, 98, "country of the payer's account", "IT"},
        {"50/01", 99, 100, "check digits of the payer's account", "77"},
        {"50/01", 101, 120, "blanks", Spaces(20)},

        {"50/02", 1, 1, "blank", " "},
        {"50/02", 2, 3, "record code", "50"},
        {"50/02", 4, 10, "progressive number", "0000001"},
        {"50/02", 11, 12, "subtype", "02"},
        {"50/02", 13, 28, "sender fiscal code", Pad("80012345678", 16)},
        {"50/02", 29, 32, "blanks", Spaces(4)},
        {"50/02", 33, 37, "ABI of the proposing bank", "07601"},
        {"50/02", 38, 42, "CAB of the proposing bank", "03200"},
        {"50/02", 43, 62, "blanks", Spaces(20)},
        {"50/02", 63, 63, "one", "1"},
        {"50/02", 64, 120, "blanks", Spaces(57)},

        {"EF", 1, 1, "blank", " "},
        {"EF", 2, 3, "record code", "EF"},
        {"EF", 4, 8, "sender code", "S1A2B"},
        {"EF", 9, 13, "ABI of the account", "05428"},
        {"EF", 14, 19, "creation date", "310124"},
        {"EF", 20, 39, "support name", supporto},
        {"EF", 40, 45, "blanks", Spaces(6)},
        {"EF", 46, 52, "number of dispositions", "0000001"},
        {"EF", 53, 67, "total", "000000000017300"},
        {"EF", 68, 82, "second total", "000000000000000"},
        {"EF", 83, 89, "number of records", "0000009"},
        {"EF", 90, 113, "blanks", Spaces(24)},
        {"EF", 114, 114, "currency", "E"},
        {"EF", 115, 120, "blanks", Spaces(6)},
    };
    Verifica(cbitest::Records(f24.currentFlow->recordText), colonne);
}

// A text of the width given, of letters told apart by their place.
std::string Lettere(int larghezza)
{
    std::string testo;
    // The alphabet starts again after 26 letters: a width of 28 ends in AB. Neighbouring letters
    // differ, so a text moved by one place no longer matches.
    for (int i = 0; i < larghezza; ++i)
        testo += static_cast<char>('A' + i % 26);
    return testo;
}

// The records of a one-line flow of each kind, with the field set by `imposta`.
std::vector<std::string> FlussoMav(const std::function<void(cbi::clsRigaIncassi&)>& imposta)
{
    // A new folder in each call, together with the fixed time, keeps the support name the same
    // from call to call. RiempieIlCampo relies on this when it compares two whole flows. The
    // folder goes at the end of the call, but the records returned are copies of the text.
    TempFolder folder;
    cbi::clsMAV mav(cbitest::FolderText(folder));
    mav.accountIban.Assign("IT60X0542811101000000123456");
    cbitest::FixedFlow(mav);
    auto* riga = new cbi::clsRigaIncassi();
    riga->amount = 1000;
    riga->debtorName = "ROSSI MARIO";
    riga->dueDate = clsDateTime::InitFromParts(2024, 2, 15);
    // Runs after the defaults, so it can replace any of them, the debtor name for instance, and
    // before the line joins the flow.
    imposta(*riga);
    mav.currentFlow->dispositions.AddValue(riga);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_EQ(mav.WriteFlow(), 1);
    return cbitest::Records(mav.currentFlow->recordText);
}

// The F24 counterpart of FlussoMav, with the same shape so that RiempieIlCampo can take either.
// Its single tax row makes the debit total match the amount of 15000.
std::vector<std::string> FlussoF24(const std::function<void(cbi::clsRigaF24&)>& imposta)
{
    TempFolder folder;
    cbi::clsF24 f24(cbitest::FolderText(folder), clsDateTime::InitFromParts(2025, 2, 16),
                    Iban("IT40S0760103200000012345678"), Iban("IT60X0542811101000000123456"));
    cbitest::FixedFlow(f24);
    auto* pagamento = new cbi::clsRigaF24();
    pagamento->debtorFiscalCode = "80098765432";
    pagamento->taxRows.AddValue(Tributo("1040", 1, 2025, 15000, 0));
    pagamento->amount = 15000;
    // Called once the tax row and the amount are in place, so a test changes one text field and
    // leaves the totals alone.
    imposta(*pagamento);
    f24.currentFlow->dispositions.AddValue(pagamento);
    EXPECT_EQ(f24.WriteFlow(), 1);
    return cbitest::Records(f24.currentFlow->recordText);
}

// Gives the first record with the code. In an F24 flow the codes 40 and 50 occur more than once,
// so fields in their later records cannot be reached this way.
std::string Record(const std::vector<std::string>& records, const std::string& codice)
{
    for (const std::string& r : records)
        if (cbitest::At(r, 2, 3) == codice)
            return r;
    ADD_FAILURE() << "record " << codice << " not written";
    // A blank record of full length lets the caller go on: its comparison then fails as well,
    // without reading outside the text.
    return std::string(120, ' ');
}

// A text field of a disposition: where its record holds it.
template <class Riga> struct CampoTesto {
    const char* campo;
    // A plain function pointer, which a lambda without captures converts to, so each table row can
    // carry its own setter.
    void (*imposta)(Riga&, const clsString&);
    const char* record;
    int da;
    // Width of the whole field, which may cover two neighbouring columns: the MAV debtor name has
    // 60 characters, held in record 30 as 11-40 and 41-70.
    int larghezza;
};

// Each field given exactly its width is written whole; given one character more, the flow is the same.
template <class Riga, std::size_t N>
void RiempieIlCampo(const CampoTesto<Riga> (&campi)[N],
                    std::vector<std::string> (*scrivi)(const std::function<void(Riga&)>&))
{
    for (const CampoTesto<Riga>& c : campi) {
        const std::string pieno = Lettere(c.larghezza);
        // The lambda refers to locals of this loop, which is enough because scrivi calls it before
        // it returns.
        const auto scritti = scrivi([&](Riga& r) { c.imposta(r, clsString(pieno.c_str())); });
        // The last position is included, hence the minus one: the second address line starts at
        // 71, has 28 characters and ends at 98.
        EXPECT_EQ(cbitest::At(Record(scritti, c.record), c.da, c.da + c.larghezza - 1), pieno) << c.campo;
        // Z directly follows the full text, so a writer that did not cut it would overwrite the
        // next column or push it to the right.
        const auto oltre = scrivi([&](Riga& r) { c.imposta(r, clsString((pieno + "Z").c_str())); });
        // Compares all records of both flows, not just the field, so a change in a neighbour,
        // another record or the trailer is found as well.
        EXPECT_EQ(oltre, scritti) << c.campo << " of " << c.larghezza + 1 << " characters";
    }
}

// A text that fills its field is written whole; one character more is left out, and no neighbour moves.
TEST(LayoutCBI, ATextFillsItsFieldAndOneCharacterMoreIsLeftOut)
{
    using Mav = cbi::clsRigaIncassi;
    // Positions and widths repeat those of the MAV table above and must change with it. The town
    // is left out, as it shares columns 46-70 with the province and has no width of its own there.
    const CampoTesto<Mav> mav[] = {
        {"debtor name", [](Mav& r, const clsString& t) { r.debtorName = t; }, "30", 11, 60},
        {"debtor fiscal code", [](Mav& r, const clsString& t) { r.debtorFiscalCode = t; }, "30", 71, 16},
        {"address", [](Mav& r, const clsString& t) { r.address = t; }, "40", 11, 30},
        {"second address line", [](Mav& r, const clsString& t) { r.addressLine2 = t; }, "40", 71, 28},
        {"description", [](Mav& r, const clsString& t) { r.description = t; }, "50", 11, 80},
    };
    // The array and the function both fix the type Riga, so a MAV table paired with the F24 writer
    // does not compile.
    RiempieIlCampo(mav, &FlussoMav);
    using F24 = cbi::clsRigaF24;
    // The debtor name again covers two columns, 24 + 20 characters from position 27 to 70. The
    // co-obligated fiscal code ends at 97, right before the identifier code, which is blank by
    // default and would show an extra letter.
    const CampoTesto<F24> f24[] = {
        {"debtor name", [](F24& r, const clsString& t) { r.debtorName = t; }, "10", 27, 44},
        {"birth town", [](F24& r, const clsString& t) { r.birthTown = t; }, "10", 72, 25},
        {"town", [](F24& r, const clsString& t) { r.town = t; }, "20", 11, 25},
        {"address", [](F24& r, const clsString& t) { r.address = t; }, "20", 38, 35},
        {"co-obligated fiscal code", [](F24& r, const clsString& t) { r.coObligatedFiscalCode = t; }, "20", 82, 16},
    };
    RiempieIlCampo(f24, &FlussoF24);
}

}  // namespace
}  // namespace cbilayout
