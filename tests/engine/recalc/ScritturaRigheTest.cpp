#include "RicalcoloFixture.h"

#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/routines/Passo.h"
#include "engine/VornBase/clsCStrings.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace recalc::test {
namespace {

class ScritturaRigheTest : public RicalcoloTest {
protected:
    // Final balances of units 1 to 3, in cents, their exact amounts in ten-thousandths; every third row without a
    // work.
    static RigheDaScrivere Saldi(int numero)
    {
        RigheDaScrivere righe({Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Intero,
                               Tipo::Intero, Tipo::Importo, Tipo::Importo, Tipo::Intero});
        for (int i = 0; i < numero; ++i)
            righe.Aggiungi({1, 3, IdValore(i % 3 == 0 ? 0 : 7), 1 + i % 3, 20, 10, 101 + i % 3,
                            db::Currency::FromScaled(100LL * (7 * i - 1234)), db::Currency::FromScaled(10000LL * i + 1),
                            i % 3});
        return righe;
    }

    // The server's manual analyses of the registrations after `cambiate` rows were added to `righe` whose statistics
    // were just taken, once the run's check of the changed tables came.
    long long AnalisiDopo(int righe, int cambiate, const std::function<void()>& controllo)
    {
        const auto aggiungi = [this](int quante) {
            if (quante > 0)
                Exec("insert into MovCC(idCondominio,Importo,Data) select 1,1,date '2023-01-02' from "
                     "generate_series(1," + std::to_string(quante) + ")");
            // The session's counters reach the server's as it waits for the next statement.
            Exec("select pg_stat_force_next_flush()");
        };
        Exec("delete from MovCC");
        aggiungi(righe);
        Exec("analyze MovCC");
        const std::string analisi = "select analyze_count from pg_stat_user_tables where relid='movcc'::regclass";
        const long long prima = Int(analisi);
        aggiungi(cambiate);
        controllo();
        return Int(analisi) - prima;
    }
};

// Rows written and then updated by their key read back to the ten-thousandth, nulls as nulls, however many rows
// there are, around the end of a batch and beyond.
TEST_P(ScritturaRigheTest, RowsWrittenAndUpdatedByKeyReadBackExactly)
{
    Base();
    for (const int numero : {1, 95, 96, 97, 250}) {
        Exec("delete from SaldiTabelle");
        InserisciRighe("SaldiTabelle", "Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,idPersona,Saldo,X,ProAff",
                       Saldi(numero));
        long long saldo = 0;
        long long x = 0;
        for (int i = 0; i < numero; ++i) {
            saldo += 100LL * (7 * i - 1234);
            x += 10000LL * i + 1;
        }
        EXPECT_EQ(Int("select count(*) from SaldiTabelle"), numero);
        EXPECT_EQ(Int("select count(*) from SaldiTabelle where idLavoro is null"), (numero + 2) / 3) << numero;
        EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle"), saldo) << numero;
        EXPECT_EQ(Importo("select sum(X) from SaldiTabelle"), x) << numero;
        EXPECT_EQ(Importo("select Saldo from SaldiTabelle where X=" + Valuta(10000LL * (numero - 1) + 1)),
                  100LL * (7 * (numero - 1) - 1234))
            << numero;
        EXPECT_EQ(Int("select sum(ProAff) from SaldiTabelle where idUnita=2"), numero / 3 + (numero % 3 == 2 ? 1 : 0))
            << numero;

        // Each row gains a cent for each euro of its X; the other columns stay.
        RigheDaScrivere aggiunte({Tipo::Intero, Tipo::Importo});
        {
            std::unique_ptr<db::TDataSet> righe(DbQuery("select idSaldiTabelle,X from SaldiTabelle", true));
            ASSERT_NE(righe, nullptr);
            for (; !righe->Eof(); righe->Next())
                aggiunte.Aggiungi({righe->Fields(0)->AsInteger(),
                                   db::Currency::FromScaled(righe->Fields(1)->AsCurrency().Val / 10000 * 100)});
        }
        AggiornaPerChiave("SaldiTabelle", "idSaldiTabelle", "Saldo=Saldo+v.column2", aggiunte);
        long long dopo = saldo;
        for (int i = 0; i < numero; ++i)
            dopo += (10000LL * i + 1) / 10000 * 100;
        EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle"), dopo) << numero;
        EXPECT_EQ(Importo("select sum(X) from SaldiTabelle"), x) << numero;
        EXPECT_EQ(Int("select count(*) from SaldiTabelle where idLavoro is null"), (numero + 2) / 3) << numero;
    }
}

// Amounts at the largest the readers take come back exact through the data layer: the ten-thousandths of an exact
// amount, and the cents of a balance, either sign.
TEST_P(ScritturaRigheTest, AmountsAtTheLimitReadBackExactly)
{
    Base();
    for (const auto& [saldo, esatto] : {std::pair{9999999999999900LL, 9999999999999999LL},
                                        std::pair{-9999999999999900LL, -9999999999999999LL},
                                        std::pair{9999999999999900LL, 999999999999999LL}}) {
        SCOPED_TRACE(esatto);
        Exec("delete from SaldiTabelle");
        RigheDaScrivere righe({Tipo::Intero, Tipo::Intero, Tipo::Importo, Tipo::Importo});
        righe.Aggiungi({1, 3, db::Currency::FromScaled(saldo), db::Currency::FromScaled(esatto)});
        InserisciRighe("SaldiTabelle", "Tipo,idGestione,Saldo,X", righe);
        std::unique_ptr<db::TDataSet> letti(DbQuery("select Saldo,X from SaldiTabelle", true));
        ASSERT_NE(letti, nullptr);
        ASSERT_FALSE(letti->Eof());
        EXPECT_EQ(letti->Fields(0)->AsCurrency().Val, saldo);
        EXPECT_EQ(letti->Fields(1)->AsCurrency().Val, esatto);
    }
}

// Rows past what one statement sends go whole in the next, each with its values.
TEST_P(ScritturaRigheTest, RowsPastOneStatementReadBackExactly)
{
    Base();
    constexpr int kNumero = 20001;
    RigheDaScrivere righe({Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Intero, Tipo::Intero,
                           Tipo::Intero, Tipo::Importo, Tipo::Importo, Tipo::Intero});
    for (int i = 0; i < kNumero; ++i)
        righe.Aggiungi({1, 3, IdValore(0), 1, 20, 10, 101, db::Currency::FromScaled(-100LL * i), db::Currency::FromScaled(i),
                        0});
    InserisciRighe("SaldiTabelle", "Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,idPersona,Saldo,X,ProAff", righe);
    EXPECT_EQ(Int("select count(*) from SaldiTabelle"), kNumero);
    EXPECT_EQ(Int("select count(distinct X) from SaldiTabelle"), kNumero);
    EXPECT_EQ(Importo("select Saldo from SaldiTabelle where X=" + Valuta(1)), -100);
    EXPECT_EQ(Importo("select Saldo from SaldiTabelle where X=" + Valuta(20000)), -2000000);
}

// Statements past what one batch sends go in the next, each insert whole: every row lands once, with its value.
TEST_P(ScritturaRigheTest, AListPastOneBatchRunsEveryStatementOnce)
{
    Base();
    vornbase::clsCStrings istruzioni;
    // A row of about 25 characters each: past 65,536 characters in all.
    constexpr int kNumero = 4000;
    for (int i = 0; i < kNumero; ++i) {
        istruzioni.AddCopies(vornbase::clsString(("insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,"
                                                  "idGruppo,idPersona,Saldo,X,ProAff) values(1,3,1,20,10,101," +
                                                  std::to_string(i) + "," + std::to_string(i) + ",0)")
                                                     .c_str()),
                             1);
        if (i % 1000 == 999)
            istruzioni.AddCopies(vornbase::clsString(("update SaldiTabelle set ProAff=1 where X=" + std::to_string(i))
                                                         .c_str()),
                                 1);
    }
    EseguiLista(istruzioni);
    EXPECT_EQ(Int("select count(*) from SaldiTabelle"), kNumero);
    EXPECT_EQ(Int("select count(distinct X) from SaldiTabelle"), kNumero);
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle"), 10000LL * kNumero * (kNumero - 1) / 2);
    EXPECT_EQ(Int("select count(*) from SaldiTabelle where ProAff=1"), 4);
}

// Two statements that with their separator fill one batch to its limit go as one text; one character more sends
// them in two, each run once.
TEST_P(ScritturaRigheTest, StatementsFillingABatchToItsLimitGoInOneAndOnePastInTwo)
{
    Base();
    Exec("insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,X,ProAff) "
         "values(1,3,1,20,10,101,0,1,0)");
    const std::size_t limite = static_cast<std::size_t>(Engine->GetBatchSize());
    const std::string prima = "update SaldiTabelle set Saldo=Saldo+1 where X=1";
    const std::string testa = "update SaldiTabelle set Saldo=Saldo+10 where X=1 /*";
    for (const std::size_t oltre : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(oltre);
        const std::string seconda = testa + std::string(limite - prima.size() - 1 - testa.size() - 2 + oltre, 'x') + "*/";
        ASSERT_EQ(prima.size() + 1 + seconda.size(), limite + oltre);
        vornbase::clsCStrings istruzioni;
        istruzioni.AddCopies(vornbase::clsString(prima.c_str()), 1);
        istruzioni.AddCopies(vornbase::clsString(seconda.c_str()), 1);
        Engine->SetTrace(true);
        const int dal = Engine->TraceLines().Count();
        EseguiLista(istruzioni);
        int testi = 0;
        for (int i = dal; i < Engine->TraceLines().Count(); ++i)
            if (Engine->TraceLines().GetValue(i).ToStdString().find("execute\t") != std::string::npos)
                ++testi;
        Engine->SetTrace(false);
        EXPECT_EQ(testi, oltre == 0 ? 1 : 2);
        EXPECT_EQ(Importo("select Saldo from SaldiTabelle where X=1"), 110000LL * static_cast<long long>(oltre + 1));
    }
}

// A step whose work says it did not complete is undone and counts 0, with nothing in the log: the work said why.
TEST_P(ScritturaRigheTest, AStepWhoseWorkDoesNotCompleteIsUndoneAndCountsNothing)
{
    Base();
    Contesto();
    for (const int risposta : {0, -1, 2}) {
        SCOPED_TRACE(risposta);
        EXPECT_EQ(EseguiPasso(Gestione, "Errore nella scrittura di prova", [risposta] {
                      InserisciRighe("SaldiTabelle",
                                     "Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,idPersona,Saldo,X,ProAff",
                                     Saldi(5));
                      return risposta;
                  }),
                  0);
        EXPECT_EQ(Int("select count(*) from SaldiTabelle"), 0);
        EXPECT_EQ(Log(), "");
    }
    EXPECT_EQ(EseguiPasso(Gestione, "Errore nella scrittura di prova", [] {
                  InserisciRighe("SaldiTabelle",
                                 "Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,idPersona,Saldo,X,ProAff",
                                 Saldi(5));
                  return 1;
              }),
              1);
    EXPECT_EQ(Int("select count(*) from SaldiTabelle"), 5);
}

// A single value read: the first column of the first row; no row and a null are 0, no amount or an empty text.
TEST_P(ScritturaRigheTest, ASingleValueOfNoRowOrNullIsZeroOrEmpty)
{
    Base();
    Exec("insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,X,ProAff) "
         "values(1,3,1,20,10,101,-12.34,7,0)");
    const std::string nessuna = " from SaldiTabelle where X=8";
    const std::string nulla = ") from SaldiTabelle where X=8";
    EXPECT_EQ(SelezionaIntero("select idUnita from SaldiTabelle where X=7"), 1);
    EXPECT_EQ(SelezionaIntero("select idUnita" + nessuna), 0);
    EXPECT_EQ(SelezionaIntero("select max(idUnita" + nulla), 0);
    EXPECT_EQ(SelezionaValuta("select Saldo from SaldiTabelle where X=7").Val, -123400);
    EXPECT_EQ(SelezionaValuta("select Saldo" + nessuna).Val, 0);
    EXPECT_EQ(SelezionaValuta("select max(Saldo" + nulla).Val, 0);
    EXPECT_EQ(SelezionaTesto("select Tipo from SaldiTabelle where X=7"), "1");
    EXPECT_EQ(SelezionaTesto("select Tipo" + nessuna), "");
    EXPECT_EQ(SelezionaTesto("select max(idUnita" + nulla), "");
}

// A statement the database refuses raises its error followed by the statement's first 300 characters.
TEST_P(ScritturaRigheTest, ARefusedStatementNamesItsFirstThreeHundredCharacters)
{
    Base();
    std::string sql = "update TabellaCheNonEsiste set X=1 where X in(";
    for (int i = 0; sql.size() < 400; ++i)
        sql += std::to_string(i) + ",";
    sql += "0)";
    for (const bool legata : {false, true}) {
        SCOPED_TRACE(legata);
        try {
            if (legata)
                Esegui(sql, {});
            else
                Esegui(sql);
            ADD_FAILURE() << "eseguita";
        } catch (const std::runtime_error& errore) {
            const std::string testo = errore.what();
            const std::string coda = " [" + sql.substr(0, 300) + "]";
            ASSERT_GT(testo.size(), coda.size());
            EXPECT_EQ(testo.substr(testo.size() - coda.size()), coda);
        }
    }
}

// A write the database refuses undoes the step and leaves the step's error and the database's in the log.
TEST_P(ScritturaRigheTest, ARefusedWriteUndoesTheStepAndIsLogged)
{
    Base();
    Contesto();
    const int esito = EseguiPasso(Gestione, "Errore nella scrittura di prova", [] {
        InserisciRighe("SaldiTabelle", "Tipo,idGestione,idLavoro,idUnita,idTabella,idGruppo,idPersona,Saldo,X,ProAff",
                       Saldi(5));
        InserisciRighe("TabellaCheNonEsiste", "Tipo", [] {
            RigheDaScrivere righe({Tipo::Intero});
            righe.Aggiungi({1});
            return righe;
        }());
        return 1;
    });
    EXPECT_EQ(esito, 0);
    EXPECT_EQ(Int("select count(*) from SaldiTabelle"), 0);
    EXPECT_NE(Log().find("Errore nella scrittura di prova"), std::string::npos) << Log();
    EXPECT_NE(Log().find("TabellaCheNonEsiste"), std::string::npos) << Log();
}

// A table that changed by more than the server's automatic analysis lets pass (50 rows and a tenth of it) has its
// statistics taken again; one changed by that much has not.
TEST_P(ScritturaRigheTest, TheStatisticsOfATableChangedBeyondTheServersThresholdAreTakenAgain)
{
    if (!IsPostgres())
        GTEST_SKIP() << "SQLite plans by its indexes alone";
    Base();
    struct Caso {
        int righe, cambiate;
        long long analisi;
    };
    for (const Caso& c : {Caso{0, 50, 0}, Caso{0, 51, 1}, Caso{1000, 150, 0}, Caso{1000, 151, 1}})
        EXPECT_EQ(AnalisiDopo(c.righe, c.cambiate, [] { AggiornaStatisticheCambiate("Movimenti,MovCC"); }),
                  c.analisi)
            << c.righe << " righe, " << c.cambiate << " cambiate";
}

INSTANTIATE_TEST_SUITE_P(Database, ScritturaRigheTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
