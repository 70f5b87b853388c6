/*
 * Runs AggiornaPagamenti on a real database and checks what it writes on Movimenti from the bank
 * rows in MovCC. The usual path is Pagamenti for six unpaid entries, Registrazione for their bank
 * rows, the run itself, then Riga to read the columns back. A bank row takes its sign from the
 * causal and the chapter, goes to the paid or withheld columns by the causal's bRitenuta, and
 * falls in the year, the management or the advances by its date. One test skips the run and loads
 * entries straight into clsMovimento; another listens to the status texts through a substitute
 * port.
 */
#include "RicalcoloFixture.h"

#include "engine/state/Gestione.h"
#include "engine/VornBase/clsString.h"
#include "engine/common/Progress.h"
#include "engine/ports/Attesa.h"
#include "engine/routines/AggiornaPagamenti.h"
#include "engine/routines/Movimento.h"
#include "engine/data/DbFunctions.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TDataSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace recalc::test {
namespace {

class PagamentiTest : public RicalcoloTest {
protected:
    // Entry n on the expense chapter (sign 1); causal codes 60 (sign 1), 61 (withholding), 62 (sign -1).
    void Pagamenti()
    {
        Base();
        Sql({"insert into Causali(idCausale,Nome,Segno,bRitenuta) values(60,'Pagamento',1," + Engine->SqlFalse() + ")",
             "insert into Causali(idCausale,Nome,Segno,bRitenuta) values(61,'Ritenuta',1," + Engine->SqlTrue() + ")",
             "insert into Causali(idCausale,Nome,Segno,bRitenuta) values(62,'Storno',-1," + Engine->SqlFalse() + ")",
             "insert into Conti(idConto,idCondominio,Nome,Tipo) values(70,1,'Banca',0)"});
        // The entries differ in their number alone: year 2, account 3, chapter 30, 1000 each, and
        // Pagato already 0 rather than null. An entry without bank rows therefore starts out up to
        // date.
        for (int n = 1; n <= 6; ++n)
            Exec("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,"
                 "Pagato) values(" + std::to_string(n) + ",2,3,1," + std::to_string(n) + ",0,30,1000,0)");
        Contesto();
    }
    void Registrazione(int movimento, int causale, const std::string& importo, const std::string& data,
                       bool ignora = false)
    {
        Exec("insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,idMovimento,idCausale,Importo,Data,"
             "IgnoraMovCC) values(1,70,2,2," + std::to_string(movimento) + "," + std::to_string(causale) + "," +
             importo + ",'" + data + "'," + (ignora ? Engine->SqlTrue() : Engine->SqlFalse()) + ")");
    }
    // Gives one line to compare: nine amounts in the order of the list, then AnnoF24/MeseF24. A
    // null year or month shows as <null>, which tells it from a stored 0.
    std::string Riga(int movimento)
    {
        std::string out;
        for (const char* c : {"Pagato", "PagatoEse", "PagatoGes", "AccontiEse", "AccontiGes", "PagatoRit",
                              "PagatoRitEse", "PagatoRitGes", "Acconti"})
            out += Valuta(Importo(std::string("select ") + c + " from Movimenti where idMovimento=" +
                                  std::to_string(movimento))) + " ";
        return out + Text("select AnnoF24 from Movimenti where idMovimento=" + std::to_string(movimento)) + "/" +
               Text("select MeseF24 from Movimenti where idMovimento=" + std::to_string(movimento));
    }
};

TEST_P(PagamentiTest, EachEntrysPaymentsBySignKindAndPeriod)
{
    Pagamenti();
    Registrazione(2, 60, "600", "2023-05-01");
    // Registered second but dated earlier: the payment date and the year and month must come from
    // the earliest bank row, April, not from the first inserted.
    Registrazione(2, 60, "400", "2023-04-01");
    Registrazione(3, 62, "1000", "2023-04-01");
    // Entry 4 shows the three fates of a payment. The 100 from before the year goes to Pagato and
    // to both advances, the 50 from after it to Pagato alone, and the ignored 70 nowhere: 150
    // paid, 100 in advance.
    Registrazione(4, 60, "100", "2022-12-01");
    Registrazione(4, 60, "50", "2024-01-10");
    Registrazione(4, 60, "70", "2023-02-01", true);
    Registrazione(5, 61, "200", "2023-06-01");
    // The 10 still counts as paid and as an advance, but a year before 2000 is not kept, so both
    // year and month are stored as null.
    Registrazione(6, 60, "10", "1999-06-01");
    // The two last arguments narrow the run to one entry or to one chapter; 0 in both takes the
    // whole account.
    ASSERT_EQ(AggiornaPagamenti(Gestione, 0, 0), 1);
    EXPECT_EQ(Riga(1), "0 0 0 0 0 0 0 0 0 <null>/<null>");
    EXPECT_EQ(Text("select count(*) from Movimenti where idMovimento=1 and DataPagamento is null"), "1");
    EXPECT_EQ(Riga(2), "1000 1000 1000 0 0 0 0 0 0 2023/4");
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimento=2 and DataPagamento='2023-04-01'"), 1);
    EXPECT_EQ(Riga(3), "-1000 -1000 -1000 0 0 0 0 0 0 2023/4");
    EXPECT_EQ(Riga(4), "150 0 0 100 100 0 0 0 0 2022/12");
    EXPECT_EQ(Riga(5), "0 0 0 0 0 200 200 200 0 <null>/<null>");
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimento=5 and DataPagRit='2023-06-01'"), 1);
    EXPECT_EQ(Riga(6), "10 0 0 10 10 0 0 0 0 <null>/<null>");
}

// An entry read from the archive without payment dates takes them from what it holds: a payment its own date, a
// withholding paid the payment's date; a payment alone leaves the withholding's date empty.
TEST_P(PagamentiTest, AnEntryReadWithoutPaymentDatesTakesThemFromWhatItHolds)
{
    Pagamenti();
    Exec("update Movimenti set Data='2023-03-01',Pagato=100 where idMovimento=4");
    Exec("update Movimenti set Pagato=0,PagatoRit=200,DataPagamento='2023-06-01' where idMovimento=5");
    // The pointer owns the data set that DbQuery returns and releases it on leaving. With no data
    // set or no row an empty payment is returned, so the checks that follow have a value to
    // compare and nothing null is read.
    const auto pagamento = [](int id) {
        std::unique_ptr<db::TDataSet> riga(
            DbQuery("select * from Movimenti where idMovimento=" + std::to_string(id), false));
        if (riga == nullptr || riga->Eof())
            return clsPagamento();
        return clsMovimento(riga.get()).Pagamento;
    };
    const clsPagamento pagato = pagamento(4);
    EXPECT_EQ(pagato.DataPagamento, db::EncodeDateTime({2023, 3, 1}).Val);
    EXPECT_EQ(pagato.DataPagRit, 0);
    const clsPagamento ritenuto = pagamento(5);
    EXPECT_EQ(ritenuto.DataPagamento, db::EncodeDateTime({2023, 6, 1}).Val);
    EXPECT_EQ(ritenuto.DataPagRit, db::EncodeDateTime({2023, 6, 1}).Val);
}

TEST_P(PagamentiTest, TheAccountWritesOnlyWhatChangedAndANullPagato)
{
    Pagamenti();
    Registrazione(2, 60, "600", "2023-05-01");
    ASSERT_EQ(AggiornaPagamenti(Gestione, 0, 0), 1);
    // Rows changed behind its back are left alone while their computed values match ...
    Exec("update Movimenti set Note='a mano' where idMovimento=2");
    Exec("update Movimenti set Pagato=null where idMovimento=3");
    // Entry 4 has no bank rows, so its computed figure is 0 and the 5 is stale; for entry 2 the
    // computed figure still matches the stored 600.
    Exec("update Movimenti set Pagato=5 where idMovimento=4");
    ASSERT_EQ(AggiornaPagamenti(Gestione, 0, 0), 1);
    // ... and a null or stale Pagato is written again.
    EXPECT_EQ(Importo("select Pagato from Movimenti where idMovimento=3"), 0);
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimento=3 and Pagato is null"), 0);
    EXPECT_EQ(Importo("select Pagato from Movimenti where idMovimento=4"), 0);
    EXPECT_EQ(Importo("select Pagato from Movimenti where idMovimento=2"), 6000000);
    // One entry of another account is written when asked.
    Exec("update Movimenti set idGestione=99,Pagato=7 where idMovimento=2");
    // Entry 2 now belongs to account 99 and holds 7. Named by its id it is written all the same,
    // back to 600, which is 6000000 in ten-thousandths.
    ASSERT_EQ(AggiornaPagamenti(Gestione, 2, 0), 1);
    EXPECT_EQ(Importo("select Pagato from Movimenti where idMovimento=2"), 6000000);
}

// Each bound of the year and of a management shorter than it, on its day and one past, for payments and
// withholdings; the first date of each kind; the causal's sign, a chapter without one, a bank row whose flag is
// unset and one ignored.
TEST_P(PagamentiTest, EveryBoundOfTheYearAndOfTheManagementOnItsDayAndOnePast)
{
    Pagamenti();
    Sql({"insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(31,2,'Senza segno','U',20,10,100,0,0,0)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Pagato) "
         "values(7,2,3,1,7,0,30,1000,0)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Pagato) "
         "values(8,2,3,1,8,0,31,1000,0)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Pagato) "
         "values(9,2,3,1,9,0,30,1000,0)"});
    // The management from 1 March to 30 September 2023, in the year 2023.
    Gestione.InizioGes = k1Gen2023 + 59;
    // Days counted from 1 January: 59 is 31 + 28 and lands on 1 March, 272 lands on 30 September.
    Gestione.FineGes = k1Gen2023 + 272;
    Registrazione(1, 60, "1", "2023-01-01");
    // Registered at an hour of the last day.
    Registrazione(2, 60, "2", "2023-12-31 10:00:00");
    Registrazione(3, 60, "4", "2022-12-31");
    Registrazione(4, 60, "8", "2024-01-01");
    // Payments here are powers of two, so a sum tells which rows it holds. Of 16 + 128 = 144 in
    // the year, 16 falls in the management and 128, one day before it, in AccontiGes. For entry 6
    // the 64 paid one day after the end enters neither.
    Registrazione(5, 60, "16", "2023-03-01");
    Registrazione(5, 60, "128", "2023-02-28");
    Registrazione(6, 60, "32", "2023-09-30");
    Registrazione(6, 60, "64", "2023-10-01");
    // All six add up to 630. The year leaves out the 80 of 2024, giving 550; the management takes
    // just 20 and 160, giving 180.
    for (const auto& [importo, data] : {std::pair{"10", "2023-01-01"}, std::pair{"20", "2023-09-30"},
                                        std::pair{"40", "2023-12-31"}, std::pair{"80", "2024-01-01"},
                                        std::pair{"160", "2023-03-01"}, std::pair{"320", "2023-02-28"}})
        Registrazione(7, 61, importo, data);
    // Chapter 31 has Segno 0 and reverses the payment: 7 is written as -7.
    Registrazione(8, 60, "7", "2023-06-01");
    Registrazione(9, 62, "5", "2023-05-01");
    Registrazione(9, 60, "3", "2023-05-02");
    // A null flag counts as not ignored, so the 3 is taken: -5 + 3 = -2. The 1000 with the flag
    // set stays out.
    Exec("update MovCC set IgnoraMovCC=null where idMovimento=9 and Importo=3");
    Registrazione(9, 60, "1000", "2023-05-03", true);
    ASSERT_EQ(AggiornaPagamenti(Gestione, 0, 0), 1);
    // Pagato PagatoEse PagatoGes AccontiEse AccontiGes PagatoRit PagatoRitEse PagatoRitGes Acconti AnnoF24/MeseF24,
    // and the first date of a payment and of a withholding.
    const std::vector<std::tuple<int, std::string, std::string, std::string>> attesi = {
        {1, "1 1 0 0 1 0 0 0 0 2023/1", "2023-01-01", ""},
        {2, "2 2 0 0 0 0 0 0 0 2023/12", "2023-12-31", ""},
        {3, "4 0 0 4 4 0 0 0 0 2022/12", "2022-12-31", ""},
        {4, "8 0 0 0 0 0 0 0 0 2024/1", "2024-01-01", ""},
        {5, "144 144 16 0 128 0 0 0 0 2023/2", "2023-02-28", ""},
        {6, "96 96 32 0 0 0 0 0 0 2023/9", "2023-09-30", ""},
        {7, "0 0 0 0 0 630 550 180 0 <null>/<null>", "", "2023-01-01"},
        {8, "-7 -7 -7 0 0 0 0 0 0 2023/6", "2023-06-01", ""},
        {9, "-2 -2 -2 0 0 0 0 0 0 2023/5", "2023-05-01", ""},
    };
    for (const auto& [movimento, riga, pagamento, ritenuta] : attesi) {
        SCOPED_TRACE(movimento);
        EXPECT_EQ(Riga(movimento), riga);
        const std::string id = std::to_string(movimento);
        // The dates are compared inside the database. Entry 2 was registered at 10:00, yet must
        // match the bare day, so the hour is not carried into DataPagamento.
        for (const auto& [colonna, data] : {std::pair{"DataPagamento", pagamento}, std::pair{"DataPagRit", ritenuta}})
            EXPECT_EQ(Int(std::string("select count(*) from Movimenti where idMovimento=") + id + " and " + colonna +
                          (data.empty() ? std::string(" is null") : "='" + data + "'")),
                      1)
                << colonna;
    }
    // One chapter asked: its entries alone are written again.
    Exec("update Movimenti set Pagato=99");
    ASSERT_EQ(AggiornaPagamenti(Gestione, 0, 31), 1);
    EXPECT_EQ(Importo("select Pagato from Movimenti where idMovimento=8"), -70000);
    // Of the nine entries set to 99, entry 8 alone sits on chapter 31; the other eight must keep
    // the 99.
    EXPECT_EQ(Int("select count(*) from Movimenti where Pagato=99"), 8);
}

// The status texts, kept.
class TestiStato : public condavero::PortaAttesa {
public:
    bool IniziaAttesa(int&) override { return false; }
    void FinisciAttesa(int) override {}
    bool HaDestinazione() override { return true; }
    // Keeps the panel number in front of the text, so a message sent to the wrong panel fails the
    // comparison too.
    void MostraTesto(int panel, const vornbase::clsString& text, bool) override
    {
        Testi.push_back(std::to_string(panel) + " " + text.ToStdString());
    }
    void Ridisegna() override {}
    void AvanzaBarra() override {}
    void ImpostaBarra(int, int) override {}
    std::vector<std::string> Testi;
};

// The run tells how many entries it wrote, or that every one was already up to date.
TEST_P(PagamentiTest, TheStatusTellsHowManyEntriesWereWrittenOrThatNoneNeededIt)
{
    Pagamenti();
    Registrazione(2, 60, "600", "2023-05-01");
    Registrazione(3, 60, "100", "2023-05-01");
    TestiStato stato;
    condavero::PortaAttesa* prima = condavero::PortaAttesaInstallata();
    condavero::InstallaPortaAttesa(&stato);
    std::int64_t adesso = 0;
    // Each reading of the clock moves it on by 2000, so the elapsed time seen by the status code
    // does not depend on how fast the test runs. The function holds a reference to a local
    // variable and must be removed before the test ends.
    condavero::ImpostaOrologioStato([&adesso] { return adesso += 2000; });
    std::vector<std::string> ultimi;
    for (int volta = 0; volta < 2; ++volta) {
        stato.Testi.clear();
        // EXPECT rather than ASSERT: a failure must not leave the test before the port and the
        // clock are put back below. The first pass writes entries 2 and 3, the second finds
        // nothing to change.
        EXPECT_EQ(AggiornaPagamenti(Gestione, 0, 0), 1);
        ultimi.push_back(stato.Testi.empty() ? std::string() : stato.Testi.back());
    }
    condavero::InstallaPortaAttesa(prima);
    condavero::ImpostaOrologioStato({});
    // The accented letter is the single byte E8, so the status text is expected in a one-byte
    // encoding, not in UTF-8.
    EXPECT_EQ(ultimi, (std::vector<std::string>{"1 Ho aggiornato il pagato di 2 movimenti.",
                                                "1 Il pagato dei Movimenti \xE8 aggiornato."}));
}

INSTANTIATE_TEST_SUITE_P(Database, PagamentiTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
