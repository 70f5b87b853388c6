// The 770 return file walked against its layouts, and its payments read back from a stored flow.
#include "FiscaleFixture.h"
#include "Tracciato.h"

#include "engine/fiscal/CampiFiscali.h"
#include "engine/fiscal/Versamenti770.h"
#include "engine/fiscal/clsCU.h"

#include "engine/state/Gestione.h"
#include "engine/platform/db/DateTime.h"
#include "engine/ports/Desktop.h"
#include "tests/support/ModalTest.h"

#include <string>
#include <vector>

namespace fiscale::test {
namespace {

// Checks the text CreaFile770 builds against expected records described column by column, on both
// databases, and then the functions that read payments back out of such records. The free
// functions below describe the header, the condominium's front page, the payment modules and the
// closing record, and Percorri walks a file against a list of them in order. The fixture sets up
// the installation code, the software version and the parties whose data those records repeat, so
// a change in one place needs the same change in the other. Answers to dialogs are laid out before
// the call that asks for them.
const std::string kProduttore770 = "01234567897";
// Made of the version set in SetUp with its dots turned into blanks, the installation code stored
// there and, in brackets, the flow number given by Flusso.
const std::string kSoftware770 = "CONDAVERO 2025 1 0 7 0A1B2C3D F[42]";
// The admitted codes as the messages quote them. The bars only separate entries and are not part
// of a code.
const std::string kElenco770 = "104E|105E|112E|1019|1020|1038|1039|1040|1049|1052";

std::vector<Campo> Intestazione770(const std::string& tipo, const std::string& cf, const std::string& software)
{
    return {{1, 1, "A"},       {2, 14, kVuoto},   {16, 5, "77025"},      {21, 2, tipo},  {23, 16, cf},
            {39, 483, kVuoto}, {522, 8, "00000000"}, {530, 100, software}, {630, 1268, kVuoto}, {1898, 1, "A"}};
}

// Expects stored values in cleaned form: "(02) 123-45" becomes 0212345, "(02) 555-12" becomes
// 0255512 and "81.10.00" becomes 811000. The text at column 54 joins the flow and the condominium,
// 42 and 101; the module records carry only the flow there.
std::vector<Campo> Frontespizio770(const std::string& cf, const std::string& natura)
{
    return {{1, 1, "B"},
            {2, 16, cf},
            {18, 8, "00000001"},
            {26, 28, kVuoto},
            {54, 20, "U42C101"},
            {74, 16, kProduttore770},
            {90, 1, "1"},
            {91, 23, std::string(23, '0')},
            {114, 2, "00"},
            {116, 44, kVuoto},
            {160, 60, "CONDOMINIO AURORA"},
            {220, 42, kVuoto},
            {262, 8, "00000000"},
            {270, 6, kVuoto},
            {276, 3, "000"},
            {279, 6, "811000"},
            {285, 100, "AMM@AURORA.IT"},
            {385, 12, "0212345"},
            {397, 79, kVuoto},
            {476, 3, "000"},
            {479, 24, kVuoto},
            {503, 1, "1"},
            {504, 2, natura},
            {506, 1, "6"},
            {507, 11, std::string(11, '0')},
            {518, 279, kVuoto},
            {797, 16, "BNCLRA70A41F205E"},
            {813, 2, "13"},
            {815, 8, "00000000"},
            {823, 71, kVuoto},
            {894, 24, "BIANCHI"},
            {918, 20, "LAURA"},
            {938, 1, "F"},
            {939, 8, "01011970"},
            {947, 40, "MILANO"},
            {987, 2, "MI"},
            {989, 3, "000"},
            {992, 83, kVuoto},
            {1075, 12, "0255512"},
            {1087, 19, std::string(19, '0')},
            {1106, 24, kVuoto},
            {1130, 22, "1000000000010000001000"},
            {1152, 16, kVuoto},
            {1168, 6, "000000"},
            {1174, 16, kVuoto},
            {1190, 9, "000000001"},
            {1199, 16, kVuoto},
            {1215, 18, "00"},
            {1233, 18, "00"},
            {1251, 18, "00"},
            {1269, 18, "00"},
            {1287, 3, "000"},
            {1290, 207, kVuoto},
            {1497, 2, "00"},
            {1499, 214, kVuoto},
            {1713, 2, "00"},
            {1715, 16, kVuoto},
            {1731, 15, "0    0000000000"},
            {1746, 16, kVuoto},
            {1762, 11, std::string(11, '0')},
            {1773, 16, kVuoto},
            {1789, 1, "0"},
            {1790, 108, kVuoto},
            {1898, 1, "A"}};
}

// Leaves columns 90 to 1889 unnamed, because they hold the coded payment fields, which are given
// as a separate list beside this one. The number is the module's place in the whole file, not
// within its condominium.
std::vector<Campo> Modulo770(const std::string& cf, int numero)
{
    return {{1, 1, "D"},
            {2, 16, cf},
            {18, 8, Cifre(numero, 8)},
            {26, 3, "CND"},
            {29, 25, kVuoto},
            {54, 20, "U42"},
            {74, 16, kProduttore770},
            {1890, 8, kVuoto},
            {1898, 1, "A"}};
}

// A field code is ST, the row in three digits and the field in three digits: the period in row 2
// is ST002001. One amount serves for both field 002, the tax withheld, and field 007, the tax
// paid. Period, amounts and date go through Destra, while the tax code is given as it is.
std::vector<CampoNP> RigaST(int riga, const std::string& periodo, const std::string& importo,
                            const std::string& codice, const std::string& data)
{
    const std::string r = "ST" + Cifre(riga, 3);
    return {{r + "001", Destra(periodo)}, {r + "002", Destra(importo)}, {r + "007", Destra(importo)},
            {r + "011", codice},          {r + "014", Destra(data)}};
}

// The closing record repeats how many "B" and "D" records the file holds, so both counts must
// follow the expected list.
std::vector<Campo> Coda770(int b, int d)
{
    return {{1, 1, "Z"},           {2, 14, kVuoto}, {16, 9, Cifre(b, 9)}, {25, 9, Cifre(d, 9)},
            {34, 27, std::string(27, '0')}, {61, 1837, kVuoto}, {1898, 1, "A"}};
}

class Dichiarazione770Test : public FiscaleTest {
protected:
    void SetUp() override
    {
        FiscaleTest::SetUp();
        // The base SetUp may skip the test, but a skip there does not end this function; without
        // the return the lines below would go on to write to the archive.
        if (IsSkipped())
            return;
        EXPECT_TRUE(Gestione.WriteSetting(clsString("CodiceInstallazione"), clsString("0A1B2C3D")));
        fiscale::ImpostaVersioneSoftware("2025.1.0.7");
        Fornitore(900, "Studio Bianchi", "BNCLRA70A41F205E",
                  ",Cognome,Nome,Telefono,NascitaData,NascitaComune,NascitaProvincia",
                  ",'Bianchi','Laura','(02) 555-12','1970-01-01','Milano','mi'");
        Condominio(101, "Condominio Aurora", "97000000014", ",EMail,Telefono,CodiceAttivit,Stato770,CodComune",
                   ",'amm@aurora.it','(02) 123-45','81.10.00',1,'F205'");
        Fornitore(201, "Rossi Mario", "RSSMRA85T10A562S");
    }
    void TearDown() override
    {
        // The version is set through a free function and not on the object, so it is cleared here
        // to keep it from reaching later tests.
        fiscale::ImpostaVersioneSoftware("");
        FiscaleTest::TearDown();
    }

    // Supplier 900 is the one created in SetUp, whose personal data fill the signer's part of the
    // front page. The flow number 42 shows up in the header and in the identifiers at column 54.
    std::unique_ptr<clsCU> Flusso()
    {
        auto cu = std::make_unique<clsCU>(900, clsString(kProduttore770.c_str()));
        cu->Dal = db::EncodeDateTime({2024, 1, 1}).Val;
        cu->Al = db::EncodeDateTime({2024, 12, 31}).Val;
        cu->idFlusso = 42;
        return cu;
    }

    std::vector<std::string> Messaggi770(const clsCU& cu)
    {
        std::vector<std::string> righe;
        for (int i = 0; i < cu.Errori.Count(); ++i)
            righe.push_back(Utf8(cu.Errori.GetValueAt(i)));
        return righe;
    }
};

TEST_P(Dichiarazione770Test, ThirteenPaymentsFillTwoModules)
{
    Movimento(Mov(1, 101, 201).Tributo("1040"));
    // The first payment differs from the rest so that its position can be recognised, and it shows
    // the format: 1234.5 is written 1234,50, without a thousands separator.
    for (int i = 1; i <= 13; ++i)
        Pagamento(i, 101, 1, "2024-04-" + Cifre(i, 2), i == 1 ? 1234.5 : 100);
    auto cu = Flusso();
    ScegliTuttiIFornitori();
    ASSERT_EQ(cu->CreaFile770(), 1);
    EXPECT_EQ(cu->Errori.Count(), 0);
    ASSERT_EQ(Utf8(*cu->File.KeyAt(0)), "97000000014");

    std::vector<CampoNP> primo;
    // Rows run from 2 to 13, twelve to a module, so the thirteenth payment opens a second module
    // and starts again at row 2. Payment n stands in row n + 1, hence the day taken from riga - 1.
    for (int riga = 2; riga <= 13; ++riga) {
        const auto campi = RigaST(riga, "032024", riga == 2 ? "1234,50" : "100,00", "1040",
                                  Cifre(riga - 1, 2) + "042024");
        primo.insert(primo.end(), campi.begin(), campi.end());
    }
    const std::vector<RecordAtteso> attesi = {
        {Intestazione770("01", "97000000014", kSoftware770), {}},
        {Frontespizio770("97000000014", "51"), {}},
        {Modulo770("97000000014", 1), primo},
        {Modulo770("97000000014", 2), RigaST(2, "032024", "100,00", "1040", "13042024")},
        {Coda770(1, 2), {}},
    };
    const std::string file = cu->File.GetValueAt(0).ToStdString();
    Percorri(file, attesi, "D");

    // The payments read back from the first "D": twelve rows of five fields.
    RigheST righe;
    // The first "D" is the third record, at 2 x 1900. Rows are keyed by their number in the
    // record, so the first key is 2, and fields by their number without leading zeros, "2" for
    // 002.
    EXPECT_EQ(LeggiCampiST(clsString(file.substr(2 * 1900, 1898).c_str()), righe), 60);
    ASSERT_EQ(righe.Count(), 12);
    EXPECT_EQ(*righe.KeyAt(0), 2);
    EXPECT_EQ(Utf8(righe.GetAt(0)->GetValue(clsString("2"))), "1234,50");
    EXPECT_EQ(Utf8(righe.GetAt(11)->GetValue(clsString("14"))), "12042024");
    // The "B" record has no payment fields, and reading it must find none.
    EXPECT_EQ(LeggiCampiST(clsString(file.substr(1900, 1898).c_str()), righe), 0);
}

TEST_P(Dichiarazione770Test, AccentedNamesAreWrittenInPlainCapitals)
{
    // The dot of the activity code is dropped and the degree sign becomes a blank, so "81.1" with
    // that sign is written as "811 " and padded.
    Exec("update Condomini set Nome='Citt\xE0 Giardino',CodiceAttivit='81.1\xB0' where idCondominio=101");
    Exec("update Fornitori set Cognome='Niccol\xF2',Nome='Ren\xE9" "e',NascitaComune='Forl\xEC' "
         "where idFornitore=900");
    Movimento(Mov(1, 101, 201).Tributo("1040"));
    Pagamento(1, 101, 1, "2024-04-16", 100);
    auto cu = Flusso();
    ScegliTuttiIFornitori();
    ASSERT_EQ(cu->CreaFile770(), 1);
    const std::string file = cu->File.GetValueAt(0).ToStdString();
    for (std::size_t i = 0; i < file.size(); ++i)
        ASSERT_LT(static_cast<unsigned char>(file[i]), 0x80) << "column " << i % 1900 + 1 << " of record "
                                                               << i / 1900 + 1;
    // Offsets in the string count from 0 and columns from 1: the name at column 160 is read from
    // 159.
    const std::string b = file.substr(1900, 1898);
    EXPECT_EQ(b.substr(159, 60), Spazi("CITTA GIARDINO", 60));
    EXPECT_EQ(b.substr(278, 6), Spazi("811 ", 6));
    EXPECT_EQ(b.substr(893, 24), Spazi("NICCOLO", 24));
    EXPECT_EQ(b.substr(917, 20), Spazi("RENEE", 20));
    EXPECT_EQ(b.substr(946, 40), Spazi("FORLI", 40));
}

TEST_P(Dichiarazione770Test, CodesOutsideTheListAndWrongPeriodsAreReported)
{
    // Only the leading 3 of the legal form is used, and the front page shows it as 03. Without a
    // municipality the file is still made, with a message.
    Exec("update Condomini set CodNat='3 - persona giuridica',CodComune=null where idCondominio=101");
    Movimento(Mov(1, 101, 201).Tributo("1712"));
    // The text 04E occurs inside the admitted 104E, so it is caught only if whole codes are
    // compared.
    Movimento(Mov(2, 101, 201).Tributo("04E"));
    // Month 0 is no period, so the payment of 1070 linked to this movement is discarded with a
    // message.
    Movimento(Mov(3, 101, 201).Tributo("1040").PeriodoF24(2024, 0));
    Pagamento(1, 101, 1, "2024-05-16", 100);
    // A payment of zero leaves neither a row nor a message.
    Pagamento(2, 101, 1, "2024-05-17", 0);
    Pagamento(3, 101, 2, "2024-05-16", 50);
    Pagamento(4, 101, 3, "2024-06-17", 1070);
    auto cu = Flusso();
    ScegliTuttiIFornitori();
    // One file and one more entry, since there are messages; a flow without messages gives 1.
    ASSERT_EQ(cu->CreaFile770(), 2);
    const std::vector<std::string> attesi = {
        "Codice Comune mancante per il condominio: CONDOMINIO AURORA (vedi scheda 770 del Condominio)",
        "Il codice tributo 1712 non \xC3\xA8 compreso nell'elenco \"" + kElenco770 + "\"",
        "Versamento scartato perch\xC3\xA9 la data di pagamento al Fornitore \xC3\xA8 mancante o errata: 1.070,00"
        "\xE2\x82\xAC il 17/06/2024 - CONDOMINIO AURORA",
        "Il codice tributo 04E non \xC3\xA8 compreso nell'elenco \"" + kElenco770 + "\"",
    };
    EXPECT_EQ(Messaggi770(*cu), attesi);
    const std::string file = cu->File.GetValueAt(0).ToStdString();
    // Codes outside the list are reported but still written. Both payments were made in May and
    // carry 032024, so the period does not follow the date of payment.
    std::vector<CampoNP> campi = RigaST(2, "032024", "100,00", "1712", "16052024");
    const std::vector<CampoNP> secondo = RigaST(3, "032024", "50,00", "04E", "16052024");
    campi.insert(campi.end(), secondo.begin(), secondo.end());
    Percorri(file, {{Intestazione770("01", "97000000014", kSoftware770), {}},
                    {Frontespizio770("97000000014", "03"), {}},
                    {Modulo770("97000000014", 1), campi},
                    {Coda770(1, 1), {}}},
             "D");
}

TEST_P(Dichiarazione770Test, MissingTaxCodesGiveADraftOnlyWhenAccepted)
{
    Movimento(Mov(1, 101, 201).Tributo("1040"));
    Movimento(Mov(2, 101, 201).Tributo(""));
    Pagamento(1, 101, 1, "2024-04-16", 200);
    Pagamento(2, 101, 2, "2024-04-16", 200);
    std::vector<std::string> messaggi;

    // Declined: nothing built, the codes found are kept.
    auto cu = Flusso();
    // The answers for the first run: a message, the offer of the list as text, and the question
    // whether to go on. The last one also keeps the text of the question for the check below. No
    // choice of suppliers is laid out, as the refusal comes before it.
    contesto::test::RispondiMessaggio(messaggi);
    support::AnswerWith(vcl::IDNO, "elenco come testo");
    std::string domanda;
    support::Answer(
        [&domanda](vcl::TModalCall& call) {
            domanda = call.Text.toStdString();
            return static_cast<int>(vcl::IDNO);
        },
        "770 incompleto");
    EXPECT_EQ(cu->CreaFile770(), 0);
    EXPECT_EQ(domanda, "Non posso generare un file 770 completo, se mancano dei Codici Tributo!\n\nVuoi continuare "
                       "lo stesso?");
    EXPECT_EQ(cu->File.Count(), 0);
    // The code found for the first payment stays in the archive even though the user gave up.
    EXPECT_EQ(Int("select count(*) from MovCC where CodiceTributoF24='1040'"), 1);

    // Accepted: the same file but for " BOZZA" after the software identification.
    contesto::test::RispondiMessaggio(messaggi);
    support::AnswerWith(vcl::IDNO, "elenco come testo");
    support::AnswerWith(vcl::IDYES, "770 incompleto");
    contesto::test::RispondiMessaggio(messaggi);
    ScegliTuttiIFornitori();
    ASSERT_EQ(cu->CreaFile770(), 2);
    EXPECT_EQ(vcl::TakeOpenedUrls().size(), 2);
    // One message from the refused run and two from the accepted one, so the last of them has
    // index 2.
    ASSERT_EQ(messaggi.size(), 3u);
    EXPECT_EQ(messaggi[2].rfind("Il file creato con Codici Tributo mancanti non potr\xC3\xA0 essere considerato", 0),
              0u);
    EXPECT_EQ(Messaggi770(*cu), (std::vector<std::string>{"Codice tributo mancante per il condominio CONDOMINIO "
                                                          "AURORA e un importo totale di 1.000,00"}));
    const std::string file = cu->File.GetValueAt(0).ToStdString();
    // Only the payment with a code gets a row; the other is left out and appears in the message
    // instead.
    Percorri(file, {{Intestazione770("01", "97000000014", kSoftware770 + " BOZZA"), {}},
                    {Frontespizio770("97000000014", "51"), {}},
                    {Modulo770("97000000014", 1), RigaST(2, "032024", "200,00", "1040", "16042024")},
                    {Coda770(1, 1), {}}},
             "D");
}

TEST_P(Dichiarazione770Test, OneFileForTwoCondominiumsThroughAnIntermediary)
{
    Condominio(102, "Condominio Borea", "80000000028", ",CodComune", ",'L219'");
    Movimento(Mov(1, 101, 201).Tributo("1040"));
    Movimento(Mov(2, 102, 201).Tributo("1040"));
    Pagamento(1, 101, 1, "2024-04-16", 10);
    Pagamento(2, 102, 2, "2024-04-16", 20);
    auto cu = Flusso();
    // Puts both condominiums in one file, which is then filed under the code of the last one.
    cu->Singolo = true;
    cu->Modo = 2;
    cu->CFIntermediario = "GLLPLA75D44A944V";
    cu->DataImpegno = db::EncodeDateTime({2025, 3, 1}).Val;
    ScegliTuttiIFornitori();
    ASSERT_EQ(cu->CreaFile770(), 1);
    ASSERT_EQ(Utf8(*cu->File.KeyAt(0)), "80000000028");
    const std::string file = cu->File.GetValueAt(0).ToStdString();
    // Six records: the header, a "B" and a "D" for each condominium, and the closing record.
    ASSERT_EQ(file.size(), 6u * 1900);
    const auto record = [&file](int n) { return file.substr(static_cast<std::size_t>(n) * 1900, 1898); };
    // Without a sender the header takes the last condominium's code, after the intermediary's type.
    Controlla(record(0), {{21, 18, "1080000000028"}});
    // With an intermediary, its code and the date of its engagement are filled in: 1 March 2025 is
    // the 01032025 between the two ones. Without one the same columns hold zeros.
    const std::vector<Campo> intermediario = {
        {114, 1, "1"}, {1715, 16, "GLLPLA75D44A944V"}, {1731, 15, "0    1010320251"}};
    Controlla(record(1), intermediario);
    Controlla(record(2), Modulo770("97000000014", 1));
    Controlla(record(3), {{1, 17, "B80000000028"}, {54, 20, "U42C102"}, {1715, 16, "GLLPLA75D44A944V"}});
    // The modules are numbered through the file.
    Controlla(record(4), Modulo770("80000000028", 2));
    Controlla(record(5), Coda770(2, 2));
}

TEST_P(Dichiarazione770Test, PaymentListsOfAStoredFlow)
{
    auto cu = Flusso();
    // Builds a module with the flow's own writer, so that the reader is tried on records of the
    // real layout. The record has to be closed before its text is taken.
    const auto modulo = [&cu](const std::vector<std::pair<std::string, std::string>>& campi) {
        int numero = 0;
        vornbase::clsRecordADE* d = cu->ApriRecordD(clsString("97000000014"), numero);
        for (const auto& [codice, valore] : campi)
            d->AddNpString(clsString(codice.c_str()), clsString(valore.c_str()));
        cu->ChiudiRecord(*d);
        return d->ToStdString();
    };
    const std::string pieno = modulo({{"ST002001", "032024"},
                                      {"ST002002", "150,00"},
                                      {"ST002007", "140,00"},
                                      {"ST002011", "1040"},
                                      {"ST002014", "16042024"},
                                      {"ST003011", "1040"},
                                      {"ST013011", "1001"},
                                      {"ST014011", "1038"}});
    // A code in field ST001001 takes the place of the record's own in the list. It is shown
    // without padding, while the one from the record keeps its blanks up to 16 characters.
    const std::string sostituto = modulo({{"ST001001", "80000000028"}, {"ST002011", "1019"}});
    const std::string testo = "A\r\n" + pieno + "\r\nB\r\n" + sostituto + "\r\nZ\r\n";
    Exec("insert into DatiFlusso(idDatiFlusso,idFlusso,idCondominio,Righe) values(1,42,101,'" + testo + "')");
    // A stored file without modules still gives the heading line, and the empty text after it
    // gives no line at all.
    Exec("insert into DatiFlusso(idDatiFlusso,idFlusso,idCondominio,Righe) values(2,42,102,'A\r\n')");
    Exec("insert into DatiFlusso(idDatiFlusso,idFlusso,idCondominio,Righe) values(3,42,103,'')");

    vornbase::clsPCollection<clsString> linee(1);
    linee.Add(new clsString("prima"));
    // Flow 0 adds nothing, and the result is the number of lines in the collection, including the
    // one already there. In the same way the 7 below counts "prima", two headings and four
    // payments.
    EXPECT_EQ(ElencoVersamentiFlusso(0, linee), 1);
    ASSERT_EQ(ElencoVersamentiFlusso(42, linee), 7);
    const std::string intestazione =
        "\"CF Condominio\";\"periodo\";\"Ritenute\";\"Versato\";\"Tributo\";\"Data Vers.\";\"idCondominio\"";
    // Periods and dates are spelled out, 032024 as 03-2024 and 16042024 as 16/04/2024. A missing
    // field leaves its place empty, without quotes, so the number of columns stays the same.
    const std::vector<std::string> attese = {
        "prima",
        intestazione,
        "\"97000000014     \";\"03-2024\";\"150,00\";\"140,00\";\"1040\";\"16/04/2024\";\"101\"",
        "\"97000000014     \";;;;\"1040\";;\"101\"",
        // The last row of payments is listed, the row past it is not.
        "\"97000000014     \";;;;\"1001\";;\"101\"",
        "\"80000000028\";;;;\"1019\";;\"101\"",
        intestazione,
    };
    std::vector<std::string> lette;
    for (int i = 0; i < linee.Count(); ++i)
        lette.push_back(linee.GetItem(i)->ToStdString());
    EXPECT_EQ(lette, attese);

    // No supplier chosen: no file and nothing to report.
    auto nessuno = Flusso();
    support::AnswerWith(vcl::IDCANCEL, "nessun fornitore");
    EXPECT_EQ(nessuno->CreaFile770(), 0);
    EXPECT_EQ(nessuno->File.Count(), 0);
}

TEST(PeriodoF24, YearsAndMonthsThe770Carries)
{
    struct Caso {
        int Anno;
        int Mese;
        bool Valido;
    };
    // Both ends of the accepted years are tried, 2015 and 2025, each with the year just outside,
    // and the months just before and after the valid twelve.
    for (const Caso& caso : {Caso{2014, 3, false}, Caso{2015, 1, true}, Caso{2025, 12, true}, Caso{2026, 1, false},
                             Caso{2024, 0, false}, Caso{2024, 13, false}})
        EXPECT_EQ(fiscale::PeriodoF24Valido(caso.Anno, caso.Mese), caso.Valido) << caso.Anno << "/" << caso.Mese;
    for (const char* codice : {"1040", "104E", "1052"})
        EXPECT_TRUE(fiscale::CodiceTributo770Ammesso(clsString(codice))) << codice;
    // "10", "E|1" and "1040|" all occur in the list of codes joined by bars, so a plain text
    // search would accept them; only a whole entry counts.
    for (const char* codice : {"04E", "10", "E|1", "1712", "", "1040|"})
        EXPECT_FALSE(fiscale::CodiceTributo770Ammesso(clsString(codice))) << codice;
}

// The expected records are the same for both databases, so a difference in how one of them returns
// a date or an amount shows up as a failure in that run.
INSTANTIATE_TEST_SUITE_P(Database, Dichiarazione770Test, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace fiscale::test
