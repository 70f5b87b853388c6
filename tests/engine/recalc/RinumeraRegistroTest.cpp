#include "RicalcoloFixture.h"

#include "engine/state/Gestione.h"
#include "tests/support/Attesa.h"

#include "engine/routines/RinumeraRegistro.h"

#include <string>
#include <thread>
#include <vector>

namespace recalc::test {
namespace {

class RinumeraRegistroTest : public RicalcoloTest {
protected:
    // Registrations of 2022 (year 1), of 2023 (year 2) out of date order, and one of 2021, in no year.
    void Registro()
    {
        Base();
        Sql({"insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
             "values(1,1,'2022','2022-01-01','2022-12-31')",
             "insert into Conti(idConto,idCondominio,Nome,Tipo) values(61,1,'Banca',0)"});
        const std::string registra =
            "insert into MovCC(idMovCC,idCondominio,idConto,idEsercizio,idEsercizioReg,Importo,Data,Progressivo) "
            "values(";
        Sql({registra + "1,1,61,2,2,10,'2023-05-01',1)", registra + "2,1,61,2,2,10,'2023-02-01',7)",
             registra + "3,1,61,2,null,10,'2023-09-01',3)", registra + "4,1,61,1,1,10,'2022-03-01',5)",
             registra + "5,1,61,1,1,10,'2022-04-01',6)", registra + "6,1,61,1,1,10,'2021-04-01',9)"});
        Contesto();
    }
    std::string Numeri()
    {
        std::string out;
        for (int id = 1; id <= 6; ++id)
            out += Text("select Progressivo from MovCC where idMovCC=" + std::to_string(id)) + "/" +
                   Text("select idEsercizioReg from MovCC where idMovCC=" + std::to_string(id)) + " ";
        return out;
    }
    // Another workstation's transaction holding the lock `blocco` (and having written `scritture`) keeps the
    // renumbering out, changing nothing.
    void RifiutataMentreTiene(db::TADOConnection& altra, const std::string& blocco,
                              const std::vector<std::string>& scritture)
    {
        altra.Open();
        altra.BeginTrans();
        (void)altra.Query(blocco);
        for (const std::string& scrittura : scritture)
            altra.Execute(scrittura);
        Connessione->Execute("set lock_timeout=50");
        EXPECT_EQ(RinumeraRegistroCC(false), -1);
        EXPECT_EQ(Numeri(), "1/2 7/2 3/<null> 5/1 6/1 9/1 ");
    }
};

TEST_P(RinumeraRegistroTest, TheRegisterRunsFromOneWithinEachYearInDateOrder)
{
    Registro();
    EXPECT_EQ(RinumeraRegistroCC(false), 3);
    EXPECT_EQ(Numeri(), "2/2 1/2 3/2 5/1 6/1 9/1 ");
    EXPECT_EQ(RinumeraRegistroCC(false), 0);
    EXPECT_EQ(RinumeraRegistroCC(true), 2);
    EXPECT_EQ(Numeri(), "2/2 1/2 3/2 1/1 2/1 9/1 ");
}

// A registration in two years that overlap (an old archive's) goes into the register of the later one.
TEST_P(RinumeraRegistroTest, ARegistrationInYearsThatOverlapGoesIntoTheLaterOnesRegister)
{
    Registro();
    Sql({"insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
         "values(3,1,'2023-24','2023-07-01','2024-06-30')"});
    EXPECT_EQ(RinumeraRegistroCC(true), 5);
    EXPECT_EQ(Numeri(), "2/2 1/2 1/3 1/1 2/1 9/1 ");
}

// A year's first and last days are in its register, the day before and after in the years beside; each
// registration's number and register read back.
TEST_P(RinumeraRegistroTest, AYearsFirstAndLastDaysAreNumberedInItsRegister)
{
    Registro();
    const std::string registra =
        "insert into MovCC(idMovCC,idCondominio,idConto,idEsercizio,idEsercizioReg,Importo,Data,Progressivo) values(";
    Sql({registra + "7,1,61,1,null,10,'2022-12-31',null)", registra + "8,1,61,1,1,10,'2022-01-01',4)",
         registra + "9,1,61,2,null,10,'2023-12-31',null)", registra + "10,1,61,2,2,10,'2023-01-01',2)",
         registra + "11,1,61,2,null,10,'2024-01-01',null)"});
    const auto numeri = [this] {
        std::string out;
        for (int id = 1; id <= 11; ++id)
            out += Text("select Progressivo from MovCC where idMovCC=" + std::to_string(id)) + "/" +
                   Text("select idEsercizioReg from MovCC where idMovCC=" + std::to_string(id)) + " ";
        return out;
    };
    EXPECT_EQ(RinumeraRegistroCC(false), 5);
    EXPECT_EQ(numeri(), "3/2 2/2 4/2 5/1 6/1 9/1 <null>/<null> 4/1 5/2 1/2 <null>/<null> ");
    EXPECT_EQ(RinumeraRegistroCC(true), 4);
    EXPECT_EQ(numeri(), "3/2 2/2 4/2 2/1 3/1 9/1 4/1 1/1 5/2 1/2 <null>/<null> ");
}

// An archive upgraded from the years before the year of registration existed (the upgrade renumbers the register on
// its way) renumbers the progressives alone, without an error.
TEST_P(RinumeraRegistroTest, AnArchiveWithoutTheYearOfRegistrationRenumbersTheProgressivesAlone)
{
    Base();
    Sql({"insert into Conti(idConto,idCondominio,Nome,Tipo) values(61,1,'Banca',0)"});
    // The views over the register go with the column on PostgreSQL; the renumbering reads the table.
    if (IsPostgres()) {
        Connessione->Execute("alter table MovCC drop column idEsercizioReg cascade");
    } else {
        Connessione->Execute("drop index MovCC__idxMovCondEseRegPDId");
        Connessione->Execute("alter table MovCC drop column idEsercizioReg");
    }
    const std::string registra =
        "insert into MovCC(idMovCC,idCondominio,idConto,idEsercizio,Importo,Data,Progressivo) values(";
    Sql({registra + "1,1,61,2,10,'2023-05-01',1)", registra + "2,1,61,2,10,'2023-02-01',7)"});
    Contesto();
    EXPECT_EQ(RinumeraRegistroCC(true), 2);
    EXPECT_EQ(Text("select Progressivo from MovCC where idMovCC=1") + " " +
                  Text("select Progressivo from MovCC where idMovCC=2"),
              "2 1");
    EXPECT_EQ(Utf8Log().find("errore"), std::string::npos) << Utf8Log();
}

TEST_P(RinumeraRegistroTest, AFailedRewriteChangesNothingAndIsReported)
{
    Registro();
    Connessione->Execute(IsPostgres() ? "alter table MovCC add constraint progressivo_piccolo check (Progressivo < 3) "
                                        "not valid"
                                      : "create trigger progressivo_piccolo before update on MovCC when "
                                        "new.Progressivo >= 3 begin select raise(abort,'numero rifiutato'); end");
    EXPECT_EQ(RinumeraRegistroCC(false), -1);
    EXPECT_EQ(Numeri(), "1/2 7/2 3/<null> 5/1 6/1 9/1 ");
    EXPECT_NE(Utf8Log().find("errore\tErrore nella rinumerazione del registro di contabilit\u00E0\n"),
              std::string::npos)
        << Utf8Log();
}

// A registration another workstation is numbering in the register, not yet kept, holds the renumbering: it waits for
// the register's lock (here refused at once, changing nothing) and then numbers the registration too.
TEST_P(RinumeraRegistroTest, TheRenumberingWaitsForARegistrationBeingNumbered)
{
    if (!IsPostgres())
        GTEST_SKIP() << "SQLite writes one workstation at a time";
    Registro();
    db::TADOConnection altra(ConnectionString);
    RifiutataMentreTiene(altra, "select pg_advisory_xact_lock(7104,2)",
                         {"insert into MovCC(idMovCC,idCondominio,idConto,idEsercizio,idEsercizioReg,Importo,Data,"
                          "Progressivo) values(7,1,61,2,2,10,'2023-01-15',4)"});
    altra.CommitTrans();
    EXPECT_EQ(RinumeraRegistroCC(false), 4);
    EXPECT_EQ(Numeri() + Text("select Progressivo from MovCC where idMovCC=7"), "3/2 2/2 4/2 5/1 6/1 9/1 1");
}

// One renumbering of a register at a time: another under way (its lock held here) keeps this one out, changing
// nothing.
TEST_P(RinumeraRegistroTest, TwoRenumberingsOfARegisterRunOneAfterTheOther)
{
    if (!IsPostgres())
        GTEST_SKIP() << "SQLite writes one workstation at a time";
    Registro();
    db::TADOConnection altra(ConnectionString);
    RifiutataMentreTiene(altra, "select pg_advisory_xact_lock(7105,2)", {});
    altra.CommitTrans();
    EXPECT_EQ(RinumeraRegistroCC(false), 3);
    EXPECT_EQ(Numeri(), "2/2 1/2 3/2 5/1 6/1 9/1 ");
}

// While the renumbering waits for a registration another workstation holds, a collection is numbered at once after
// the register's last, and keeps that number. A register that would come out with a gap (the held registration
// deleted or moved to another year meanwhile) is numbered again whole, the collection in its date order; the one
// moved stays in its new year.
TEST_P(RinumeraRegistroTest, ACollectionPostedDuringTheRenumberingIsNumberedAtOnce)
{
    if (!IsPostgres())
        GTEST_SKIP() << "SQLite writes one workstation at a time";
    Registro();
    struct Caso {
        const char* tiene;
        const char* registri;
    };
    const Caso casi[] = {
        {"select idMovCC from MovCC where idMovCC=1 for update", "1:2/2 2:1/2 3:3/2 4:5/1 5:6/1 6:9/1 7:4/2"},
        {"delete from MovCC where idMovCC=3", "1:3/2 2:2/2 4:5/1 5:6/1 6:9/1 7:1/2"},
        {"update MovCC set Data='2022-06-01',idEsercizioReg=1,Progressivo=3 where idMovCC=3",
         "1:3/2 2:2/2 3:3/1 4:5/1 5:6/1 6:9/1 7:1/2"},
    };
    db::TADOConnection posta(ConnectionString);
    posta.Open();
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.tiene);
        // The year's register numbered 1..3 out of date order.
        Sql({"delete from MovCC where idMovCC in (1,2,3,7)",
             "insert into MovCC(idMovCC,idCondominio,idConto,idEsercizio,idEsercizioReg,Importo,Data,Progressivo) "
             "values(1,1,61,2,2,10,'2023-05-01',3),(2,1,61,2,2,10,'2023-02-01',1),(3,1,61,2,2,10,'2023-09-01',2)"});
        db::TADOConnection tiene(ConnectionString);
        tiene.Open();
        tiene.BeginTrans();
        tiene.Execute(caso.tiene);
        int scritti = 0;
        std::thread rinumera([&scritti] { scritti = RinumeraRegistroCC(false); });
        const bool attende = support::Attendi("the renumbering waiting for the registration held", [&] {
            // A session of this archive waiting: the suite's other tests share the server.
            return posta.Query("select count(*) from pg_stat_activity where datname=current_database() and "
                               "cardinality(pg_blocking_pids(pid))>0")
                       .Cells[0]
                       .ToInt64() > 0;
        });
        posta.BeginTrans();
        const long long subito = posta.Query("select pg_try_advisory_xact_lock(7104,2)::int").Cells[0].ToInt64();
        posta.Execute("insert into MovCC(idMovCC,idCondominio,idConto,idEsercizio,idEsercizioReg,Importo,Data,"
                      "Progressivo) select 7,1,61,2,2,10,'2023-01-15',coalesce(max(Progressivo),0)+1 from MovCC where "
                      "idCondominio=1 and idEsercizioReg=2 and Progressivo>0");
        posta.CommitTrans();
        tiene.CommitTrans();
        rinumera.join();
        EXPECT_TRUE(attende);
        EXPECT_EQ(subito, 1) << "the collection waited for the renumbering";
        EXPECT_GT(scritti, 0);
        EXPECT_EQ(Text("select string_agg(idMovCC||':'||Progressivo||'/'||idEsercizioReg,' ' order by idMovCC) "
                       "from MovCC"),
                  caso.registri);
    }
}

INSTANTIATE_TEST_SUITE_P(Database, RinumeraRegistroTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
