#include "RicalcoloFixture.h"

#include "engine/state/Gestione.h"
#include "engine/recalc/Ricalcolo.h"

namespace recalc::test {
namespace {

class AllocazioneTest : public RicalcoloTest {
protected:
    void Movimento(int numero, int tipo, int capitolo, const std::string& importo, const std::string& altro = "",
                   const std::string& valori = "")
    {
        Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo" + altro +
             ") values(2,3," + std::to_string(tipo) + "," + std::to_string(numero) + ",0," +
             std::to_string(capitolo) + "," + importo + valori + ")");
    }
};

TEST_P(AllocazioneTest, SharesOfTheChapterByTypeAndTheFlags)
{
    Base();
    Sql({"update Capitoli set ValPro=60,ValAff=40,ValUsu=0 where idCapitolo=30",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(31,2,'Rimborsi','E',20,10,60,40,0,1)"});
    Movimento(1, 1, 30, "100");
    Movimento(2, 1, 30, "100");
    Movimento(3, 1, 31, "100");
    Movimento(4, 1, 31, "100");
    // A set flag leaves the entry out; a null one counts.
    Movimento(5, 1, 30, "1000", ",bIgnora", ",1");
    Movimento(6, 1, 30, "1000", ",bNonRipartire", ",1");
    Movimento(7, 1, 31, "10", ",bIgnora,bNonRipartire", ",null,null");
    Contesto("1");
    ASSERT_EQ(RicalcolaImporti(Gestione, -1), 1) << Log();
    EXPECT_EQ(Int("select count(*) from Importi where idGestione=3"), 1);
    // Expense and income land on the same key: -120 + 120 + 6 of the entry with null flags.
    EXPECT_EQ(Importo("select ImportoPro from Importi where idGestione=3"), 60000);
    EXPECT_EQ(Importo("select ImportoAff from Importi where idGestione=3"), 40000);
}

TEST_P(AllocazioneTest, ExpenseAndIncomeKeepTheirSigns)
{
    Base();
    Sql({"update Capitoli set ValPro=60,ValAff=40,ValUsu=0 where idCapitolo=30",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(21,2,'Entrate','M')",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(31,2,'Rimborsi','E',21,10,60,40,0,1)"});
    Movimento(1, 1, 30, "100");
    Movimento(2, 1, 30, "100");
    Movimento(3, 1, 31, "100");
    Movimento(4, 1, 31, "100");
    Contesto("1");
    ASSERT_EQ(RicalcolaImporti(Gestione, -1), 1) << Log();
    EXPECT_EQ(Importo("select ImportoPro from Importi where idTabella=20"), -1200000);
    EXPECT_EQ(Importo("select ImportoAff from Importi where idTabella=20"), -800000);
    EXPECT_EQ(Importo("select ImportoPro from Importi where idTabella=21"), 1200000);
    EXPECT_EQ(Importo("select ImportoAff from Importi where idTabella=21"), 800000);
}

// The kinds F, I (interest) and U charge the units, every other kind credits them.
TEST_P(AllocazioneTest, EachKindOfChapterChargesOrCreditsByItsLetter)
{
    const struct {
        const char* Tipo;
        long long ImportoPro;
    } casi[] = {{"U", -1000000}, {"F", -1000000}, {"I", -1000000}, {"E", 1000000}};
    Base();
    int tabella = 21;
    for (const auto& caso : casi) {
        const std::string t = std::to_string(tabella);
        Sql({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(" + t + ",2,'T" + t + "','M')",
             "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
             "values(" + t + ",2,'C" + t + "','" + caso.Tipo + "'," + t + ",10,100,0,0,1)"});
        Movimento(tabella, 1, tabella, "100");
        ++tabella;
    }
    Contesto("1");
    ASSERT_EQ(RicalcolaImporti(Gestione, -1), 1) << Log();
    tabella = 21;
    for (const auto& caso : casi)
        EXPECT_EQ(Importo("select ImportoPro from Importi where idTabella=" + std::to_string(tabella++)), caso.ImportoPro)
            << caso.Tipo;
}

TEST_P(AllocazioneTest, EqualSharesAddUpAndAPersonWithoutSharesGetsItsRole)
{
    Base();
    Sql({"update Capitoli set ValPro=1,ValAff=1,ValUsu=1 where idCapitolo=30",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,ValPro,ValAff,ValUsu,Segno) "
         "values(32,2,'Personali','U',20,0,0,0,1)",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(7,1,'Inquilino')",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(8,1,'Usufruttuario')",
         "update Subentri set idAffittuario=7 where idUnita=3",
         "update Subentri set idAffittuario=7,idUsufruttuario=8 where idUnita=1"});
    Movimento(1, 1, 30, "100");
    Movimento(2, 1, 32, "50", ",idUnita,idPersona", ",3,7");
    Movimento(3, 1, 32, "40", ",idUnita,idPersona", ",2,7");
    Movimento(4, 1, 32, "30", ",idUnita,idPersona", ",1,8");
    Contesto("1");
    ASSERT_EQ(RicalcolaImporti(Gestione, -1), 1) << Log();
    // The exact parts are -33.3334, -33.3333, -33.3333; the columns keep cents, the owner takes the rest.
    EXPECT_EQ(Importo("select ImportoPro from Importi where idGruppo=10"), -333400);
    EXPECT_EQ(Importo("select ImportoAff from Importi where idGruppo=10"), -333300);
    EXPECT_EQ(Importo("select ImportoUsu from Importi where idGruppo=10"), -333300);
    EXPECT_EQ(Importo("select ImportoAff from Importi where idUnita=3"), -500000);
    EXPECT_EQ(Importo("select ImportoPro from Importi where idUnita=3"), 0);
    // Person 7 holds no role in unit 2: the owner's part.
    EXPECT_EQ(Importo("select ImportoPro from Importi where idUnita=2"), -400000);
    // The usufructuary of a unit let to a tenant: his own column.
    EXPECT_EQ(Importo("select ImportoUsu from Importi where idUnita=1"), -300000);
    EXPECT_EQ(Importo("select ImportoAff+ImportoPro from Importi where idUnita=1"), 0);
}

// A chapter whose whole share is one holder's gives that holder the whole amount, whichever the holder.
TEST_P(AllocazioneTest, AChapterOfOneShareGivesTheWholeAmountToItsHolder)
{
    Base();
    Movimento(1, 1, 30, "100");
    Contesto("1");
    const struct {
        const char* Quote;
        const char* Colonna;
    } casi[] = {{"ValPro=100,ValAff=0,ValUsu=0", "ImportoPro"},
                {"ValPro=0,ValAff=100,ValUsu=0", "ImportoAff"},
                {"ValPro=0,ValAff=0,ValUsu=100", "ImportoUsu"}};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.Colonna);
        Exec(std::string("update Capitoli set ") + caso.Quote + " where idCapitolo=30");
        ASSERT_EQ(RicalcolaImporti(Gestione, -1), 1) << Log();
        EXPECT_EQ(Importo(std::string("select ") + caso.Colonna + " from Importi where idGruppo=10"), -1000000);
        EXPECT_EQ(Importo("select ImportoPro+ImportoAff+ImportoUsu from Importi where idGruppo=10"), -1000000);
    }
}

// A budget row of an advance table (A) or of advances on the balances (O) gets a companion row whose missing ids are
// 0: it keeps zero amounts, and the budget amount is counted once.
// An entry charged to a unit or to a person keeps no group in its row; the group's own row keeps it.
TEST_P(AllocazioneTest, ARowOfAUnitOrAPersonKeepsNoGroup)
{
    Base();
    Movimento(1, 1, 30, "100");
    Movimento(2, 1, 30, "50", ",idUnita", ",2");
    Movimento(3, 1, 30, "20", ",idUnita,idPersona", ",3,103");
    Contesto("1");
    ASSERT_EQ(RicalcolaImporti(Gestione, -1), 1) << Log();
    EXPECT_EQ(RigheMostrate("select coalesce(idUnita,0),coalesce(idGruppo,0),cast(round(ImportoPro*100) as integer) "
                            "from Importi where idGestione=3 order by coalesce(idUnita,0)"),
              (std::vector<std::string>{"0 | 10 | -10000", "2 | 0 | -5000", "3 | 0 | -2000"}));
}

// An entry of a person on a chapter without shares goes to the role the person holds in the first period of the unit
// that names it: owner until June, tenant from July.
TEST_P(AllocazioneTest, WithoutSharesTheRoleIsThatOfTheFirstPeriodNamingThePerson)
{
    Base();
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo) values(104,1,'Compratore')",
         "update Subentri set idProprietario=104,idAffittuario=101,UniDal='2023-07-01' where idSubentro=1",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(9,1,101,'2023-01-01',"
         "'2023-06-30')",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(31,2,'Senza quote','U',20,10,0,0,0,1)"});
    Movimento(1, 1, 31, "100", ",idUnita,idPersona", ",1,101");
    Contesto("1");
    ASSERT_EQ(RicalcolaImporti(Gestione, -1), 1) << Log();
    EXPECT_EQ(RigheMostrate("select cast(round(ImportoPro*100) as integer),cast(round(ImportoAff*100) as integer) "
                            "from Importi where idGestione=3 and idUnita=1"),
              std::vector<std::string>{"-10000 | 0"});
}

TEST_P(AllocazioneTest, CompanionRowsOfAdvanceTablesHoldZeroIdsAndNoAmount)
{
    Base();
    const struct {
        const char* Tipo;
        int Tabella, Capitolo;
    } casi[] = {{"A", 22, 33}, {"O", 23, 34}};
    int numero = 1;
    for (const auto& caso : casi) {
        const std::string t = std::to_string(caso.Tabella);
        const std::string c = std::to_string(caso.Capitolo);
        Sql({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(" + t + ",2,'Acconti " + caso.Tipo + "','" +
                 caso.Tipo + "')",
             "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
             "values(" + c + ",2,'Acconto " + caso.Tipo + "','" + caso.Tipo + "'," + t + ",10,100,0,0,1)"});
        Movimento(numero++, 0, caso.Capitolo, "30");
        Movimento(numero++, 1, caso.Capitolo, "20");
    }
    // With both kinds in scope an advance enters the rows of both, once each; with only the budget, the budget's
    // rows take the budget's entries and the actual rows stay as they were.
    const struct {
        const char* Tipi;
        long long Preventivo, Consuntivo;
    } ambiti[] = {{"0,1", 500000, 500000}, {"0", 300000, 500000}};
    for (const auto& ambito : ambiti) {
        Contesto(ambito.Tipi);
        ASSERT_EQ(RicalcolaImporti(Gestione, -1), 1) << Log();
        for (const auto& caso : casi) {
            SCOPED_TRACE(std::string(caso.Tipo) + " " + ambito.Tipi);
            const std::string tabella = "idTabella=" + std::to_string(caso.Tabella);
            EXPECT_EQ(Int("select count(*) from Importi where " + tabella +
                          " and Tipo=0 and idUnita is null and idGruppo=10"),
                      1);
            // The companion names unit 0, so the final group reset cleared its group.
            EXPECT_EQ(Int("select count(*) from Importi where " + tabella + " and Tipo=0 and idUnita=0 and "
                          "idLavoro=0 and idPersona=0 and idGruppo is null and ImportoPro=0 and ImportoAff=0 and "
                          "ImportoUsu=0"),
                      1);
            EXPECT_EQ(Importo("select sum(ImportoPro) from Importi where " + tabella + " and Tipo=0"),
                      ambito.Preventivo);
            EXPECT_EQ(Importo("select sum(ImportoPro) from Importi where " + tabella + " and Tipo=1"),
                      ambito.Consuntivo);
        }
    }
}

// Chapters split into other entries (D, M) or paid (V, P, B) are allocated through their derived entries: their own
// entry adds nothing to the row of its table and group.
TEST_P(AllocazioneTest, SplitAndPaymentChaptersAllocateNothingThemselves)
{
    Base();
    Movimento(1, 1, 30, "10");
    int capitolo = 40;
    for (const char* tipo : {"V", "P", "B", "D", "M"}) {
        const std::string c = std::to_string(capitolo);
        Sql({"insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
             "values(" + c + ",2,'C" + c + "','" + tipo + "',20,10,100,0,0,1)"});
        Movimento(capitolo, 1, capitolo, "100");
        ++capitolo;
    }
    Contesto("1");
    ASSERT_EQ(RicalcolaImporti(Gestione, -1), 1) << Log();
    EXPECT_EQ(Importo("select sum(ImportoPro) from Importi where idTabella=20 and idGruppo=10"), -100000);
    EXPECT_EQ(Importo("select sum(ImportoAff+ImportoUsu) from Importi where idTabella=20"), 0);
}

// With only the budget in scope the budget pass is the last one: the actual rows, even those of a chapter of
// advances on the balances that reaches both kinds, stay as they were.
TEST_P(AllocazioneTest, WithOnlyTheBudgetTheActualRowsStayAsTheyWere)
{
    Base();
    Sql({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(23,2,'Acconti O','O')",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(34,2,'Acconto O','O',23,10,100,0,0,1)",
         "insert into Importi(Tipo,idGestione,idTabella,idGruppo,ImportoPro,ImportoAff,ImportoUsu) "
         "values(1,3,23,10,7,0,0)"});
    Movimento(1, 0, 30, "40");
    Movimento(2, 1, 30, "25");
    Movimento(3, 0, 34, "30");
    Movimento(4, 1, 34, "20");
    Contesto("0");
    for (const int passo : {0, -1}) {
        SCOPED_TRACE(passo);
        ASSERT_EQ(RicalcolaImporti(Gestione, passo), 1) << Log();
        EXPECT_EQ(Int("select count(*) from Importi where Tipo=1"), 1);
        EXPECT_EQ(Importo("select ImportoPro from Importi where Tipo=1"), 70000);
    }
    EXPECT_EQ(Importo("select ImportoPro from Importi where Tipo=0 and idTabella=20"), -400000);
    EXPECT_EQ(Importo("select sum(ImportoPro) from Importi where Tipo=0 and idTabella=23"), 300000);
}

TEST_P(AllocazioneTest, GroupSumsFollowThePathAndTotalsAddUp)
{
    Base();
    Sql({"insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase) values(11,1,'0.1','Scala A',10)",
         "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase) values(12,1,'0.10','Scala B',10)",
         "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase) values(13,1,'0.1.1','Piano',10)",
         "insert into Unita(idUnita,idCondominio,Sigla) values(4,1,'B1')",
         "insert into Unita(idUnita,idCondominio,Sigla) values(5,1,'B2')",
         "insert into GruppiUnita(idGruppo,idUnita) values(13,4)",
         "insert into GruppiUnita(idGruppo,idUnita) values(12,5)",
         "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,4,1,400)",
         "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,5,1,600)"});
    Contesto("1");
    ASSERT_EQ(RicalcolaSommeLetture(Gestione), 1) << Log();
    EXPECT_EQ(Importo("select X from LettureSomma where idGruppo=11 and Tipo=1"), 4000000);
    EXPECT_EQ(Importo("select X from LettureSomma where idGruppo=12 and Tipo=1"), 6000000);
    EXPECT_EQ(Importo("select X from LettureSomma where idGruppo=10 and Tipo=1"), 20000000);
    EXPECT_EQ(Importo("select SommaLetture from LettureSomma where idGruppo=10 and Tipo=1"), 20000000);
    ASSERT_EQ(CaricaLettureSomma(Gestione), 1);
    EXPECT_EQ(LettureInMemoria(Gestione).Tipi[1].at(20).Gruppi.at(11), 400);

    Sql({"insert into Importi(Tipo,idGestione,idTabella,idGruppo,ImportoPro,ImportoAff,ImportoUsu) "
         "values(1,3,20,10,-100,0,-10)"});
    ASSERT_EQ(RicalcolaTotali(Gestione), 1) << Log();
    // Group 10 holds only units 1-3 in GruppiUnitaExp of this fixture: 500/300/200 of 1000 is not its whole sum
    // of 2000, so the shares stand alone.
    EXPECT_EQ(Importo("select TotalePro from Totali where idUnita=1"), -250000);
    EXPECT_EQ(Importo("select Lettura from Totali where idUnita=2"), 3000000);
    EXPECT_EQ(Importo("select TotalePro from Totali where idUnita=3"), -100000);
}

// A building's large works: an expense of millions goes through the allocation rows and the units' totals to the
// cent, on either database.
TEST_P(AllocazioneTest, AnExpenseOfMillionsIsSplitToTheCent)
{
    Base();
    Sql({"update Capitoli set ValPro=100,ValAff=0,ValUsu=0 where idCapitolo=30"});
    Movimento(1, 1, 30, "1234567.89");
    Contesto("1");
    ASSERT_EQ(RicalcolaSommeLetture(Gestione), 1) << Log();
    ASSERT_EQ(CaricaLettureSomma(Gestione), 1);
    ASSERT_EQ(RicalcolaImporti(Gestione, -1), 1) << Log();
    EXPECT_EQ(Importo("select ImportoPro from Importi where idGestione=3"), -12345678900);
    ASSERT_EQ(RicalcolaTotali(Gestione), 1) << Log();
    EXPECT_EQ(Importo("select sum(TotalePro) from Totali where idGruppo=10"), -12345678900);
    EXPECT_EQ(Importo("select TotalePro from Totali where idUnita=2 and idGruppo=10"), -3703703700);
}

TEST_P(AllocazioneTest, TotalsOfAGroupAddUpToItsAmount)
{
    Base();
    Contesto("1");
    ASSERT_EQ(RicalcolaSommeLetture(Gestione), 1) << Log();
    ASSERT_EQ(CaricaLettureSomma(Gestione), 1);
    Sql({"insert into Importi(Tipo,idGestione,idTabella,idGruppo,ImportoPro,ImportoAff,ImportoUsu) "
         "values(1,3,20,10,-100,-20,-10)",
         "insert into Importi(Tipo,idGestione,idTabella,idUnita,ImportoPro,ImportoAff,ImportoUsu) "
         "values(1,3,20,2,-7,-3,0)"});
    ASSERT_EQ(RicalcolaTotali(Gestione), 1) << Log();
    // Every role of every unit, and the group's amounts on each row.
    const long long quote[][3] = {{-500000, -100000, -50000}, {-300000, -60000, -30000}, {-200000, -40000, -20000}};
    for (int u = 1; u <= 3; ++u) {
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(Importo(std::string("select ") + (r == 0 ? "TotalePro" : r == 1 ? "TotaleAff" : "TotaleUsu") +
                              " from Totali where idGruppo=10 and idUnita=" + std::to_string(u)),
                      quote[u - 1][r])
                << u << " " << r;
        EXPECT_EQ(Importo("select ImportoPro from Totali where idGruppo=10 and idUnita=" + std::to_string(u)), -1000000);
        EXPECT_EQ(Importo("select ImportoAff from Totali where idGruppo=10 and idUnita=" + std::to_string(u)), -200000);
        EXPECT_EQ(Importo("select ImportoUsu from Totali where idGruppo=10 and idUnita=" + std::to_string(u)), -100000);
    }
    // Thousandths add up to 1000, readings may pass it: each row keeps its reading and the group's sum.
    EXPECT_EQ(Importo("select Lettura from Totali where idUnita=1 and idGruppo=10"), 5000000);
    EXPECT_EQ(Importo("select SommaLetture from Totali where idUnita=3 and idGruppo=10"), 10000000);
    EXPECT_EQ(Importo("select TotaleAff from Totali where idUnita=2 and idGruppo is null"), -30000);
    EXPECT_EQ(Text("select Lettura from Totali where idUnita=2 and idGruppo is null"), "<null>");

    // Equal values: -33.33, -33.33 and the last unit the rest.
    Sql({"update Letture set Lettura=1", "delete from Totali"});
    ASSERT_EQ(RicalcolaSommeLetture(Gestione), 1);
    ASSERT_EQ(CaricaLettureSomma(Gestione), 1);
    ASSERT_EQ(RicalcolaTotali(Gestione), 1) << Log();
    EXPECT_EQ(Importo("select TotalePro from Totali where idUnita=1 and idGruppo=10"), -333300);
    EXPECT_EQ(Importo("select TotalePro from Totali where idUnita=2 and idGruppo=10"), -333300);
    EXPECT_EQ(Importo("select TotalePro from Totali where idUnita=3 and idGruppo=10"), -333400);
    EXPECT_EQ(Importo("select sum(TotalePro) from Totali where idGruppo=10"), -1000000);
}

TEST_P(AllocazioneTest, NeitherTypeTouchesNothing)
{
    Base();
    Sql({"insert into Importi(Tipo,idGestione,idTabella,idGruppo,ImportoPro) values(1,3,20,10,-5)"});
    Contesto("1");
    Gestione.Opzioni.bPreventivo = Gestione.Opzioni.bConsuntivo = false;
    EXPECT_EQ(RicalcolaImporti(Gestione, -1), 1);
    EXPECT_EQ(RicalcolaTotali(Gestione), 1);
    EXPECT_EQ(Int("select count(*) from Importi"), 1);
    // Only the actual flag: pass 0 does nothing.
    Contesto("1");
    EXPECT_EQ(RicalcolaImporti(Gestione, 0), 1);
    EXPECT_EQ(Int("select count(*) from Importi"), 1);
}

INSTANTIATE_TEST_SUITE_P(Database, AllocazioneTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
