/*
 * Runs RicalcolaTabelleCalcolate on a real database and checks the rows it writes to SaldiTabelle
 * for tables whose balance comes from a formula. Each test calls Tabelle for the sample data,
 * alters what its case needs, runs the step through the shared Gestione, then reads back with
 * Risultati or a row count. The step answers 1 when it goes through, even if a formula cannot be
 * evaluated, and 0 when a row cannot be written. Amounts are in ten-thousandths: Valuta(150000)
 * stands for 15.00.
 */
#include "RicalcoloFixture.h"

#include "engine/state/Gestione.h"
#include "engine/recalc/Ricalcolo.h"

#include <string>

namespace recalc::test {
namespace {

class TabelleCalcolateTest : public RicalcoloTest {
protected:
    // Tables 20 ("A") and 21 ("B") with balances under three keys, the last two differing only by ProAff; the
    // calculated tables 22 ("C1" = A+B) and 23 ("C2" = C1*2).
    void Tabelle()
    {
        // Base must come first: the update that follows gives a code to table 20, which has to
        // exist by then.
        Base();
        Sql({"update Tabelle set Codice='A' where idTabella=20",
             "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Codice) values(21,2,'Scale','M','B')",
             "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Codice,FormulaCalcolo,OrdineCalcolo) "
             "values(22,2,'Somma','C','C1','A+B',1)",
             "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Codice,FormulaCalcolo,OrdineCalcolo) "
             "values(23,2,'Doppio','C','C2','C1*2',2)"});
        const std::string saldo =
            "insert into SaldiTabelle(Tipo,idGestione,idLavoro,idGruppo,idUnita,idPersona,ProAff,idTabella,Saldo) "
            "values(1,3,null,10,";
        // The first key has both A and B (10 and 5), the second only A (7), the third only B
        // (3.25), so a formula using both codes also meets keys where one is missing.
        Sql({saldo + "1,101,0,20,10)", saldo + "1,101,0,21,5)", saldo + "2,102,0,20,7)", saldo + "2,102,1,21,3.25)"});
        Contesto();
    }
    // Joins the balances of one table in the fixed order of the three keys. A key without a row
    // reads as zero, exactly like a stored zero, so tests that must tell the two apart also count
    // rows.
    std::string Risultati(int idTabella)
    {
        std::string out;
        for (const auto& [unita, proAff] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{2, 1}})
            out += Valuta(Importo("select Saldo from SaldiTabelle where idTabella=" + std::to_string(idTabella) +
                                  " and idUnita=" + std::to_string(unita) + " and ProAff=" + std::to_string(proAff))) +
                   " ";
        return out;
    }
};

TEST_P(TabelleCalcolateTest, EachKeySeesTheBalancesOfItsTablesAndTheResultsCalculatedBefore)
{
    Tabelle();
    ASSERT_EQ(RicalcolaTabelleCalcolate(Gestione), 1) << Utf8Log();
    // A code with no balance under a key counts as zero: 10+5 gives 15, 7+0 gives 7, 0+3.25 gives
    // 3.25. C2 then doubles these, which works because C1 has the lower OrdineCalcolo.
    EXPECT_EQ(Risultati(22), Valuta(150000) + " " + Valuta(70000) + " " + Valuta(32500) + " ");
    EXPECT_EQ(Risultati(23), Valuta(300000) + " " + Valuta(140000) + " " + Valuta(65000) + " ");
    EXPECT_EQ(Int("select count(*) from SaldiTabelle where idTabella in(22,23)"), 6);
    // Person 102 has two keys that differ by ProAff alone; they must stay two rows and not be
    // summed into one.
    EXPECT_EQ(Int("select count(*) from SaldiTabelle where idTabella=22 and idGruppo=10 and idPersona=102 and "
                  "idLavoro is null and Tipo=1 and idGestione=3"),
              2);
}

TEST_P(TabelleCalcolateTest, AnEarlierFormulaSeesTheOldSumAndAFailingOneGivesZero)
{
    Tabelle();
    // Order 0 puts C2 ahead of C1, so C1*2 reads the stored 4 and gives 8. The third formula is
    // malformed on purpose.
    Sql({"update Tabelle set OrdineCalcolo=0 where idTabella=23",
         "insert into SaldiTabelle(Tipo,idGestione,idGruppo,idUnita,idPersona,ProAff,idTabella,Saldo) "
         "values(1,3,10,1,101,0,22,4)",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Codice,FormulaCalcolo,OrdineCalcolo) "
         "values(24,2,'Rotta','C','C3','A+*',3)"});
    ASSERT_EQ(RicalcolaTabelleCalcolate(Gestione), 1) << Utf8Log();
    // C2 runs first: it sees the 4.00 already allocated to C1 under the first key, 0 under the others.
    EXPECT_EQ(Risultati(23), Valuta(80000) + " " + Valuta(0) + " " + Valuta(0) + " ");
    EXPECT_EQ(Risultati(24), Valuta(0) + " " + Valuta(0) + " " + Valuta(0) + " ");
    // The zeros above would look the same with no rows at all; the count proves that a failing
    // formula still writes one row for each key.
    EXPECT_EQ(Int("select count(*) from SaldiTabelle where idTabella=24"), 3);
}

// A result is kept as the formula gives it, rounded to the balances' four decimals: two thirds of 10.00 and of 7.00
// come as 6.67 and 4.67, whose reals lie just below them, and are not cut to the ten-thousandth below.
TEST_P(TabelleCalcolateTest, AResultIsKeptRoundedToFourDecimals)
{
    Tabelle();
    Exec("update Tabelle set FormulaCalcolo='A*2/3' where idTabella=22");
    ASSERT_EQ(RicalcolaTabelleCalcolate(Gestione), 1) << Utf8Log();
    // The third key has no A, so its result is 0. Cutting instead of rounding would store 6.6699
    // for the first key.
    EXPECT_EQ(Risultati(22), Valuta(66700) + " " + Valuta(46700) + " " + Valuta(0) + " ");
}

TEST_P(TabelleCalcolateTest, AResultThatCannotBeWrittenUndoesTheStep)
{
    Tabelle();
    // Both forms refuse new rows of table 23 alone. SQLite cannot add a check to an existing
    // table, hence the trigger.
    Connessione->Execute(IsPostgres() ? "alter table SaldiTabelle add constraint senza_doppio check (idTabella<>23) "
                                        "not valid"
                                      : "create trigger senza_doppio before insert on SaldiTabelle when "
                                        "new.idTabella=23 begin select raise(abort,'saldo rifiutato'); end");
    EXPECT_EQ(RicalcolaTabelleCalcolate(Gestione), 0);
    EXPECT_NE(Utf8Log().find("errore\tErrore nel ricalcolo delle Tabelle calcolate\n"), std::string::npos)
        << Utf8Log();
    // C1 is calculated before the refused C2, so its rows must be undone too, leaving the four
    // starting balances.
    EXPECT_EQ(Int("select count(*) from SaldiTabelle"), 4);
}

TEST_P(TabelleCalcolateTest, WithoutCalculatedTablesOrTypesNothingIsWritten)
{
    Tabelle();
    Gestione.Opzioni.bPreventivo = Gestione.Opzioni.bConsuntivo = false;
    ASSERT_EQ(RicalcolaTabelleCalcolate(Gestione), 1);
    EXPECT_EQ(Int("select count(*) from SaldiTabelle"), 4);
    Contesto();
    // The formulas stay in place; changing Tipo is enough to take the tables out of the
    // calculation.
    Exec("update Tabelle set Tipo='M' where Tipo='C'");
    ASSERT_EQ(RicalcolaTabelleCalcolate(Gestione), 1);
    EXPECT_EQ(Int("select count(*) from SaldiTabelle"), 4);
}

// Either type in scope calculates the tables; neither writes nothing.
TEST_P(TabelleCalcolateTest, EitherTypeInScopeCalculatesTheTables)
{
    Tabelle();
    struct Caso {
        bool Preventivo;
        bool Consuntivo;
        std::string Doppio;
    };
    for (const Caso& caso : {Caso{true, false, Valuta(300000) + " " + Valuta(140000) + " " + Valuta(65000) + " "},
                             Caso{false, true, Valuta(300000) + " " + Valuta(140000) + " " + Valuta(65000) + " "},
                             Caso{false, false, Valuta(0) + " " + Valuta(0) + " " + Valuta(0) + " "}}) {
        SCOPED_TRACE(std::to_string(caso.Preventivo) + std::to_string(caso.Consuntivo));
        // Without this the last case would read the results left by the one before it instead of
        // zeros.
        Exec("delete from SaldiTabelle where idTabella in(22,23)");
        Gestione.Opzioni.bPreventivo = caso.Preventivo;
        Gestione.Opzioni.bConsuntivo = caso.Consuntivo;
        ASSERT_EQ(RicalcolaTabelleCalcolate(Gestione), 1) << Utf8Log();
        EXPECT_EQ(Risultati(23), caso.Doppio);
    }
}

INSTANTIATE_TEST_SUITE_P(Database, TabelleCalcolateTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
