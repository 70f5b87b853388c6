/*
 * Opens the certificate, 770 and F24 reports on small archives and checks the texts printed on
 * their pages. Most tests write a module of their own whose cells join several placeholders with
 * bars, so that one string per page shows all the values; the tests that go on to a PDF leave the
 * module out and get the report's own boxes. The order is data first, then module and backgrounds,
 * then the queued answers, and last Apri, which uses them up. The 770 test also compares the
 * printed rows with those of the generated file. The database tests run once on SQLite and once on
 * PostgreSQL.
 */
#include "FiscaliFixture.h"

#include "engine/VornBase/clsRecordADE.h"
#include "engine/fiscal/Versamenti770.h"
#include "engine/fiscal/clsCU.h"
#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/reports/fiscal/StampeFiscali.h"
#include "screen/reports/fiscal/clsStampaWordCertificazioneRitenute.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

namespace fiscali::test {
namespace {

using vornbase::clsString;

using contesto::test::Utf8;
// The texts of the cells beginning with the prefix, in page order.
std::vector<std::string> Con(const std::vector<std::string>& testi, const std::string& prefisso)
{
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix.
    std::vector<std::string> scelti;
    for (const std::string& testo : testi)
        if (testo.rfind(prefisso, 0) == 0)
            scelti.push_back(testo);
    return scelti;
}

TEST(ImportoModuloTest, TwoDecimalsAfterACommaWithoutThousands)
{
    // The last case is the edge: -0.001 rounds to zero and must not keep its minus sign.
    const std::pair<double, const char*> casi[] = {
        {1234.5, "1234,50"}, {0, "0,00"}, {-12.3, "-12,30"}, {1000000, "1000000,00"}, {-0.001, "0,00"}};
    for (const auto& [importo, atteso] : casi)
        EXPECT_EQ(Utf8(ImportoModulo(importo)), atteso) << importo;
}

class ModuliTest : public FiscaliTest {
protected:
    // A module of the test's own: one cell per page holding the placeholders a test reads.
    void Modulo(const std::string& nome, std::initializer_list<std::pair<int, std::string>> celle)
    {
        // Takes the id back by name after the insert, so a name may be used once per archive.
        // Pages count from 1 here, while the cells of the finished document count from 0. The cell
        // text goes into the SQL as it is and must hold no apostrophe.
        Exec("insert into Moduli(Nome,Sistema) values('" + nome + "',1)");
        const std::string id = std::to_string(Int("select idModulo from Moduli where Nome='" + nome + "'"));
        int ordine = 0;
        for (const auto& [pagina, testo] : celle)
            Exec("insert into CelleModulo(idModulo,Pagina,Copia,x,y,w,h,Stile,Testo,Ordine) values(" + id + "," +
                 std::to_string(pagina) + ",0,100,100,1800,80,'campi','" + testo + "'," + std::to_string(++ordine) +
                 ")");
    }
    // Front pages begin with F and data pages with A, so Con can tell them apart. The print date
    // is split into day, month and year placeholders without separators: 20/02/2025 prints as
    // 20022025.
    void Certificazione()
    {
        Modulo("CertificazioneRitenute2025",
               {{1, "F|#idCondominio#|#ForID#|#CU01#|#ForSesso#|#Fornitore#|#ForCognome#|#ForDataNascitaG#."
                    "#ForDataNascitaM#.#ForDataNascitaA#|#Firma#|#giorno##mese##anno#"},
                {2, "A|#ForID#|#CU01#|#Totale#|#CU09#|#CU10#|#CU03#|#Imponibile#"}});
        Sfondi("CertificazioneRitenute2025", 2);
    }
    std::vector<std::string> Testi(TfrmAnteprima* anteprima)
    {
        std::vector<std::string> testi;
        for (int pagina = 0; pagina < PagineDocumento(anteprima); ++pagina)
            for (const std::string& testo : TestiPagina(anteprima, pagina))
                testi.push_back(testo);
        return testi;
    }
};

TEST_P(ModuliTest, CertificatePlaceholdersOfPersonsAndCompanies)
{
    // Sex comes from the tax code, where a woman's day of birth is raised by 40: A45 gives F and
    // A15 gives M. In A4R the letter R stands in for the digit 5, so it still reads 45 and gives
    // F. The company has an 11-digit code and prints no sex, surname or birth date.
    Condominio(1, "Condominio Aurora", "80012345678");
    Fornitore(11, "Rossi Maria", "RSSMRA80A45H501X", "Rossi");
    Fornitore(12, "Bianchi Anna", "RSSMRA80A15H501X", "Bianchi");
    Fornitore(13, "Verdi Luisa", "RSSMRA80A4RH501X", "Verdi");
    Fornitore(14, "Elettro Srl", "01234567890");
    for (int f = 11; f <= 14; ++f)
        Movimento(Mov{100 + f, 1, f});
    Flusso(1, 1, "2024-01-01", "2024-12-31", "Mario Bianchi");
    Certificazione();
    Risposta("20/02/2025");
    TuttiIFornitori();
    TfrmAnteprima* anteprima = Apri("clsStampaWordCertificazioneRitenute", 1);
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> testi = Testi(anteprima);
    // Suppliers come out by name, not by id. The birth date is the stored one: Bianchi's code says
    // day 15, yet 05 is printed.
    EXPECT_EQ(Con(testi, "F|"), (std::vector<std::string>{
                                    "F|1|12|A|M||BIANCHI|05.01.1980|Mario Bianchi|20022025",
                                    "F|1|14|A||ELETTRO SRL||..|Mario Bianchi|20022025",
                                    "F|1|11|A|F||ROSSI|05.01.1980|Mario Bianchi|20022025",
                                    "F|1|13|A|F||VERDI|05.01.1980|Mario Bianchi|20022025",
                                }))
        << Unite(testi);
    EXPECT_EQ(Con(testi, "A|12|"), (std::vector<std::string>{"A|12|A|1000,00|200,00|0,00||1000,00"}));
    // Just one question: the flow is signed, so the signature is not asked for.
    EXPECT_EQ(Domande, (std::vector<std::string>{"Certificazione ritenute: Data di stampa?"}));
    EXPECT_EQ(Utf8(anteprima->word->GetVarStr(clsString("data"))), "20/02/2025");
    // Four suppliers, each with a front page and a data page.
    EXPECT_EQ(PagineDocumento(anteprima), 8);
}

// The names in capitals keep their accents as capitals.
TEST_P(ModuliTest, CertificateNamesInCapitalsKeepTheirAccents)
{
    Condominio(1, "Condominio Aurora", "80012345678");
    // The accented letters are single Latin-1 bytes in the archive, while the expected text is
    // UTF-8, so the test covers the conversion as well as the capitals.
    Fornitore(15, "Perr\xE8 Niccol\xF2", "PRRNCL70A01L219X", "Perr\xE8");
    Movimento(Mov{115, 1, 15});
    Flusso(1, 1, "2024-01-01", "2024-12-31", "Mario Bianchi");
    Certificazione();
    Risposta("20/02/2025");
    TuttiIFornitori();
    TfrmAnteprima* anteprima = Apri("clsStampaWordCertificazioneRitenute", 1);
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> testi = Testi(anteprima);
    EXPECT_EQ(Con(testi, "F|"), (std::vector<std::string>{"F|1|15|A|M||PERR\u00c8|05.01.1980|Mario Bianchi|20022025"}))
        << Unite(testi);
}

TEST_P(ModuliTest, OneFrontPagePerCausaleAndABatchOfCertificates)
{
    Condominio(1, "Condominio Aurora", "80012345678");
    Fornitore(11, "Rossi Maria", "RSSMRA80A45H501X", "Rossi");
    Fornitore(12, "Elettro Srl", "01234567890");
    // Two entries share causale A, one has M and one has none. That gives four data pages but only
    // two front pages, as the entry without a causale gets no front page.
    const std::pair<const char*, const char*> righe[] = {{"1040", "A"}, {"1038", "A"}, {"1020", "M"}, {"1019", ""}};
    int id = 200;
    for (const auto& [codice, causale] : righe) {
        Mov m{++id, 1, 11};
        m.CU00 = codice;
        m.CU01 = causale;
        Movimento(m);
    }
    Flusso(1, 1, "2024-01-01", "2024-12-31", "");
    Certificazione();
    Risposta("20/02/2025");
    // The flow has no signature, so it is asked for after the date; a typed signature prints in
    // capitals, while one stored in the flow prints as written.
    Risposta("mario bianchi");
    TuttiIFornitori();
    TfrmAnteprima* anteprima = Apri("clsStampaWordCertificazioneRitenute", 1);
    ASSERT_NE(anteprima, nullptr);
    std::vector<std::string> testi = Testi(anteprima);
    EXPECT_EQ(Con(testi, "F|"), (std::vector<std::string>{"F|1|11|A|F||ROSSI|05.01.1980|MARIO BIANCHI|20022025",
                                                          "F|1|11|M|F||ROSSI|05.01.1980|MARIO BIANCHI|20022025"}))
        << Unite(testi);
    EXPECT_EQ(Con(testi, "A|").size(), 4u);
    EXPECT_EQ(Con(testi, "A|11||").size(), 1u) << "an empty causale prints empty on its own page";
    EXPECT_EQ(PagineDocumento(anteprima), 6);

    // A batch: the third and fourth certificates only.
    Risposta("20/02/2025");
    // Button 6 accepts the offer to choose the certificates; the next two answers are the first
    // certificate and how many to print.
    Risposta("", 6);
    Risposta("3");
    Risposta("2");
    Risposta("mario bianchi");
    TuttiIFornitori();
    Rileggi(anteprima, {{"Lotto", "50"}});
    testi = Testi(anteprima);
    // The third certificate opens causale M and so brings its front page; the fourth has no
    // causale and adds a data page only.
    EXPECT_EQ(Con(testi, "F|"), (std::vector<std::string>{"F|1|11|M|F||ROSSI|05.01.1980|MARIO BIANCHI|20022025"}))
        << Unite(testi);
    EXPECT_EQ(Con(testi, "A|"), (std::vector<std::string>{"A|11|M|1000,00|200,00|0,00||1000,00",
                                                          "A|11||1000,00|200,00|0,00||1000,00"}));
    // Domande holds the questions of both runs, so the new one is searched for instead of
    // comparing the whole list.
    EXPECT_TRUE(std::any_of(Domande.begin(), Domande.end(), [](const std::string& domanda) {
        return domanda.find("Vuoi scegliere quali certificazioni stampare?") != std::string::npos;
    }));
}

TEST_P(ModuliTest, BackgroundsOlderThanTheCampaignAreFetchedAgain)
{
    const clsString modulo("CertificazioneRitenute2025");
    // No package has been written yet, and a missing one counts as out of date.
    EXPECT_TRUE(SfondiDaAggiornare(modulo)) << "missing";
    Sfondi("CertificazioneRitenute2025", 2);
    QFile pacchetto(CartellaModuli() + QStringLiteral("/CertificazioneRitenute2025.dat"));
    // Qt sets a file's time only while the file is open, so it is opened and closed again around
    // each change.
    ASSERT_TRUE(pacchetto.open(QIODevice::ReadWrite));
    // The limit is midnight at the start of 14 April 2025: one minute earlier the package is out
    // of date, at midnight itself it is current.
    pacchetto.setFileTime(QDateTime(QDate(2025, 4, 13), QTime(23, 59)), QFileDevice::FileModificationTime);
    pacchetto.close();
    EXPECT_TRUE(SfondiDaAggiornare(modulo));
    ASSERT_TRUE(pacchetto.open(QIODevice::ReadWrite));
    pacchetto.setFileTime(QDateTime(QDate(2025, 4, 14), QTime(0, 0)), QFileDevice::FileModificationTime);
    pacchetto.close();
    EXPECT_FALSE(SfondiDaAggiornare(modulo));

    // A refresh asked of a report: with no download server the user is told and the package in place serves.
    Condominio(1, "Condominio Aurora", "80012345678");
    Fornitore(11, "Rossi Maria", "RSSMRA80A45H501X", "Rossi");
    Movimento(Mov{101, 1, 11});
    Flusso(1, 1, "2024-01-01", "2024-12-31", "Mario Bianchi");
    ASSERT_TRUE(pacchetto.open(QIODevice::ReadWrite));
    // The date goes back before the limit so that opening the report asks for the refresh;
    // Messaggio then answers the notice that it failed.
    pacchetto.setFileTime(QDateTime(QDate(2025, 4, 13), QTime(12, 0)), QFileDevice::FileModificationTime);
    pacchetto.close();
    Risposta("20/02/2025");
    Messaggio();
    TuttiIFornitori();
    TfrmAnteprima* anteprima = Apri("clsStampaWordCertificazioneRitenute", 1);
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(Messaggi, (std::vector<std::string>{"Non riesco a scaricare la grafica del modulo "
                                                  "CertificazioneRitenute2025!"}));
    // The shipped cells: the module is written with the report's own boxes.
    EXPECT_GT(Int("select count(*) from CelleModulo inner join Moduli on CelleModulo.idModulo=Moduli.idModulo where "
                  "Moduli.Nome='CertificazioneRitenute2025'"),
              60);
    // The database name is part of the file name, so the two runs do not overwrite each other's
    // PDF.
    const QString testo = Pdf(anteprima, QStringLiteral("cu-") + QString::fromStdString(GetParam()) + ".pdf");
    for (const char* atteso : {"RSSMRA80A45H501X", "ROSSI", "CONDOMINIO AURORA", "200,00", "1000,00", "Mario Bianchi"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
}

TEST_P(ModuliTest, Return770SectionSTAsTheFileWritesIt)
{
    Condominio(1, "Condominio Aurora", "80012345678");
    Fornitore(11, "Rossi Maria", "RSSMRA80A45H501X", "Rossi");
    // The December entry is added first and has the lower id, yet its row must come second, after
    // March.
    Mov dicembre{201, 1, 11};
    dicembre.Pagamento = "2024-12-10";
    dicembre.MeseF24 = 12;
    Movimento(dicembre);
    Movimento(Mov{202, 1, 11});
    // Only the payments of 100 and 50 make rows; the zero and the negative one must leave none.
    // The one of 16 January 2025 counts because the flow runs to the end of that month.
    Versamento(1, 1, 202, "2024-04-10", 100, "1040");
    Versamento(2, 1, 202, "2024-04-11", 0, "1040");
    Versamento(3, 1, 202, "2024-04-12", -5, "1040");
    Versamento(4, 1, 201, "2025-01-16", 50, "1040");
    Flusso(2, 2, "2024-01-01", "2025-01-31", "Mario Bianchi");
    // In an ST placeholder the first three digits are the row and the last three the field, and
    // the first row is 002. Row 004 is there to show that no third row is printed.
    Modulo("Modello770_2025", {{1, "R|#idCondominio#|#Condominio#|#CondCF#|#Firma#|#Totale#|#CU09#"},
                               {2, "ST|#ST002001#|#ST002002#|#ST002007#|#ST002011#|#ST002014#|#ST003001#|#ST003002#|"
                                   "#ST003007#|#ST003011#|#ST003014#|#ST004002#"}});
    Sfondi("Modello770_2025", 2);
    Risposta("20/02/2025");
    TuttiIFornitori();
    TfrmAnteprima* anteprima = Apri("clsStampaWord770", 2);
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> testi = Testi(anteprima);
    // The totals add up both entries: 2 x 1000 and 2 x 200, whatever has been paid.
    EXPECT_EQ(Con(testi, "R|"),
              (std::vector<std::string>{"R|1|CONDOMINIO AURORA|80012345678|Mario Bianchi|2000,00|400,00"}))
        << Unite(testi);
    const std::vector<std::string> st = Con(testi, "ST|");
    ASSERT_EQ(st.size(), 1u) << Unite(testi);
    EXPECT_EQ(st[0], "ST|032024|100,00|100,00|1040|100424|122024|50,00|50,00|1040|160125|");

    // The same rows as the 770 file of the flow.
    clsCU cu(900, clsString("01234567897"));
    cu.Dal = db::EncodeDateTime({2024, 1, 1}).Val;
    cu.Al = db::EncodeDateTime({2025, 1, 31}).Val;
    cu.idFlusso = 2;
    // Writing the file opens the supplier picker again, and the earlier answer is already used up.
    TuttiIFornitori();
    ASSERT_GE(cu.CreaFile770(), 1);
    std::string file;
    for (int i = 0; i < cu.File.Count(); ++i)
        file += cu.File.GetValueAt(i).ToStdString();
    std::string dalFile = "ST";
    // Records follow each other every 1900 characters, and the first 1898 of each are parsed. The
    // condition asks for 1898 only, so a last record without its final two characters is still
    // read.
    for (std::size_t inizio = 0; inizio + 1898 <= file.size(); inizio += 1900) {
        // Section ST is read from the D records only; the others are passed over.
        if (file[inizio] != 'D')
            continue;
        RigheST righe;
        LeggiCampiST(clsString(file.substr(inizio, 1898).c_str()), righe);
        for (int i = 0; i < righe.Count(); ++i) {
            const vornbase::clsStrings* campi = righe.GetAt(i);
            const std::string data = Utf8(campi->GetValue(clsString("14")));
            // The file's date has a four-digit year and the page's has two: 10042024 becomes 1004
            // plus 24, so 100424. The field must hold at least six characters, or the second
            // substr throws.
            dalFile += "|" + Utf8(campi->GetValue(clsString("1"))) + "|" + Utf8(campi->GetValue(clsString("2"))) +
                       "|" + Utf8(campi->GetValue(clsString("7"))) + "|" + Utf8(campi->GetValue(clsString("11"))) +
                       "|" + data.substr(0, 4) + data.substr(6, 2);
        }
    }
    // The added bar stands for the empty placeholder of row 004 at the end of the printed text.
    EXPECT_EQ(dalFile + "|", st[0]);
}

TEST_P(ModuliTest, Return770WithoutAFlowPrintsNothing)
{
    Condominio(1, "Condominio Aurora", "80012345678");
    Sfondi("Modello770_2025", 2);
    Risposta("20/02/2025");
    // No flow has been added and 0 is passed for it: the preview still opens, after asking the
    // date, but holds no page.
    TfrmAnteprima* anteprima = Apri("clsStampaWord770", 0);
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(PagineDocumento(anteprima), 0);
}

class F24Test : public ModuliTest {
protected:
    void Dati()
    {
        Condominio(1, "Condominio Aurora", "80012345678");
        Condominio(2, "Condominio Borea", "80087654321");
        Fornitore(11, "Rossi Maria", "RSSMRA80A45H501X", "Rossi");
        Exec("insert into Fornitori(idFornitore,Ditta,Indirizzo,Provincia,Ordine) values(50,'Banca Alfa','Via Po 1',"
             "'TO',0)");
        Exec("insert into Conti(idConto,idCondominio,ABI,CAB,NumeroConto) values(7,1,'03069','01000','1234')");
        Exec("update Condomini set idConto=7,idBanca=50 where idCondominio=1");
        // Entries 301 to 306 each owe 200 under 1040, the first with March 2025 as its reference.
        // Entry 307 is under 1019 with 150 of its 200 already paid, so 50 is left.
        for (int i = 1; i <= 7; ++i) {
            Mov m{300 + i, 1, 11};
            if (i == 1) {
                m.AnnoF24 = 2025;
                m.MeseF24 = 3;
            }
            if (i == 7) {
                m.CU00 = "1019";
                m.PagatoRit = 150;
            }
            Movimento(m);
        }
        // Paid in full: no line.
        Mov pagato{320, 1, 11};
        // 250 paid against 200 withheld: an excess must not show up as a negative or credit line
        // either.
        pagato.PagatoRit = 250;
        pagato.CU00 = "1019";
        Movimento(pagato);
    }
    // Queues the answers in the order the F24 report needs them. Within this class the name hides
    // the inherited list of questions, which Risposta still fills.
    void Domande()
    {
        Messaggio();
        Messaggio();
        Periodo("01/01/2024", "31/12/2025");
        Scegli({1});
    }
};

TEST_P(F24Test, SevenWithholdingsMakeTwoFormsOfSixLinesAndOne)
{
    Dati();
    Modulo("F24", {{1, "T|#impdeb7#|#impcred7#|#+1#|#saldo1#|#saldo2#|#saldo6#|#saldo7#|#CF#|#banca#|#agenzia#|"
                       "#abi#|#cab#|#cc#|#cognome#"},
                   {1, "L|#codicetrib1#|#rateazione1#|#annorif1#|#impdeb1#|#impcred1#|#codicetrib6#|#impdeb6#|"
                       "#codicetrib7#"}});
    Domande();
    TfrmAnteprima* anteprima = Apri("clsStampaWordF24Ritenute");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> testi = Testi(anteprima);
    // The first form adds up six lines of 200 to 1.200,00 and the second holds the remaining
    // 50,00. Amounts here have a thousands point, unlike those of ImportoModulo, and the tax code
    // is padded with spaces to 16 characters.
    EXPECT_EQ(Con(testi, "T|"),
              (std::vector<std::string>{
                  "T|1.200,00|0,00|+|1.200,00|0,00|0,00|1.200,00|80012345678     |Banca Alfa|Via Po 1|03069|01000|1234|"
                  "Condominio Aurora",
                  "T|50,00|0,00|+|50,00|0,00|0,00|50,00|80012345678     |Banca Alfa|Via Po 1|03069|01000|1234|"
                  "Condominio Aurora"}))
        << Unite(testi);
    const std::vector<std::string> righe = Con(testi, "L|");
    ASSERT_EQ(righe.size(), 2u);
    // The reference month fills four digits, 0003 for March, and the three last values are empty
    // because this form has a single line.
    EXPECT_EQ(righe[1], "L|1019|0003|2024|50,00|0,00|||");
    EXPECT_EQ(righe[0].substr(righe[0].size() - 13), "|1040|200,00|") << righe[0];
    // The report must use the module already in the archive and not add a second one of the same
    // name.
    EXPECT_EQ(Int("select count(*) from Moduli where Nome='F24'"), 1);
}

TEST_P(F24Test, MonthAndYearOfReferenceAndTheFormsInPdf)
{
    Dati();
    // Without their certification rows the other entries drop out, leaving entry 301 alone: one
    // form, with 0003 and 2025 as its reference.
    Exec("delete from MovCU where idMovimento<>301");
    Domande();
    TfrmAnteprima* anteprima = Apri("clsStampaWordF24Ritenute");
    ASSERT_NE(anteprima, nullptr);
    const QString testo = Pdf(anteprima, QStringLiteral("f24-") + QString::fromStdString(GetParam()) + ".pdf");
    for (const char* atteso : {"0003", "2025", "200,00", "Banca Alfa", "80012345678", "Condominio Aurora"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
    EXPECT_EQ(PagineDocumento(anteprima), 3) << "three pages a form";

    // Nothing left to pay in the period: no form.
    Messaggio();
    Messaggio();
    Periodo("01/01/2023", "31/12/2023");
    Scegli({1});
    anteprima = Apri("clsStampaWordF24Ritenute");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(PagineDocumento(anteprima), 0);
}

INSTANTIATE_TEST_SUITE_P(Databases, ModuliTest, ::testing::Values("SQLite", "PostgreSQL"), contesto::test::BackendName);
// Parameters belong to a suite, not to its base class: without a line of its own F24Test would not
// run, and the tests of ModuliTest are not repeated under it.
INSTANTIATE_TEST_SUITE_P(Databases, F24Test, ::testing::Values("SQLite", "PostgreSQL"), contesto::test::BackendName);

}  // namespace
}  // namespace fiscali::test
