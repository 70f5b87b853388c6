#include "RicalcoloFixture.h"

#include "engine/state/Gestione.h"
#include "engine/routines/AggiornaPagamenti.h"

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
    Registrazione(2, 60, "400", "2023-04-01");
    Registrazione(3, 62, "1000", "2023-04-01");
    Registrazione(4, 60, "100", "2022-12-01");
    Registrazione(4, 60, "50", "2024-01-10");
    Registrazione(4, 60, "70", "2023-02-01", true);
    Registrazione(5, 61, "200", "2023-06-01");
    Registrazione(6, 60, "10", "1999-06-01");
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

TEST_P(PagamentiTest, TheAccountWritesOnlyWhatChangedAndANullPagato)
{
    Pagamenti();
    Registrazione(2, 60, "600", "2023-05-01");
    ASSERT_EQ(AggiornaPagamenti(Gestione, 0, 0), 1);
    // Rows changed behind its back are left alone while their computed values match ...
    Exec("update Movimenti set Note='a mano' where idMovimento=2");
    Exec("update Movimenti set Pagato=null where idMovimento=3");
    Exec("update Movimenti set Pagato=5 where idMovimento=4");
    ASSERT_EQ(AggiornaPagamenti(Gestione, 0, 0), 1);
    // ... and a null or stale Pagato is written again.
    EXPECT_EQ(Importo("select Pagato from Movimenti where idMovimento=3"), 0);
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimento=3 and Pagato is null"), 0);
    EXPECT_EQ(Importo("select Pagato from Movimenti where idMovimento=4"), 0);
    EXPECT_EQ(Importo("select Pagato from Movimenti where idMovimento=2"), 6000000);
    // One entry of another account is written when asked.
    Exec("update Movimenti set idGestione=99,Pagato=7 where idMovimento=2");
    ASSERT_EQ(AggiornaPagamenti(Gestione, 2, 0), 1);
    EXPECT_EQ(Importo("select Pagato from Movimenti where idMovimento=2"), 6000000);
}

INSTANTIATE_TEST_SUITE_P(Database, PagamentiTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
