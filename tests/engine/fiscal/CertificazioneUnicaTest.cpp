// The Certificazione Unica file, walked record by record against the layouts written as data.
#include "FiscaleFixture.h"
#include "Tracciato.h"

#include "engine/fiscal/clsCU.h"

#include "engine/state/Gestione.h"
#include "engine/platform/db/DateTime.h"
#include "tests/support/ModalTest.h"
#include "tests/support/OrologioFisso.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace fiscale::test {
namespace {

const std::string kProduttore = "01234567897";
// Header "A".
std::vector<Campo> RecordA(const std::string& tipoFornitore, const std::string& cf, const std::string& software)
{
    // Each entry gives a 1-based column, a width and the expected text, and the entries tile
    // columns 1 to 1898 without gaps: 630 plus 1268 is 1898, where the closing "A" stands. A width
    // changed here must be made up in a neighbouring entry. Records are 1900 characters apart in
    // the file, and the last two are not part of the layout.
    return {{1, 1, "A"},    {2, 14, kVuoto},       {16, 5, "CUR25"},        {21, 2, tipoFornitore},
            {23, 16, cf},   {39, 491, kVuoto},     {530, 100, software},    {630, 1268, kVuoto},
            {1898, 1, "A"}};
}

// Input for RecordB. The constructor takes what differs between condominiums; the members with
// defaults describe an ordinary file with no intermediary, and a caller changes them after
// construction.
struct Frontespizio {
    Frontespizio(const std::string& cf, int id, const std::string& nome, const std::string& email,
                 const std::string& telefono, int recordH)
        : CF(cf), id(id), Nome(nome), EMail(email), Telefono(telefono), RecordH(recordH)
    {
    }
    std::string CF;
    int id = 0;
    std::string Nome;
    std::string EMail;
    std::string Telefono;
    // Two flags in one string, split by RecordB over columns 91 and 92. It must never be empty,
    // because substr(1, 1) throws on an empty string.
    std::string Modo = "00";
    // The number of "H" records that follow this frontispiece, not the total of the file.
    int RecordH = 0;
    std::string Intermediario;
    // Day, month and year in eight digits, as in 01032025; all zeros when there is no commitment.
    std::string Impegno = "00000000";
};

// Frontispiece "B".
std::vector<Campo> RecordB(const Frontespizio& b)
{
    // The same flag is expected on both sides of the commitment date, in columns 428 and 437, so
    // an intermediary's code, flag, date and flag form one run from 412 to 437.
    const bool intermediario = !b.Intermediario.empty();
    // Columns 311 to 372 repeat the tax code, surname and first name of supplier 900, which SetUp
    // inserts; a change there must be made here too.
    return {{1, 1, "B"},
            {2, 16, b.CF},
            {18, 8, "00000001"},
            {26, 34, kVuoto},
            {60, 14, "C" + std::to_string(b.id)},
            {74, 16, kProduttore},
            {90, 1, kVuoto},
            {91, 1, b.Modo.substr(0, 1)},
            {92, 1, b.Modo.substr(1, 1)},
            {93, 44, kVuoto},
            {137, 60, b.Nome},
            {197, 100, b.EMail},
            {297, 12, b.Telefono},
            {309, 2, "00"},
            {311, 16, "BNCLRA70A41F205E"},
            {327, 2, "13"},
            {329, 24, "BIANCHI"},
            {353, 20, "LAURA"},
            {373, 11, "00000000000"},
            {384, 18, kVuoto},
            {402, 8, Cifre(b.RecordH, 8)},
            {410, 1, "0"},
            {411, 1, "1"},
            {412, 16, b.Intermediario},
            {428, 1, intermediario ? "1" : "0"},
            {429, 8, b.Impegno},
            {437, 1, intermediario ? "1" : "0"},
            {438, 89, kVuoto},
            {527, 1, "0"},
            {528, 1370, kVuoto},
            {1898, 1, "A"}};
}

// Certification "D", positional part.
std::vector<Campo> RecordD(const std::string& condCF, const std::string& forCF, int progressivo, int idFornitore,
                           const std::string& protocollo = std::string(17, '0'),
                           const std::string& progressivoCert = "000000", const std::string& operazione = kVuoto)
{
    // Columns 90 to 1889 are left out on purpose: they hold the coded fields, 75 cells of 24
    // characters (8 of code, 16 of value), which are compared through the CampoNP lists. The
    // default arguments describe an ordinary certification; only an entry that replaces or cancels
    // one already sent has a protocol, a progressive and an operation.
    return {{1, 1, "D"},          {2, 16, condCF},
            {18, 8, "00000001"},  {26, 16, forCF},
            {42, 5, Cifre(progressivo, 5)}, {47, 17, protocollo},
            {64, 6, progressivoCert},       {70, 14, "F" + std::to_string(idFornitore)},
            {84, 1, operazione},  {85, 4, kVuoto},
            {89, 1, "0"},         {1890, 8, kVuoto},
            {1898, 1, "A"}};
}

// Module "H", positional part.
std::vector<Campo> RecordH(const std::string& condCF, int modulo, const std::string& forCF, int progressivo)
{
    // The module number restarts at 1 in each certification, while the progressive repeats that of
    // the "D" the module belongs to. Columns 90 to 1889 are again left to the coded fields.
    return {{1, 1, "H"},       {2, 16, condCF},   {18, 8, Cifre(modulo, 8)}, {26, 16, forCF},
            {42, 5, Cifre(progressivo, 5)},       {47, 43, kVuoto},          {1890, 8, kVuoto},
            {1898, 1, "A"}};
}

// Closing record: the arguments are the numbers of "B", "D" and "H" records in the whole file,
// expected in columns 16, 34 and 52 as nine digits.
std::vector<Campo> RecordZ(int b, int d, int h)
{
    return {{1, 1, "Z"},           {2, 14, kVuoto},       {16, 9, Cifre(b, 9)}, {25, 9, "000000000"},
            {34, 9, Cifre(d, 9)},  {43, 9, "000000000"},  {52, 9, Cifre(h, 9)}, {61, 9, "000000000"},
            {70, 1828, kVuoto},    {1898, 1, "A"}};
}

// The fields of the condominium that open every "D" of the condominium of the walk.
std::vector<CampoNP> CampiCondominio()
{
    // These are the values of CondominioCompleto after formatting. A cell holds 16 characters: the
    // 17-character name runs on into a second cell with the same code, opened by "+", while the
    // address is simply cut at 16. The telephone "(02) 123-45 ab" keeps only its digits, 0212345,
    // and the activity code 81.10.00 loses its dots.
    return {{"DA001001", "97000000014"},      {"DA001002", "CONDOMINIO AUROR"}, {"DA001002", "+A"},
            {"DA001004", "MILANO"},           {"DA001005", "MI"},               {"DA001006", "20100"},
            {"DA001007", "VIA GIUSEPPE GAR"}, {"DA001008", "0212345"},          {"DA001009", "AMM@AURORA.IT"},
            {"DA001010", "811000"},           {"DA001011", "001"}};
}

// The first list is taken by value, so the shared lists of the condominium and the person can be
// reused for many records without being changed.
std::vector<CampoNP> Unisci(std::vector<CampoNP> a, const std::vector<CampoNP>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The date is the day of the clock fixed in SetUp, 5 February 2025. Dates and numbers stand at the
// right of their 16-character cell, hence the leading blanks.
const std::vector<CampoNP> kChiusuraD = {{"DA003001", "        05022025"}, {"DA003002", "               1"}};

// Fixture for a database that holds only what each test inserts through its helpers, with the
// version, the installation code and the day fixed so that the expected records can be written as
// constants.
class CertificazioneUnicaTest : public FiscaleTest {
protected:
    void SetUp() override
    {
        FiscaleTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this return the
        // settings and rows below would still be written.
        if (IsSkipped())
            return;
        // This code and the version set next end up in the software field of the header, where
        // 2025.1.0.7 is written with blanks in place of the dots, followed by the code and the
        // flow number.
        EXPECT_TRUE(Gestione.WriteSetting(clsString("CodiceInstallazione"), clsString("0A1B2C3D")));
        fiscale::ImpostaVersioneSoftware("2025.1.0.7");
        fiscale::ImpostaOrologio([] { return vornbase::clsDateTime::InitFromParts(2025, 2, 5); });
        Fornitore(900, "STUDIO BIANCHI", "BNCLRA70A41F205E", ",Cognome,Nome,Telefono",
                  ",'Bianchi','Laura','(02) 555-12 x'");
    }
    // The version and the clock are set through free functions and outlive the fixture, so they
    // are put back here. A clock left in place would reach later tests, among them the one at the
    // end that expects the program's own day.
    void TearDown() override
    {
        fiscale::ImpostaVersioneSoftware("");
        fiscale::ImpostaOrologio(nullptr);
        FiscaleTest::TearDown();
    }

    // A person with birth date and place.
    void Persona(int id, const std::string& ditta, const std::string& cf, const std::string& cognome,
                 const std::string& nome)
    {
        // The birth data are the same for everyone and agree with the tax codes used, where T10
        // and T50 both mean 10 December. The province is in lower case so that the expected "RM"
        // shows the conversion to capitals.
        Fornitore(id, ditta, cf, ",Cognome,Nome,NascitaData,NascitaComune,NascitaProvincia",
                  ",'" + cognome + "','" + nome + "','1985-12-10','Roma','rm'");
    }

    // One condominium, each supplier of a case the file must show.
    void CondominioCompleto()
    {
        // The names begin with A to F in the same order as the ids, and the expected progressives
        // follow that order. Importi takes gross, taxable amount and withholding; a movement that
        // does not call it counts as 1000, 1000 and 200.
        Condominio(101, "Condominio Aurora", "97000000014",
                   ",Indirizzo,CAP,Comune,Provincia,Telefono,EMail,CodiceAttivit",
                   ",'Via Giuseppe Garibaldi 1234567','20100','Milano','MI','(02) 123-45 ab','amm@aurora.it',"
                   "'81.10.00'");
        Persona(201, "A Bianco Mario", "RSIZPU31L50T390K", "Bianco", "Mario");
        Movimento(Mov(1, 101, 201).Tributo("1040").Causale("A").Importi(100, 100, 20));
        Movimento(Mov(2, 101, 201).Tributo("1039").Causale("W").Importi(200, 200, 40));
        // With no reason of its own this movement falls under "W", so the gross of that
        // certification is 200 + 300 = 500, while its tax code 1038 gives it a module apart with
        // its own 300 and 60.
        Movimento(Mov(3, 101, 201).Tributo("1038").Causale("").Importi(300, 300, 60));
        Persona(202, "B Rossa Maria", "RSSMRA85T50A562W", "Rossa", "Maria");
        // Only a withholding, with no gross or taxable amount: the module of 1040 is expected
        // without point 8, since a zero amount writes no field.
        Movimento(Mov(4, 101, 202).Tributo("1040").Importi(0, 0, 50));
        Movimento(Mov(5, 101, 202).Tributo("1038").Importi(1000, 1000, 200));
        // Surname only, with no first name and no birth data. The certification is still written,
        // and the list gains one "Anomalia" and one "Avviso".
        Fornitore(203, "C Verde Lucia", "RSSMRA85T5LARSNV", ",Cognome", ",'Verde'");
        Movimento(Mov(6, 101, 203));
        // 16 + 44 gives a 60-character name. The first cell takes 16 characters, and each
        // continued cell only 15 because "+" uses one place: 16 + 15 + 15 + 14 = 60.
        Fornitore(204, "D IMPRESA EDILE " + std::string(44, 'X'), "00743110157");
        Movimento(Mov(7, 101, 204));
        Fornitore(205, "E Errato srl", "00743110158");
        // Two faults in one supplier, the tax code and a taxable amount of 900 against a gross of
        // 1000, each of which must give its own line in the list.
        Movimento(Mov(8, 101, 205).Importi(1000, 900, 180));
        Fornitore(206, "F Piccoli snc", "80000000028");
        // As doubles, 0.1 + 0.2 is not exactly 0.3. The two movements together have a gross of
        // 0.30 and a taxable amount of 0.30, and the check must not report the difference in the
        // last bits.
        Movimento(Mov(9, 101, 206).Importi(0.1, 0.3, 0.02));
        Movimento(Mov(10, 101, 206).Importi(0.2, 0, 0.04));
        // Outside the file: another period, a test condominium.
        Movimento(Mov(11, 101, 206).Data("2023-12-31"));
        Condominio(102, "Prova", "80000000028");
        // Were this condominium not left out, CreaFileCU would have one more file to return and
        // the count of 2 would fail.
        Exec("update Condomini set bProva=1 where idCondominio=102");
        Movimento(Mov(12, 102, 206));
    }

    // The period covers the whole of 2024, so a movement of 2023-12-31 misses it by one day. The
    // flow number 42 shows in the header as F[42].
    void Periodo(clsCU& cu)
    {
        cu.Dal = db::EncodeDateTime({2024, 1, 1}).Val;
        cu.Al = db::EncodeDateTime({2024, 12, 31}).Val;
        cu.idFlusso = 42;
    }

    // Reads the list by position and not by key, because keys such as "ERRORE" can occur more than
    // once and the order of the lines is part of what is checked.
    std::vector<std::string> Errori(const clsCU& cu)
    {
        std::vector<std::string> righe;
        for (int i = 0; i < cu.Errori.Count(); ++i)
            righe.push_back(Utf8(*cu.Errori.KeyAt(i)) + ": " + Utf8(cu.Errori.GetValueAt(i)));
        return righe;
    }
};

TEST_P(CertificazioneUnicaTest, OneFileWalkedRecordByRecord)
{
    CondominioCompleto();
    clsCU cu(900, clsString(kProduttore.c_str()));
    Periodo(cu);
    // CreaFileCU asks for the suppliers through a picker, so the answer must be ready before the
    // call.
    ScegliTuttiIFornitori();
    // The count covers every entry of File: one condominium's file and the "#errori#" list. It is
    // asserted because the lines below read positions 0 and 1.
    ASSERT_EQ(cu.CreaFileCU(), 2);
    ASSERT_EQ(Utf8(*cu.File.KeyAt(0)), "97000000014");
    ASSERT_EQ(Utf8(*cu.File.KeyAt(1)), "#errori#");

    const std::string cond = "97000000014";
    const std::string m = "RSIZPU31L50T390K";
    const std::string f = "RSSMRA85T50A562W";
    const std::string o = "RSSMRA85T5LARSNV";
    const std::vector<CampoNP> persona201 = {{"DA002001", m},         {"DA002002", "BIANCO"},
                                             {"DA002003", "MARIO"},   {"DA002004", "M"},
                                             {"DA002005", "        10121985"}, {"DA002006", "ROMA"},
                                             {"DA002007", "RM"}};
    // The person's rows hold no sex. It agrees with the day in the tax code, which is raised by 40
    // for a woman: 50 stands for day 10 and gives "F".
    const std::vector<CampoNP> persona202 = {{"DA002001", f},         {"DA002002", "ROSSA"},
                                             {"DA002003", "MARIA"},   {"DA002004", "F"},
                                             {"DA002005", "        10121985"}, {"DA002006", "ROMA"},
                                             {"DA002007", "RM"}};
    // The list must follow the file record by record: header, frontispiece, then each "D" followed
    // by its modules, and "Z". Progressives run from 1 to 7 through the condominium, and the nine
    // "H" must agree with both the frontispiece and the closing record.
    const std::vector<RecordAtteso> attesi = {
        {RecordA("01", cond, "CONDAVERO 2025 1 0 7 0A1B2C3D F[42]"), {}},
        {RecordB(Frontespizio(cond, 101, "CONDOMINIO AURORA", "AMM@AURORA.IT", "0212345", 9)),
         {}},
        // Reasons "A" then "W": two certifications; the empty reason joins the second.
        {RecordD(cond, m, 1, 201), Unisci(Unisci(CampiCondominio(), persona201), kChiusuraD)},
        {RecordH(cond, 1, m, 1),
         {{"AU001001", "A"}, {"AU001004", Destra("100,00")}, {"AU001008", Destra("100,00")},
          {"AU001009", Destra("20,00")}}},
        {RecordD(cond, m, 2, 201), Unisci(Unisci(CampiCondominio(), persona201), kChiusuraD)},
        {RecordH(cond, 1, m, 2),
         {{"AU001001", "W"}, {"AU001004", Destra("500,00")}, {"AU001008", Destra("200,00")},
          {"AU001009", Destra("40,00")}}},
        {RecordH(cond, 2, m, 2), {{"AU001008", Destra("300,00")}, {"AU001009", Destra("60,00")}}},
        // Two tax codes: one certification, two modules; the gross total only in the first, 0 then 1000.
        {RecordD(cond, f, 3, 202), Unisci(Unisci(CampiCondominio(), persona202), kChiusuraD)},
        {RecordH(cond, 1, f, 3), {{"AU001001", "A"}, {"AU001004", Destra("1000,00")}, {"AU001009", Destra("50,00")}}},
        {RecordH(cond, 2, f, 3), {{"AU001008", Destra("1000,00")}, {"AU001009", Destra("200,00")}}},
        // Omocode letters in the day: 5L is 50, a woman; no first name, no birth data.
        {RecordD(cond, o, 4, 203),
         Unisci(Unisci(CampiCondominio(), {{"DA002001", o}, {"DA002002", "VERDE"}, {"DA002004", "F"}}), kChiusuraD)},
        {RecordH(cond, 1, o, 4),
         {{"AU001001", "A"}, {"AU001004", Destra("1000,00")}, {"AU001008", Destra("1000,00")},
          {"AU001009", Destra("200,00")}}},
        // A company: its 60-character name in continued fields, no person fields.
        {RecordD(cond, "00743110157", 5, 204),
         Unisci(Unisci(CampiCondominio(), {{"DA002001", "00743110157"},
                                           {"DA002002", "D IMPRESA EDILE "},
                                           {"DA002002", "+" + std::string(15, 'X')},
                                           {"DA002002", "+" + std::string(15, 'X')},
                                           {"DA002002", "+" + std::string(14, 'X')}}),
                kChiusuraD)},
        {RecordH(cond, 1, "00743110157", 5),
         {{"AU001001", "A"}, {"AU001004", Destra("1000,00")}, {"AU001008", Destra("1000,00")},
          {"AU001009", Destra("200,00")}}},
        // A wrong code and a wrong taxable amount are written as read.
        {RecordD(cond, "00743110158", 6, 205),
         Unisci(Unisci(CampiCondominio(), {{"DA002001", "00743110158"}, {"DA002002", "E ERRATO SRL"}}), kChiusuraD)},
        {RecordH(cond, 1, "00743110158", 6),
         {{"AU001001", "A"}, {"AU001004", Destra("1000,00")}, {"AU001008", Destra("900,00")},
          {"AU001009", Destra("180,00")}}},
        {RecordD(cond, "80000000028", 7, 206),
         Unisci(Unisci(CampiCondominio(), {{"DA002001", "80000000028"}, {"DA002002", "F PICCOLI SNC"}}), kChiusuraD)},
        {RecordH(cond, 1, "80000000028", 7),
         {{"AU001001", "A"}, {"AU001004", Destra("0,30")}, {"AU001008", Destra("0,30")}, {"AU001009", Destra("0,06")}}},
        {RecordZ(1, 7, 9), {}},
    };
    Percorri(cu.File.GetValueAt(0).ToStdString(), attesi);

    const std::string prefisso = "Fornitore \"C VERDE LUCIA\" - CF=RSSMRA85T5LARSNV";
    // The condominium's name opens its block of messages. None of them keeps a supplier out of the
    // file: 203 and 205 are named here and still have their records above.
    const std::vector<std::string> errori = {
        "------: Condominio Aurora",
        "Anomalia: " + prefisso + " - mancano cognome e/o nome",
        "Avviso: " + prefisso + " - verifica data e luogo di nascita",
        "ERRORE: Codice fiscale mancante o errato per il fornitore: E ERRATO SRL",
        "ERRORE: Fornitore \"E ERRATO SRL\" - CF=00743110158 (id=205): l'imponibile ritenuta (campo 8) deve "
        "corrispondere al lordo (campo 4) - non_soggetto (campo 5) - altro (campo 7); campo 8 = 900 <> 1000 [ 1000 "
        "- 0 - 0 ] )"};
    EXPECT_EQ(Errori(cu), errori);
    // The text under "#errori#" is the same list, one message to a line, with a line end after the
    // last one too.
    std::string elenco;
    for (const std::string& riga : errori)
        elenco += riga + "\r\n";
    EXPECT_EQ(Utf8(cu.File.GetValueAt(1)), elenco);
}

// The sums not subject to the withholding (point 5) and the other sums (points 6 and 7) each in its own field of the
// module; the taxable amount must be the gross less both, or the supplier is named with the four figures.
TEST_P(CertificazioneUnicaTest, TheSumsNotSubjectAndTheOtherSumsGoInTheirOwnFields)
{
    // One supplier with one movement and the module it must give. The code is text because "null"
    // stands for no value, and then no field AU001006 is expected.
    struct Caso {
        int id;
        std::string ditta, cf;
        double nonSoggetto;
        std::string codice;
        double altro, imponibile, ritenuta;
        std::vector<CampoNP> campi;
    };
    // With a gross of 1000 the right taxable amounts are 1000 - 150 = 850, 1000 - 50 = 950 and
    // 1000 - 150 - 50 = 800. The last case declares 900 where 800 is due, and is the only one that
    // must be reported.
    const std::vector<Caso> casi = {
        {201, "A Solo esente", "00743110157", 150, "null", 0, 850, 170,
         {{"AU001001", "A"}, {"AU001004", Destra("1000,00")}, {"AU001005", Destra("150,00")},
          {"AU001008", Destra("850,00")}, {"AU001009", Destra("170,00")}}},
        {202, "B Solo altro", "80000000028", 0, "1", 50, 950, 190,
         {{"AU001001", "A"}, {"AU001004", Destra("1000,00")}, {"AU001006", Destra("1")},
          {"AU001007", Destra("50,00")}, {"AU001008", Destra("950,00")}, {"AU001009", Destra("190,00")}}},
        {203, "C Esente e altro", "RSIZPU31L50T390K", 150, "8", 50, 800, 160,
         {{"AU001001", "A"}, {"AU001004", Destra("1000,00")}, {"AU001005", Destra("150,00")},
          {"AU001006", Destra("8")}, {"AU001007", Destra("50,00")}, {"AU001008", Destra("800,00")},
          {"AU001009", Destra("160,00")}}},
        {204, "D Imponibile errato", "RSSMRA85T50A562W", 150, "1", 50, 900, 180,
         {{"AU001001", "A"}, {"AU001004", Destra("1000,00")}, {"AU001005", Destra("150,00")},
          {"AU001006", Destra("1")}, {"AU001007", Destra("50,00")}, {"AU001008", Destra("900,00")},
          {"AU001009", Destra("180,00")}}},
    };
    Condominio(101, "Alfa", "97000000014");
    // Empty entries hold the places of the header and the frontispiece, and later of each "D", so
    // that the modules keep the position they have in the file.
    std::vector<RecordAtteso> attesi = {{{}, {}}, {{}, {}}};
    for (const Caso& caso : casi) {
        // A 16-character code is a person's and needs a surname, first name and birth data, or
        // messages about them would join the list checked at the end. An 11-digit code is a
        // firm's.
        if (caso.cf.size() == 16)
            Persona(caso.id, caso.ditta, caso.cf, "Rossi", "Mario");
        else
            Fornitore(caso.id, caso.ditta, caso.cf);
        Mov m(caso.id, 101, caso.id);
        m.Importi(1000, caso.imponibile, caso.ritenuta);
        m.CU05 = caso.nonSoggetto;
        m.CU06 = caso.codice;
        m.CU07 = caso.altro;
        Movimento(m);
        attesi.push_back({{}, {}});
        // The progressive comes from the id, 201 giving 1 and 204 giving 4, so the ids of the
        // cases must stay consecutive and in the order of the file.
        attesi.push_back({RecordH("97000000014", 1, caso.cf, caso.id - 200), caso.campi});
    }
    attesi.push_back({RecordZ(1, 4, 4), {}});
    clsCU cu(900, clsString(kProduttore.c_str()));
    Periodo(cu);
    ScegliTuttiIFornitori();
    ASSERT_EQ(cu.CreaFileCU(), 2);
    Percorri(cu.File.GetValueAt(0).ToStdString(), attesi, "H");
    EXPECT_EQ(Errori(cu), (std::vector<std::string>{
                              "------: Alfa",
                              "ERRORE: Fornitore \"D IMPONIBILE ERRATO\" - CF=RSSMRA85T50A562W (id=204): l'imponibile "
                              "ritenuta (campo 8) deve corrispondere al lordo (campo 4) - non_soggetto (campo 5) - "
                              "altro (campo 7); campo 8 = 900 <> 800 [ 1000 - 150 - 50 ] )"}));
}

TEST_P(CertificazioneUnicaTest, AccentedNamesAreWrittenInPlainCapitals)
{
    // The accented letters are written as single bytes, so the source stays plain ASCII and the
    // stored text does not depend on the encoding of this file.
    Condominio(101, "Citt\xE0 Giardino", "97000000014", ",Comune,Indirizzo",
               ",'Forl\xEC','Via Niccol\xF2 Tommaseo 1'");
    // The doubled apostrophe is SQL for a single one, which must survive in the signer's surname:
    // only the accent is dropped.
    Exec("update Fornitori set Cognome='D''Ur\xE8' where idFornitore=900");
    Persona(201, "Luc\xE0 Mario", "RSIZPU31L50T390K", "Luc\xE0", "M\xE0rio");
    Movimento(Mov(1, 101, 201));
    // The literal is split after \xC6 because the "d" that follows is a hexadecimal digit and
    // would be read as part of the escape. The letter becomes two, AE, so the text grows before it
    // is cut into cells.
    Fornitore(202, "Soci\xE9t\xE9 \xC6" "dile srl", "00743110157");
    Movimento(Mov(2, 101, 202));
    // A tax code beginning with A is a person's too: surname and name, not the firm's name.
    Persona(203, "Ai\xE0 Anna", "AIANNA85T50A562H", "Ai\xE0", "Anna");
    Movimento(Mov(3, 101, 203));
    clsCU cu(900, clsString(kProduttore.c_str()));
    Periodo(cu);
    ScegliTuttiIFornitori();
    // At least one entry is enough here: a list of messages may follow the file, and this test
    // reads only the first.
    ASSERT_GE(cu.CreaFileCU(), 1);
    ASSERT_EQ(Utf8(*cu.File.KeyAt(0)), "97000000014");
    const std::string file = cu.File.GetValueAt(0).ToStdString();
    // The cast matters where char is signed: a byte such as 0xE0 would be negative and pass the
    // comparison. Quotient and remainder by 1900 turn the offset into a record and a column.
    for (std::size_t i = 0; i < file.size(); ++i)
        ASSERT_LT(static_cast<unsigned char>(file[i]), 0x80) << "column " << i % 1900 + 1 << " of record "
                                                               << i / 1900 + 1;
    const std::string b = file.substr(1900, 1898);
    EXPECT_EQ(b.substr(136, 60), Spazi("CITTA GIARDINO", 60));
    EXPECT_EQ(b.substr(328, 24), Spazi("D'URE", 24));
    // Each text is searched with its code and the blanks that fill the 16-character cell, so a
    // longer value with the same beginning does not match.
    for (const std::string& campo :
         {"DA001002" + Spazi("CITTA GIARDINO", 16), "DA001004" + Spazi("FORLI", 16), std::string("DA001007VIA NICCOLO TOMM"),
          "DA002002" + Spazi("LUCA", 16), "DA002003" + Spazi("MARIO", 16), std::string("DA002002SOCIETE AEDILE S"),
          "DA002002" + Spazi("AIA", 16), "DA002003" + Spazi("ANNA", 16)})
        EXPECT_NE(file.find(campo), std::string::npos) << campo;
}

TEST_P(CertificazioneUnicaTest, TwoCleanCondominiumsGiveTwoFilesOrOne)
{
    Condominio(101, "Alfa", "97000000014");
    Condominio(103, "Beta", "80000000028");
    Persona(201, "Rossi Mario", "RSIZPU31L50T390K", "Rossi", "Mario");
    Movimento(Mov(1, 101, 201));
    Movimento(Mov(2, 103, 201));
    // The second tax code adds a module to Beta alone, so the two condominiums have different
    // counts and a total taken from the wrong one would show.
    Movimento(Mov(3, 103, 201).Tributo("1038"));

    {
        clsCU cu(900, clsString(kProduttore.c_str()));
        Periodo(cu);
        ScegliTuttiIFornitori();
        ASSERT_EQ(cu.CreaFileCU(), 2);
        EXPECT_EQ(cu.Errori.Count(), 0);
        ASSERT_EQ(Utf8(*cu.File.KeyAt(0)), "97000000014");
        ASSERT_EQ(Utf8(*cu.File.KeyAt(1)), "80000000028");
        // Each file carries its own condominium's code in the header.
        const std::string primo = cu.File.GetValueAt(0).ToStdString();
        const std::string secondo = cu.File.GetValueAt(1).ToStdString();
        // Five records: "A", "B", "D", "H" and "Z". Beta has one more "H", so its "Z" is the sixth
        // and starts at 5 * 1900.
        EXPECT_EQ(primo.size(), 5u * 1900);
        EXPECT_EQ(primo.substr(22, 16), Spazi("97000000014", 16));
        EXPECT_EQ(secondo.substr(22, 16), Spazi("80000000028", 16));
        EXPECT_EQ(secondo.substr(1900 + 401, 8), "00000002");
        EXPECT_EQ(secondo.substr(5 * 1900 + 15, 9), "000000001");
        // The progressive starts again in every condominium.
        EXPECT_EQ(secondo.substr(2 * 1900 + 41, 5), "00001");
    }
    {
        clsCU cu(900, clsString(kProduttore.c_str()));
        Periodo(cu);
        // One file for both condominiums: a single header, then "B", "D", "H" for Alfa, "B", "D",
        // "H", "H" for Beta, and "Z", nine records in all. The key and the header carry Beta's
        // code, the last of the two.
        cu.Singolo = true;
        ScegliTuttiIFornitori();
        ASSERT_EQ(cu.CreaFileCU(), 1);
        ASSERT_EQ(Utf8(*cu.File.KeyAt(0)), "80000000028");
        const std::string file = cu.File.GetValueAt(0).ToStdString();
        ASSERT_EQ(file.size(), 9u * 1900);
        EXPECT_EQ(file.substr(22, 16), Spazi("80000000028", 16));
        // Each frontispiece still counts only its own modules, 1 for Alfa, while the closing
        // record adds both up: 2 "B", 2 "D" and 3 "H".
        EXPECT_EQ(file.substr(1900 + 401, 8), "00000001");
        EXPECT_EQ(file.substr(4 * 1900, 1), "B");
        const std::string z = file.substr(8 * 1900, 1900);
        EXPECT_EQ(z.substr(15, 9), "000000002");
        EXPECT_EQ(z.substr(33, 9), "000000002");
        EXPECT_EQ(z.substr(51, 9), "000000003");
    }
    {
        // A wrong supplier code: the list names the condominium it belongs to, and only that one.
        Fornitore(202, "Verdi snc", "00743110158");
        Movimento(Mov(4, 103, 202));
        clsCU cu(900, clsString(kProduttore.c_str()));
        Periodo(cu);
        ScegliTuttiIFornitori();
        // Two files and the list, which comes after them at position 2.
        ASSERT_EQ(cu.CreaFileCU(), 3);
        EXPECT_EQ(Utf8(*cu.File.KeyAt(2)), "#errori#");
        EXPECT_EQ(Errori(cu), (std::vector<std::string>{"------: Beta", "ERRORE: Codice fiscale mancante o errato "
                                                                         "per il fornitore: VERDI SNC"}));
    }
}

TEST_P(CertificazioneUnicaTest, IntermediaryModesAndReplacements)
{
    Condominio(101, "Alfa", "97000000014");
    Condominio(103, "Beta", "80000000028");
    Persona(201, "A Rossi Mario", "RSIZPU31L50T390K", "Rossi", "Mario");
    // This supplier has movements in both condominiums, so the replacement entries below must be
    // matched on the pair of condominium and supplier, not on the supplier alone.
    Persona(202, "B Rossa Maria", "RSSMRA85T50A562W", "Rossa", "Maria");
    Movimento(Mov(1, 101, 201));
    Movimento(Mov(2, 101, 202));
    Movimento(Mov(3, 103, 202));

    {
        // A sender and an intermediary: "10" and the intermediary's code stay in the header; cancellation.
        clsCU cu(900, clsString(kProduttore.c_str()));
        Periodo(cu);
        cu.CFInvio = "GLLPLA75D44A944V";
        cu.CFIntermediario = "GLLPLA75D44A944V";
        cu.DataImpegno = db::EncodeDateTime({2025, 3, 1}).Val;
        // Mode 3 sets the first of the two flags in columns 91 and 92, giving "10"; mode 2 sets
        // the second, giving "01".
        cu.Modo = 3;
        ScegliTuttiIFornitori();
        ASSERT_EQ(cu.CreaFileCU(), 2);
        for (int i = 0; i < 2; ++i) {
            const std::string file = cu.File.GetValueAt(i).ToStdString();
            EXPECT_EQ(file.substr(20, 2), "10");
            EXPECT_EQ(file.substr(22, 16), "GLLPLA75D44A944V");
            const std::string b = file.substr(1900, 1898);
            EXPECT_EQ(b.substr(90, 2), "10");
            // 16 characters of code, "1", the date 01032025 and "1" make the 26 columns.
            EXPECT_EQ(b.substr(411, 26), "GLLPLA75D44A944V1010320251") << "412-437";
        }
    }
    {
        // Without a sender each file takes its condominium's code; replacement.
        clsCU cu(900, clsString(kProduttore.c_str()));
        Periodo(cu);
        cu.CFIntermediario = "GLLPLA75D44A944V";
        cu.Modo = 2;
        ScegliTuttiIFornitori();
        ASSERT_EQ(cu.CreaFileCU(), 2);
        EXPECT_EQ(cu.File.GetValueAt(0).ToStdString().substr(20, 18), "1097000000014     ");
        EXPECT_EQ(cu.File.GetValueAt(1).ToStdString().substr(20, 18), "1080000000028     ");
        EXPECT_EQ(cu.File.GetValueAt(0).ToStdString().substr(1900 + 90, 2), "01");
    }
    {
        // Replacement entries: only their pairs are written, the picker is not asked; "A" cancels. Without an
        // intermediary no date of commitment is written.
        clsCU cu(900, clsString(kProduttore.c_str()));
        Periodo(cu);
        cu.Modo = 2;
        cu.DataImpegno = db::EncodeDateTime({2025, 3, 1}).Val;
        auto* annulla = new clsSostituzioneADE;
        // Lower case on purpose: the record must show "A".
        annulla->Operazione = "a";
        annulla->CFSostituto = "97000000014";
        annulla->CFPercipiente = "RSIZPU31L50T390K";
        // Seventeen digits fill the protocol field exactly and do not fit in 32 bits.
        annulla->Protocollo = 12345678901234567;
        annulla->ProgressivoCertificazione = 7;
        annulla->idFornitore = 201;
        // The key is asked of the entry at this moment, so its fields are filled in first.
        cu.Sostituzioni.AddRef(annulla->Chiave(), annulla);
        // The copy only saves construction: every field set on the first entry is given a new
        // value below before the second is added.
        auto* sostituisci = new clsSostituzioneADE(*annulla);
        sostituisci->Operazione = "S";
        sostituisci->CFSostituto = "80000000028";
        sostituisci->CFPercipiente = "RSSMRA85T50A562W";
        sostituisci->Protocollo = 1;
        sostituisci->ProgressivoCertificazione = 2;
        sostituisci->idFornitore = 202;
        cu.Sostituzioni.AddRef(sostituisci->Chiave(), sostituisci);
        ASSERT_EQ(cu.CreaFileCU(), 2);
        EXPECT_EQ(cu.Errori.Count(), 0);

        // Alfa: supplier 202 has no entry there and leaves no trace; 201 is cancelled with no module.
        const std::string alfa = cu.File.GetValueAt(0).ToStdString();
        // "A", "B", "D" and "Z": a cancellation has no module, so the frontispiece counts zero
        // "H".
        ASSERT_EQ(alfa.size(), 4u * 1900);
        EXPECT_EQ(alfa.substr(1900 + 401, 8), "00000000");
        EXPECT_EQ(alfa.substr(1900 + 90, 2), "01");
        EXPECT_EQ(alfa.substr(1900 + 411, 26), std::string(16, ' ') + "0000000000") << "412-437";
        const std::string d = alfa.substr(2 * 1900, 1900);
        const std::string protocollo = "12345678901234567";
        for (const Campo& campo : RecordD("97000000014", "RSIZPU31L50T390K", 1, 201, protocollo, "000007", "A"))
            EXPECT_EQ(Tratto(d, campo), Spazi(campo.Atteso, campo.Larghezza))
                << campo.Colonna;
        EXPECT_EQ(alfa.substr(3 * 1900, 1), "Z");

        const std::string beta = cu.File.GetValueAt(1).ToStdString();
        ASSERT_EQ(beta.size(), 5u * 1900);
        // The protocol 1 is padded to 17 digits and the progressive 2 to six, followed by the
        // supplier's F202: 17 + 6 + 4 = 27 columns.
        EXPECT_EQ(beta.substr(2 * 1900 + 46, 27), "00000000000000001000002F202") << "47-73";
        EXPECT_EQ(beta.substr(2 * 1900 + 83, 1), "S");
        EXPECT_EQ(beta.substr(3 * 1900, 1), "H");
    }
}

TEST_P(CertificazioneUnicaTest, NoSupplierChosenOrNoRowGivesNothing)
{
    Condominio(101, "Alfa", "97000000014");
    Persona(201, "Rossi Mario", "RSIZPU31L50T390K", "Rossi", "Mario");
    // The only movement lies outside the period, so the second call finds nothing even with every
    // supplier chosen.
    Movimento(Mov(1, 101, 201).Data("2023-06-30"));
    clsCU cu(900, clsString(kProduttore.c_str()));
    Periodo(cu);
    // The first call is refused at the picker and the second has no rows, both on the same object.
    // Neither may leave a file or an "#errori#" entry behind.
    support::AnswerWith(vcl::IDCANCEL, "fornitori");
    EXPECT_EQ(cu.CreaFileCU(), 0);
    ScegliTuttiIFornitori();
    EXPECT_EQ(cu.CreaFileCU(), 0);
    EXPECT_EQ(cu.Errori.Count(), 0);
    EXPECT_EQ(cu.File.Count(), 0);
}

// Every TEST_P above runs once on each of the two databases, so the expected records must not
// depend on the engine.
INSTANTIATE_TEST_SUITE_P(Database, CertificazioneUnicaTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace fiscale::test

TEST(OrologioFiscaleTest, WithoutAClockOfItsOwnTheFiscalTodayIsTheProgramsDay)
{
    // The late hour shows that the time is dropped: the day must stay 31 December and carry no
    // time.
    const support::OrologioFisso orologio(2025, 12, 31, 23);
    const vornbase::clsDateTime oggi = fiscale::Oggi();
    // The outer parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ((std::array{oggi.GetYear(), oggi.GetMonth(), oggi.GetDay()}), (std::array{2025, 12, 31}));
    EXPECT_TRUE(oggi.HasNoTime());
}
