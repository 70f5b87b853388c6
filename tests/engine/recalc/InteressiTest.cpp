#include "RicalcoloFixture.h"

#include "engine/state/Gestione.h"
#include "engine/recalc/Ricalcolo.h"

#include <string>
#include <vector>

namespace recalc::test {
namespace {

class InteressiTest : public RicalcoloTest {
protected:
    // Interest chapter 40, instalment-payment chapter 41; an instalment of 100.00 due 90 days before the end.
    void Interessi()
    {
        Base();
        Sql({"insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno) values(40,2,'Interessi','I',1)",
             "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno) values(41,2,'Rate','R',-1)",
             "update Gestioni set idCapInteressi=40 where idGestione=3",
             "insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(51,3,0,'2023-10-02',1)",
             "insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata) values(3,51,1,101,100)"});
        Contesto();
        clsGestione& g = Gestione;
        g.CalcolaInteressi = true;
        g.Interessi = db::Currency::FromScaled(50000);
        g.FrancImp = db::Currency();
        g.FrancGiorni = db::Currency::FromScaled(150000);
        g.FineInteressi = k31Dic2023;
    }
    void Versamento(int numero, const std::string& importo, const std::string& data)
    {
        Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,idUnita,idPersona,Importo,"
             "Data,DataPagamento) values(2,3,1," + std::to_string(numero) + ",0,41,1,101," + importo + ",'" + data +
             "','" + data + "')");
    }
    // The interest entry of unit 1 and person 101, to cents (the column keeps two decimals on PostgreSQL).
    long long Centesimi()
    {
        return Importo("select Importo from Movimenti where idCapitolo=40 and idUnita=1 and idPersona=101") / 100;
    }
};

TEST_P(InteressiTest, DaysToTheEndWeighTheInstalmentsAndThePayments)
{
    Interessi();
    ASSERT_EQ(CalcolaInteressiMora(Gestione), 1) << Log();
    EXPECT_EQ(CalcolaInteresse(Gestione, 90000000), 12328);
    EXPECT_EQ(Centesimi(), 123);
    EXPECT_EQ(Int("select Giorni from Interessi where TipoRiga='R'"), 90);

    // Paid 10 days late, inside the 15 days of grace: as if paid on the due date.
    Versamento(1, "100", "2023-10-12");
    ASSERT_EQ(CalcolaInteressiMora(Gestione), 1) << Log();
    EXPECT_EQ(Centesimi(), 0);
    // Paid 20 days late: 70 days weigh against 90.
    Exec("update Movimenti set Data='2023-10-22',DataPagamento='2023-10-22' where idCapitolo=41");
    ASSERT_EQ(CalcolaInteressiMora(Gestione), 1) << Log();
    EXPECT_EQ(CalcolaInteresse(Gestione, 20000000), 2739);
    EXPECT_EQ(Centesimi(), 27);
    EXPECT_EQ(Importo("select Importo from Interessi where TipoRiga='V'"), -1000000);
    // A second run rewrites the same entry.
    ASSERT_EQ(CalcolaInteressiMora(Gestione), 1) << Log();
    EXPECT_EQ(Int("select count(*) from Movimenti where idCapitolo=40"), 1);

    // A management from 1 March: its year of 306 days weighs the 90 days unpaid (1.4705).
    Exec("delete from Movimenti where idCapitolo=41");
    Gestione.InizioGes = k1Gen2023 + 59;
    ASSERT_EQ(CalcolaInteressiMora(Gestione), 1) << Log();
    EXPECT_EQ(CalcolaInteresse(Gestione, 90000000), 14705);
    EXPECT_EQ(Centesimi(), 147);
}

// Each bound at its limit and one past: the last day of grace, the exemption's figure, a payment dated after the end,
// a reminder instalment, a rate of zero.
TEST_P(InteressiTest, EveryBoundAtItsLimitAndOnePast)
{
    Interessi();
    struct Caso {
        const char* Pagato;
        long long Centesimi;
        int Giorni;
    };
    // Due 2 October, 90 days to the end: paid on the 15th day of grace as on the due date; on the 16th, 16 days
    // weigh (100.00 at 5% for 16 days: 0.2192); after the end, no day at all.
    for (const Caso& c : {Caso{"2023-10-17", 0, 90}, Caso{"2023-10-18", 22, 74}, Caso{"2024-01-10", 123, 0}}) {
        Exec("delete from Movimenti where idCapitolo=41");
        Versamento(1, "100", c.Pagato);
        ASSERT_EQ(CalcolaInteressiMora(Gestione), 1) << Log();
        EXPECT_EQ(Centesimi(), c.Centesimi) << c.Pagato;
        EXPECT_EQ(Int("select Giorni from Interessi where TipoRiga='V'"), c.Giorni) << c.Pagato;
        EXPECT_EQ(Int("select Giorni from Interessi where TipoRiga='R'"), 90) << c.Pagato;
    }
    Exec("delete from Movimenti where idCapitolo=41");
    // An interest of exactly the exemption is not charged; one more ten-thousandth is.
    Gestione.FrancImp = db::Currency::FromScaled(12328);
    ASSERT_EQ(CalcolaInteressiMora(Gestione), 1) << Log();
    EXPECT_EQ(Centesimi(), 0);
    Gestione.FrancImp = db::Currency::FromScaled(12327);
    ASSERT_EQ(CalcolaInteressiMora(Gestione), 1) << Log();
    EXPECT_EQ(Centesimi(), 123);
    Gestione.FrancImp = db::Currency();
    // The reminder instalment is never a due.
    Sql({"insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(59,3,3,'2023-12-20',0)",
         "insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata) values(3,59,1,101,100)"});
    ASSERT_EQ(CalcolaInteressiMora(Gestione), 1) << Log();
    EXPECT_EQ(Centesimi(), 123);
    EXPECT_EQ(Int("select count(*) from Interessi"), 1);
    // A rate of zero writes no interest row.
    Gestione.Interessi = db::Currency();
    ASSERT_EQ(CalcolaInteressiMora(Gestione), 1) << Log();
    EXPECT_EQ(Centesimi(), 0);
    EXPECT_EQ(Int("select count(*) from Interessi"), 0);
}

// The interest entry is an entry of the actual account: it takes the number after that account's last, whatever
// the budget's numbers are.
TEST_P(InteressiTest, TheInterestEntryTakesTheActualAccountsNextNumber)
{
    Interessi();
    Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
         "values(2,3,0,5,0,30,10,'2023-01-10')");
    Versamento(2, "1", "2023-01-05");
    ASSERT_EQ(CalcolaInteressiMora(Gestione), 1) << Log();
    EXPECT_EQ(Int("select Tipo from Movimenti where idCapitolo=40"), 1);
    EXPECT_EQ(Int("select Numero from Movimenti where idCapitolo=40"), 3);
}

TEST_P(InteressiTest, NoDaysNoRateOrNoSwitchGiveNoInterest)
{
    Interessi();
    ASSERT_EQ(CalcolaInteressiMora(Gestione), 1) << Log();
    ASSERT_EQ(Centesimi(), 123);
    // A year of no days: no interest, no division by zero.
    Gestione.FineInteressi = k1Gen2023 - 1;
    EXPECT_EQ(CalcolaInteresse(Gestione, 90000000), 0);
    Gestione.FineInteressi = k31Dic2023;
    // Interest switched off: the old entries no longer stand.
    Gestione.CalcolaInteressi = false;
    ASSERT_EQ(CalcolaInteressiMora(Gestione), 1) << Log();
    EXPECT_EQ(Centesimi(), 0);
    EXPECT_EQ(Int("select count(*) from Interessi"), 0);
    Gestione.CalcolaInteressi = true;
    Gestione.Interessi = db::Currency();
    ASSERT_EQ(CalcolaInteressiMora(Gestione), 1) << Log();
    EXPECT_EQ(Centesimi(), 0);
    // Without an interest chapter the step fails and says why.
    Exec("update Gestioni set idCapInteressi=null");
    Exec("update Capitoli set Tipo='U' where idCapitolo=40");
    Gestione.Interessi = db::Currency::FromScaled(50000);
    EXPECT_EQ(CalcolaInteressiMora(Gestione), 0);
    EXPECT_NE(Utf8Log().find("Manca il Capitolo per la registrazione degli Interessi di Mora"), std::string::npos);
}

TEST_P(InteressiTest, TheReminderInstalmentHoldsWhatIsStillOwed)
{
    Interessi();
    Sql({"insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(52,3,0,'2023-11-02',1)",
         "insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(53,3,0,'2023-12-02',1)",
         "insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(59,3,3,'2023-12-20',0)",
         "insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata) values(3,52,1,101,100)",
         "insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata) values(3,53,1,101,100)"});
    Versamento(1, "150", "2023-10-05");
    Versamento(2, "60", "2023-11-05");
    Versamento(3, "40", "2023-11-05");
    ASSERT_EQ(RicalcolaSolleciti(Gestione), 1) << Log();
    EXPECT_EQ(Int("select count(*) from Solleciti where Tipo=0"), 3);
    EXPECT_EQ(Int("select count(*) from Solleciti where Tipo=1"), 2);
    EXPECT_EQ(Importo("select Rata from RateTotali where idRata=59 and idPersona=101"), 500000);
    // The reminder itself is never a due: a second run gives the same.
    ASSERT_EQ(RicalcolaSolleciti(Gestione), 1) << Log();
    EXPECT_EQ(Importo("select Rata from RateTotali where idRata=59 and idPersona=101"), 500000);
    EXPECT_EQ(Int("select count(*) from RateTotali where idRata=59"), 1);
}

// The statement holds each due of every kind (or none) but the reminder's and the instalment payments of each day, by unit and
// person, the payments with their sign turned; the reminder instalment holds what each still owes. Either type in
// scope makes it; neither leaves it as it was.
TEST_P(InteressiTest, TheStatementHoldsEachDueAndEachDaysInstalmentPayments)
{
    Interessi();
    Sql({"insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno) values(42,2,'Versamenti','V',-1)",
         "insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(52,3,1,'2023-11-02',1)",
         "insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(59,3,3,'2023-12-20',0)",
         "insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata) values(3,52,1,101,30)",
         "insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata) values(3,52,2,102,40)",
         "insert into Rate(idRata,idGestione,Data,Valore) values(53,3,'2023-11-20',1)",
         "insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata) values(3,53,2,102,10)",
         "insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata) values(3,59,2,102,999)",
         "insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,idUnita,idPersona,Importo,Data) "
         "values(2,3,1,9,0,42,2,102,25,'2023-10-05')"});
    Versamento(1, "150", "2023-10-05");
    Versamento(2, "20", "2023-10-05");
    Versamento(3, "5", "2023-10-06");
    struct Caso {
        bool Preventivo;
        bool Consuntivo;
        std::vector<std::string> Estratto;
        std::vector<std::string> Sollecito;
    };
    const std::vector<std::string> estratto = {"1 | 101 | 0 | 10000", "1 | 101 | 0 | 3000", "1 | 101 | 1 | -17000",
                                               "1 | 101 | 1 | -500", "2 | 102 | 0 | 4000", "2 | 102 | 0 | 1000"};
    const std::vector<std::string> sollecito = {"1 | 101 | -4500", "2 | 102 | 5000"};
    for (const Caso& caso : {Caso{true, true, estratto, sollecito}, Caso{true, false, estratto, sollecito},
                             Caso{false, true, estratto, sollecito}, Caso{false, false, {}, {"2 | 102 | 99900"}}}) {
        SCOPED_TRACE(std::to_string(caso.Preventivo) + std::to_string(caso.Consuntivo));
        Sql({"delete from Solleciti", "delete from RateTotali where idRata=59",
             "insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata) values(3,59,2,102,999)"});
        Gestione.Opzioni.bPreventivo = caso.Preventivo;
        Gestione.Opzioni.bConsuntivo = caso.Consuntivo;
        // Run twice: the second replaces the first.
        for (int volta = 0; volta < 2; ++volta)
            ASSERT_EQ(RicalcolaSolleciti(Gestione), 1) << Log();
        EXPECT_EQ(RigheMostrate("select idUnita,idPersona,Tipo,cast(round(Importo*100) as integer) from Solleciti "
                                "where idGestione=3 order by idUnita,Tipo,Data"),
                  caso.Estratto);
        EXPECT_EQ(RigheMostrate("select idUnita,idPersona,cast(round(Rata*100) as integer) from RateTotali where "
                                "idRata=59 order by idUnita"),
                  caso.Sollecito);
    }
    // Without a reminder instalment no instalment's totals are touched.
    Sql({"delete from RateTotali where idRata=59", "delete from Rate where idRata=59"});
    Gestione.Opzioni.bPreventivo = Gestione.Opzioni.bConsuntivo = true;
    ASSERT_EQ(RicalcolaSolleciti(Gestione), 1) << Log();
    EXPECT_EQ(RigheMostrate("select idRata,idUnita,cast(round(Rata*100) as integer) from RateTotali order by idRata,"
                            "idUnita"),
              (std::vector<std::string>{"51 | 1 | 10000", "52 | 1 | 3000", "52 | 2 | 4000", "53 | 2 | 1000"}));
}

INSTANTIATE_TEST_SUITE_P(Database, InteressiTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
