#include "RicalcoloFixture.h"

#include "engine/state/Gestione.h"
#include "engine/recalc/RipartisciDerivatiMovimento.h"
#include "engine/recalc/Ricalcolo.h"

namespace recalc::test {
namespace {

class DerivatiTest : public RicalcoloTest {
protected:
    void Movimento(int id, int numero, int tipo, int capitolo, const std::string& importo,
                   const std::string& altro = "", const std::string& valori = "")
    {
        Exec("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo" +
             altro + ") values(" + std::to_string(id) + ",2,3," + std::to_string(tipo) + "," +
             std::to_string(numero) + ",0," + std::to_string(capitolo) + "," + importo + valori + ")");
        // Keys given by hand: the identity goes on above them.
        EXPECT_TRUE(Engine->RaiseIdentity("Movimenti", "idMovimento", 1000));
    }
    void Capitolo(int id, const char* nome, const char* tipo, const std::string& gruppo = "10")
    {
        Exec("insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
             "values(" + std::to_string(id) + ",2,'" + nome + "','" + tipo + "',20," + gruppo + ",100,0,0,1)");
    }
    void Derivato(int capitolo, int derivato, const std::string& valore, const std::string& importo = "0",
                  int ordine = 1, const std::string& script = "null")
    {
        Exec("insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Importo,Ordine,Script) values(" +
             std::to_string(capitolo) + "," + std::to_string(derivato) + "," + valore + "," + importo + "," +
             std::to_string(ordine) + "," + script + ")");
    }
    long long Derivati(const std::string& condizione)
    {
        return Importo("select sum(Importo) from Movimenti where Derivato<>0 and " + condizione);
    }
};

TEST_P(DerivatiTest, AChapterMetAgainOnItsPathIsRefusedOnce)
{
    Base();
    Capitolo(40, "Riscaldamento", "D");
    Capitolo(41, "Caldaia", "D");
    Derivato(40, 41, "1");
    Derivato(41, 40, "1");
    Movimento(1, 12, 0, 40, "100");
    Contesto("0,1");
    ASSERT_EQ(AggiornaMovimentiDerivati(Gestione, "'D','M'"), 1) << Log();
    const std::string atteso = "Movimento Preventivo N.12: il capitolo Riscaldamento causa una suddivisione "
                               "ricorsiva sui capitoli derivati!";
    const std::string log = Log();
    const std::size_t primo = log.find(atteso);
    EXPECT_NE(primo, std::string::npos) << log;
    EXPECT_EQ(log.find(atteso, primo + 1), std::string::npos) << log;
    // The entry on 41 is written, the one back on 40 as well (then refused): numbering runs on.
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimentoBase=1 and idCapitolo=41"), 1);
    EXPECT_EQ(Int("select max(Derivato) from Movimenti where idMovimentoBase=1"), 2);
}

// A chapter reached along two paths of the split is no loop: each path brings it its share.
TEST_P(DerivatiTest, AChapterReachedAlongTwoPathsIsNoLoop)
{
    Base();
    Capitolo(40, "Riscaldamento", "D");
    Capitolo(41, "Caldaia", "D");
    Capitolo(42, "Gasolio", "D");
    Capitolo(50, "Generale", "U");
    Derivato(40, 41, "1", "0", 1);
    Derivato(40, 42, "1", "0", 2);
    Derivato(41, 50, "1");
    Derivato(42, 50, "1");
    Movimento(1, 12, 0, 40, "100");
    Contesto("0,1");
    ASSERT_EQ(AggiornaMovimentiDerivati(Gestione, "'D','M'"), 1) << Log();
    EXPECT_EQ(Log().find("ricorsiva"), std::string::npos) << Log();
    EXPECT_EQ(RigheMostrate("select cast(round(Importo*100) as integer) from Movimenti where idMovimentoBase=1 and "
                            "idCapitolo=50 order by Derivato"),
              (std::vector<std::string>{"5000", "5000"}));
}

TEST_P(DerivatiTest, QuotasAddUpToTheCentAlsoWhenTheyTotalOne)
{
    Base();
    Capitolo(40, "Diviso", "D");
    Capitolo(50, "Uno", "U");
    Capitolo(51, "Due", "U");
    Capitolo(52, "Tre", "U");
    Derivato(40, 50, "1", "0", 1);
    Derivato(40, 51, "1", "0", 2);
    Derivato(40, 52, "1", "0", 3);
    Capitolo(42, "Meta", "D");
    Derivato(42, 50, "0.5", "0", 1);
    Derivato(42, 51, "0.5", "0", 2);
    Movimento(1, 1, 1, 40, "100");
    Movimento(2, 2, 1, 42, "100.01");
    Contesto("1");
    ASSERT_EQ(AggiornaMovimentiDerivati(Gestione, "'D','M'"), 1) << Log();
    EXPECT_EQ(Derivati("idMovimentoBase=1 and idCapitolo=50"), 333300);
    EXPECT_EQ(Derivati("idMovimentoBase=1 and idCapitolo=51"), 333300);
    EXPECT_EQ(Derivati("idMovimentoBase=1 and idCapitolo=52"), 333400);
    // 50.005 each in the exact product; the amounts keep cents, so the cent left goes to the later share.
    EXPECT_EQ(Derivati("idMovimentoBase=2 and idCapitolo=50"), 500000);
    EXPECT_EQ(Derivati("idMovimentoBase=2 and idCapitolo=51"), 500100);
    EXPECT_EQ(Log().find("arrotondamento eccessivo"), std::string::npos) << Log();
}

TEST_P(DerivatiTest, QuotaSharesStayWithinACentOfTheirExactValueAfterAFixedAmount)
{
    Base();
    Capitolo(40, "Diviso", "D");
    Capitolo(49, "Fisso", "U");
    Derivato(40, 49, "0", "-10", 1);
    for (int k = 0; k < 7; ++k) {
        Capitolo(50 + k, ("Quota" + std::to_string(k)).c_str(), "U");
        Derivato(40, 50 + k, "1", "0", 2 + k);
    }
    Movimento(1, 1, 1, 40, "-100");
    Contesto("1");
    ASSERT_EQ(AggiornaMovimentiDerivati(Gestione, "'D','M'"), 1) << Log();
    EXPECT_EQ(Derivati("idMovimentoBase=1 and idCapitolo=49"), -100000);
    // -90 / 7 = -12.857142...: five shares of -12.86 and two of -12.85, the cents to the later rows.
    const long long attese[] = {-128500, -128500, -128600, -128600, -128600, -128600, -128600};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(Derivati("idMovimentoBase=1 and idCapitolo=" + std::to_string(50 + k)), attese[k]) << k;
    EXPECT_EQ(Derivati("idMovimentoBase=1"), -1000000);
    EXPECT_EQ(Log().find("arrotondamento eccessivo"), std::string::npos) << Log();
}

TEST_P(DerivatiTest, OneEntryPostedIsSplitAloneAndASecondSplitReplacesTheFirst)
{
    Base();
    Capitolo(40, "Diviso", "D");
    Capitolo(50, "Uno", "U");
    Capitolo(51, "Due", "U");
    Derivato(40, 50, "3", "0", 1);
    Derivato(40, 51, "1", "0", 2);
    Movimento(1, 1, 1, 40, "100");
    Movimento(2, 2, 1, 40, "200");
    Contesto("1");
    for (int volta = 0; volta < 2; ++volta) {
        int conta = 0;
        ASSERT_EQ(RipartisciDerivatiMovimento(Gestione, 1, 40, true, conta), 1) << Log();
        EXPECT_EQ(conta, 2);
        EXPECT_EQ(Int("select count(*) from Movimenti where Derivato<>0 and idMovimentoBase=1"), 2);
        EXPECT_EQ(Derivati("idMovimentoBase=1 and idCapitolo=50"), 750000);
        EXPECT_EQ(Derivati("idMovimentoBase=1 and idCapitolo=51"), 250000);
        EXPECT_EQ(Int("select count(*) from Movimenti where Derivato<>0 and idMovimentoBase=2"), 0);
    }
}

// The entry's total stored behind its rows (5 over a row of 20): its shares split what the rows add up to.
TEST_P(DerivatiTest, TheSharesSplitTheWithholdingTheRowsAddUpTo)
{
    Base();
    Capitolo(40, "Diviso", "D");
    Capitolo(50, "Uno", "U");
    Capitolo(51, "Due", "U");
    Derivato(40, 50, "3", "0", 1);
    Derivato(40, 51, "1", "0", 2);
    Movimento(1, 1, 1, 40, "100", ",Ritenuta", ",5");
    Exec("insert into MovCU(idEsercizio,idMovimento,CU09) values(2,1,20)");
    Contesto("1");
    int conta = 0;
    ASSERT_EQ(RipartisciDerivatiMovimento(Gestione, 1, 40, true, conta), 1) << Log();
    for (const auto& [capitolo, ritenuta] : {std::pair{50, 150000LL}, std::pair{51, 50000LL}})
        EXPECT_EQ(Importo("select Ritenuta from Movimenti where idMovimentoBase=1 and idCapitolo=" +
                          std::to_string(capitolo)),
                  ritenuta)
            << capitolo;
}

TEST_P(DerivatiTest, AManualSplitThatDoesNotAddUpIsReported)
{
    Base();
    Capitolo(43, "A mano", "M");
    Movimento(1, 7, 0, 43, "120");
    Sql({"insert into ImportiDerivati(idMovimento,idCapitolo,Importo,Ordine) values(1,30,70,1)",
         "insert into ImportiDerivati(idMovimento,idCapitolo,Importo,Ordine) values(1,30,40,2)"});
    Contesto("0,1");
    ASSERT_EQ(AggiornaMovimentiDerivati(Gestione, "'D','M'"), 1) << Log();
    EXPECT_EQ(Derivati("idMovimentoBase=1"), 1100000);
    EXPECT_EQ(VerificaMovimentiDivisi(Gestione), 1);
    EXPECT_NE(Utf8Log().find("Verifica il Movimento N.7 del preventivo perché ha importi divisi per 110,00000€ "
                             "invece di 120,00000€"),
              std::string::npos)
        << Utf8Log();
}

TEST_P(DerivatiTest, FormulasSplitAmongTheUnitsOfTheGroup)
{
    Base();
    Capitolo(44, "Formule", "D");
    Derivato(44, 30, "1", "0", 1, "'IMPORTO\tTOTALE_IMPORTO*LETTURA0/1000'");
    Sql({"delete from Letture where idUnita=3 and Tipo=0"});
    Movimento(1, 1, 1, 44, "100");
    Contesto("1");
    ASSERT_EQ(AggiornaMovimentiDerivati(Gestione, "'D','M'"), 1) << Log();
    EXPECT_EQ(Derivati("idUnita=1"), 500000);
    EXPECT_EQ(Derivati("idUnita=2"), 300000);
    // Unit 3 has no reading: it sees 0, not unit 2's value; the rest is reported.
    EXPECT_EQ(Int("select count(*) from Movimenti where Derivato<>0 and idUnita=3"), 0);
    EXPECT_NE(Log().find("arrotondamento eccessivo"), std::string::npos) << Log();
    EXPECT_NE(Text("select Dettaglio from Movimenti where idMovimento=1").find("idUnita\tSigla"), std::string::npos);
}

TEST_P(DerivatiTest, PaymentsFollowTheInstalmentsAndTheCoPersons)
{
    Base();
    Capitolo(45, "Versamento", "V");
    Capitolo(46, "Rate", "R");
    Sql({"update Gestioni set idCapRate=46 where idGestione=3",
         "insert into Rate(idRata,idGestione,Data,TipoRata) values(1,3,'2023-02-01',0)",
         "insert into Rate(idRata,idGestione,Data,TipoRata) values(2,3,'2023-06-01',0)",
         // Person 102: unit 2 and unit 3 due on the same day (the smaller total first), unit 1 later.
         "insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata) values(3,1,102,2,40)",
         "insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata) values(3,1,102,3,30)",
         "insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata) values(3,2,102,1,50)",
         // Person 103: one instalment row.
         "insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata) values(3,1,103,3,10)"});
    Movimento(1, 1, 1, 45, "50", ",idPersona,DataPagamento", ",102,'2023-03-01'");
    Movimento(2, 2, 1, 45, "200", ",idPersona,DataPagamento", ",103,'2023-03-01'");
    // A payment of 10.00 already recorded covers part of the first instalment.
    Movimento(3, 3, 1, 46, "10", ",idPersona,idUnita,DataPagamento", ",102,3,'2023-01-15'");
    Contesto("1");
    ASSERT_EQ(AggiornaMovimentiDerivati(Gestione, "'V','P','B'"), 1) << Log();
    EXPECT_EQ(Derivati("idMovimentoBase=1 and idUnita=3"), 200000);
    EXPECT_EQ(Derivati("idMovimentoBase=1 and idUnita=2"), 300000);
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimentoBase=1 and idUnita=1"), 0);
    EXPECT_EQ(Derivati("idMovimentoBase=2 and idUnita=3"), 2000000);
    EXPECT_EQ(Int("select idCapitolo from Movimenti where idMovimentoBase=2"), 46);

    // Once earlier payments cover every instalment, a payment goes wholly to the unit of the last one.
    Sql({"delete from Movimenti where Derivato<>0"});
    Movimento(6, 6, 1, 46, "200", ",idPersona,idUnita,DataPagamento", ",102,2,'2023-01-10'");
    Movimento(7, 7, 1, 45, "75", ",idPersona,DataPagamento", ",102,'2023-12-01'");
    ASSERT_EQ(AggiornaMovimentiDerivati(Gestione, "'V','P','B'"), 1) << Log();
    EXPECT_EQ(Derivati("idMovimentoBase=7 and idUnita=1"), 750000);
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimentoBase=7"), 1);
    Sql({"delete from Movimenti where idMovimento in(6,7) or Derivato<>0"});

    // Co-persons 201 and 202 of 101 share its payment 1 to 2; the units are the master's.
    Sql({"update Persone set bCoPersone=1 where idPersona=101",
         "insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave,Valore,Somma) values(1,101,201,1,3)",
         "insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave,Valore,Somma) values(1,101,202,2,3)",
         // A co-person of no share takes no part.
         "insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave,Valore,Somma) values(1,101,203,1,0)",
         "insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata) values(3,1,201,1,500)",
         "insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata) values(3,1,202,1,500)",
         "delete from Movimenti where Derivato<>0"});
    Movimento(4, 4, 1, 45, "100", ",idPersona", ",101");
    ASSERT_EQ(AggiornaMovimentiDerivati(Gestione, "'V','P','B'"), 1) << Log();
    // A payment on a chapter of payments is shared alike.
    Capitolo(47, "Pagamento", "P");
    Sql({"delete from Movimenti where Derivato<>0"});
    Movimento(8, 8, 1, 47, "30", ",idPersona", ",101");
    // A refund is shared alike, each part negative.
    Movimento(9, 9, 1, 47, "-15", ",idPersona", ",101");
    ASSERT_EQ(AggiornaMovimentiDerivati(Gestione, "'V','P','B'"), 1) << Log();
    EXPECT_EQ(RigheMostrate("select idMovimentoBase,idPersona,cast(round(Importo*100) as integer) from Movimenti "
                            "where Derivato<>0 and idMovimentoBase in(4,8,9) order by idMovimentoBase,idPersona"),
              (std::vector<std::string>{"4 | 201 | 3333", "4 | 202 | 6667", "8 | 201 | 1000", "8 | 202 | 2000",
                                        "9 | 201 | -500", "9 | 202 | -1000"}));
    Sql({"delete from Movimenti where idMovimento in(8,9) or idMovimentoBase in(8,9)"});

    // A payment with no instalment is reported.
    Movimento(5, 5, 1, 45, "10", ",idPersona", ",999");
    ASSERT_EQ(AggiornaMovimentiDerivati(Gestione, "'V','P','B'"), 1) << Log();
    EXPECT_NE(Log().find("Movimento Consuntivo N.5 non pu"), std::string::npos) << Log();
}

// A co-person's part of a payment goes to the instalments of every unit its master holds, usufruct too, after what
// the co-person paid up to the payment's day (that day's included); an instalment of the excluded kind takes
// nothing; the parts go to the account's chapter of instalments.
TEST_P(DerivatiTest, ACoPersonsPartFollowsTheInstalmentsOfEveryUnitOfItsMaster)
{
    Base();
    Capitolo(44, "Rate vecchie", "R");
    Capitolo(45, "Versamento", "V");
    Capitolo(46, "Rate", "R");
    Sql({"update Gestioni set idCapRate=46 where idGestione=3",
         "update Subentri set idUsufruttuario=101 where idSubentro=2",
         "update Persone set bCoPersone=1 where idPersona=101",
         "insert into CoPersone(idCondominio,idPersonaMaster,idPersonaSlave,Valore,Somma) values(1,101,201,1,1)",
         "insert into Rate(idRata,idGestione,Data,TipoRata) values(1,3,'2023-02-01',0)",
         "insert into Rate(idRata,idGestione,Data,TipoRata) values(2,3,'2023-03-01',3)",
         "insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata) values(3,1,201,1,30)",
         "insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata) values(3,1,201,2,40)",
         "insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata) values(3,2,201,1,500)"});
    Movimento(1, 1, 1, 45, "70", ",idPersona,DataPagamento", ",101,'2023-04-01'");
    Movimento(2, 2, 1, 46, "30", ",idPersona,idUnita,DataPagamento", ",201,1,'2023-04-01'");
    Contesto("1");
    ASSERT_EQ(AggiornaMovimentiDerivati(Gestione, "'V','P','B'"), 1) << Log();
    EXPECT_EQ(RigheMostrate("select idPersona,idUnita,idCapitolo,cast(round(Importo*100) as integer) from Movimenti "
                            "where idMovimentoBase=1 order by Derivato"),
              (std::vector<std::string>{"201 | 2 | 46 | 7000"}))
        << Log();
}

// A payment's paid parts go with its shares to the cent; an advance takes the advances' chapter; an instalment with
// no unit stops the split and both are told.
TEST_P(DerivatiTest, APaymentsPartsGoWithItsSharesAndWhatCannotBeSplitIsTold)
{
    Base();
    Capitolo(45, "Versamento", "V");
    Capitolo(46, "Rate", "R");
    Capitolo(47, "Acconto", "B");
    Capitolo(48, "Acconti", "A");
    Sql({"update Gestioni set idCapRate=46,idCapAcconti=48 where idGestione=3",
         "insert into Rate(idRata,idGestione,Data,TipoRata) values(1,3,'2023-02-01',0)",
         "insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata) values(3,1,102,3,30)",
         "insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata) values(3,1,102,2,70)",
         "insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata) values(3,1,103,null,10)"});
    // 99.99 of 100.00 paid: 29.997 and 69.993 to the cent.
    Movimento(1, 1, 1, 45, "100", ",idPersona,Pagato", ",102,99.99");
    Movimento(2, 2, 1, 47, "100", ",idPersona", ",102");
    Movimento(3, 3, 1, 45, "10", ",idPersona", ",103");
    Contesto("1");
    ASSERT_EQ(AggiornaMovimentiDerivati(Gestione, "'V','P','B'"), 1) << Log();
    EXPECT_EQ(Derivati("idMovimentoBase=1 and idUnita=3"), 300000);
    EXPECT_EQ(Derivati("idMovimentoBase=1 and idUnita=2"), 700000);
    EXPECT_EQ(Importo("select Pagato from Movimenti where Derivato<>0 and idMovimentoBase=1 and idUnita=3"), 300000);
    EXPECT_EQ(Importo("select Pagato from Movimenti where Derivato<>0 and idMovimentoBase=1 and idUnita=2"), 699900);
    EXPECT_EQ(Int("select count(*) from Movimenti where Derivato<>0 and idMovimentoBase=1 and idCapitolo=46"), 2);
    // Each part keeps the payment's number, kind and person, and its whole amount as its base.
    for (const char* unita : {"2", "3"}) {
        const std::string parte = std::string(" from Movimenti where Derivato<>0 and idMovimentoBase=1 and idUnita=") +
                                  unita;
        EXPECT_EQ(Importo("select ImportoBase" + parte), 1000000) << unita;
        EXPECT_EQ(Int("select count(*)" + parte + " and Numero=1 and Tipo=1 and idPersona=102 and idEsercizio=2"), 1)
            << unita;
    }
    // The instalments already paid, the advance goes wholly to the unit of the last one.
    EXPECT_EQ(Int("select count(*) from Movimenti where Derivato<>0 and idMovimentoBase=2"), 1);
    EXPECT_EQ(Int("select idCapitolo from Movimenti where Derivato<>0 and idMovimentoBase=2"), 48);
    EXPECT_EQ(Derivati("idMovimentoBase=2 and idUnita=2"), 1000000);
    EXPECT_EQ(Int("select count(*) from Movimenti where Derivato<>0 and idMovimentoBase=3"), 0);
    const std::string log = Log();
    EXPECT_NE(log.find("Manca l'unit\xE0 immobiliare per il Movimento numero 3"), std::string::npos) << log;
    EXPECT_NE(log.find("Movimento Consuntivo N.3 non pu"), std::string::npos) << log;
    EXPECT_EQ(log.find("N.1 non pu"), std::string::npos) << log;
    EXPECT_EQ(log.find("N.2 non pu"), std::string::npos) << log;
}

TEST_P(DerivatiTest, AutomaticReadings)
{
    Base();
    Sql({"insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,1,3,90)",
         "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,1,2,40)",
         "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,2,2,5)",
         "insert into Contatori(idEsercizio,idTabella,idUnita,Tipo,Contatore) values(2,20,1,4,30)",
         "insert into Contatori(idEsercizio,idTabella,idUnita,Tipo,Contatore) values(2,20,1,5,12)"});
    Contesto("0,1");
    EXPECT_EQ(CalcolaLetturaAutomatica(Gestione, 20, 1, 1, 0, 2), 0);
    EXPECT_NE(Log().find("la lettura 1 di destinazione \xE8 compresa tra A=0 e B=2"), std::string::npos) << Log();
    // A destination on either end of the span is inside it too.
    for (const auto& [a, b] : {std::pair{1, 2}, std::pair{0, 1}}) {
        Gestione.RigheLog.Clear();
        EXPECT_EQ(CalcolaLetturaAutomatica(Gestione, 20, 1, 1, a, b), 0) << a << " " << b;
        EXPECT_NE(Log().find("la lettura 1 di destinazione \xE8 compresa tra A=" + std::to_string(a) + " e B=" +
                             std::to_string(b)),
                  std::string::npos)
            << Log();
    }
    EXPECT_EQ(CalcolaLetturaAutomatica(Gestione, 20, 1, 1, 3, 2), 1);
    EXPECT_EQ(Importo("select Lettura from Letture where Tipo=1 and idUnita=1"), 500000);
    EXPECT_EQ(Importo("select Lettura from Letture where Tipo=1 and idUnita=2"), -50000);
    EXPECT_EQ(Int("select count(*) from Letture where Tipo=1"), 2);
    // Mode 5 is the difference of the meters, A minus B.
    EXPECT_EQ(CalcolaLetturaAutomatica(Gestione, 20, 1, 5, 4, 5), 1);
    EXPECT_EQ(Importo("select Lettura from Letture where Tipo=1 and idUnita=1"), 180000);
    // A source with no rows keeps the target readings.
    EXPECT_EQ(CalcolaLetturaAutomatica(Gestione, 20, 1, 2, 7, 1), 1);
    EXPECT_EQ(Int("select count(*) from Letture where Tipo=1"), 1);

    // In the recalculation a table it cannot work out stops the sums: nothing is divided on them.
    Exec("update Tabelle set RicalcoloLettura=1,DallaLettura=0,AllaLettura=2 where idTabella=20");
    Gestione.RigheLog.Clear();
    EXPECT_EQ(RicalcolaSommeLetture(Gestione), 0);
    EXPECT_NE(Log().find("la lettura 1 di destinazione \xE8 compresa tra A=0 e B=2"), std::string::npos) << Log();
    Exec("update Tabelle set DallaLettura=3 where idTabella=20");
    EXPECT_EQ(RicalcolaSommeLetture(Gestione), 1) << Log();
}

// Each mode of an automatic reading reads its own source and writes its own target: mode 2 copies reading A to
// reading B, mode 3 adds up readings A to B into the actual (its budget pass keeps the budget's), mode 4 does so with
// the meters; a mode past 5 is none.
TEST_P(DerivatiTest, EachModeOfAnAutomaticReadingWritesItsTargetFromItsSource)
{
    Base();
    Contesto("0,1");
    const std::string lettura = "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,";
    const std::string contatore = "insert into Contatori(idEsercizio,idTabella,idUnita,Tipo,Contatore) values(2,20,";
    struct Caso {
        int passo, modo, a, b;
        const char* letture;  // the readings of unit 1 afterwards, by kind
    };
    const Caso casi[] = {
        {1, 2, 3, 6, "0 | 500,0000;1 | 500,0000;2 | 40,0000;3 | 90,0000;6 | 90,0000;"},
        {1, 3, 2, 3, "0 | 500,0000;1 | 130,0000;2 | 40,0000;3 | 90,0000;"},
        {0, 3, 2, 3, "0 | 500,0000;1 | 500,0000;2 | 40,0000;3 | 90,0000;"},
        {1, 4, 4, 5, "0 | 500,0000;1 | 42,0000;2 | 40,0000;3 | 90,0000;"},
        {1, 6, 2, 3, "0 | 500,0000;1 | 500,0000;2 | 40,0000;3 | 90,0000;"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.modo * 10 + c.passo);
        Sql({"delete from Letture where Tipo>1", "delete from Contatori",
             "update Letture set Lettura=500 where idUnita=1", lettura + "1,2,40)", lettura + "1,3,90)",
             contatore + "1,4,30)", contatore + "1,5,12)"});
        EXPECT_EQ(CalcolaLetturaAutomatica(Gestione, 20, c.passo, c.modo, c.a, c.b), c.modo <= 5 ? 1 : 0);
        std::string letture;
        for (const std::string& riga : RigheMostrate("select Tipo,Lettura from Letture where idUnita=1 order by Tipo"))
            letture += riga + ";";
        EXPECT_EQ(letture, c.letture);
    }
}

// A group's sums of readings take its own units and those of the groups below it (its path, a dot, more), not those of
// a group whose path only starts like its own; they are made when only the actual is in scope too.
TEST_P(DerivatiTest, AGroupsReadingsSumTakesItsUnitsAndThoseOfTheGroupsBelow)
{
    Base();
    Sql({"insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase) values(11,1,'5','Cinque',11)",
         "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase) values(12,1,'5.1','Sotto',11)",
         "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase) values(14,1,'51','Accanto',14)",
         "insert into GruppiUnita(idGruppo,idUnita) values(11,1)", "insert into GruppiUnita(idGruppo,idUnita) values(12,2)",
         "insert into GruppiUnita(idGruppo,idUnita) values(14,3)"});
    Contesto("1");
    ASSERT_EQ(RicalcolaSommeLetture(Gestione), 1) << Log();
    EXPECT_EQ(RigheMostrate("select idGruppo,cast(X as integer) from LettureSomma where idTabella=20 and Tipo=1 "
                            "order by idGruppo"),
              (std::vector<std::string>{"10 | 1000", "11 | 800", "12 | 300", "14 | 200"}));
}

// An automatic reading keeps its digits on every database: the difference at the most a double keeps exactly is
// written, one past it leaves the table's readings as they were and says why.
TEST_P(DerivatiTest, AnAutomaticReadingPastTheDigitsKeptExactlyStopsItsTable)
{
    Base();
    Contesto("0,1");
    const struct {
        const char* a;
        const char* b;
        std::int64_t scritta;  // the reading of type 1, or 70000 (7) where the table stops
        const char* oltre;
    } casi[] = {
        {"99999999999.9999", "0", 999999999999999, ""},
        {"-99999999999.9998", "0.0001", -999999999999999, ""},
        {"99999999999.9999", "-0.0002", 70000, "100.000.000.000,0001"},
        {"-99999999999.9999", "0.0002", 70000, "-100.000.000.000,0001"},
    };
    for (const auto& caso : casi) {
        Sql({"delete from Letture",
             std::string("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,1,3,") + caso.a +
                 ")",
             std::string("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,1,2,") + caso.b +
                 ")",
             "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,1,1,7)"});
        Gestione.RigheLog.Clear();
        EXPECT_EQ(CalcolaLetturaAutomatica(Gestione, 20, 1, 1, 3, 2), *caso.oltre == 0 ? 1 : 0) << caso.a;
        EXPECT_EQ(Importo("select Lettura from Letture where Tipo=1 and idUnita=1"), caso.scritta) << caso.a;
        if (*caso.oltre != 0)
            EXPECT_NE(Log().find(std::string("'") + caso.oltre +
                                 "' supera i limiti ammessi: si conservano esatte al pi\xF9 15 cifre"),
                      std::string::npos)
                << Log();
    }
}

// A derived entry takes its share of every amount of its base (withholding, advances and payments of the year, of
// the account and in all) and the base's dates, flags and document; its base amount is the base's whole.
TEST_P(DerivatiTest, ADerivedEntryTakesItsShareOfEveryAmountAndTheBasesDatesAndFlags)
{
    Base();
    Capitolo(40, "Diviso", "D");
    Capitolo(50, "Uno", "U");
    Capitolo(51, "Due", "U");
    Derivato(40, 50, "3", "0", 1);
    Derivato(40, 51, "1", "0", 2);
    const std::string t = Engine->SqlTrue();
    const std::string f = Engine->SqlFalse();
    Movimento(1, 1, 1, 40, "100",
              ",Acconti,Pagato,PagatoRit,AccontiEse,PagatoEse,PagatoRitEse,AccontiGes,PagatoGes,PagatoRitGes,"
              "DataPagamento,DataPagRit,MovDataDal,MovDataAl,bNoStato,bNoCC,NumeroDocumento",
              ",8,40,4,4,20,2,12,16,8,'2023-03-01','2023-04-01','2023-01-01','2023-06-30'," + t + "," + f + ",'F1'");
    Exec("insert into MovCU(idEsercizio,idMovimento,CU09) values(2,1,20)");
    Contesto("1");
    int conta = 0;
    ASSERT_EQ(RipartisciDerivatiMovimento(Gestione, 1, 40, true, conta), 1) << Log();
    std::string colonne = "Derivato,idCapitolo";
    for (const char* c : {"Importo", "ImportoBase", "Ritenuta", "Acconti", "Pagato", "PagatoRit", "AccontiEse",
                          "PagatoEse", "PagatoRitEse", "AccontiGes", "PagatoGes", "PagatoRitGes"})
        colonne += std::string(",cast(round(") + c + "*100) as integer)";
    EXPECT_EQ(RigheMostrate("select " + colonne +
                            ",DataPagamento,DataPagRit,MovDataDal,MovDataAl,bNoStato,bNoCC,NumeroDocumento from "
                            "Movimenti where idMovimentoBase=1 order by Derivato"),
              (std::vector<std::string>{
                  "1 | 50 | 7500 | 10000 | 1500 | 600 | 3000 | 300 | 300 | 1500 | 150 | 900 | 1200 | 600 | "
                  "01/03/2023 | 01/04/2023 | 01/01/2023 | 30/06/2023 | 1 | 0 | F1",
                  "2 | 51 | 2500 | 10000 | 500 | 200 | 1000 | 100 | 100 | 500 | 50 | 300 | 400 | 200 | "
                  "01/03/2023 | 01/04/2023 | 01/01/2023 | 30/06/2023 | 1 | 0 | F1"}));
    // A manual split takes each of its parts, a negative one too.
    Capitolo(41, "A mano", "M");
    Movimento(2, 2, 1, 41, "100");
    Sql({"insert into ImportiDerivati(idMovimento,idCapitolo,Importo,Ordine) values(2,50,120,1)",
         "insert into ImportiDerivati(idMovimento,idCapitolo,Importo,Ordine) values(2,51,-20,2)"});
    ASSERT_EQ(RipartisciDerivatiMovimento(Gestione, 2, 41, true, conta), 1) << Log();
    EXPECT_EQ(RigheMostrate("select Derivato,idCapitolo,cast(round(Importo*100) as integer) from Movimenti where "
                            "idMovimentoBase=2 order by Derivato"),
              (std::vector<std::string>{"1 | 50 | 12000", "2 | 51 | -2000"}));
}

INSTANTIATE_TEST_SUITE_P(Database, DerivatiTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
