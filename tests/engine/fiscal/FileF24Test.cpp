// The F24 payment file of the withholdings walked against its layouts.
#include "FiscaleFixture.h"
#include "Tracciato.h"

#include "engine/fiscal/clsCU.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"

#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TDataSet.h"

#include <memory>
#include <string>
#include <vector>

namespace fiscale::test {
namespace {

// Expected software field of the "A" record, put together from three places that have to agree
// with it: the version set in SetUp, 2025.1.0.7 with its dots turned into blanks, the setting
// CodiceInstallazione, and idFlusso 77 from Flusso between the brackets.
const std::string kSoftwareF24 = "CONDAVERO 2025 1 0 7 0A1B2C3D F[77]";
// Tax code of supplier 800, the sender in most tests. In an Italian personal code the day of birth
// is kept as it is for men, so T10 reads as 10 December and gives the "M" expected in column 83.
const std::string kPersonaF24 = "RSSMRA85T10A562S";

// A count of zero or less gives an empty string.
std::string Ripeti(const std::string& testo, int volte)
{
    std::string tutto;
    for (int i = 0; i < volte; ++i)
        tutto += testo;
    return tutto;
}

// Columns 499-1792 of a "V" record: the sections the withholdings leave empty.
std::string SezioniVuoteF24()
{
    const std::string z15(15, '0');
    const std::string b4(4, ' ');
    const std::string chiusura = z15 + z15 + " " + z15;
    // The blocks have to add up to the 1294 columns: 4x67+46, then 4x44+46+18, 4x68+46, 3x52+46,
    // 4, 2x60+46 and 50. Literals side by side are joined before any + is applied, so a block may
    // be split for reading without changing its width.
    return Ripeti("0000" + b4 + std::string(17, ' ') + "000000000000" + z15 + z15, 4) + chiusura +
           Ripeti("00" + b4 + b4 + "0000" + z15 + z15, 4) + chiusura + std::string(18, ' ') +
           Ripeti(b4 + "0000000" + z15 + b4 + b4 + "0000" + z15 + z15, 4) + chiusura +
           Ripeti("00000" "00000000" "00" "000000" " " + z15 + z15, 3) + chiusura + "0000" +
           Ripeti(std::string(9, ' ') + "000000000" "000000000000" + z15 + z15, 2) + chiusura + std::string(50, ' ');
}

// A row is 58 columns wide: 4 of code, 16 blank, 4 of month, 4 of year, and two amounts of 15
// digits, the second of them zero. Amounts are whole cents, so 1234.56 goes in as 000000000123456.
// TributiF24 relies on this width to place six rows in 348 columns.
std::string RigaTributo(const std::string& codice, int mese, int anno, long long centesimi)
{
    return Spazi(codice, 4) + std::string(16, ' ') + "00" + Cifre(mese, 2) + Cifre(anno, 4) + Cifre(centesimi, 15) +
           std::string(15, '0');
}

// An unused row keeps the 58 columns of RigaTributo, but its code and month are blank while year
// and amounts are zeros.
const std::string kRigaVuota = std::string(24, ' ') + "0000" + std::string(30, '0');

// Expected "M" record, the payment order of a condominium. Each entry is start column, width and
// content; they follow one another without gaps from 1 to 1898, so changing a width means moving
// the starts after it. The saldo is text in Italian form, such as "1.234,56", unlike the plain
// cents of the "V" record.
std::vector<Campo> OrdineF24(const std::string& cf, int numero, int id, const std::string& nome,
                             const std::string& iban, const std::string& saldo)
{
    return {{1, 1, "M"},          {2, 16, cf},        {18, 8, Cifre(numero, 8)}, {26, 28, kVuoto},
            {54, 20, "C" + std::to_string(id)},       {74, 17, kVuoto},          {91, 3, "E00"},
            {94, 16, kVuoto},     {110, 1, "0"},      {111, 45, kVuoto},         {156, 8, "00000000"},
            {164, 84, kVuoto},    {248, 5, "00000"},  {253, 77, kVuoto},         {330, 5, "00000"},
            {335, 147, kVuoto},   {482, 8, "00000000"}, {490, 28, kVuoto},       {518, 55, nome},
            {573, 1168, kVuoto},  {1741, 27, iban},   {1768, 2, "14"},           {1770, 16, cf},
            {1786, 83, kVuoto},   {1869, 4, "EURO"},  {1873, 15, saldo},         {1888, 10, "05-03-2025"},
            {1898, 1, "A"}};
}

// Expected "V" record, with room for six rows. numeroM repeats the number of the "M" record it
// belongs to, and totale is the sum of this record's rows alone: when an order needs two "V"
// records, each has its own total.
std::vector<Campo> TributiF24(const std::string& cf, int numeroM, int id, const std::vector<std::string>& righe,
                              long long totale)
{
    std::string sei;
    for (const std::string& riga : righe)
        sei += riga;
    // Free places are filled with empty rows so that the field keeps its 348 columns. More than
    // six rows would overrun it, so the caller has to split them over several records.
    for (std::size_t i = righe.size(); i < 6; ++i)
        sei += kRigaVuota;
    const std::string cifra = Cifre(totale, 15);
    // The total stands in three places, columns 453, 484 and 1793. The payment date is written
    // here without separators, while the order has it with hyphens.
    return {{1, 1, "V"},          {2, 16, cf},        {18, 8, Cifre(numeroM, 8)}, {26, 28, kVuoto},
            {54, 20, "C" + std::to_string(id)},       {74, 16, kVuoto},           {90, 1, "A"},
            {91, 3, kVuoto},      {94, 11, std::string(11, '0')},                 {105, 348, sei},
            {453, 15, cifra},     {468, 15, std::string(15, '0')},                {483, 1, "P"},
            {484, 15, cifra},     {499, 1294, SezioniVuoteF24()},                  {1793, 15, cifra},
            {1808, 8, "05032025"}, {1816, 82, kVuoto},                            {1898, 1, "A"}};
}

// Closing record: v counts the "V" records of the file and m its "M" records, so an order split
// over two "V" records gives 2 and 1.
std::vector<Campo> CodaF24(int v, int m)
{
    return {{1, 1, "Z"}, {2, 14, kVuoto}, {16, 9, Cifre(v, 9)}, {25, 9, Cifre(m, 9)}, {34, 1864, kVuoto},
            {1898, 1, "A"}};
}

// Fixture shared by the tests: SetUp fills the database with a personal sender, a company sender,
// two condominiums with their accounts and nine movements. A test takes a clsCU from Flusso, sets
// the options it needs, and passes it to Scrivi, which opens the withholdings to pay and has the
// records written. The results are then read from cu.File, whose keys name the files, and from the
// list of movement ids. Changing a movement here shifts totals and row counts in several tests.
class FileF24Test : public FiscaleTest {
protected:
    void SetUp() override
    {
        FiscaleTest::SetUp();
        // A skip in the base SetUp does not end this method by itself; without the return the
        // inserts below would run for a skipped test.
        if (IsSkipped())
            return;
        EXPECT_TRUE(Gestione.WriteSetting(clsString("CodiceInstallazione"), clsString("0A1B2C3D")));
        fiscale::ImpostaVersioneSoftware("2025.1.0.7");
        // The lower case "rm" and the blank after the postal code are deliberate input: the header
        // is expected to hold "RM" and "20100".
        Fornitore(800, "Studio Rossi", kPersonaF24,
                  ",Cognome,Nome,NascitaData,NascitaComune,NascitaProvincia,Comune,Provincia,Indirizzo,CAP,email",
                  ",'Rossi','Mario','1985-12-10','Roma','rm','Milano','MI','Via Roma 1','20100 ','studio@rossi.it'");
        Fornitore(801, "Servizi Fiscali srl", "01234567897", ",Comune,Provincia", ",'Torino','TO'");
        Fornitore(201, "Impresa", "00743110157");
        Condominio(101, "Condominio Aurora", "97000000014", ",idConto", ",1");
        Condominio(102, "Condominio Borea", "80000000028", ",idConto", ",2");
        // Account 1 belongs to condominium 101 and account 2 to 102, through the idConto given
        // above. The IBAN test rewrites account 2.
        Exec("insert into Conti(idConto,idCondominio,IBAN,ABI) values(1,101,'IT60X0542811101000000123456','05428')");
        Exec("insert into Conti(idConto,idCondominio,IBAN,ABI) values(2,102,'IT42L1234512345123456789012','05428')");
        // Seven lines of the first condominium, the last in May; one of the second.
        const std::vector<std::string> codici = {"1052", "1049", "1040", "1039", "1038", "1020", "1019"};
        // Withholdings of 10, 20 and so on up to 70 euros, 280 in all. Seven rows are one more
        // than a "V" record holds, so the first condominium needs a second one. The codes go down
        // because that is the order expected in the file.
        for (std::size_t i = 0; i < codici.size(); ++i)
            Movimento(Mov(static_cast<int>(i) + 1, 101, 201)
                          .Tributo(codici[i])
                          .Importi(1000, 1000, 10.0 * static_cast<double>(i + 1))
                          .PeriodoF24(2024, i == 6 ? 5 : 3));
        Movimento(Mov(8, 102, 201).Tributo("1040").Importi(5000, 5000, 1234.56));
        // Paid beyond the withholding: no line.
        Mov pagato(9, 101, 201);
        pagato.Tributo("1001").Importi(1000, 1000, 100);
        // 100 withheld less 150 paid leaves -50,00, the amount quoted in the notice.
        pagato.PagatoRit = 150;
        Movimento(pagato);
    }
    void TearDown() override
    {
        // The version set in SetUp outlives the fixture object, so it is emptied for the tests
        // that follow. GoogleTest calls TearDown after a skipped SetUp too.
        fiscale::ImpostaVersioneSoftware("");
        FiscaleTest::TearDown();
    }

    // Prepares a flow over the whole of 2024, which takes in the March and May movements. Singolo,
    // Accorpa and idCondominio are left for the test to set before Scrivi.
    std::unique_ptr<clsCU> Flusso(const std::string& intermediario)
    {
        auto cu = std::make_unique<clsCU>(0, clsString("01234567897"));
        cu->Dal = db::EncodeDateTime({2024, 1, 1}).Val;
        cu->Al = db::EncodeDateTime({2024, 12, 31}).Val;
        cu->idFlusso = 77;
        cu->CFIntermediario = intermediario.c_str();
        return cu;
    }

    // Returns the number of payment files written; the "#errori#" entry of cu.File is not counted,
    // so a result of 2 can go with three entries. The ids of the movements written are collected
    // in id. The fixed day, 5 March 2025, is the one in the expected records.
    int Scrivi(clsCU& cu, vornbase::clsCInts& id)
    {
        db::TDataSet* righe = cu.ApriRitenuteDaVersare();
        EXPECT_NE(righe, nullptr);
        const int file = cu.ScriviRecordF24(vornbase::clsDateTime::InitFromParts(2025, 3, 5), righe, id);
        EXPECT_EQ(DbClose(righe), 1);
        return file;
    }
};

TEST_P(FileF24Test, OneFilePerCondominiumWithItsOrdersAndLines)
{
    auto cu = Flusso(kPersonaF24);
    vornbase::clsCInts id;
    ASSERT_EQ(Scrivi(*cu, id), 2);
    ASSERT_EQ(cu->File.Count(), 3);
    EXPECT_EQ(Utf8(*cu->File.KeyAt(0)), "97000000014");
    EXPECT_EQ(Utf8(*cu->File.KeyAt(1)), "80000000028");
    EXPECT_EQ(Utf8(*cu->File.KeyAt(2)), "#errori#");
    EXPECT_EQ(Utf8(cu->File.GetValueAt(2)),
              "Avviso: Ritenuta gi\xC3\xA0 versata o versata in eccesso, riga F24 non scritta: Condominio Aurora - "
              "tributo 1001 03/2024 - importo -50,00\r\n");
    // Movement 9 is missing because it was overpaid and has no row.
    EXPECT_EQ(Utf8(id.GetText(clsString(","))), "1,2,3,4,5,6,7,8");

    // Expected "A" record, the same for both condominiums because it describes the sender. The
    // supplier's data are in capitals except for the email. numeroM is "001" in a file with one
    // order and "002" in the joint file with two.
    const auto intestazione = [](const std::string& numeroM) {
        return std::vector<Campo>{{1, 1, "A"},
                                  {2, 14, kVuoto},
                                  {16, 5, "F24A0"},
                                  {21, 2, "04"},
                                  {23, 16, kPersonaF24},
                                  {39, 24, "ROSSI"},
                                  {63, 20, "MARIO"},
                                  {83, 1, "M"},
                                  {84, 8, "19851210"},
                                  {92, 40, "ROMA"},
                                  {132, 2, "RM"},
                                  {134, 40, "MILANO"},
                                  {174, 2, "MI"},
                                  {176, 35, "VIA ROMA 1"},
                                  {211, 5, "20100"},
                                  {216, 60, kVuoto},
                                  {276, 77, kVuoto},
                                  {353, 5, "00000"},
                                  {358, 77, kVuoto},
                                  {435, 5, "00000"},
                                  {440, 1, "E"},
                                  {441, 26, kVuoto},
                                  {467, 55, "studio@rossi.it"},
                                  {522, 3, "001"},
                                  {525, 3, numeroM},
                                  {528, 100, kSoftwareF24},
                                  {628, 1270, kVuoto},
                                  {1898, 1, "A"}};
    };
    const std::string aurora = "97000000014";
    // The first "V" record adds up to 21000 cents and the second to 7000; the one order before
    // them asks for the sum, 280,00.
    Percorri(cu->File.GetValueAt(0).ToStdString(),
             {{intestazione("001"), {}},
              {OrdineF24(aurora, 1, 101, "CONDOMINIO AURORA", "IT60X0542811101000000123456", "280,00"), {}},
              {TributiF24(aurora, 1, 101,
                          {RigaTributo("1052", 3, 2024, 1000), RigaTributo("1049", 3, 2024, 2000),
                           RigaTributo("1040", 3, 2024, 3000), RigaTributo("1039", 3, 2024, 4000),
                           RigaTributo("1038", 3, 2024, 5000), RigaTributo("1020", 3, 2024, 6000)},
                          21000),
               {}},
              {TributiF24(aurora, 1, 101, {RigaTributo("1019", 5, 2024, 7000)}, 7000), {}},
              {CodaF24(2, 1), {}}},
             "");
    const std::string borea = "80000000028";
    // The row is spelled out here instead of built with RigaTributo, so the layout is also checked
    // without that helper.
    Percorri(cu->File.GetValueAt(1).ToStdString(),
             {{intestazione("001"), {}},
              {OrdineF24(borea, 1, 102, "CONDOMINIO BOREA", "IT42L1234512345123456789012", "1.234,56"), {}},
              {TributiF24(borea, 1, 102, {"1040" + std::string(16, ' ') + "0003" "2024" "000000000123456" +
                                              std::string(15, '0')},
                          123456),
               {}},
              {CodaF24(1, 1), {}}},
             "");

    // One file for every condominium: keyed by the sender, orders numbered through it.
    auto unico = Flusso(kPersonaF24);
    unico->Singolo = true;
    vornbase::clsCInts tutti;
    ASSERT_EQ(Scrivi(*unico, tutti), 1);
    EXPECT_EQ(Utf8(*unico->File.KeyAt(0)), kPersonaF24);
    const std::string file = unico->File.GetValueAt(0).ToStdString();
    // A record takes 1898 columns and two characters of line end, hence 1900. The seven are A, M,
    // V, V, M, V and Z, so the second order starts at 4 x 1900 and the closing record at 6 x 1900.
    ASSERT_EQ(file.size(), 7u * 1900);
    Controlla(file.substr(0, 1898), {{525, 3, "002"}});
    Controlla(file.substr(4 * 1900, 1898), {{1, 26, "M80000000028     00000002"}});
    Controlla(file.substr(6 * 1900, 1898), CodaF24(3, 2));

    // One file for one condominium chosen is that condominium's, keyed by its code.
    auto scelto = Flusso(kPersonaF24);
    scelto->Singolo = true;
    scelto->idCondominio = 102;
    vornbase::clsCInts uno;
    ASSERT_EQ(Scrivi(*scelto, uno), 1);
    // With a condominium chosen, Singolo no longer makes the sender's code the key.
    EXPECT_EQ(Utf8(*scelto->File.KeyAt(0)), "80000000028");
    EXPECT_EQ(Utf8(uno.GetText(clsString(","))), "8");
}

// Taken together, a withholding paid beyond it and one paid short of it, of one code and month, leave nothing to
// pay: no line, and the notice says so.
TEST_P(FileF24Test, WithholdingsPaidToTheCentTogetherWriteNoLineAndAreTold)
{
    // This movement leaves 80 - 100 = -20 and the next 60 - 40 = 20. Accorpa joins them by code
    // and month, and the sum is exactly zero.
    Mov oltre(10, 102, 201);
    oltre.Tributo("1001").Importi(1000, 1000, 80);
    oltre.PagatoRit = 100;
    Movimento(oltre);
    Mov meno(11, 102, 201);
    meno.Tributo("1001").Importi(1000, 1000, 60);
    meno.PagatoRit = 40;
    Movimento(meno);
    auto cu = Flusso(kPersonaF24);
    cu->Accorpa = true;
    vornbase::clsCInts id;
    ASSERT_EQ(Scrivi(*cu, id), 2);
    ASSERT_EQ(cu->File.Count(), 3);
    const std::string borea = cu->File.GetValueAt(1).ToStdString();
    ASSERT_EQ(borea.size(), 4u * 1900);
    // The third record is the "V". Its second row starts at 105 + 58 = 163 and has to be empty,
    // with the total still that of code 1040 alone.
    Controlla(borea.substr(2 * 1900, 1898),
              {{1, 1, "V"}, {105, 58, RigaTributo("1040", 3, 2024, 123456)}, {163, 58, kRigaVuota},
               {453, 15, Cifre(123456, 15)}});
    EXPECT_NE(Utf8(cu->File.GetValueAt(2)).find("Condominio Borea - tributo 1001 03/2024 - importo 0,00"),
              std::string::npos)
        << Utf8(cu->File.GetValueAt(2));
}

// A withholding written with more decimals than its column keeps goes into the file in the cents the column keeps,
// each line and every total; an overpayment of half a cent is told as one cent.
TEST_P(FileF24Test, TenThousandthsOfAWithholdingAreRoundedToTheCent)
{
    // Amounts are text so that they reach the SQL digit for digit: 10.005 is to become 10,01,
    // 10.0049 becomes 10,00, and 10 less 10.005 is told as -0,01.
    const struct {
        int id;
        const char* codice;
        const char* ritenuta;
        const char* pagato;
    } righe[] = {{10, "1001", "10.005", "0"}, {11, "1002", "10.0049", "0"}, {12, "1004", "10", "10.005"}};
    for (const auto& r : righe) {
        Movimento(Mov(r.id, 102, 201).Tributo(r.codice).Importi(1000, 1000, 10));
        // The withholding is stored in both MovCU and Movimenti, so both rows get the same value,
        // after Movimento has created them.
        Exec(std::string("update MovCU set CU09=") + r.ritenuta + " where idMovimento=" + std::to_string(r.id));
        Exec(std::string("update Movimenti set Ritenuta=") + r.ritenuta + ",PagatoRit=" + r.pagato +
             " where idMovimento=" + std::to_string(r.id));
    }
    auto cu = Flusso(kPersonaF24);
    vornbase::clsCInts id;
    ASSERT_EQ(Scrivi(*cu, id), 2);
    ASSERT_EQ(cu->File.Count(), 3);
    const std::string borea = "80000000028";
    // 1234,56 + 10,00 + 10,01 makes 1254,57, the sum of the rounded rows. Code 1002 comes before
    // 1001 although its movement has the higher id: rows go by descending code.
    Percorri(cu->File.GetValueAt(1).ToStdString(),
             {{{{1, 1, "A"}}, {}},
              {OrdineF24(borea, 1, 102, "CONDOMINIO BOREA", "IT42L1234512345123456789012", "1.254,57"), {}},
              {TributiF24(borea, 1, 102,
                          {RigaTributo("1040", 3, 2024, 123456), RigaTributo("1002", 3, 2024, 1000),
                           RigaTributo("1001", 3, 2024, 1001)},
                          125457),
               {}},
              {CodaF24(1, 1), {}}},
             "");
    EXPECT_NE(Utf8(cu->File.GetValueAt(2)).find("Condominio Borea - tributo 1004 03/2024 - importo -0,01\r\n"),
              std::string::npos)
        << Utf8(cu->File.GetValueAt(2));
}

TEST_P(FileF24Test, ACompanySenderAndAnUnknownOne)
{
    auto societa = Flusso("01234567897");
    societa->Accorpa = true;
    vornbase::clsCInts id;
    ASSERT_EQ(Scrivi(*societa, id), 2);
    // With Accorpa the files are written but no movement ids are reported.
    EXPECT_EQ(id.Count(), 0);
    // A company is marked 14 before its code instead of 04. Its name goes to column 216, while the
    // personal columns stay blank and birth date and postal code are zeros.
    Controlla(societa->File.GetValueAt(0).ToStdString().substr(0, 1898),
              {{21, 18, "1401234567897"},
               {39, 45, kVuoto},
               {84, 8, "00000000"},
               {92, 119, kVuoto},
               {211, 5, "00000"},
               {216, 60, "SERVIZI FISCALI SRL"},
               {276, 77, kVuoto},
               {353, 5, "00000"},
               {358, 77, kVuoto},
               {435, 5, "00000"},
               {440, 1, "E"}});

    auto ignoto = Flusso("GLLPLA75D44A944V");
    // No supplier has this code, so there is no header to write: the result is empty, without even
    // a notice entry.
    EXPECT_EQ(Scrivi(*ignoto, id), 0);
    EXPECT_EQ(ignoto->File.Count(), 0);
    EXPECT_EQ(ignoto->Records.Count(), 0);

    // A code from its first letter on is a person's, whatever the letter.
    Fornitore(802, "Alberti Anna", "ALBNNA80A41H501Q", ",Cognome,Nome,CAP", ",'Alberti','Anna','00100'");
    auto persona = Flusso("ALBNNA80A41H501Q");
    persona->Accorpa = true;
    ASSERT_EQ(Scrivi(*persona, id), 2);
    // The insert gives no sex. It follows from the code, where a woman's day of birth has 40
    // added: 41 is the first of the month, hence "F".
    Controlla(persona->File.GetValueAt(0).ToStdString().substr(0, 1898),
              {{21, 18, "04ALBNNA80A41H501Q"}, {39, 24, "ALBERTI"}, {63, 20, "ANNA"}, {83, 1, "F"}, {211, 5, "00100"}});
}

TEST_P(FileF24Test, AWrongIbanOfACondominiumWritesNoFileAndIsNamed)
{
    // The motives are compared as raw bytes, with \xE8 as the single-byte accented e, so the test
    // reads ToStdString and not Utf8. The first IBAN differs from the sound one in its last digit;
    // the German one is refused for its country.
    const struct {
        const char* iban;
        const char* motivo;
    } casi[] = {
        {"IT42L1234512345123456789013", "L'IBAN IT42L1234512345123456789013 non \xE8 valido: le cifre di controllo "
                                        "non corrispondono."},
        {"IT02L12345", "'IT02L12345' non \xE8 un IBAN: ha 10 caratteri, un IBAN italiano ne ha 27."},
        {"", "'' non \xE8 un IBAN: non comincia con le due lettere del paese."},
        {"DE89370400440532013000",
         "L'IBAN DE89370400440532013000 \xE8 di un conto estero (DE): il flusso vale solo per i conti italiani."},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.iban);
        Exec(std::string("update Conti set IBAN='") + caso.iban + "' where idConto=2");
        auto cu = Flusso(kPersonaF24);
        vornbase::clsCInts id;
        // One bad account stops the whole flow: the other condominium has a sound IBAN, yet no
        // file is written for it either, and the single entry is the notice.
        EXPECT_EQ(Scrivi(*cu, id), 0);
        EXPECT_EQ(id.Count(), 0);
        ASSERT_EQ(cu->File.Count(), 1);
        EXPECT_NE(cu->File.GetValueAt(0).ToStdString().find(
                      std::string("Flusso F24 non scritto: il conto del condominio Condominio Borea: ") + caso.motivo),
                  std::string::npos)
            << cu->File.GetValueAt(0).ToStdString();
    }
    // An IBAN typed in groups, in small letters, is sound: the order carries it in its 27 characters.
    Exec("update Conti set IBAN=' it42 l123 4512 3451 2345 6789 012 ' where idConto=2");
    auto cu = Flusso(kPersonaF24);
    vornbase::clsCInts id;
    EXPECT_EQ(Scrivi(*cu, id), 2);
    ASSERT_EQ(cu->File.Count(), 3);
    Controlla(cu->File.GetValueAt(1).ToStdString().substr(1900, 1898),
              OrdineF24("80000000028", 1, 102, "CONDOMINIO BOREA", "IT42L1234512345123456789012", "1.234,56"));
}

TEST_P(FileF24Test, AccentedNamesAreWrittenInPlainCapitals)
{
    Exec("update Condomini set Nome='Citt\xE0 Giardino' where idCondominio=101");
    // The literal is split after \xE9 because a hex escape takes in every hex digit that follows,
    // and the next letter is an "e".
    Exec("update Fornitori set Cognome='Niccol\xF2',Nome='Ren\xE9" "e',NascitaComune='Forl\xEC',"
         "Indirizzo='Via Libert\xE0 1',email='studio@citt\xE0.it' where idFornitore=800");
    auto cu = Flusso(kPersonaF24);
    vornbase::clsCInts id;
    ASSERT_EQ(Scrivi(*cu, id), 2);
    const std::string file = cu->File.GetValueAt(0).ToStdString();
    // The cast matters: where char is signed, an accented byte is negative and would pass the
    // comparison. Column and record are told from 1, so index 1900 is column 1 of record 2.
    for (std::size_t i = 0; i < file.size(); ++i)
        ASSERT_LT(static_cast<unsigned char>(file[i]), 0x80) << "column " << i % 1900 + 1 << " of record "
                                                               << i / 1900 + 1;
    // The email loses its accent but keeps its small letters.
    Controlla(file.substr(0, 1898), {{39, 24, "NICCOLO"},
                                     {63, 20, "RENEE"},
                                     {92, 40, "FORLI"},
                                     {176, 35, "VIA LIBERTA 1"},
                                     {467, 55, "studio@citta.it"}});
    Controlla(file.substr(1900, 1898), {{518, 55, "CITTA GIARDINO"}});
}

// Every test above runs once for each database, and BackendName supplies the suffix of its name.
INSTANTIATE_TEST_SUITE_P(Database, FileF24Test, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace fiscale::test
