/*
 * Runs RicalcolaRate on a real database and checks the instalments it stores in RateTotali. Piano
 * lays one balance and its deadlines and switches instalments on; a test then adds rows, sets
 * options on Gestione, runs the step and reads a column back in deadline order with Colonna. A
 * debt is a negative balance and a positive Rata, while ImportoPreventivo and ImportoSaldi keep
 * the balance's sign. Scadenze clears balances, deadlines and results, so a table of cases can
 * share one base. It does not touch the options on Gestione, which carry over from case to case
 * until set again.
 */
#include "RicalcoloFixture.h"

#include "engine/state/Gestione.h"
#include "engine/recalc/Ricalcolo.h"

#include <vector>

namespace recalc::test {
namespace {

class RateTest : public RicalcoloTest {
protected:
    // Unit 1 of owner 101 with a budget balance on the thousandths table; deadlines 51, 52, ... one month apart.
    void Piano(const std::string& saldo, const std::vector<std::string>& valori)
    {
        Base();
        Scadenze(saldo, valori);
        Contesto("0");
        clsGestione& g = Gestione;
        // This is the switch of the step: with it off RicalcolaRate still returns 1 but leaves the
        // stored rows as they are.
        g.Opzioni.bRateazione = true;
        OpzioniRate();
    }
    // The balance and the deadlines replaced.
    void Scadenze(const std::string& saldo, const std::vector<std::string>& valori)
    {
        // Results go too, not just the inputs: a row left from the former case, a locked one above
        // all, would be taken as input by the next run or be read back as its result. Balances
        // that a test added on other tables are deleted as well and must be inserted again.
        Sql({"delete from RateTotali", "delete from Rate", "delete from SaldiTabelle"});
        Exec("insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,ProAff) "
             "values(0,3,1,20,10,101," + saldo + ",0)");
        // The ids run from 51 and the month is written as 0 plus one digit, so a plan can have
        // nine deadlines at most; this is also the range Colonna reads.
        for (std::size_t i = 0; i < valori.size(); ++i)
            Exec("insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(" + std::to_string(51 + i) +
                 ",3,0,'2023-0" + std::to_string(i + 1) + "-15'," + valori[i] + ")");
    }
    std::vector<std::string> Colonna(const char* colonna, const std::string& dove = "idRata between 51 and 59")
    {
        std::vector<std::string> out;
        // The number of rows is taken as the number of deadlines and each is read by its
        // ProgressivoRata from 1. This fits plans with one row for each deadline; those with
        // several persons are read with direct queries instead. The default range leaves out the
        // locked row 60.
        for (int n = 1; n <= Int("select count(*) from RateTotali where " + dove); ++n)
            out.push_back(Valuta(Importo(std::string("select ") + colonna + " from RateTotali where " + dove +
                                         " and ProgressivoRata=" + std::to_string(n))));
        return out;
    }
};

struct CasoRate {
    const char* Nome;
    const char* Saldo;
    std::vector<std::string> Valori;
    // In ten-thousandths, as is Minimo: 100 is a cent, 10000 is 1.00 and 50000 is 5.00.
    // TipoArrRate 0 rounds to the nearest unit, 1 up and 2 down.
    long long ArrRate;
    int TipoArrRate;
    long long Minimo;
    std::vector<std::string> Rata;
    // What rounding took from each instalment: the exact share less the rounded one, 33.33 - 33 =
    // 0.33. ArrotondamentoUltima has the opposite sign and covers the whole plan: three times 33
    // is 99, less 100 gives -1.
    std::vector<std::string> ArrRata;
    std::string ArrotondamentoUltima;
    bool NoRateNegative = false;
};

TEST_P(RateTest, SplitCarryForwardAndRounding)
{
    // In the minimum case each share is 30 against a minimum of 50. The first is held back, the
    // second reaches 60 and is charged, and the last 30 is charged although below the minimum,
    // since no later deadline could take it. A share equal to the minimum is not below it and
    // stays where it is.
    const std::vector<CasoRate> casi = {
        {"cents remainder on the last", "-100", {"1", "1", "1"}, 100, 0, 0, {"33.33", "33.33", "33.34"},
         {"0", "0", "0"}, "0"},
        {"minimum carried forward", "-90", {"1", "1", "1"}, 100, 0, 500000, {"0", "60", "30"},
         {"0", "0", "0"}, "0"},
        {"an instalment of the minimum itself stays", "-90", {"1", "1", "1"}, 100, 0, 300000, {"30", "30", "30"},
         {"0", "0", "0"}, "0"},
        {"unit of 1.00, mathematical", "-100", {"1", "1", "1"}, 10000, 0, 0, {"33", "33", "33"},
         {"0.33", "0.33", "0.34"}, "-1"},
        // Half a unit: a debt goes up to the next one, a credit toward zero.
        {"a half unit of 1.00, mathematical", "-25", {"1", "1"}, 10000, 0, 0, {"13", "13"}, {"-0.5", "-0.5"}, "1"},
        {"a credit of a half unit of 1.00, mathematical", "25", {"1", "1"}, 10000, 0, 0, {"-12", "-12"},
         {"-0.5", "-0.5"}, "1"},
        {"unit of 5.00, up", "-101", {"1"}, 50000, 1, 0, {"105"}, {"-4"}, "4"},
        {"unit of 5.00, down", "-101", {"1"}, 50000, 2, 0, {"100"}, {"1"}, "-1"},
        // Down is toward the lower figure: a credit grows.
        {"a credit to a unit of 5.00, down", "101", {"1"}, 50000, 2, 0, {"-105"}, {"4"}, "-4"},
        // Without negative instalments a credit waits for the last deadline; a debt is due as usual.
        {"credit carried to the last", "90", {"1", "1", "1"}, 100, 0, 0, {"0", "0", "-90"}, {"0", "0", "0"}, "0",
         true},
        {"debt without negative instalments", "-90", {"1", "1", "1"}, 100, 0, 0, {"30", "30", "30"},
         {"0", "0", "0"}, "0", true},
    };
    // The base is laid once with no deadlines; each case then replaces balance and deadlines
    // through Scadenze.
    Piano("0", {});
    for (const CasoRate& caso : casi) {
        SCOPED_TRACE(caso.Nome);
        Scadenze(caso.Saldo, caso.Valori);
        Gestione.ArrRate = db::Currency::FromScaled(caso.ArrRate);
        Gestione.TipoArrRate = caso.TipoArrRate;
        Gestione.MinimoRate = db::Currency::FromScaled(caso.Minimo);
        // Set in each case, also when false, or the credit case would pass its option on to the
        // next one.
        Gestione.NoRateNegative = caso.NoRateNegative;
        ASSERT_EQ(RicalcolaRate(Gestione), 1) << Log();
        EXPECT_EQ(Colonna("Rata"), caso.Rata);
        EXPECT_EQ(Colonna("ArrRata"), caso.ArrRata);
        EXPECT_EQ(Colonna("Arrotondamento").back(), caso.ArrotondamentoUltima);
    }
}

struct CasoSaldi {
    const char* Nome;
    // How balances are charged: T on every deadline, M on the first, N not at all, P by the
    // deadlines' own quotas for that sign. Positivi rules the credits and Negativi the debts.
    char Positivi, Negativi;
    const char* Preventivo;
    std::vector<std::string> Valori;
    // Rows of the previous balances' table (21) and of the advances on them (22).
    std::vector<std::pair<int, std::string>> Saldi;
    std::vector<std::string> QuoteNegativi;
    // Position, from 0, of the deadline marked as not to be rounded; -1 marks none.
    int NonArrotondare;
    long long ArrRate;
    std::vector<std::string> Rata;
};

// The kinds of amount by the year's letters and the deadlines' quotas, to the cent by the rules: each share to the
// cent (a positive half up, a negative half toward zero) and the rest on the last deadline that took a share.
TEST_P(RateTest, BalancesAndAdvancesOnThemFollowTheirQuotasToTheCent)
{
    const std::vector<std::string> tre = {"1", "1", "1"};
    // Each row adds the budget share to the balance's. By quotas 0, 1 and 3 the debt of 60 gives
    // 0, 15 and 45, and with 30 of budget each that makes 30, 45 and 75. For 0.05 over two
    // deadlines the share is half a cent over 0.02: the debt of -0.025 is cut to -0.02 and the
    // last takes 0.03, while the credit of 0.025 goes up to 0.03 and leaves 0.02.
    const std::vector<CasoSaldi> casi = {
        {"debts on the first deadline", 'T', 'M', "-90", tre, {{21, "-60"}}, {}, -1, 100, {"90", "30", "30"}},
        {"debts on every deadline", 'T', 'T', "-90", tre, {{21, "-60"}}, {}, -1, 100, {"50", "50", "50"}},
        {"debts not charged", 'T', 'N', "-90", tre, {{21, "-60"}}, {}, -1, 100, {"30", "30", "30"}},
        {"debts by the deadlines' quotas", 'T', 'P', "-90", tre, {{21, "-60"}}, {"0", "1", "3"}, -1, 100,
         {"30", "45", "75"}},
        {"credit on the first deadline", 'M', 'T', "-90", tre, {{21, "15"}}, {}, -1, 100, {"15", "30", "30"}},
        {"advances on the balance as the debts", 'T', 'M', "-90", tre, {{22, "-60"}}, {}, -1, 100,
         {"90", "30", "30"}},
        {"a half cent owed toward nought", 'T', 'T', "-0.05", {"1", "1"}, {}, {}, -1, 100, {"0.02", "0.03"}},
        {"a half cent of credit up", 'T', 'T', "0.05", {"1", "1"}, {}, {}, -1, 100, {"-0.03", "-0.02"}},
        {"a deadline not to be rounded", 'T', 'T', "-100", tre, {}, {}, 1, 10000, {"33", "33.33", "33"}},
    };
    Piano("0", {});
    // Inserted once, outside the loop, because Scadenze does not delete from Tabelle; a second
    // insert in the loop would repeat the ids. Tipo tells the step that table 21 holds balances
    // and table 22 advances on them.
    Sql({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(21,2,'Saldi','S',0)",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(22,2,'Acconti saldi','O',0)"});
    for (const CasoSaldi& caso : casi) {
        SCOPED_TRACE(caso.Nome);
        Scadenze(caso.Preventivo, caso.Valori);
        for (const auto& [tabella, saldo] : caso.Saldi)
            Exec("insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,ProAff) "
                 "values(0,3,1," + std::to_string(tabella) + ",10,101," + saldo + ",0)");
        for (std::size_t i = 0; i < caso.QuoteNegativi.size(); ++i)
            Exec("update Rate set ValoreSaldiNegativi=" + caso.QuoteNegativi[i] +
                 " where idRata=" + std::to_string(51 + i));
        if (caso.NonArrotondare >= 0)
            Exec("update Rate set bNonArrotondare=1 where idRata=" + std::to_string(51 + caso.NonArrotondare));
        Gestione.SaldiPositivi = caso.Positivi;
        Gestione.SaldiNegativi = caso.Negativi;
        Gestione.ArrRate = db::Currency::FromScaled(caso.ArrRate);
        Gestione.TipoArrRate = 0;
        ASSERT_EQ(RicalcolaRate(Gestione), 1) << Log();
        EXPECT_EQ(Colonna("Rata"), caso.Rata);
    }
}

// A locked instalment's balances are taken off the balances of their sign: a debt's off the debts spread on every
// deadline, a credit's off the credit on the first.
TEST_P(RateTest, ALockedInstalmentsBalancesAreTakenOffThoseOfTheirSign)
{
    struct Caso {
        const char* Nome;
        const char* Saldo;
        const char* Bloccato;
        std::vector<std::string> Rata;
    };
    // The debt: 60 less the 30 already locked leaves 30, so 10 more on each deadline over 30 of
    // budget, 40 each. The credit: 15 less 10 leaves 5, taken off the first deadline alone, 30 - 5
    // = 25.
    const std::vector<Caso> casi = {
        {"a debt", "-60", "-30", {"40", "40", "40"}},
        {"a credit", "15", "10", {"25", "30", "30"}},
    };
    Piano("0", {});
    Exec("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(21,2,'Saldi','S',0)");
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Nome);
        Scadenze("-90", {"1", "1", "1"});
        // The locked instalment is a deadline of TipoRata 1 with its row already in RateTotali.
        // Its amount stands in ImportoSaldi with Rata at 0, so the reduction can come from the
        // balances part alone.
        Sql({std::string("insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,ProAff) "
                         "values(0,3,1,21,10,101,") + caso.Saldo + ",0)",
             "insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(60,3,1,'2022-12-15',1)",
             std::string("insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata,ImportoSaldi) "
                         "values(3,60,1,101,0,") + caso.Bloccato + ")"});
        Gestione.SaldiPositivi = 'M';
        Gestione.SaldiNegativi = 'T';
        Gestione.ArrRate = db::Currency::FromScaled(100);
        Gestione.TipoArrRate = 0;
        ASSERT_EQ(RicalcolaRate(Gestione), 1) << Log();
        EXPECT_EQ(Colonna("Rata"), caso.Rata);
    }
}

// An account whose instalments follow the actual divides the actual balances, not the ones carried from the year
// before.
TEST_P(RateTest, AnActualPlanDividesTheActualBalancesWithoutTheCarriedOnes)
{
    Piano("0", {"1", "1"});
    // The budget rows are removed and the new ones have Tipo 1, the actual balances. The -30 on
    // table 21 is the carried one and stays out: 60 over two deadlines is 30 each.
    Sql({"delete from SaldiTabelle", "update Gestioni set bRateConsuntivo=" + Engine->SqlTrue() + " where idGestione=3",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(21,2,'Saldi','S',0)",
         "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,ProAff) "
         "values(1,3,1,20,10,101,-60,0)",
         "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,ProAff) "
         "values(1,3,1,21,10,101,-30,0)"});
    ASSERT_EQ(RicalcolaRate(Gestione), 1) << Log();
    EXPECT_EQ(Colonna("Rata"), (std::vector<std::string>{"30", "30"}));
}

// A balance charged on the first deadline alone keeps there the part below the cent that each holder's share left
// over: owner and tenant of half each owe 30.005.
TEST_P(RateTest, TheRestOfABalanceOnTheFirstDeadlineAloneStaysOnIt)
{
    Piano("-90", {"1", "1", "1"});
    // Title 3 splits a balance half and half, and ProAff 3 on the balance row points to it. Each
    // half of -60.01 is -30.005, so rounding the holders one by one drops a cent; that cent has to
    // come back on the first deadline, which reads 60.01 plus 30 of budget.
    Sql({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(21,2,'Saldi','S',0)",
         "insert into Titoli(idTitolo,Nome,KPro,KAff,KUsu) values(3,'Meta',0.5,0.5,0)",
         "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,ProAff) "
         "values(0,3,1,21,10,101,-60.01,3)"});
    Gestione.SaldiPositivi = 'T';
    Gestione.SaldiNegativi = 'M';
    ASSERT_EQ(RicalcolaRate(Gestione), 1) << Log();
    EXPECT_EQ(Colonna("ImportoSaldi"), (std::vector<std::string>{"-60.01", "0", "0"}));
    EXPECT_EQ(Colonna("Rata"), (std::vector<std::string>{"90.01", "30", "30"}));
}

// A debt on the balances is a debt whoever holds it: a tenant's or a usufructuary's goes by the debts' rule (every
// deadline), not by the credits' (the first alone).
TEST_P(RateTest, ADebtOnTheBalancesOfEachHolderFollowsTheDebtsRule)
{
    Piano("-90", {"1", "1", "1"});
    Exec("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(21,2,'Saldi','S',0)");
    Gestione.SaldiPositivi = 'M';
    Gestione.SaldiNegativi = 'T';
    // The value goes into ProAff, which selects the holder. The debt of 60 gives 20 on each
    // deadline over 30 of budget, so 50 each; under the credits' rule the first would read 90.
    for (const char* titolo : {"0", "1", "2"}) {
        SCOPED_TRACE(titolo);
        // Just the row on table 21 is replaced; the budget balance laid by Piano has to stay for
        // the 30 of each deadline.
        Sql({"delete from SaldiTabelle where idTabella=21",
             std::string("insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,ProAff) "
                         "values(0,3,1,21,10,101,-60,") + titolo + ")"});
        ASSERT_EQ(RicalcolaRate(Gestione), 1) << Log();
        EXPECT_EQ(Colonna("Rata"), (std::vector<std::string>{"50", "50", "50"}));
    }
}

// The advances go with the budget's share unless the account keeps them apart, each then by its own quota.
TEST_P(RateTest, AdvancesGoWithTheBudgetShareUnlessKeptApart)
{
    Piano("-90", {"1", "1", "1"});
    // Tipo A marks the table of advances. QuotaAcconti is set on all the deadlines because it is
    // the quota used once advances are kept apart; when they are not, they follow the budget's
    // Valore.
    Sql({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(23,2,'Acconti','A',0)",
         "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,ProAff) "
         "values(0,3,1,23,10,101,-30,0)",
         "update Rate set QuotaAcconti=1"});
    // Rata is 40 in both cases, 30 of budget and 10 of advance. What changes is the column that
    // holds the 10, so the total alone would not show a mistake here.
    const struct {
        bool Separati;
        std::vector<std::string> Preventivo, Acconti;
    } casi[] = {{true, {"-30", "-30", "-30"}, {"-10", "-10", "-10"}}, {false, {"-40", "-40", "-40"}, {"0", "0", "0"}}};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.Separati);
        Gestione.bSeparaAccontiRate = caso.Separati;
        ASSERT_EQ(RicalcolaRate(Gestione), 1) << Log();
        EXPECT_EQ(Colonna("ImportoPreventivo"), caso.Preventivo);
        EXPECT_EQ(Colonna("ImportoAcconti"), caso.Acconti);
        EXPECT_EQ(Colonna("Rata"), (std::vector<std::string>{"40", "40", "40"}));
    }
}

TEST_P(RateTest, TheBudgetShareKeepsTheBalancesSignAndALockedInstalmentIsTakenOff)
{
    Piano("-100", {"1", "1", "1"});
    ASSERT_EQ(RicalcolaRate(Gestione), 1) << Log();
    EXPECT_EQ(Colonna("ImportoPreventivo"), (std::vector<std::string>{"-33.33", "-33.33", "-33.34"}));

    // The locked row has charged 40 of the 100 already. The remaining 60 gives 20 on each of the
    // three deadlines.
    Sql({"insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(60,3,1,'2022-12-15',1)",
         "insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata,ImportoPreventivo) "
         "values(3,60,1,101,40,-40)"});
    // This second run must replace the rows of the first. If it added to them, the sum below would
    // hold the former 100 as well and not be -60.
    ASSERT_EQ(RicalcolaRate(Gestione), 1) << Log();
    EXPECT_EQ(Importo("select sum(ImportoPreventivo) from RateTotali where idRata between 51 and 53"), -600000);
    EXPECT_EQ(Colonna("Rata"), (std::vector<std::string>{"20", "20", "20"}));
    // The locked row is the plan's input, never rewritten.
    EXPECT_EQ(Int("select count(*) from RateTotali where idRata=60"), 1);
}

TEST_P(RateTest, WithoutScopeOrDeadlinesNothingMoves)
{
    // The balance of 100 is there to be divided, but no deadline is. The one instalment inserted
    // next has TipoRata 2, and its row must survive the run.
    Piano("-100", {});
    Exec("insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(70,3,2,'2023-03-01',1)");
    Exec("insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata) values(3,70,1,101,5)");
    ASSERT_EQ(RicalcolaRate(Gestione), 1) << Log();
    EXPECT_EQ(Int("select count(*) from RateTotali"), 1);
    Exec("insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(51,3,0,'2023-01-15',1)");
    // The 7 is a figure the step could not compute from this plan, where one deadline would take
    // 100. Finding it unchanged proves that nothing was rewritten with instalments switched off.
    Exec("insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata) values(3,51,1,101,7)");
    Gestione.Opzioni.bRateazione = false;
    ASSERT_EQ(RicalcolaRate(Gestione), 1) << Log();
    EXPECT_EQ(Int("select count(*) from RateTotali where idRata=51"), 1);
    EXPECT_EQ(Importo("select Rata from RateTotali where idRata=51"), 70000);
}

TEST_P(RateTest, AMissingQuotaIsLoggedOnceAndAFailedInsertFailsTheStep)
{
    Piano("-100", {"0", "0"});
    // A second person on another unit, so that two plans meet the same missing quota. Two persons
    // on two deadlines give the four rows expected below, all at zero.
    Exec("insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,ProAff) "
         "values(0,3,2,20,10,102,-50,0)");
    ASSERT_EQ(RicalcolaRate(Gestione), 1) << Log();
    EXPECT_EQ(Int("select count(*) from RateTotali"), 4);
    EXPECT_EQ(Importo("select sum(abs(Rata)) from RateTotali"), 0);
    const std::string log = Utf8Log();
    // First and last position agree when the text occurs once. They agree also when it is absent,
    // which is why the next check is needed.
    EXPECT_EQ(log.find("Manca la Quota rata"), log.rfind("Manca la Quota rata")) << log;
    EXPECT_NE(log.find("Manca la Quota rata"), std::string::npos) << log;

    // Balances charged by the deadlines' quotas of their kind, none given: an error of the plan, its kind named.
    for (const char* tipo : {"positivi", "negativi"}) {
        SCOPED_TRACE(tipo);
        // The log is emptied so that the message found belongs to this run and not to the former
        // kind.
        Gestione.RigheLog.Clear();
        // One kind at a time goes by quotas while the other is spread on every deadline; the log
        // must then name the first and be silent on the second.
        Gestione.SaldiPositivi = tipo[0] == 'p' ? 'P' : 'T';
        Gestione.SaldiNegativi = tipo[0] == 'n' ? 'P' : 'T';
        ASSERT_EQ(RicalcolaRate(Gestione), 1) << Log();
        const std::string quote = Utf8Log();
        EXPECT_NE(quote.find(std::string("errore\tNelle Rate devi indicare la Quota saldi ") + tipo + "."),
                  std::string::npos)
            << quote;
        EXPECT_EQ(quote.find(tipo[0] == 'p' ? "Quota saldi negativi" : "Quota saldi positivi"), std::string::npos)
            << quote;
    }
    Gestione.SaldiPositivi = Gestione.SaldiNegativi = 'T';

    // A plan that cannot be stored is a failed step with the previous rows kept.
    Exec("update Rate set Valore=1");
    // Stores a good plan to compare with: 100 and 50 over two deadlines, 150 in all.
    ASSERT_EQ(RicalcolaRate(Gestione), 1) << Log();
    // Makes the database refuse any new instalment of 30 or more. On PostgreSQL "not valid" leaves
    // unchecked the rows of 50 already stored, which would otherwise stop the constraint from
    // being added. SQLite cannot add a check to an existing table, so a trigger aborts the insert.
    Connessione->Execute(IsPostgres() ? "alter table RateTotali add constraint rata_piccola check (Rata < 30) not valid"
                                      : "create trigger rata_piccola before insert on RateTotali when new.Rata >= 30 "
                                        "begin select raise(abort,'rata rifiutata'); end");
    Exec("update SaldiTabelle set Saldo=-200 where idPersona=101");
    // With a balance of 200 the new instalments would be 100 and are refused. The step returns 0
    // and the former 150 is still whole, so a failed run does not leave the plan half replaced or
    // emptied.
    EXPECT_EQ(RicalcolaRate(Gestione), 0);
    EXPECT_EQ(Importo("select sum(Rata) from RateTotali"), 1500000);
    EXPECT_NE(Utf8Log().find("Errore nel Ricalcolo delle Rate"), std::string::npos) << Utf8Log();
}

TEST_P(RateTest, AtTheDeadlineTheHolderPaysTheBudgetShare)
{
    Piano("-100", {"1", "1"});
    // Person 101 sells to 104 from 1 February, and RateSubentri makes the holder at each deadline
    // pay. The balances of both, 100 and 60, are divided over the two deadlines as 50 + 30 = 80,
    // and the 80 goes to whoever holds the unit that day.
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo) values(104,1,'Quattro')",
         "update Subentri set UniAl='2023-01-31' where idUnita=1",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(4,1,104,'2023-02-01',"
         "'2023-12-31')",
         "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,ProAff) "
         "values(0,3,1,20,10,104,-60,0)",
         "update Esercizi set RateSubentri=1"});
    ASSERT_EQ(RicalcolaRate(Gestione), 1) << Log();
    // January's deadline falls in the seller's period, February's in the buyer's.
    EXPECT_EQ(Importo("select Rata from RateTotali where idRata=51 and idPersona=101"), 800000);
    EXPECT_EQ(Importo("select Rata from RateTotali where idRata=51 and idPersona=104"), 0);
    EXPECT_EQ(Importo("select Rata from RateTotali where idRata=52 and idPersona=101"), 0);
    EXPECT_EQ(Importo("select Rata from RateTotali where idRata=52 and idPersona=104"), 800000);
}

// At a deadline held by co-owners the seller's budget share goes to each member by its value over the group's sum,
// the last member taking what is left of it; a group of no sum gives it whole to its first member.
TEST_P(RateTest, AtTheDeadlineCoOwnersShareTheBudgetByTheirValuesTheLastTakingTheRest)
{
    Piano("-100", {"1", "1"});
    // Persons 105 and 106 have balances of zero, so whatever they are charged comes from the group
    // and not from a debt of their own.
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo) values(104,1,'Quattro')",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(105,1,'Cinque')",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(106,1,'Sei')",
         "update Subentri set UniAl='2023-01-31' where idUnita=1",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(4,1,104,'2023-02-01',"
         "'2023-12-31')",
         "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,ProAff) "
         "values(0,3,1,20,10,104,-60,0)",
         "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,ProAff) "
         "values(0,3,1,20,10,105,0,0)",
         "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,ProAff) "
         "values(0,3,1,20,10,106,0,0)",
         "update Esercizi set RateSubentri=1"});
    struct Caso {
        const char* Nome;
        const char* Somma;
        // Each person's budget share of February's deadline, in cents.
        std::vector<std::string> Febbraio;
    };
    // February holds 50 of the seller and 30 of person 104. By value the 50 is split in three:
    // 16.67, 16.67 and 16.66 for the last. Person 104 adds the 30 of its own and reaches 46.67.
    // With a sum of 0 no proportion exists, and 104, the first member, takes 50 + 30 = 80.
    const std::vector<Caso> casi = {
        {"by value", "3", {"101 | 0", "104 | 4667", "105 | 1667", "106 | 1666"}},
        {"no sum", "0", {"101 | 0", "104 | 8000", "105 | 0", "106 | 0"}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Nome);
        // The group is the one thing that changes between the cases; its former rows must go, or
        // each member would be counted twice.
        Exec("delete from CoPersone");
        for (const char* membro : {"104", "105", "106"})
            Exec(std::string("insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave,Somma,Valore) "
                             "values(1,104,") + membro + "," + caso.Somma + ",1)");
        ASSERT_EQ(RicalcolaRate(Gestione), 1) << Log();
        // Taken as whole cents without sign, so that both databases show the same text whatever
        // their way of printing decimals.
        const std::string quote = "select idPersona,cast(round(abs(ImportoPreventivo)*100) as integer) from RateTotali "
                                  "where idRata=";
        // January's deadline falls in the seller's period: all of it is his.
        EXPECT_EQ(RigheMostrate(quote + "51 order by idPersona"),
                  (std::vector<std::string>{"101 | 8000", "104 | 0", "105 | 0", "106 | 0"}));
        EXPECT_EQ(RigheMostrate(quote + "52 order by idPersona"), caso.Febbraio);
    }
}

// Each test above runs once for each database named here, which is why statements with different
// syntax ask IsPostgres and booleans are written through Engine.
INSTANTIATE_TEST_SUITE_P(Database, RateTest, ::testing::Values("SQLite", "PostgreSQL"), contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
