#include "RicalcoloFixture.h"

#include "engine/state/Gestione.h"
#include "engine/recalc/Ricalcolo.h"

#include <string>
#include <utility>
#include <vector>

namespace recalc::test {
namespace {

class SaldiTest : public RicalcoloTest {
protected:
    // A unit total of the owner (and tenant, usufructuary) written directly, as RicalcolaTotali leaves it.
    void Totale(int unita, const std::string& pro, const std::string& aff = "0", const std::string& usu = "0")
    {
        Exec("insert into Totali(Tipo,idGestione,idTabella,idGruppo,idUnita,TotalePro,TotaleAff,TotaleUsu) "
             "values(1,3,20,10," + std::to_string(unita) + "," + pro + "," + aff + "," + usu + ")");
    }
    // Whole-year periods of competence (an entry on the group's chapter gives the group its period), then the
    // balances.
    // A statement given runs between the periods and the balances.
    int Saldi(const std::string& primaDeiSaldi = {})
    {
        if (Int("select count(*) from Movimenti") == 0)
            Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo) "
                 "values(2,3,1,99,0,30,1)");
        Contesto("1");
        EXPECT_EQ(RicalcolaPeriodi(Gestione), 1) << Log();
        if (!primaDeiSaldi.empty())
            Connessione->Execute(primaDeiSaldi);
        return RicalcolaSaldi(Gestione);
    }
    // Unit 1 owned since 2022 by 101, exempt from the given day (an SQL literal), unit 2 owned since 2020, unit 3
    // since the year's start; the balances computed.
    void EsenteDaAnniPrima(const std::string& dal)
    {
        Base();
        Sql({"update Subentri set UniDal='2022-01-01',UniAl='2099-12-31' where idSubentro=1",
             "update Subentri set UniDal='2020-05-01' where idSubentro=2",
             "insert into EsenzioniRiparto(idEsercizio,idPersona,EszDal,EszQuota,Ordine) values(2,101," + dal +
                 ",100,1)"});
        Totale(1, "365");
        Totale(2, "300");
        Totale(3, "100");
        ASSERT_EQ(Saldi(), 1) << Log();
    }
    long long X(const std::string& condizione, const char* colonna = "X")
    {
        return Importo(std::string("select sum(") + colonna + ") from SubentriSaldi where " + condizione);
    }
};

TEST_P(SaldiTest, AUnitTotalIsDividedByTheDaysOfItsOwnershipPeriods)
{
    Base();
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo) values(104,1,'Quattro')",
         "update Subentri set UniAl='2023-03-31' where idUnita in(1,3)",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(4,1,104,'2023-04-01','2023-12-31')",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(6,3,104,'2023-04-01','2023-12-31')",
         "update Subentri set UniDal='2022-07-01',UniAl='2023-03-31' where idUnita=2",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(5,2,104,'2023-04-01','2023-12-31')"});
    Totale(1, "365");
    Totale(2, "365");
    Totale(3, "100");
    ASSERT_EQ(Saldi(), 1) << Log();
    EXPECT_EQ(X("idUnita=1 and idProprietario=101"), 900000);
    EXPECT_EQ(X("idUnita=1 and idProprietario=104"), 2750000);
    EXPECT_EQ(X("idUnita=2 and idProprietario=102"), 900000);
    // 100.00 over 90 of 365 days, in reals on both databases; the last period takes the rest.
    EXPECT_EQ(X("idUnita=3 and idProprietario=103"), 246575);
    EXPECT_EQ(X("idUnita=3 and idProprietario=104"), 753425);
    EXPECT_EQ(Importo("select sum(X) from SaldiTabelle where idUnita=3"), 1000000);
    EXPECT_EQ(Importo("select Saldo from SaldiTabelle where idUnita=3 and idPersona=103"), 246600);
    EXPECT_EQ(Int("select ProAff from SaldiTabelle where idUnita=3 and idPersona=103"), 0);
}

// A period still open after the account's end takes the whole year and ends with the account; one closed before
// it keeps its end.
TEST_P(SaldiTest, APeriodOpenAfterTheAccountEndsWithIt)
{
    Base();
    Sql({"update Subentri set UniAl='2025-06-30' where idUnita=1",
         "update Subentri set UniAl='2023-09-30' where idUnita=2"});
    Totale(1, "365");
    Totale(2, "365");
    ASSERT_EQ(Saldi(), 1) << Log();
    EXPECT_EQ(X("idUnita=1"), 3650000);
    EXPECT_EQ(Int("select count(*) from SubentriSaldi where idUnita=1 and DataAl='2023-12-31'"), 1);
    EXPECT_EQ(Int("select count(*) from SubentriSaldi where idUnita=2 and DataAl='2023-09-30'"), 1);
    EXPECT_EQ(Int("select count(*) from SubentriSaldi where DataAl>'2023-12-31'"), 0);
}

// 181 of 365 days can fall on half a cent for both owners of a unit: their balances in cents still add up to the
// unit's total, each within a cent of its share, the later owner taking the cent that equal cuts leave.
TEST_P(SaldiTest, TheCentsOfAUnitSplitByDaysAddUpToItsTotal)
{
    Base();
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo) values(104,1,'Quattro')",
         "update Subentri set UniAl='2023-06-30' where idUnita=1",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(4,1,104,'2023-07-01','2023-12-31')"});
    struct Caso {
        const char* testo;
        long long totale, venditore, acquirente;
    };
    // The exact shares 0.004959 and 0.005041, 0.604986 and 0.615014, -1.205013 and -1.224987 are 0.0050 and 0.0050,
    // 0.6050 and 0.6150, -1.2050 and -1.2250 to four decimals: both cuts to cents are half a cent.
    const Caso casi[] = {{"0.01", 100, 0, 100}, {"1.22", 12200, 6000, 6200}, {"-2.43", -24300, -12000, -12300}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        Sql({"delete from Totali"});
        Totale(1, c.testo);
        ASSERT_EQ(Saldi(), 1) << Log();
        EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where idUnita=1"), c.totale);
        EXPECT_EQ(Importo("select sum(X) from SaldiTabelle where idUnita=1"), c.totale);
        EXPECT_EQ(Importo("select Saldo from SaldiTabelle where idUnita=1 and idPersona=101"), c.venditore);
        EXPECT_EQ(Importo("select Saldo from SaldiTabelle where idUnita=1 and idPersona=104"), c.acquirente);
    }
}

TEST_P(SaldiTest, CoPersonsShareTheMastersRowAndAnEmptyRoleEndsWithTheOwner)
{
    Base();
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo,bCoPersone) values(201,1,'Slave A',0)",
         "insert into Persone(idPersona,idCondominio,Nominativo,bCoPersone) values(202,1,'Slave B',0)",
         "insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave,Valore) values(1,101,201,1)",
         "insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave,Valore) values(1,101,202,3)"});
    Totale(1, "100");
    Totale(2, "0", "1");
    ASSERT_EQ(Saldi(), 1) << Log();
    EXPECT_EQ(X("idProprietario=201 and idCoProprietario=101"), 250000);
    EXPECT_EQ(X("idProprietario=202 and idCoProprietario=101"), 750000);
    EXPECT_EQ(Int("select count(*) from SubentriSaldi where idProprietario=101"), 0);
    EXPECT_EQ(Importo("select Somma from CoPersone where idPersonaSlave=201"), 40000);
    // The tenant's 1.00 of a unit with neither tenant nor usufructuary ends in the owner's balance and share.
    EXPECT_EQ(X("idUnita=2", "SaldoPro"), 10000);
    EXPECT_EQ(X("idUnita=2", "SaldoAff"), 0);
    EXPECT_EQ(X("idUnita=2"), 10000);
    EXPECT_EQ(X("idUnita=2", "Y"), 0);
    EXPECT_EQ(Importo("select Saldo from SaldiTabelle where idPersona=202"), 750000);
    // A sum left wrong on one member's row is written again; the right one stays.
    Sql({"update CoPersone set Somma=9 where idPersonaSlave=202"});
    ASSERT_EQ(Saldi(), 1) << Log();
    EXPECT_EQ(Importo("select Somma from CoPersone where idPersonaSlave=201"), 40000);
    EXPECT_EQ(Importo("select Somma from CoPersone where idPersonaSlave=202"), 40000);
    EXPECT_EQ(X("idProprietario=202 and idCoProprietario=101"), 750000);
}

TEST_P(SaldiTest, AnExceptionRedistributesTheSharesOfAPeriod)
{
    Base();
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo) values(7,1,'Inquilino')",
         "update Subentri set idAffittuario=7 where idUnita=1",
         "insert into Eccezioni(idEsercizio,idSubentro,idTabella,ProPro,ProAff,ProUsu,AffPro,AffAff,AffUsu,UsuPro,"
         "UsuAff,UsuUsu) values(2,1,20,0,100,0,0,100,0,0,0,100)"});
    Totale(1, "10", "2");
    ASSERT_EQ(Saldi(), 1) << Log();
    EXPECT_EQ(X("idUnita=1"), 0);
    EXPECT_EQ(X("idUnita=1", "Y"), 120000);
    EXPECT_EQ(Importo("select Saldo from SaldiTabelle where idPersona=7"), 120000);
}

// An exception reaches the balances of its own period and table only: not a later period of the same owner with a
// tenant, not another table.
TEST_P(SaldiTest, AnExceptionReachesOnlyItsPeriodAndItsTable)
{
    Base();
    const std::string eccezione = "insert into Eccezioni(idEsercizio,idSubentro,idTabella,ProPro,ProAff,ProUsu,AffPro,"
                                  "AffAff,AffUsu,UsuPro,UsuAff,UsuUsu) values(2,";
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo) values(7,1,'Inquilino')",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(8,1,'Affittuario')",
         "update Subentri set UniAl='2023-06-30' where idSubentro=1",
         "insert into Subentri(idSubentro,idUnita,idProprietario,idAffittuario,UniDal,UniAl) "
         "values(9,1,101,7,'2023-07-01','2023-12-31')",
         "update Subentri set idAffittuario=8 where idSubentro=2",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri) values(21,2,'Scale','M',0)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(31,2,'Scale','U',21,10,100,0,0,1)",
         "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo) "
         "values(2,3,1,98,0,31,1)",
         "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo) "
         "values(2,3,1,99,0,30,1)",
         eccezione + "1,20,50,50,0,0,100,0,0,0,100)", eccezione + "2,20,50,50,0,0,100,0,0,0,100)"});
    Totale(1, "10", "2");
    Totale(2, "10");
    Exec("insert into Totali(Tipo,idGestione,idTabella,idGruppo,idUnita,TotalePro,TotaleAff,TotaleUsu) "
         "values(1,3,21,10,2,10,0,0)");
    ASSERT_EQ(Saldi(), 1) << Log();
    EXPECT_EQ(RigheMostrate("select idTabella,idPersona,cast(round(Saldo*100) as integer) from SaldiTabelle where "
                            "idPersona in(7,8) order by idTabella,idPersona"),
              (std::vector<std::string>{"20 | 7 | 101", "20 | 8 | 500"}));
}

TEST_P(SaldiTest, ARefusedExceptionLeavesTheBalancesAsTheyWere)
{
    Base();
    Sql({"insert into SubentriSaldi(Tipo,idGestione,idUnita,idTabella,idProprietario,X,Y,Z,SaldoPro) "
         "values(1,3,1,20,101,5,0,0,5)",
         "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo,X,ProAff) "
         "values(1,3,1,20,101,5,5,0)",
         "insert into Eccezioni(idEccezione,idEsercizio,idSubentro,ProPro,ProAff,ProUsu,AffPro,AffAff,AffUsu,UsuPro,"
         "UsuAff,UsuUsu) values(1,2,2,1,0,0,0,1,0,0,0,1)",
         "insert into Eccezioni(idEccezione,idEsercizio,idSubentro,ProPro,ProAff,ProUsu,AffPro,AffAff,AffUsu,UsuPro,"
         "UsuAff,UsuUsu) values(2,2,2,0,1,0,0,1,0,0,0,1)",
         "insert into Eccezioni(idEccezione,idEsercizio,idSubentro,ProPro,ProAff,ProUsu,AffPro,AffAff,AffUsu,UsuPro,"
         "UsuAff,UsuUsu) values(3,2,3,0,0,0,0,1,0,0,0,1)"});
    Totale(1, "100");
    EXPECT_EQ(Saldi(), 0);
    const std::string log = Log();
    EXPECT_NE(log.find("Errata impostazione dell'Eccezione di Riparto: A3"), std::string::npos) << log;
    EXPECT_NE(log.find("A causa degli errori, nessuna eccezione"), std::string::npos) << log;
    EXPECT_NE(log.find("Eccezione di Riparto N.2 non applicata"), std::string::npos) << log;
    EXPECT_EQ(Int("select count(*) from SubentriSaldi"), 1);
    EXPECT_EQ(Int("select count(*) from SaldiTabelle"), 1);
    EXPECT_EQ(Importo("select Saldo from SaldiTabelle"), 50000);
    EXPECT_EQ(Int("select count(*) from Eccezioni"), 3);

    // A row of quotas summing to zero, or holding a negative quota, is refused as well.
    for (const char* quote : {"1,-1,0,0,1,0,0,0,1", "2,0,-1,0,1,0,0,0,1", "0,0,0,0,1,0,0,0,1"}) {
        SCOPED_TRACE(quote);
        Sql({"delete from Eccezioni", std::string("insert into Eccezioni(idEsercizio,idSubentro,ProPro,ProAff,ProUsu,"
                                                  "AffPro,AffAff,AffUsu,UsuPro,UsuAff,UsuUsu) values(2,1,") +
                                          quote + ")"});
        EXPECT_EQ(Saldi(), 0);
        EXPECT_EQ(Importo("select Saldo from SaldiTabelle"), 50000);
    }
}

TEST_P(SaldiTest, AFailureInsideTheStepUndoesItWhole)
{
    Base();
    Sql({"insert into SubentriSaldi(Tipo,idGestione,idUnita,idTabella,idProprietario,X,Y,Z,SaldoPro) "
         "values(1,3,1,20,101,5,0,0,5)",
         "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo,X,ProAff) "
         "values(1,3,1,20,101,5,5,0)"});
    Totale(1, "100");
    if (IsPostgres())
        Connessione->Execute("create function rifiuta() returns trigger language plpgsql as $$ begin raise exception "
                             "'rifiutato'; end $$");
    // Each fault and its repair: the co-obligees' part unreadable; a row by periods refused (the part by readings
    // after them still succeeds).
    const std::pair<std::string, std::string> guasti[] = {
        {"alter table CoPersone rename to Altrove", "alter table Altrove rename to CoPersone"},
        {IsPostgres() ? "create trigger rifiuta before insert on SubentriSaldi for each row when (new.DataDal is not "
                        "null) execute function rifiuta()"
                      : "create trigger rifiuta before insert on SubentriSaldi when new.DataDal is not null begin "
                        "select raise(abort,'rifiutato'); end",
         IsPostgres() ? "drop trigger rifiuta on SubentriSaldi" : "drop trigger rifiuta"}};
    for (const auto& [guasto, riparo] : guasti) {
        SCOPED_TRACE(guasto);
        Gestione.RigheLog.Clear();
        EXPECT_EQ(Saldi(guasto), 0);
        Connessione->Execute(riparo);
        EXPECT_NE(Log().find("Errore nel Ricalcolo Saldi"), std::string::npos) << Log();
        EXPECT_EQ(Int("select count(*) from SubentriSaldi"), 1);
        EXPECT_EQ(Importo("select X from SubentriSaldi"), 50000);
        EXPECT_EQ(Int("select count(*) from SaldiTabelle"), 1);
    }
}

TEST_P(SaldiTest, AnExemptionFromJulyMovesItsDaysToTheOthers)
{
    Base();
    Sql({"insert into EsenzioniRiparto(idEsercizio,idPersona,EszDal,EszQuota,Ordine) "
         "values(2,101,'2023-07-01',100,1)"});
    Totale(1, "365");
    Totale(2, "300");
    Totale(3, "100");
    ASSERT_EQ(Saldi(), 1) << Log();
    // 184 of 365 days of 365.00 move to units 2 and 3 in proportion 300 to 100.
    EXPECT_EQ(X("idUnita=1"), 1810000);
    EXPECT_EQ(X("idUnita=2"), 3000000 + 1380000);
    EXPECT_EQ(X("idUnita=3"), 1000000 + 460000);
    EXPECT_EQ(Int("select count(*) from SubentriSaldi where bEsentato=1"), 1);
    EXPECT_EQ(Importo("select sum(X) from SaldiTabelle"), 7650000);

    // Nobody else shares the table: the exempt share stays put.
    Sql({"delete from Totali"});
    Totale(1, "365");
    ASSERT_EQ(Saldi(), 1) << Log();
    EXPECT_EQ(X("idUnita=1"), 3650000);
}

// An exemption of a single day, the year's last, moves that one day of 365.00 to units 2 and 3.
TEST_P(SaldiTest, AnExemptionOfOneDayMovesThatDay)
{
    Base();
    Sql({"insert into EsenzioniRiparto(idEsercizio,idPersona,EszDal,EszAl,EszQuota,Ordine) "
         "values(2,101,'2023-12-31','2023-12-31',100,1)"});
    Totale(1, "365");
    Totale(2, "300");
    Totale(3, "100");
    ASSERT_EQ(Saldi(), 1) << Log();
    EXPECT_EQ(X("idUnita=1"), 3640000);
    EXPECT_EQ(X("idUnita=2"), 3000000 + 7500);
    EXPECT_EQ(X("idUnita=3"), 1000000 + 2500);
}

// Periods that began in earlier years hold the year's shares: an owner exempt for the whole year keeps nothing, an
// exemption from July moves 184 of the year's 365 days, and a receiver owning since before the year weighs by the
// year's days as one that began with it does.
TEST_P(SaldiTest, AnOwnerSinceAnEarlierYearExemptForTheYearKeepsNothing)
{
    EsenteDaAnniPrima("null");
    EXPECT_EQ(X("idUnita=1"), 0);
    EXPECT_EQ(X("idUnita=2"), 3000000 + 2737500);
    EXPECT_EQ(X("idUnita=3"), 1000000 + 912500);
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle"), 7650000);
    // The stored periods keep their own start.
    EXPECT_EQ(Int("select count(*) from SubentriSaldi where DataDal='2020-05-01'"), 1);
}

// An exemption from a day of an earlier year covers this year whole, no more.
TEST_P(SaldiTest, AnOwnerSinceAnEarlierYearExemptSinceThenKeepsNothingAndMovesNoMore)
{
    EsenteDaAnniPrima("'2022-06-01'");
    EXPECT_EQ(X("idUnita=1"), 0);
    EXPECT_EQ(X("idUnita=2"), 3000000 + 2737500);
    EXPECT_EQ(X("idUnita=3"), 1000000 + 912500);
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle"), 7650000);
}

// An owner exempt for the year who sells in June is exempt of his share of his own days alone: his tenant keeps hers,
// the buyer his, the others share his days.
TEST_P(SaldiTest, AnExemptionTakesOnlyTheExemptHoldersShareOfHisOwnDays)
{
    Base();
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo) values(7,1,'Inquilina')",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(8,1,'Affittuario')",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(104,1,'Compratore')",
         "update Subentri set UniAl='2023-06-30',idAffittuario=7 where idSubentro=1",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) "
         "values(9,1,104,'2023-07-01','2023-12-31')",
         "update Subentri set idAffittuario=8 where idSubentro=2",
         "insert into EsenzioniRiparto(idEsercizio,idPersona,EszQuota,Ordine) values(2,101,100,1)"});
    Totale(1, "365", "20");
    Totale(2, "300", "30");
    Totale(3, "100");
    ASSERT_EQ(Saldi(), 1) << Log();
    EXPECT_EQ(RigheMostrate("select idPersona,cast(round(sum(Saldo)*100) as integer) from SaldiTabelle group by "
                            "idPersona order by idPersona"),
              (std::vector<std::string>{"7 | 992", "8 | 3000", "102 | 43575", "103 | 14525", "104 | 19408"}));
}

TEST_P(SaldiTest, AnOwnerSinceAnEarlierYearExemptFromJulyMovesTheYearsLastDays)
{
    EsenteDaAnniPrima("'2023-07-01'");
    EXPECT_EQ(X("idUnita=1"), 1810000);
    EXPECT_EQ(X("idUnita=2"), 3000000 + 1380000);
    EXPECT_EQ(X("idUnita=3"), 1000000 + 460000);
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle"), 7650000);
}

// 184 days of 1.00 moved in ten-thousandths (0.3361 and 0.1680): the balances and the working shares in cents still
// make the table's 4.00 on either database, the share rounded up the most giving back the cent.
TEST_P(SaldiTest, AnExemptionsTenThousandthsStillAddUpInCents)
{
    Base();
    Sql({"insert into EsenzioniRiparto(idEsercizio,idPersona,EszDal,EszQuota,Ordine) "
         "values(2,101,'2023-07-01',100,1)"});
    Totale(1, "1");
    Totale(2, "2");
    Totale(3, "1");
    ASSERT_EQ(Saldi(), 1) << Log();
    EXPECT_EQ(Importo("select sum(X) from SaldiTabelle"), 40000);
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle"), 40000);
    EXPECT_EQ(X("Tipo=1", "SaldoPro"), 40000);
    EXPECT_EQ(Importo("select Saldo from SaldiTabelle where idUnita=1"), 4900);
    EXPECT_EQ(Importo("select Saldo from SaldiTabelle where idUnita=2"), 23400);
    EXPECT_EQ(Importo("select Saldo from SaldiTabelle where idUnita=3"), 11700);
}

TEST_P(SaldiTest, PersonalTotalsBecomeRowsOfTheirRoles)
{
    Base();
    Exec("insert into Totali(Tipo,idGestione,idTabella,idUnita,idPersona,TotalePro,TotaleAff,TotaleUsu) "
         "values(1,3,20,1,101,50,0,10)");
    ASSERT_EQ(Saldi(), 1) << Log();
    EXPECT_EQ(X("idProprietario=101 and DataDal is null"), 500000);
    EXPECT_EQ(X("idUsufruttuario=101", "Z"), 100000);
    EXPECT_EQ(Int("select count(*) from SubentriSaldi"), 2);
}

TEST_P(SaldiTest, PeriodsOfCompetenceSpreadOverlappingEntries)
{
    Base();
    Sql({"insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,MovDataDal,MovDataAl) "
         "values(2,3,1,1,0,30,100,'2023-01-01','2023-01-31')",
         "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,MovDataDal,MovDataAl) "
         "values(2,3,1,2,0,30,300,'2023-01-01','2023-03-31')"});
    Contesto("1");
    ASSERT_EQ(RicalcolaPeriodi(Gestione), 1) << Log();
    const auto valore = [this](const char* dal) {
        return std::atof(Text(std::string("select Valore from Periodi4 where idGruppo=10 and Tipo=1 and Dal='") +
                              dal + "'")
                             .c_str());
    };
    EXPECT_NEAR(valore("2023-01-01"), (100 + 300.0 * 31 / 90) / 400, 1e-9);
    EXPECT_NEAR(valore("2023-02-01"), (300.0 * 59 / 90) / 400, 1e-9);
    EXPECT_EQ(Int("select count(*) from Periodi4 where idGruppo=0"), 2);
}

// An undated entry's competence starts with the year or, as the defaults say, on its own date; a period past the
// year's end stops at it.
TEST_P(SaldiTest, AnUndatedEntryStartsAsTheDefaultsSayAndAPeriodStopsAtTheYearsEnd)
{
    Base();
    Sql({"insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
         "values(2,3,1,1,0,30,100,'2023-07-01')",
         "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,MovDataDal,MovDataAl) "
         "values(2,3,0,1,0,30,100,'2023-10-01','2024-03-31')"});
    // Entries of a person or of a unit, outside the allocation, keep no start of their own.
    for (const char* chi : {"idPersona", "idUnita"})
        Exec(std::string("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data,") +
             chi + ",bNonRipartire) values(2,3,1," + (chi[2] == 'P' ? "2" : "3") + ",0,30,5,'2023-04-01',1," +
             Engine->SqlTrue() + ")");
    for (const auto& [tipo, dal] : {std::pair{0, "2023-01-01"}, std::pair{1, "2023-07-01"}}) {
        Sql({"delete from Defaults", "insert into Defaults(TipoMovDataDal) values(" + std::to_string(tipo) + ")"});
        Contesto("1");
        ASSERT_EQ(RicalcolaPeriodi(Gestione), 1) << Log();
        EXPECT_EQ(Int("select count(*) from Periodi4 where idGruppo=10 and Tipo=1"), 1) << tipo;
        EXPECT_EQ(Int(std::string("select count(*) from Periodi4 where idGruppo=10 and Tipo=1 and Valore=1 and Dal='") +
                      dal + "' and Al='2023-12-31'"),
                  1)
            << tipo;
        EXPECT_EQ(Int("select count(*) from Periodi4 where idGruppo=10 and Tipo=0"), 1) << tipo;
        EXPECT_EQ(Int("select count(*) from Periodi4 where idGruppo=10 and Tipo=0 and Valore=1 and "
                      "Dal='2023-10-01' and Al='2023-12-31'"),
                  1)
            << tipo;
    }
    EXPECT_EQ(Int("select count(*) from Movimenti where Numero in(2,3) and MovDataDal is null"), 2);
}

// Periods that contain, cross and share a start with one another are cut at every boundary, each part worth the
// days of the entries over it: every entry here is worth 10 a day.
TEST_P(SaldiTest, PeriodsOfCompetenceAreCutAtEveryBoundary)
{
    Base();
    struct Voce {
        const char* dal;
        const char* al;
        int importo;
    };
    const Voce voci[] = {{"2023-01-01", "2023-03-31", 900}, {"2023-02-01", "2023-02-28", 280},
                         {"2023-03-15", "2023-05-31", 780}, {"2023-03-15", "2023-04-15", 320},
                         {"2023-06-01", "2023-06-30", 300}};
    int numero = 0;
    for (const Voce& v : voci)
        Sql({"insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,MovDataDal,"
             "MovDataAl) values(2,3,1," + std::to_string(++numero) + ",0,30," + std::to_string(v.importo) + ",'" +
             v.dal + "','" + v.al + "')"});
    Contesto("1");
    ASSERT_EQ(RicalcolaPeriodi(Gestione), 1) << Log();
    const Voce parti[] = {{"2023-01-01", "2023-01-31", 310}, {"2023-02-01", "2023-02-28", 560},
                          {"2023-03-01", "2023-03-14", 140}, {"2023-03-15", "2023-03-31", 510},
                          {"2023-04-01", "2023-04-15", 300}, {"2023-04-16", "2023-05-31", 460},
                          {"2023-06-01", "2023-06-30", 300}};
    EXPECT_EQ(Int("select count(*) from Periodi4 where idGruppo=10 and Tipo=1"), 7);
    for (const Voce& p : parti)
        EXPECT_NEAR(std::atof(Text(std::string("select Valore from Periodi4 where idGruppo=10 and Tipo=1 and Dal='") +
                                   p.dal + "' and Al='" + p.al + "'")
                                  .c_str()),
                    p.importo / 2580.0, 1e-9)
            << p.dal;
}

// A period that starts before the account becomes the account's own and merges with the undated entry's; a month
// inside both is cut out of them, each still worth 3 a day, the month's own entry 10 a day on top. In the budget two
// periods that share one day are cut at it.
TEST_P(SaldiTest, PeriodsOfCompetenceMovedToTheAccountMergeWithItsWholePeriod)
{
    Base();
    Sql({"insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo) "
         "values(2,3,1,1,0,30,365)",
         "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,MovDataDal,MovDataAl) "
         "values(2,3,1,2,0,30,730,'2022-06-01','2023-12-31')",
         "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,MovDataDal,MovDataAl) "
         "values(2,3,1,3,0,30,310,'2023-07-01','2023-07-31')",
         "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,MovDataDal,MovDataAl) "
         "values(2,3,0,1,0,30,310,'2023-07-01','2023-07-31')",
         "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,MovDataDal,MovDataAl) "
         "values(2,3,0,2,0,30,320,'2023-07-31','2023-08-31')"});
    Contesto("1");
    ASSERT_EQ(RicalcolaPeriodi(Gestione), 1) << Log();
    struct Parte {
        int tipo;
        const char* dal;
        const char* al;
        double quota;
    };
    const Parte parti[] = {
        {1, "2023-01-01", "2023-06-30", 543 / 1405.0}, {1, "2023-07-01", "2023-07-31", 403 / 1405.0},
        {1, "2023-08-01", "2023-12-31", 459 / 1405.0}, {0, "2023-07-01", "2023-07-30", 300 / 630.0},
        {0, "2023-07-31", "2023-07-31", 20 / 630.0},   {0, "2023-08-01", "2023-08-31", 310 / 630.0}};
    EXPECT_EQ(Int("select count(*) from Periodi4 where idGruppo=10"), 6);
    for (const Parte& p : parti)
        EXPECT_NEAR(std::atof(Text("select Valore from Periodi4 where idGruppo=10 and Tipo=" + std::to_string(p.tipo) +
                                   " and Dal='" + p.dal + "' and Al='" + p.al + "'")
                                  .c_str()),
                    p.quota, 1e-9)
            << p.tipo << " " << p.dal;
}

// A takeover's share of a period of competence at each of its edges: one ending on the period's first day or on the
// day before it, one starting on its last day or the day after, one inside sharing an end with it, one strictly
// inside. March's 31.00 is 1.00 a day; each owner's row and balance hold the days of March it owned.
TEST_P(SaldiTest, ATakeoverTakesTheDaysOfAPeriodItOwnedAtEachEdge)
{
    struct Titolo {
        int persona;
        const char* dal;
        const char* al;
        long long giorni;
    };
    struct Caso {
        const char* nome;
        std::vector<Titolo> titoli;
    };
    const Caso casi[] = {
        {"fino al primo giorno", {{101, "2023-01-01", "2023-03-01", 1}, {104, "2023-03-02", "2023-12-31", 30}}},
        {"fino al giorno prima", {{101, "2023-01-01", "2023-02-28", 0}, {104, "2023-03-01", "2023-12-31", 31}}},
        {"dall'ultimo giorno", {{101, "2023-01-01", "2023-03-30", 30}, {104, "2023-03-31", "2023-12-31", 1}}},
        {"dal giorno dopo", {{101, "2023-01-01", "2023-03-31", 31}, {104, "2023-04-01", "2023-12-31", 0}}},
        {"dentro, dal primo giorno",
         {{101, "2023-01-01", "2023-02-28", 0}, {104, "2023-03-01", "2023-03-15", 15},
          {105, "2023-03-16", "2023-12-31", 16}}},
        {"dentro, fino all'ultimo giorno",
         {{101, "2023-01-01", "2023-03-10", 10}, {104, "2023-03-11", "2023-03-31", 21},
          {105, "2023-04-01", "2023-12-31", 0}}},
        {"dentro",
         {{101, "2023-01-01", "2023-03-09", 9}, {104, "2023-03-10", "2023-03-20", 11},
          {105, "2023-03-21", "2023-12-31", 11}}},
    };
    Base();
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo) values(104,1,'Quattro')",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(105,1,'Cinque')",
         "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,MovDataDal,MovDataAl) "
         "values(2,3,1,1,0,30,31,'2023-03-01','2023-03-31')"});
    Totale(1, "31");
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Sql({"delete from Subentri where idUnita=1"});
        int id = 10;
        for (const Titolo& t : c.titoli)
            Exec("insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(" + std::to_string(++id) +
                 ",1," + std::to_string(t.persona) + ",'" + t.dal + "','" + t.al + "')");
        ASSERT_EQ(Saldi(), 1) << Log();
        for (const Titolo& t : c.titoli) {
            const std::string chi = "idUnita=1 and idProprietario=" + std::to_string(t.persona);
            EXPECT_EQ(X(chi), t.giorni * 10000) << t.persona;
            EXPECT_EQ(X(chi, "SaldoPro"), t.giorni * 10000) << t.persona;
            EXPECT_EQ(Int("select count(*) from SubentriSaldi where " + chi), t.giorni != 0 ? 1 : 0) << t.persona;
            EXPECT_EQ(Int("select count(*) from SubentriSaldi where " + chi + " and DataDal='" + t.dal + "'"),
                      t.giorni != 0 ? 1 : 0)
                << t.persona;
            EXPECT_EQ(Importo("select coalesce(sum(Saldo),0) from SaldiTabelle where idUnita=1 and idPersona=" +
                              std::to_string(t.persona)),
                      t.giorni * 10000)
                << t.persona;
        }
        EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle where idUnita=1"), 310000);
    }
}

// Without a tenant the tenant's share goes to the usufructuary, and without one to the owner; without a usufructuary
// the usufructuary's share goes to the owner, the tenant keeping his. Each balance row and final balance, by role.
TEST_P(SaldiTest, ASharesRoleWithoutItsHolderGoesToTheNextHolder)
{
    Base();
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo) values(104,1,'Usufruttuario')",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(105,1,'Inquilino')",
         "update Subentri set idUsufruttuario=104 where idUnita=1",
         "update Subentri set idAffittuario=105 where idUnita=2"});
    Totale(1, "10", "2", "3");
    Totale(2, "10", "2", "3");
    Totale(3, "10", "2", "3");
    ASSERT_EQ(Saldi(), 1) << Log();
    struct Riga {
        int unita;
        long long x, y, z;
    };
    for (const Riga& r : {Riga{1, 100000, 0, 50000}, Riga{2, 130000, 20000, 0}, Riga{3, 150000, 0, 0}}) {
        const std::string u = "idUnita=" + std::to_string(r.unita);
        EXPECT_EQ(X(u, "SaldoPro"), r.x) << r.unita;
        EXPECT_EQ(X(u, "SaldoAff"), r.y) << r.unita;
        EXPECT_EQ(X(u, "SaldoUsu"), r.z) << r.unita;
        EXPECT_EQ(X(u, "X"), r.x) << r.unita;
        EXPECT_EQ(X(u, "Y"), r.y) << r.unita;
        EXPECT_EQ(X(u, "Z"), r.z) << r.unita;
    }
    // The final balances: each person with the role it holds, and no other.
    struct Finale {
        int unita, persona, ruolo;
        long long saldo;
    };
    const Finale finali[] = {{1, 101, 0, 100000}, {1, 104, 2, 50000}, {2, 102, 0, 130000}, {2, 105, 1, 20000},
                             {3, 103, 0, 150000}};
    EXPECT_EQ(Int("select count(*) from SaldiTabelle"), 5);
    for (const Finale& f : finali) {
        const std::string dove = " from SaldiTabelle where idUnita=" + std::to_string(f.unita) + " and idPersona=" +
                                 std::to_string(f.persona) + " and ProAff=" + std::to_string(f.ruolo);
        EXPECT_EQ(Importo("select Saldo" + dove), f.saldo) << f.persona;
        EXPECT_EQ(Importo("select X" + dove), f.saldo) << f.persona;
    }
}

// An exemption from July of unit 1's 365.00 moves its 184 days to the others by the days each shares with the span:
// unit 2 changes hands the day after the span's first, so its seller shares one day of its 182 and its buyer all
// 183 of his: 1.00 and 183.00 of the 184.00.
TEST_P(SaldiTest, AnExemptionsDaysGoToEachReceiverByTheDaysItShares)
{
    Base();
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo) values(104,1,'Quattro')",
         "update Subentri set UniAl='2023-07-01' where idUnita=2",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(4,2,104,'2023-07-02',"
         "'2023-12-31')",
         "insert into EsenzioniRiparto(idEsercizio,idPersona,EszDal,EszQuota,Ordine) values(2,101,'2023-07-01',100,1)"});
    Totale(1, "365");
    Totale(2, "365");
    ASSERT_EQ(Saldi(), 1) << Log();
    EXPECT_EQ(X("idUnita=1 and idProprietario=101"), 1810000);
    EXPECT_EQ(X("idUnita=2 and idProprietario=102"), 1820000 + 10000);
    EXPECT_EQ(X("idUnita=2 and idProprietario=104"), 1830000 + 1830000);
    EXPECT_EQ(Int("select count(*) from SubentriSaldi where bEsentato=1 and idUnita=1"), 1);
    EXPECT_EQ(Importo("select Saldo from SaldiTabelle where idPersona=102"), 1830000);
    EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle"), 7300000);
}

// A usufructuary of a unit without a tenant holds the tenant's share too: exempt, he moves it to the other units'
// tenant's shares, which end with their owners.
TEST_P(SaldiTest, AUsufructuaryExemptMovesTheTenantsShareHeHolds)
{
    Base();
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo) values(104,1,'Usufruttuario')",
         "update Subentri set idUsufruttuario=104 where idUnita=1",
         "insert into EsenzioniRiparto(idEsercizio,idPersona,EszQuota,Ordine) values(2,104,100,1)"});
    Totale(1, "0", "10");
    Totale(2, "0", "30");
    Totale(3, "0", "10");
    ASSERT_EQ(Saldi(), 1) << Log();
    EXPECT_EQ(Int("select count(*) from SaldiTabelle where idUnita=1"), 0);
    EXPECT_EQ(Importo("select Saldo from SaldiTabelle where idPersona=102"), 375000);
    EXPECT_EQ(Importo("select Saldo from SaldiTabelle where idPersona=103"), 125000);
    EXPECT_EQ(Int("select count(*) from SaldiTabelle"), 2);
}

// What the periods' shares leave of a unit's total is a rounding when it is at most one ten-thousandth a period, and
// the total is divided again among them; more is a part left uncovered and stays out. Unit 1's only period leaves 3
// of the 365 days out: of 0.01 its share 0.009918 leaves 0.0001 (given back), of 0.02 its 0.019836 leaves 0.0002.
// Each role's residue is given back to that role's column alone.
TEST_P(SaldiTest, ARoundingResidueOfAtMostOneTenThousandthAPeriodIsGivenBack)
{
    Base();
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo) values(104,1,'Inquilino')",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(105,1,'Usufruttuario')",
         "update Subentri set UniDal='2023-01-04',idAffittuario=104,idUsufruttuario=105 where idUnita=1"});
    struct Caso {
        const char* pro;
        const char* aff;
        const char* usu;
        long long x, y, z;
    };
    for (const Caso& c : {Caso{"0.01", "0", "0", 100, 0, 0}, Caso{"0.02", "0", "0", 198, 0, 0},
                          Caso{"0", "0.01", "0", 0, 100, 0}, Caso{"0", "0", "0.01", 0, 0, 100},
                          Caso{"0.02", "0.01", "0.01", 198, 100, 100}}) {
        SCOPED_TRACE(std::string(c.pro) + " " + c.aff + " " + c.usu);
        Sql({"delete from Totali"});
        Totale(1, c.pro, c.aff, c.usu);
        ASSERT_EQ(Saldi(), 1) << Log();
        EXPECT_EQ(X("idUnita=1"), c.x);
        EXPECT_EQ(X("idUnita=1", "Y"), c.y);
        EXPECT_EQ(X("idUnita=1", "Z"), c.z);
    }
}

// An exemption named to a receiver moves the exempt share to that person's balances alone, or to that unit's alone;
// the others keep theirs. Half an exemption moves half the share.
TEST_P(SaldiTest, AnExemptionNamedToAReceiverMovesTheShareToItAlone)
{
    struct Caso {
        const char* nome;
        const char* colonne;
        const char* valori;
        long long unita1, unita2, unita3;
    };
    const Caso casi[] = {{"persona", ",idPersonaDst", "100,103", 0, 3000000, 1000000 + 3650000},
                         {"unita", ",idUnitaDst", "100,2", 0, 3000000 + 3650000, 1000000},
                         {"met\xC3\xA0", ",idPersonaDst", "50,103", 1825000, 3000000, 1000000 + 1825000}};
    Base();
    Totale(1, "365");
    Totale(2, "300");
    Totale(3, "100");
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Sql({"delete from EsenzioniRiparto",
             std::string("insert into EsenzioniRiparto(idEsercizio,idPersona,Ordine,EszQuota") + c.colonne +
                 ") values(2,101,1," + c.valori + ")"});
        ASSERT_EQ(Saldi(), 1) << Log();
        EXPECT_EQ(X("idUnita=1"), c.unita1);
        EXPECT_EQ(X("idUnita=2"), c.unita2);
        EXPECT_EQ(X("idUnita=3"), c.unita3);
        EXPECT_EQ(Importo("select sum(Saldo) from SaldiTabelle"), 7650000);
    }
}

// A tenant's exempt share named to another tenant goes to that tenant's share, though his unit owes its owner nothing.
TEST_P(SaldiTest, ATenantsExemptionNamedToAnotherTenantReachesHisShare)
{
    Base();
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo) values(7,1,'Esente')",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(8,1,'Ricevente')",
         "update Subentri set idAffittuario=7 where idSubentro=1", "update Subentri set idAffittuario=8 where idSubentro=2",
         "insert into EsenzioniRiparto(idEsercizio,idPersona,idPersonaDst,EszQuota,Ordine) values(2,7,8,100,1)"});
    Totale(1, "100", "20");
    Totale(2, "0", "30");
    Totale(3, "100");
    ASSERT_EQ(Saldi(), 1) << Log();
    EXPECT_EQ(RigheMostrate("select idPersona,cast(round(sum(Saldo)*100) as integer) from SaldiTabelle group by "
                            "idPersona order by idPersona"),
              (std::vector<std::string>{"8 | 5000", "101 | 10000", "103 | 10000"}));
}

// An exception applies to a takeover that holds a day of the account, also one ending on the account's first day:
// unit 1 passes to 104 on 2 January, and 101's day holds 1.00 of the 365.00, which the exception gives to his
// tenant 7.
TEST_P(SaldiTest, AnExceptionReachesATakeoverEndingOnTheAccountsFirstDay)
{
    Base();
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo) values(7,1,'Inquilino')",
         "insert into Persone(idPersona,idCondominio,Nominativo) values(104,1,'Quattro')",
         "update Subentri set idAffittuario=7,UniAl='2023-01-01' where idSubentro=1",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(4,1,104,'2023-01-02',"
         "'2023-12-31')",
         "insert into Eccezioni(idEsercizio,idSubentro,idTabella,ProPro,ProAff,ProUsu,AffPro,AffAff,AffUsu,UsuPro,"
         "UsuAff,UsuUsu) values(2,1,20,0,100,0,0,100,0,0,0,100)"});
    Totale(1, "365");
    ASSERT_EQ(Saldi(), 1) << Log();
    EXPECT_EQ(Importo("select Saldo from SaldiTabelle where idPersona=7"), 10000);
    EXPECT_EQ(Int("select count(*) from SaldiTabelle where idPersona=101"), 0);
    EXPECT_EQ(Importo("select Saldo from SaldiTabelle where idPersona=104"), 3640000);
}
// The competence of one entry against the bounds of its account, each at its limit and one past it: a start before
// the account or after its end becomes the account's start, an end before its own start or past the account's end
// becomes the account's end; a day on a bound stays. The account here runs from 1 April to 1 December.
TEST_P(SaldiTest, AnEntrysCompetenceIsKeptWithinItsAccountAtEachBound)
{
    struct Caso {
        const char* dal;
        const char* al;
        const char* periodoDal;
        const char* periodoAl;
    };
    const Caso casi[] = {
        {"2023-05-10", "2023-05-09", "2023-05-10", "2023-12-01"}, {"2023-05-10", "2023-05-10", "2023-05-10", "2023-05-10"},
        {"2023-04-01", "2023-12-01", "2023-04-01", "2023-12-01"}, {"2023-03-31", "2023-04-30", "2023-04-01", "2023-04-30"},
        {"2023-12-01", "2023-12-01", "2023-12-01", "2023-12-01"}, {"2023-12-02", "2023-12-02", "2023-04-01", "2023-12-01"},
        {"2023-06-01", "2023-12-02", "2023-06-01", "2023-12-01"}, {"2023-04-02", "2023-04-01", "2023-04-02", "2023-12-01"},
    };
    Base();
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.dal) + " " + c.al);
        Sql({"delete from Movimenti",
             std::string("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,"
                         "MovDataDal,MovDataAl) values(2,3,1,1,0,30,100,'") + c.dal + "','" + c.al + "')"});
        Contesto("1");
        Gestione.InizioGes = k1Gen2023 + 90;
        Gestione.FineGes = k31Dic2023 - 30;
        ASSERT_EQ(RicalcolaPeriodi(Gestione), 1) << Log();
        EXPECT_EQ(Int("select count(*) from Periodi4 where idGruppo=10 and Tipo=1"), 1);
        EXPECT_EQ(Int(std::string("select count(*) from Periodi4 where idGruppo=10 and Tipo=1 and Valore=1 and Dal='") +
                      c.periodoDal + "' and Al='" + c.periodoAl + "'"),
                  1);
        // The table's own rows span the account, for both kinds.
        EXPECT_EQ(Int("select count(*) from Periodi4 where idGruppo=0 and Valore=1 and Dal='2023-04-01' and "
                      "Al='2023-12-01'"),
                  2);
    }
}

INSTANTIATE_TEST_SUITE_P(Database, SaldiTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
