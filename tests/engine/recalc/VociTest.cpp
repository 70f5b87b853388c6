/*
 * Checks, on a real database, the recalculation steps that fill the income statement items and
 * verify the balance sheet and the account registrations. Tests write their rows on top of Base()
 * and call Contesto() before they run a step, mostly on the global Gestione, whose options and
 * bErroreSP flag carry choices in and results out. What a step did is read back from the tables,
 * from that flag and from the log text. Amounts are compared as integers scaled by 10000, so 1000
 * euro is 10000000.
 */
#include "RicalcoloFixture.h"

#include "engine/state/Gestione.h"
#include "engine/recalc/Ricalcolo.h"

namespace recalc::test {
namespace {

// ContoEconomico() prepares the data shared by the income statement tests and Riga() reads an item
// back in one string. The test parameter is the database backend, so literals that differ between
// backends, such as booleans, are taken from Engine.
class VociTest : public RicalcoloTest {
protected:
    // Item 70 reports chapters 30 (expense) and 31 (income); item 71 is entered by hand; item 72 has no entries.
    void ContoEconomico()
    {
        Base();
        // The figures stored here are witnesses for later checks. Item 70 starts at 1 and must be
        // overwritten; item 71, of type M, must keep its 77 and 66; item 72 starts at 5, which
        // tells a reset (0) from none (5). Account 4 has bNoRendiconto set, so its entry must stay
        // out.
        Sql({"update Capitoli set Segno=-1,idVoceCE=70 where idCapitolo=30",
             "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno,"
             "idVoceCE) values(31,2,'Rimborsi','U',20,10,100,0,0,1,70)",
             "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno,"
             "idVoceCE) values(32,2,'Versamenti','V',20,10,100,0,0,1,70)",
             "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno,"
             "idVoceCE) values(33,2,'Manuale','U',20,10,100,0,0,-1,71)",
             "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno,"
             "idVoceCE) values(34,2,'Saldi','S',20,10,100,0,0,1,70)",
             "insert into VociCE(idVoceCE,idEsercizio,Nome,TipoVoceCE,Ricavi,Costi,Entrate,Uscite) "
             "values(70,2,'Spese','N',1,1,1,1)",
             "insert into VociCE(idVoceCE,idEsercizio,Nome,TipoVoceCE,Ricavi,Costi,Entrate,Uscite) "
             "values(71,2,'A mano','M',0,77,0,66)",
             "insert into VociCE(idVoceCE,idEsercizio,Nome,TipoVoceCE,Ricavi,Costi,Entrate,Uscite) "
             "values(72,2,'Vuota','N',5,5,5,5)",
             "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,bNoRendiconto) "
             "values(4,1,2,'Fuori',1," + Engine->SqlTrue() + ")"});
        const std::string f = Engine->SqlFalse();
        const std::string t = Engine->SqlTrue();
        const std::string colonne =
            "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,"
            "PagatoEse,PagatoRitEse,bNonRipartire,bIgnora,Data) values(";
        // Only these first two rows make up item 70. Chapter 30 has sign -1 and chapter 31 has
        // sign 1, so the cost is 1200 - 200 = 1000, while the outgoings are 800 + 100 = 900. The
        // rows below have amounts of their own, so that counting one by mistake shifts a total.
        Sql({colonne + "1,2,3,1,1,0,30,1200,800,100," + f + "," + f + ",'2023-03-10')",
             colonne + "2,2,3,1,2,0,31,200,0,0," + f + "," + f + ",'2023-03-11')",
             // None of these counts: budget, instalment chapter, flagged entries, an account left out of the report,
             // an owners' balance.
             colonne + "3,2,3,0,1,0,30,5000,5000,0," + f + "," + f + ",'2023-03-12')",
             colonne + "4,2,3,1,3,0,32,300,300,0," + f + "," + f + ",'2023-03-13')",
             colonne + "5,2,3,1,4,0,30,70,70,0," + t + "," + f + ",'2023-03-14')",
             colonne + "6,2,3,1,5,0,30,80,80,0," + f + "," + t + ",'2023-03-15')",
             colonne + "7,2,4,1,1,0,30,90,90,0," + f + "," + f + ",'2023-03-16')",
             colonne + "8,2,3,1,6,0,33,40,40,0," + f + "," + f + ",'2023-03-17')",
             // The owners' opening balances are no income.
             colonne + "9,2,3,1,7,0,34,500,500,0," + f + "," + f + ",'2023-03-18')"});
        Contesto();
    }
    // Joins the amounts in the order Ricavi, Costi, Entrate, Uscite. A space follows each amount,
    // the last one too, so an expected text must also end with a space.
    std::string Riga(int id)
    {
        std::string out;
        for (const char* c : {"Ricavi", "Costi", "Entrate", "Uscite"})
            out += Valuta(Importo(std::string("select ") + c + " from VociCE where idVoceCE=" + std::to_string(id))) +
                   " ";
        return out;
    }
};

TEST_P(VociTest, TheIncomeStatementItemsTakeTheActualEntriesOfTheYear)
{
    // The scaled 10000000 and 9000000 expected for item 70 are the 1000 of cost and 900 of
    // outgoings worked out from entries 1 and 2. Entry 8 sits on a chapter of item 71 and still
    // must not touch the figures entered by hand.
    ContoEconomico();
    Gestione.Opzioni.bUltima = true;
    ASSERT_EQ(RicalcolaVociCE(Gestione), 1) << Utf8Log();
    EXPECT_EQ(Riga(70), Valuta(0) + " " + Valuta(10000000) + " " + Valuta(0) + " " + Valuta(9000000) + " ");
    EXPECT_EQ(Riga(71), Valuta(0) + " " + Valuta(770000) + " " + Valuta(0) + " " + Valuta(660000) + " ");
    EXPECT_EQ(Riga(72), Valuta(0) + " " + Valuta(0) + " " + Valuta(0) + " " + Valuta(0) + " ");
    // A second run must give the same cost: the items are rebuilt from zero, not added to,
    // otherwise it would read 20000000.
    ASSERT_EQ(RicalcolaVociCE(Gestione), 1);
    EXPECT_EQ(Importo("select Costi from VociCE where idVoceCE=70"), 10000000);
}

TEST_P(VociTest, NotTheLastAccountWithoutTheIncomeStatementLeavesTheItems)
{
    // With both options off the step still answers 1, since having nothing to do is no failure.
    // Item 72 would be zeroed by a real run, so its 5 (50000 scaled) shows that not even the reset
    // took place.
    ContoEconomico();
    Gestione.Opzioni.bUltima = false;
    Gestione.Opzioni.bContoEconomico = false;
    ASSERT_EQ(RicalcolaVociCE(Gestione), 1);
    EXPECT_EQ(Importo("select Costi from VociCE where idVoceCE=72"), 50000);
}

TEST_P(VociTest, AFailedStatementCountsZeroAndUndoesTheReset)
{
    ContoEconomico();
    Gestione.Opzioni.bUltima = true;
    // The reset goes through, the query of the entries does not open.
    Exec("alter table Capitoli rename column idVoceCE to idVoceVecchia");
    EXPECT_EQ(RicalcolaVociCE(Gestione), 0);
    Exec("alter table Capitoli rename column idVoceVecchia to idVoceCE");
    EXPECT_NE(Utf8Log().find("errore\tErrore nel ricalcolo Voci del Conto Economico/Riepilogo finanziario"),
              std::string::npos)
        << Utf8Log();
    // Item 72 has no entries, so only the reset could change it; finding 5 again proves that the
    // reset was rolled back with the failed query.
    EXPECT_EQ(Importo("select Costi from VociCE where idVoceCE=72"), 50000);
}

TEST_P(VociTest, TheFinalAmountOfAnItemIsAddedToOrReplaced)
{
    ContoEconomico();
    Sql({"insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo,Segno,Iniziale,Finale) "
         "values(80,1,2,'Banca','O',1,0,100)"});
    // One running total is shared by all the cases, so their order matters: each expected total
    // includes the amounts before it.
    db::Currency totale;
    struct Caso {
        long long importo;
        bool assegna;
        int risposta;
        long long finale;
        long long totale;
    };
    // The item starts at 100. Zero changes nothing and answers 0; adding 50 gives 150, and adding
    // -20 gives 130 with a total of 30. With assegna the final amount becomes 250 instead of 380,
    // yet the total still grows by the whole amount, 30 + 250 = 280.
    const Caso casi[] = {{0, false, 0, 1000000, 0},
                         {500000, false, 1, 1500000, 500000},
                         {-200000, false, 1, 1300000, 300000},
                         {2500000, true, 1, 2500000, 2800000}};
    for (const Caso& c : casi) {
        EXPECT_EQ(AggiornaFinaleVoce(80, db::Currency::FromScaled(c.importo), totale, c.assegna), c.risposta)
            << c.importo;
        EXPECT_EQ(Importo("select Finale from Voci where idVoce=80"), c.finale) << c.importo;
        EXPECT_EQ(totale.Val, c.totale) << c.importo;
    }
    // Without an item (id 0) the answer is 0 even though the amount is not zero.
    EXPECT_EQ(AggiornaFinaleVoce(0, db::Currency::FromScaled(10000), totale, false), 0);
}

TEST_P(VociTest, TheBalanceSheetSquaresOnlyWhenItsPrintedItemsSumToZero)
{
    Base();
    const std::string t = Engine->SqlTrue();
    const std::string f = Engine->SqlFalse();
    // Each final amount counts with its sign: -500 + 500 = 0. Item 83 would unbalance the sheet by
    // 999, but it is not printed and so stays out of the sum. Entry 9 was cashed before the year
    // began and is the one to be reported.
    Sql({"insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo,Segno,Finale,StampaSuStato) "
         "values(81,1,2,'Debiti verso condomini','E',-1,500," + t + ")",
         "insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo,Segno,Finale,StampaSuStato) "
         "values(82,1,2,'Banca','O',1,500," + t + ")",
         "insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo,Segno,Finale,StampaSuStato) "
         "values(83,1,2,'Pagamenti','P',-1,999," + f + ")",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno) values(34,2,'Rate','V',1)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,"
         "DataPagamento) values(9,2,3,1,7,0,34,1234.5,'2022-12-20')",
         // Cashed on the year's first day: not early.
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,"
         "DataPagamento) values(10,2,3,1,8,0,34,5,'2023-01-01')"});
    Contesto();
    VerificaStatoPatrimoniale(Gestione);
    EXPECT_FALSE(Gestione.bErroreSP);
    EXPECT_EQ(Utf8Log().find("non quadra"), std::string::npos) << Utf8Log();

    // The imbalance is 510 - 500 = 10, or 100000 scaled. The log shows it in Italian format, with
    // a comma before the decimals.
    Exec("update Voci set Finale=510 where idVoce=82");
    EXPECT_EQ(SbilancioStatoPatrimoniale(Gestione).Val, 100000);
    VerificaStatoPatrimoniale(Gestione);
    EXPECT_TRUE(Gestione.bErroreSP);
    EXPECT_NE(Utf8Log().find("avviso\tLo Stato Patrimoniale non quadra per 10,00 \u20AC"), std::string::npos)
        << Utf8Log();
    EXPECT_NE(Utf8Log().find("Il Versamento Rate al movimento N.7 di euro 1.234,50 \u00E8 stato incassato prima "
                             "dell'inizio Esercizio, il 20/12/2022."),
              std::string::npos)
        << Utf8Log();

    // There is no tolerance: one cent is enough to raise the flag.
    Exec("update Voci set Finale=500.01 where idVoce=82");
    VerificaStatoPatrimoniale(Gestione);
    EXPECT_TRUE(Gestione.bErroreSP);

    EXPECT_EQ(Utf8Log().find("movimento N.8"), std::string::npos) << Utf8Log();
    // Short by a cent on the other side: not square either.
    Exec("update Voci set Finale=499.99 where idVoce=82");
    VerificaStatoPatrimoniale(Gestione);
    EXPECT_TRUE(Gestione.bErroreSP);
    EXPECT_NE(Utf8Log().find("avviso\tLo Stato Patrimoniale non quadra per -0,01 \u20AC"), std::string::npos)
        << Utf8Log();

    // A sum that cannot be read does not find the sheet square.
    Exec("update Voci set Finale=500 where idVoce=82");
    Exec("alter table Voci rename column StampaSuStato to StampaVecchia");
    EXPECT_ANY_THROW(VerificaStatoPatrimoniale(Gestione));
    Exec("alter table Voci rename column StampaVecchia to StampaSuStato");
    EXPECT_TRUE(Gestione.bErroreSP);
}

TEST_P(VociTest, UnlinkedAccountRegistrationsMustBalanceWithinTheYear)
{
    Base();
    const std::string f = Engine->SqlFalse();
    const std::string registra =
        "insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,idCausale,Importo,Data,IgnoraMovCC) "
        "values(1,";
    // Causale 60 counts as -1 and 62 as 1, so the two registrations of 500 cancel out. The 800 is
    // an opening balance (bSaldo) and the 70 is dated before the year although it names year 2;
    // counting either would leave a difference.
    Sql({"insert into Causali(idCausale,Nome,Segno,bSaldo) values(60,'Uscita',-1," + f + ")",
         "insert into Causali(idCausale,Nome,Segno,bSaldo) values(62,'Entrata',1," + f + ")",
         "insert into Causali(idCausale,Nome,Segno,bSaldo) values(63,'Saldo',1," + Engine->SqlTrue() + ")",
         "insert into Conti(idConto,idCondominio,Nome,Tipo) values(61,1,'Banca',0)",
         "insert into Conti(idConto,idCondominio,Nome,Tipo) values(64,1,'Cassa',1)",
         registra + "61,2,2,60,500,'2023-06-01'," + f + ")",
         registra + "64,2,2,62,500,'2023-06-01'," + f + ")",
         registra + "64,2,2,63,800,'2023-01-01'," + f + ")",
         registra + "64,2,2,62,70,'2022-06-01'," + f + ")"});
    Contesto();
    Gestione.bErroreSP = false;
    VerificaGiroConti(Gestione);
    EXPECT_EQ(Utf8Log().find("differenza"), std::string::npos) << Utf8Log();
    // Removes both the matching 500 and the 70 of 2022, leaving -500 on the other account. The
    // result must be -500 and not 300, so the balance of 800 is still ignored.
    Exec("delete from MovCC where idConto=64 and idCausale=62");
    VerificaGiroConti(Gestione);
    EXPECT_NE(Utf8Log().find("avviso\tC'\u00E8 una differenza di -500,00 \u20AC nelle registrazioni di c/c non "
                             "legate a Movimenti, forse dovuta a giro-conti sbilanciati"),
              std::string::npos)
        << Utf8Log();
    // This difference is only a notice in the log; it must not mark the balance sheet as wrong.
    EXPECT_FALSE(Gestione.bErroreSP);
}

// Runs every test of the class once per backend, with the backend name as part of the test name.
INSTANTIATE_TEST_SUITE_P(Database, VociTest, ::testing::Values("SQLite", "PostgreSQL"), contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
