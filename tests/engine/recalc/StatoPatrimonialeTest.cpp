/*
 * Checks RicalcolaVoci, the run that fills the items of a year's balance sheet, against amounts
 * worked out by hand. A test lays down a small 2023 with Voci, sets the owners' balances with
 * Saldi, adds rows of its own, runs the calculation and reads the results back from the items,
 * their explanation lines, the VociCE rows and the year's error flag. Rows stay in the database
 * from one run to the next within a test, so later cases build on what earlier ones left. Some
 * tests run the calculation twice to show that it starts over instead of adding up.
 */
#include "RicalcoloFixture.h"

#include "engine/state/Gestione.h"
#include "engine/recalc/Ricalcolo.h"

#include <string>
#include <vector>

namespace recalc::test {
namespace {

// Amounts go in as plain decimals and are read back in ten-thousandths through Importo, so
// 1,005.00 is expected as 10050000. Only Cents turns them into hundredths, for whole rows compared
// as text.
class StatoPatrimonialeTest : public RicalcoloTest {
protected:
    // The items of 2023: 81 owners' debts (E), 82 owners' credits (R), 83 result (B), 84 rounding (T), 85 supplier
    // payments (P), 86 suppliers' debts (-), 87 expenses on chapter 34 (opening 5.00), 88 the bank account 61,
    // 89 kept by hand at 7.00, 90 instalments for competence (Z), 95 withholding to pay (N). An actual expense of
    // 1,234.56 on chapter 34 (sign -1) with 234.56 paid within the year; 1,000.00 in the bank before 2023 and
    // 500.00 more in it.
    void Voci()
    {
        Base();
        // True and false are taken from the engine as SQL text because the same inserts must run
        // on both databases, which write them differently.
        const std::string t = Engine->SqlTrue();
        const std::string f = Engine->SqlFalse();
        const std::string voce = "insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo,Segno,Iniziale,Finale,"
                                 "StampaSuStato,Manuale,idConto,idFromVoce) values(";
        // The closing amounts 11 to 18 are leftovers that a successful run has to replace, so an
        // item the run skipped shows up by its old number. The test of a failed run needs the
        // opposite: it expects 11.00 and 17.00 still in place. Change them only together with that
        // test, and keep them apart from the results expected elsewhere.
        Sql({voce + "81,1,2,'Debiti verso condomini','E',-1,0,11," + t + "," + f + ",null,null)",
             voce + "82,1,2,'Crediti verso condomini','R',1,0,12," + t + "," + f + ",null,null)",
             voce + "83,1,2,'Saldo Contabile','B',-1,0,13," + f + "," + f + ",null,null)",
             voce + "84,1,2,'Arrotondamenti','T',-1,0,14," + t + "," + f + ",null,null)",
             voce + "85,1,2,'Pagamenti a Fornitori','P',-1,0,15," + f + "," + f + ",null,null)",
             voce + "86,1,2,'Debiti verso Fornitori','-',-1,0,16," + t + "," + f + ",null,null)",
             voce + "87,1,2,'Spese','A',-1,5,17," + t + "," + f + ",null,null)",
             voce + "88,1,2,'Banca','O',1,0,18," + t + "," + f + ",61,null)",
             voce + "89,1,2,'A mano','A',-1,0,7," + t + "," + t + ",null,null)",
             voce + "90,1,2,'Versamenti per competenza','Z',1,0,0," + t + "," + f + ",null,null)",
             voce + "95,1,2,'Ritenute da Versare','N',-1,0,0," + t + "," + f + ",null,null)",
             "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno,"
             "idVoce) values(34,2,'Manutenzione','U',20,10,100,0,0,-1,87)",
             "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,"
             "Pagato,PagatoEse,Data) values(1,2,3,1,4,0,34,1234.56,234.56,234.56,'2023-03-10')",
             "insert into Causali(idCausale,Nome,Segno,bSaldo,bRitenuta) values(60,'Uscita',-1," + f + "," + f + ")",
             "insert into Causali(idCausale,Nome,Segno,bSaldo,bRitenuta) values(62,'Entrata',1," + f + "," + f + ")",
             "insert into Conti(idConto,idCondominio,Nome,Tipo) values(61,1,'Banca',0)",
             "insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,idCausale,Importo,Data,IgnoraMovCC) "
             "values(1,61,1,1,62,1000,'2022-06-01'," + f + ")",
             "insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,idCausale,Importo,Data,IgnoraMovCC) "
             "values(1,61,2,2,62,500,'2023-06-01'," + f + ")",
             "insert into VociCE(idVoceCE,idEsercizio,Nome,TipoVoceCE,Entrate,Uscite,idContoCE) "
             "values(70,2,'Iniziale','I',0,0,61)",
             "insert into VociCE(idVoceCE,idEsercizio,Nome,TipoVoceCE,Entrate,Uscite,idContoCE) "
             "values(71,2,'Finale','F',0,0,61)",
             "insert into VociCE(idVoceCE,idEsercizio,Nome,TipoVoceCE,Entrate,Uscite) "
             "values(72,2,'Debiti precedenti','P',0,9)"});
        Contesto();
    }
    // The actual final balances of units 1, 2, 3 (persons 101, 102, 103).
    void Saldi(double a, double b, double c)
    {
        // The old balances go first, so a test can call this once for each case without the sets
        // adding up. Person numbers follow the unit, 100 + 1 = 101 up to 103. A positive balance
        // ends among the debts to the owners, a negative one among the credits.
        Exec("delete from SaldiTabelle");
        int unita = 1;
        for (const double saldo : {a, b, c}) {
            Exec("insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo) values(1,3," +
                 std::to_string(unita) + ",20,10," + std::to_string(100 + unita) + "," + std::to_string(saldo) + ")");
            ++unita;
        }
    }
    long long Finale(int idVoce)
    {
        // Reads the closing amount whatever the item's state, also for an item a test has deleted:
        // the case without an item of credits expects 0 here.
        return Importo("select Finale from Voci where idVoce=" + std::to_string(idVoce));
    }
    long long Iniziale(int idVoce)
    {
        return Importo("select Iniziale from Voci where idVoce=" + std::to_string(idVoce));
    }
    std::string Dettaglio(int ordine)
    {
        // Order 0 holds the column titles, then come the lines of this year's entries, then the
        // line "(*) DA ALTRI ESERCIZI", and after it the payments for entries of earlier years.
        // With the single expense of Voci the heading is at 2 and the first line of another year
        // at 3.
        return Text("select Testo from DettaglioVoci where idEsercizio=2 and Ordine=" + std::to_string(ordine));
    }
    // A column of amounts as cents, the same on every database.
    static std::string Cents(const std::string& colonna)
    {
        // The rounding has to come before the cast: SQLite's cast to integer cuts the fraction
        // off, so a product a hair under 123450 would otherwise lose a cent. The result is a whole
        // number, which both databases print alike.
        return "cast(round(" + colonna + "*100) as integer)";
    }
    bool ErroreSP()
    {
        // Reads the flag from the table, not from Gestione.bErroreSP, so that a test can compare
        // the stored flag with the one in memory.
        return Int("select count(*) from Esercizi where idEsercizio=2 and bErroreSP=" + Engine->SqlTrue()) == 1;
    }
};

TEST_P(StatoPatrimonialeTest, TheItemsTakeTheLedgerTheAccountsTheOwnersTheResultAndTheRounding)
{
    Voci();
    // The rounding is the result less the sum of the balances. First case: -1,234.56 - (-1,234.50)
    // = -0.06, expected as -600. Second case: -1,234.56 - 450.00 = -1,684.56, where 450.00 is
    // 500.00 of debts less 50.00 of credits.
    struct Caso {
        double saldi[3];
        bool senzaCrediti;
        long long debiti, crediti, arrotondamento;
    };
    // The owners' balances against the result of -1,234.56; without an item of credits the debts still add up.
    const Caso casi[] = {{{-600, -400, -234.5}, false, 0, 12345000, -600},
                         {{300, 200, -50}, false, 5000000, 500000, -16845600},
                         {{300, 200, -50}, true, 5000000, 0, -16845600}};
    // The case without an item of credits must stay last, because the deleted item 82 is not put
    // back for a following case. Its rounding is still -1,684.56: the 50.00 of credits count in
    // the sum even with no item to show them.
    for (const Caso& c : casi) {
        Saldi(c.saldi[0], c.saldi[1], c.saldi[2]);
        if (c.senzaCrediti)
            Exec("delete from Voci where idVoce=82");
        ASSERT_EQ(RicalcolaVoci(Gestione), 1) << Utf8Log();
        EXPECT_EQ(Finale(81), c.debiti) << c.saldi[0];
        EXPECT_EQ(Finale(82), c.crediti) << c.saldi[0];
        EXPECT_EQ(Finale(83), -12345600) << c.saldi[0];
        EXPECT_EQ(Finale(84), c.arrotondamento) << c.saldi[0];
    }
    EXPECT_EQ(Iniziale(81), 0);
    // The expense's unpaid 1,000.00 on its item over the opening 5.00; the payments within the year on P.
    EXPECT_EQ(Finale(87), 10050000);
    // Item 85 has sign -1 and the 234.56 paid within the year lowers it, hence the negative
    // amount. The unpaid part and the paid part together give back the expense: 1,000.00 + 234.56
    // = 1,234.56.
    EXPECT_EQ(Finale(85), -2345600);
    EXPECT_EQ(Finale(86), 0);
    EXPECT_EQ(Finale(89), 70000);
    EXPECT_EQ(Iniziale(88), 10000000);
    EXPECT_EQ(Finale(88), 15000000);
    EXPECT_EQ(Importo("select Entrate from VociCE where idVoceCE=70"), 10000000);
    EXPECT_EQ(Importo("select Uscite from VociCE where idVoceCE=71"), 15000000);
    // Voci stored 9 in this row. No payment for an earlier year exists here, so the run has to
    // clear it, not leave it alone.
    EXPECT_EQ(Importo("select Uscite from VociCE where idVoceCE=72"), 0);
    // Positions: sign 1 and positive, or sign -1 and negative, are assets.
    EXPECT_EQ(Int("select AttPass from Voci where idVoce=81"), -1);
    EXPECT_EQ(Int("select AttPass from Voci where idVoce=84"), 1);
    EXPECT_EQ(Int("select AttPass from Voci where idVoce=88"), 1);

    EXPECT_EQ(Int("select count(*) from DettaglioVoci where idEsercizio=2"), 3);
    EXPECT_EQ(Dettaglio(0).substr(0, 27), "\"Voce\"\t\"Segno Voce\"\t\"Tipo\"\t");
    // The explanation carries the chapter's sign, so the expense and its unpaid 1,000.00 appear as
    // negative, while item 87 with its own sign -1 shows the same 1,000.00 as positive. Text is in
    // quotes, numbers are not, and the decimal mark is a comma on either database.
    EXPECT_EQ(Dettaglio(1),
              "\"Spese\"\t-1\tA\t\"Ordinaria\"\t\"10/03/23 4/0\"\t\"Manutenzione\"\t-1234,56\t234,56\t234,56\t0,00\t"
              "-234,56\t-1000,00\t0,00\t0,00\t0,00\t0,00\t0,00\t0,00\t-234,56\t0,00\t0,00\t-234,56\t0,00\t0,00\t"
              "0,00\t0,00\t-1000,00");
    EXPECT_EQ(Dettaglio(2), "(*) DA ALTRI ESERCIZI");

    // The amount of the imbalance is not fixed here. What is checked is that the stored flag, the
    // flag in memory and the message in the log all agree with it, so the test holds whether or
    // not the rows above balance.
    const bool sbilanciato = SbilancioStatoPatrimoniale(Gestione).Val != 0;
    EXPECT_EQ(ErroreSP(), sbilanciato);
    EXPECT_EQ(Gestione.bErroreSP, sbilanciato);
    EXPECT_EQ(Utf8Log().find("non quadra") != std::string::npos, sbilanciato) << Utf8Log();
}

// The expense's total stored behind its rows (50 over a row of 100): its item takes the 900.00 left to the supplier,
// the withholding to pay the 100.00.
TEST_P(StatoPatrimonialeTest, TheItemsTakeTheWithholdingTheRowsAddUpTo)
{
    Voci();
    Sql({"update Movimenti set Ritenuta=50 where idMovimento=1",
         "insert into MovCU(idEsercizio,idMovimento,CU09) values(2,1,100)"});
    Saldi(-600, -400, -234.5);
    ASSERT_EQ(RicalcolaVoci(Gestione), 1) << Utf8Log();
    // 5.00 + 1,234.56 - 234.56 paid - 100.00 withheld = 905.00. Had the run used the stored total
    // of 50, this would be 955.00 and the next item 50.00.
    EXPECT_EQ(Finale(87), 9050000);
    EXPECT_EQ(Finale(95), 1000000);
}

TEST_P(StatoPatrimonialeTest, TheOpeningBalancesReachEachSideWhetherOrNotTheOtherItemExists)
{
    Voci();
    Saldi(0, 0, 0);
    // The two entries on a chapter of type S have opposite signs on purpose: 40.00 for person 101
    // opens the debts, -20.00 for person 103 opens the credits as a positive 20.00. They must not
    // be netted to 20.00 on one side.
    Sql({"insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno) values(36,2,'Saldi precedenti','S',1)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,idUnita,"
         "idPersona) values(5,2,3,1,5,0,36,40,1,101)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,idUnita,"
         "idPersona) values(6,2,3,1,6,0,36,-20,3,103)"});
    ASSERT_EQ(RicalcolaVoci(Gestione), 1) << Utf8Log();
    EXPECT_EQ(Iniziale(81), 400000);
    EXPECT_EQ(Iniziale(82), 200000);
    Exec("delete from Voci where idVoce=81");
    // The opening is cleared so that the 20.00 checked below can only come from the second run.
    // Without this the amount left by the first run would pass the test even if the missing item
    // 81 stopped the credits from being written.
    Exec("update Voci set Iniziale=0 where idVoce=82");
    ASSERT_EQ(RicalcolaVoci(Gestione), 1) << Utf8Log();
    EXPECT_EQ(Iniziale(82), 200000);
}

TEST_P(StatoPatrimonialeTest, AdjustmentsMoveAmountsButNeverGrowAnItemKeptByHand)
{
    Voci();
    Saldi(0, 0, 0);
    // The first adjustment goes between items of opposite sign, so both grow: 87 from 1,005.00 to
    // 1,105.00 and 88 from 1,500.00 to 1,600.00. The second takes item 81 from 0 to 30.00, while
    // item 89, kept by hand, stays at 7.00.
    Sql({"insert into Rettifiche(idEsercizio,idDallaVoce,idAllaVoce,Importo,Descrizione) values(2,87,88,100,'a')",
         "insert into Rettifiche(idEsercizio,idDallaVoce,idAllaVoce,Importo,Descrizione) values(2,81,89,30,'b')"});
    // The second round expects the same amounts: closing amounts that were not reset before the
    // adjustments would show 1,205.00 on item 87.
    for (int giro = 0; giro < 2; ++giro) {
        ASSERT_EQ(RicalcolaVoci(Gestione), 1) << Utf8Log();
        EXPECT_EQ(Finale(87), 10050000 + 1000000) << giro;
        EXPECT_EQ(Finale(88), 15000000 + 1000000) << giro;
        EXPECT_EQ(Finale(81), 300000) << giro;
        EXPECT_EQ(Finale(89), 70000) << giro;
    }
}

TEST_P(StatoPatrimonialeTest, AnErrorUndoesTheStepAndLeavesTheSheetInError)
{
    Voci();
    Saldi(300, 200, -50);
    // The stored flag is set to false first, so that finding it true after the failed run proves
    // that the run wrote it.
    Exec("update Esercizi set bErroreSP=" + Engine->SqlFalse());
    Exec("insert into DettaglioVoci(idEsercizio,Ordine,Testo) values(2,0,'prima')");
    // Renaming a column the run reads makes the database refuse a statement, which is how the test
    // forces an error in the middle of the calculation.
    Exec("alter table Rettifiche rename column Importo to ImportoVecchio");
    EXPECT_EQ(RicalcolaVoci(Gestione), 0);
    Exec("alter table Rettifiche rename column ImportoVecchio to Importo");
    EXPECT_NE(Utf8Log().find("errore\tErrore nel ricalcolo Voci ("), std::string::npos) << Utf8Log();
    EXPECT_TRUE(Gestione.bErroreSP);
    // The flag in the table must outlive the undoing of the step: the items and the explanation
    // below are back to their old content, yet the year is marked. Writing the flag inside the
    // undone work would lose it.
    EXPECT_TRUE(ErroreSP());
    EXPECT_EQ(Finale(81), 110000);
    EXPECT_EQ(Finale(87), 170000);
    EXPECT_EQ(Dettaglio(0), "prima");
}

// An expense of 2022 on chapter 35 (item 91 of 2022), paid 40.00 from the bank in 2023; item 92 of 2023 continues
// item 91.
TEST_P(StatoPatrimonialeTest, PaymentsForEarlierYearsFollowTheItemIntoThisYear)
{
    Voci();
    Saldi(0, 0, 0);
    const std::string t = Engine->SqlTrue();
    const std::string f = Engine->SqlFalse();
    Sql({"insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
         "values(1,1,'2022','2022-01-01','2022-12-31')",
         "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(5,1,1,'Vecchia',7)",
         "insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo,Segno,Iniziale,Finale,StampaSuStato,Manuale,"
         "idFromVoce) values(91,1,1,'Lavori 2022','A',-1,0,0," + t + "," + f + ",null)",
         "insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo,Segno,Iniziale,Finale,StampaSuStato,Manuale,"
         "idFromVoce) values(92,1,2,'Lavori','A',-1,0,0," + t + "," + f + ",91)",
         "insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo,Segno,Iniziale,Finale,StampaSuStato,Manuale,"
         "idFromVoce) values(93,1,1,'Altro 2022','A',-1,0,0," + t + "," + f + ",null)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,idVoce) values(35,1,'Lavori','U',-1,91)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
         "values(20,1,5,1,9,0,35,40,'2022-11-10')",
         "insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,idMovimento,idCausale,Importo,Data,"
         "IgnoraMovCC) values(1,61,2,2,20,60,40,'2023-02-01'," + f + ")"});
    struct Caso {
        const char* nome;
        std::vector<std::string> preparazione;
        long long lavori, debiti, ritenute, competenza;
        std::string riga;
    };
    // The preparations add up from case to case, so their order matters. The second case sets item
    // 92 by hand and the third releases it; the fourth marks the causale as withholding and the
    // fifth takes that back. In the third case item 93 continues 91 and 91 continues 93, so
    // following the chain has to end by itself, and the payment falls to the suppliers' debts in
    // item 86.
    const Caso casi[] = {
        {"carried", {}, -400000, 0, 0, 0,
         "\"Lavori (*)\"\t-1\t-\t\"2022 Vecchia\"\t\"10/11/22 9/0\"\t\"Lavori\"\t-40,00\t0,00\t0,00\t0,00\t-40,00\t-40,00" +
             std::string(15, '\t')},
        {"kept by hand", {"update Voci set Manuale=" + t + ",Finale=3 where idVoce=92"}, 30000, -400000, 0, 0,
         "\"DEBITI VS FORNITORI (*)\""},
        {"looping chain",
         {"update Voci set Manuale=" + f + ",idFromVoce=null where idVoce=92",
          "update Voci set idFromVoce=93 where idVoce=91", "update Voci set idFromVoce=91 where idVoce=93"},
         0, -400000, 0, 0, "\"DEBITI VS FORNITORI (*)\""},
        {"withholding", {"update Causali set bRitenuta=" + t + " where idCausale=60"}, 0, 0, -400000, 0,
         "\"RITENUTE (*)\""},
        {"instalments",
         {"update Causali set bRitenuta=" + f + " where idCausale=60", "update Capitoli set Tipo='V' where idCapitolo=35"},
         0, 0, 0, 400000, "\"VERSAMENTI PER COMPETENZA (*)\""},
        {"instalments chapter", {"update Capitoli set Tipo='R' where idCapitolo=35"}, 0, 0, 0, 400000,
         "\"VERSAMENTI PER COMPETENZA (*)\""},
    };
    for (const Caso& c : casi) {
        for (const std::string& sql : c.preparazione)
            Exec(sql);
        // A second run books the same amounts again on items that were reset, and on nothing else.
        for (int giro = 0; giro < 2; ++giro) {
            ASSERT_EQ(RicalcolaVoci(Gestione), 1) << c.nome << Utf8Log();
            EXPECT_EQ(Finale(92), c.lavori) << c.nome;
            EXPECT_EQ(Finale(86), c.debiti) << c.nome;
            EXPECT_EQ(Finale(95), c.ritenute) << c.nome;
            EXPECT_EQ(Finale(90), c.competenza) << c.nome;
        }
        // Only the beginning of the line is compared, as long as the expected text. The first case
        // gives a line with all its columns, the others just the label that tells which item took
        // the payment.
        EXPECT_EQ(Dettaglio(3).substr(0, c.riga.size()), c.riga) << c.nome;
        // The 40.00 counts as a payment of earlier debts in the first four cases, withholding
        // included. When it belongs to instalments it goes to item 90 as a positive amount, and
        // this row has to be back at 0.
        EXPECT_EQ(Importo("select Uscite from VociCE where idVoceCE=72"), c.competenza == 0 ? 400000 : 0) << c.nome;
    }
}

// Every kind of actual entry on its item and in its explanation line, every column: an expense with withholding,
// advances and payments of other years (2), one not to allocate (3), an instalments chapter of an item of no name
// left off the sheet (4), a payment item of no name (5), an item left off the sheet (6), an income (7). The whole
// table of items follows.
TEST_P(StatoPatrimonialeTest, EachEntrysLineShowsEveryColumnAndTheItemsTakeTheirWholeSums)
{
    Voci();
    Saldi(-600, -400, -234.5);
    const std::string t = Engine->SqlTrue();
    const std::string f = Engine->SqlFalse();
    const std::string voce = "insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo,Segno,Iniziale,Finale,"
                             "StampaSuStato,Manuale) values(";
    const std::string capitolo = "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,idVoce) values(";
    const std::string movimento =
        "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Ritenuta,"
        "Pagato,PagatoRit,PagatoEse,PagatoRitEse,Acconti,AccontiEse,AccontiGes,PagatoGes,PagatoRitGes,bNonRipartire,"
        "Data) values(";
    // Each entry uses different amounts for its paid, withheld and advance columns where it can,
    // so that a column read in place of another changes a sum. The new items also start with
    // closing amounts of 2, 3, 4 and 6, which must be gone after the run.
    Sql({voce + "96,1,2,'','A',1,0,2," + f + "," + f + ")", voce + "97,1,2,'','V',1,0,3," + t + "," + f + ")",
         voce + "98,1,2,'Fuori stato','A',-1,0,4," + f + "," + f + ")",
         voce + "99,1,2,'Rimborsi','A',1,0,6," + t + "," + f + ")",
         // The result's opening is replaced, not added to.
         "update Voci set Iniziale=2 where idVoce=83",
         capitolo + "37,2,'Rate','R',1,96)", capitolo + "38,2,'Versamenti','U',1,97)",
         capitolo + "39,2,'Nascosto','U',-1,98)", capitolo + "40,2,'Rimborso','U',1,99)",
         movimento + "2,2,3,1,5,0,34,600,120,300,80,200,60,50,40,30,11,12," + f + ",'2023-04-01')",
         movimento + "3,2,3,1,6,0,34,999,0,70,20,70,20,10,5,4,0,0," + t + ",'2023-04-02')",
         "insert into MovCU(idEsercizio,idMovimento,CU09) values(2,2,120)",
         movimento + "4,2,3,1,7,0,37,300,0,100,0,100,0,0,0,0,0,0," + f + ",'2023-04-03')",
         movimento + "5,2,3,1,8,0,38,50,0,50,0,50,0,0,0,0,0,0," + f + ",'2023-04-04')",
         movimento + "6,2,3,1,9,0,39,10,0,0,0,0,0,0,0,0,0,0," + f + ",'2023-04-05')",
         movimento + "7,2,3,1,10,0,40,80,0,30,0,30,0,0,0,0,0,0," + f + ",'2023-04-06')",
         // Cashed on the year's first day: in the closing balance of the account, not in its opening.
         "insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,idCausale,Importo,Data,IgnoraMovCC) "
         "values(1,61,2,2,62,25,'2023-01-01'," + f + ")"});
    ASSERT_EQ(RicalcolaVoci(Gestione), 1) << Utf8Log();
    // Item 83 is -1,234.56 - 600 - 10 + 300 + 50 + 80 = -1,414.56: entry 3, not to allocate, stays
    // out, and the opening 2.00 is not added. Item 87 is 5 + 1,000 + 240 + 5 = 1,250.00, where 240
    // is 600 less 120 withheld, 200 paid and 40 of advances. Item 95 keeps 120 - 60 = 60.00. A
    // closing amount of zero goes by the item's sign alone: 81 and 86 give -1, 97 gives 1.
    EXPECT_EQ(RigheMostrate("select idVoce," + Cents("Iniziale") + "," + Cents("Finale") +
                            ",AttPass from Voci where idEsercizio=2 order by idVoce"),
              (std::vector<std::string>{"81 | 0 | 0 | -1", "82 | 0 | 123450 | 1", "83 | 200 | -141456 | 1",
                                        "84 | 0 | -18006 | 1", "85 | 0 | -36456 | 1", "86 | 0 | 0 | -1",
                                        "87 | 500 | 125000 | -1", "88 | 100000 | 152500 | 1", "89 | 0 | 700 | -1",
                                        "90 | 0 | 20000 | 1", "95 | 0 | 6000 | -1", "96 | 0 | 20000 | 1",
                                        "97 | 0 | 0 | 1", "98 | 0 | 1000 | -1", "99 | 0 | 5000 | 1"}));
    std::vector<std::string> righe;
    // Starts at 1 to leave out the column titles. The orders run without gaps from 0, so the count
    // of rows is also the end of the loop.
    for (int ordine = 1; ordine < Int("select count(*) from DettaglioVoci where idEsercizio=2"); ++ordine)
        righe.push_back(Dettaglio(ordine));
    // Entry 6 has no line because its item 98 is left off the sheet, although that item still
    // takes its 10.00. The fifth amount of each line adds up to item 85: -234.56 - 240 - 70 + 100
    // + 50 + 30 = -364.56. The heading for other years is present even with nothing after it.
    EXPECT_EQ(righe, (std::vector<std::string>{
                         "\"Spese\"\t-1\tA\t\"Ordinaria\"\t\"10/03/23 4/0\"\t\"Manutenzione\"\t-1234,56\t234,56\t234,56\t"
                         "0,00\t-234,56\t-1000,00\t0,00\t0,00\t0,00\t0,00\t0,00\t0,00\t-234,56\t0,00\t0,00\t-234,56\t0,00\t"
                         "0,00\t0,00\t0,00\t-1000,00",
                         "\"Spese\"\t-1\tA\t\"Ordinaria\"\t\"01/04/23 5/0\"\t\"Manutenzione\"\t-600,00\t220,00\t260,00\t"
                         "-40,00\t-240,00\t-280,00\t-40,00\t-60,00\t-60,00\t0,00\t-120,00\t-50,00\t-300,00\t-80,00\t"
                         "-40,00\t-200,00\t-60,00\t-30,00\t-11,00\t-12,00\t-130,00",
                         "\"Spese\"\t-1\tA\t\"Ordinaria\"\t\"02/04/23 6/0\"\t\"Manutenzione\"\t-100,00\t90,00\t95,00\t"
                         "-5,00\t-70,00\t-5,00\t0,00\t-20,00\t0,00\t0,00\t-20,00\t-10,00\t-70,00\t-20,00\t0,00\t-70,00\t"
                         "-20,00\t0,00\t0,00\t0,00\t0,00",
                         "\"VERSAMENTI PER COMPETENZA (*)\"\t1\tA\t\"Ordinaria\"\t\"03/04/23 7/0\"\t\"Rate\"\t300,00\t"
                         "200,00\t200,00\t0,00\t100,00\t0,00\t0,00\t0,00\t0,00\t200,00\t0,00\t0,00\t100,00\t0,00\t0,00\t"
                         "100,00\t0,00\t0,00\t0,00\t0,00\t200,00",
                         "\"VERSAMENTO RATE\"\t1\tV\t\"Ordinaria\"\t\"04/04/23 8/0\"\t\"Versamenti\"\t50,00\t0,00\t0,00\t"
                         "0,00\t50,00\t0,00\t0,00\t0,00\t0,00\t0,00\t0,00\t0,00\t50,00\t0,00\t0,00\t50,00\t0,00\t0,00\t"
                         "0,00\t0,00\t0,00",
                         "\"Rimborsi\"\t1\tA\t\"Ordinaria\"\t\"06/04/23 10/0\"\t\"Rimborso\"\t80,00\t50,00\t50,00\t0,00\t"
                         "30,00\t50,00\t0,00\t0,00\t0,00\t0,00\t0,00\t0,00\t30,00\t0,00\t0,00\t30,00\t0,00\t0,00\t0,00\t"
                         "0,00\t50,00",
                         "(*) DA ALTRI ESERCIZI"}));
    EXPECT_EQ(RigheMostrate("select idVoceCE," + Cents("Entrate") + "," + Cents("Uscite") +
                            " from VociCE where idEsercizio=2 order by idVoceCE"),
              (std::vector<std::string>{"70 | 100000 | 0", "71 | 0 | 152500", "72 | 0 | 0"}));
}

// Every test above runs once on each database with the same expected numbers, so a new statement
// in these tests has to be valid SQL for both.
INSTANTIATE_TEST_SUITE_P(Database, StatoPatrimonialeTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
