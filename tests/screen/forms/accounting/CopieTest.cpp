/*
 * Runs the copy routines against a small set of accounts: duplicating a whole account, copying
 * chosen entries to another type or year, and copying instalments. Each test first queues the
 * replies to the coming dialogs in the order they will appear, then makes the call, then compares
 * the database with the source rows or with fixed text. Movimenti, Derivati and Righe turn an
 * account's rows into short strings without the row ids, so that a copy and its source can be
 * compared directly. Failure tests have the database refuse an insert and check that nothing of
 * the copy remains.
 */
#include "GestioniFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/routines/CopiaMovimenti.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "screen/forms/accounting/Gestioni.h"
#include "engine/platform/db/ADO.h"
#include "tests/support/GuiTest.h"

#include <memory>
#include <string>

namespace gestioni::test {
namespace {

using contesto::test::BackendName;
using vornbase::clsString;

class CopieTest : public GestioniTest {
protected:
    void SetUp() override
    {
        GestioniTest::SetUp();
        // A skip raised in the base SetUp returns from that function only, so it has to be tested
        // here before going on.
        if (IsSkipped())
            return;
        // The duplication tests look up the form by this name after the call, so its factory must
        // be registered first.
        RegistraForm(clsString("frmGestioni"), NuovoGestioni);
    }
    // The entries of the account as "type/number/chapter/amount" lines, in that order.
    std::string Movimenti(int gestione)
    {
        // A null chapter shows as 0, as in "0/3/0/12". The cast drops decimals in SQLite but
        // rounds in PostgreSQL, so test amounts should be whole numbers to give the same text on
        // both.
        std::string righe;
        const std::string sql = "select Tipo,Numero,idCapitolo,cast(Importo as integer) as Importo from Movimenti "
                                "where idGestione=" + std::to_string(gestione) + " order by Tipo,Numero";
        std::unique_ptr<db::TDataSet> elenco(Query(sql));
        for (; !elenco->Eof(); elenco->Next())
            righe += std::to_string(GetFieldAsInt(elenco.get(), "Tipo")) + "/" +
                     std::to_string(GetFieldAsInt(elenco.get(), "Numero")) + "/" +
                     std::to_string(GetFieldAsInt(elenco.get(), "idCapitolo")) + "/" +
                     std::to_string(GetFieldAsInt(elenco.get(), "Importo")) + " ";
        return righe;
    }
    // The derived amounts of the account as "type/number/unit/amount" lines: each must follow its own entry.
    std::string Derivati(int gestione)
    {
        // Joining through the entry gives its type and number in place of its id. "1/2/80/30
        // 1/2/81/60 " means that entry 2 of type 1 gives 30 to unit 80 and 60 to unit 81.
        std::string righe;
        const std::string sql = "select m.Tipo,m.Numero,d.idUnita,cast(d.Importo as integer) as Importo from "
                                "ImportiDerivati d join Movimenti m on m.idMovimento=d.idMovimento where "
                                "m.idGestione=" + std::to_string(gestione) + " order by m.Tipo,m.Numero,d.idUnita";
        std::unique_ptr<db::TDataSet> elenco(Query(sql));
        for (; !elenco->Eof(); elenco->Next())
            righe += std::to_string(GetFieldAsInt(elenco.get(), "Tipo")) + "/" +
                     std::to_string(GetFieldAsInt(elenco.get(), "Numero")) + "/" +
                     std::to_string(GetFieldAsInt(elenco.get(), "idUnita")) + "/" +
                     std::to_string(GetFieldAsInt(elenco.get(), "Importo")) + " ";
        return righe;
    }
    std::unique_ptr<db::TDataSet> Query(const std::string& sql)
    {
        // The caller owns the dataset, which is freed with the unique_ptr at the end of the
        // reading function.
        return std::unique_ptr<db::TDataSet>(DbQuery(sql, false));
    }
    // Count and sum of a column of the account's rows of a table.
    std::string Righe(const char* tabella, const char* colonna, int gestione)
    {
        // Three rows adding up to 405 give "3x405". With no rows the count is 0 but the SQL sum is
        // null, so the second part is not a 0.
        const std::string dove = std::string(" from ") + tabella + " where idGestione=" + std::to_string(gestione);
        return std::to_string(Int("select count(*)" + dove)) + "x" +
               Text(std::string("select cast(sum(") + colonna + ") as integer)" + dove);
    }
};

TEST_P(CopieTest, DuplicatingTheAccountCopiesEverythingButTheRegistrationsUnderTheProposedName)
{
    // A blocked budget does not keep the instalments out of the copy.
    Exec("update Gestioni set Stato=2 where idGestione=3");
    Rispondi(vcl::IDYES);
    // Cancel in the name box does not stop the duplication: the account takes the proposed name.
    Rispondi(vcl::IDCANCEL);
    Messaggio();
    Gestione.DuplicaGestione();
    ASSERT_EQ(Messaggi, std::vector<std::string>({"Finito!"}));
    ASSERT_EQ(Domande.size(), 2u);
    const int nuova =
        static_cast<int>(Int("select idGestione from Gestioni where Descrizione='Copia di Ordinaria'"));
    EXPECT_EQ(Text("select Descrizione from Gestioni where idGestione=" + std::to_string(nuova)), "Copia di Ordinaria");
    EXPECT_EQ(Int("select idEsercizio from Gestioni where idGestione=" + std::to_string(nuova)), 2);
    // The new account has become the current one, so the counter call below works on it and not on
    // account 3.
    EXPECT_EQ(Gestione.idGestione, nuova);
    // Numbered 1..n per type, from the new account's own counters, which then go on from n.
    EXPECT_EQ(Movimenti(nuova), Movimenti(3));
    // The copy holds entries 1 and 2 of type 1, so the next number is 3.
    EXPECT_EQ(Gestione.ProssimoNumeroMovimento(1, 0, 0, 0), 3);
    // The fixed text keeps the comparison with account 3 from passing when both sides are empty.
    EXPECT_EQ(Derivati(nuova), "1/2/80/30 1/2/81/60 ");
    EXPECT_EQ(Derivati(nuova), Derivati(3));
    // The copied entries stand on their own: none is flagged as derived or points to a base entry.
    EXPECT_EQ(Int("select count(*) from Movimenti where idGestione=" + std::to_string(nuova) +
                  " and (Derivato<>0 or idMovimentoBase is not null)"),
              0);
    EXPECT_EQ(Righe("Rate", "Valore", nuova), Righe("Rate", "Valore", 3));
    EXPECT_EQ(Righe("RateTotali", "Rata", nuova), Righe("RateTotali", "Rata", 3));
    // Each copied instalment must hang on a due date of the new account; equal counts and sums
    // would not show one still tied to the source's idRata.
    EXPECT_EQ(Int("select count(*) from RateTotali where idGestione=" + std::to_string(nuova) +
                  " and idRata not in(select idRata from Rate where idGestione=" + std::to_string(nuova) + ")"),
              0);
    EXPECT_EQ(Righe("Importi", "ImportoPro", nuova), Righe("Importi", "ImportoPro", 3));
    EXPECT_EQ(Righe("Totali", "TotalePro", nuova), Righe("Totali", "TotalePro", 3));
    EXPECT_EQ(Righe("SubentriSaldi", "SaldoPro", nuova), Righe("SubentriSaldi", "SaldoPro", 3));
    EXPECT_EQ(Righe("SaldiTabelle", "Saldo", nuova), Righe("SaldiTabelle", "Saldo", 3));
    // The MovCC rows stay with the source entries; no copy gets one.
    EXPECT_EQ(Int("select count(*) from MovCC where idMovimento in(select idMovimento from Movimenti where "
                  "idGestione=" + std::to_string(nuova) + ")"),
              0);
    EXPECT_NE(IstanzaForm(clsString("frmGestioni")), nullptr);
}

// The copies are numbered in the order of the numbers, whatever order the entries were made in; a type with no
// entries copies nothing and stops nothing.
TEST_P(CopieTest, DuplicatingNumbersTheCopiesInTheOrderOfTheSourceNumbers)
{
    Exec("delete from Movimenti where idGestione=3 and Tipo=0");
    // Swaps the two numbers: 3-1=2 and 3-2=1. The entry of 90 on chapter 10 becomes number 1 and
    // the one of 240 number 2, against the order in which they were made.
    Exec("update Movimenti set Numero=3-Numero where idGestione=3 and Tipo=1");
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDCANCEL);
    Messaggio();
    Gestione.DuplicaGestione();
    ASSERT_EQ(Messaggi, std::vector<std::string>({"Finito!"}));
    const int nuova =
        static_cast<int>(Int("select idGestione from Gestioni where Descrizione='Copia di Ordinaria'"));
    EXPECT_EQ(Movimenti(nuova), "1/1/10/90 1/2/11/240 ");
    // The derived amounts move with the entry of 90, which is now number 1.
    EXPECT_EQ(Derivati(nuova), "1/1/80/30 1/1/81/60 ");
}

TEST_P(CopieTest, NoOrAnEmptiedNameCopiesNothing)
{
    const long long gestioni = Int("select count(*) from Gestioni");
    const long long movimenti = Int("select count(*) from Movimenti");
    // Declining the copy still opens the accounts form.
    Rispondi(vcl::IDNO);
    Gestione.DuplicaGestione();
    EXPECT_NE(IstanzaForm(clsString("frmGestioni")), nullptr);
    Rispondi(vcl::IDYES);
    // A name of blanks counts as empty and ends the duplication without a message, unlike Cancel,
    // which accepts the proposed name.
    Rispondi(vcl::IDOK, QStringLiteral("  "));
    Gestione.DuplicaGestione();
    EXPECT_TRUE(Messaggi.empty());
    EXPECT_EQ(Int("select count(*) from Gestioni"), gestioni);
    EXPECT_EQ(Int("select count(*) from Movimenti"), movimenti);
    EXPECT_EQ(Gestione.idGestione, 3);
}

TEST_P(CopieTest, ADuplicationThatFailsInTheResultsLeavesNoNewAccountAndSaysWhy)
{
    const long long gestioni = Int("select count(*) from Gestioni");
    const long long movimenti = Int("select count(*) from Movimenti");
    const long long rate = Int("select count(*) from RateTotali");
    // Refuses inserts into one of the result tables. The new account, its entries, instalments and
    // counters must all be gone afterwards, wherever the refusal falls in the sequence.
    Rifiuta("insert", "SaldiTabelle");
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDOK, QStringLiteral("Prova"));
    Messaggio();
    Gestione.DuplicaGestione();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find("Non ho duplicato la Gestione"), std::string::npos) << Messaggi[0];
    EXPECT_NE(Messaggi[0].find("rifiutato"), std::string::npos) << Messaggi[0];
    EXPECT_EQ(Int("select count(*) from Gestioni"), gestioni);
    EXPECT_EQ(Int("select count(*) from Movimenti"), movimenti);
    EXPECT_EQ(Int("select count(*) from RateTotali"), rate);
    EXPECT_EQ(Int("select count(*) from ContatoriGestione where idGestione not in(select idGestione from Gestioni)"),
              0);
    // The current account must still be the source, not an id that was undone.
    EXPECT_EQ(Gestione.idGestione, 3);
}

TEST_P(CopieTest, IntoAnotherYearEveryChapterNameFoundAsksNothing)
{
    Scegli({"Quote"});
    // The first two arguments are the source and target types, 2 and 3 the source year and
    // account, 5 and 6 the target ones. Chapter 11 "Quote" is matched by name to chapter 15 in
    // year 5.
    EXPECT_EQ(CopiaMovimenti(1, 1, 1, 2, 3, 1, 5, 6), 1);
    // The single question is the pick list itself.
    EXPECT_EQ(Domande.size(), 1u);
    EXPECT_EQ(Movimenti(6), "1/1/15/240 ");
    EXPECT_EQ(Int("select idEsercizio from Movimenti where idGestione=6"), 5);
}

TEST_P(CopieTest, AMissingChapterIsAskedOnceAndDecliningSkipsItsEntriesOnly)
{
    // A second entry on "Pulizie", so that two entries lack the same chapter in the target year.
    Movimento(1, 10, "30", 3);
    Scegli({"Quote", "Pulizie"});
    // An empty pick declines the chapter. Both "Pulizie" entries are left out after one question,
    // while "Quote" is still copied and the result is still 1.
    Scegli({});
    EXPECT_EQ(CopiaMovimenti(1, 1, 1, 2, 3, 1, 5, 6), 1);
    ASSERT_EQ(Domande.size(), 2u);
    EXPECT_NE(Domande[1].find("Quale Capitolo vuoi usare per registrare \"Pulizie\""), std::string::npos)
        << Domande[1];
    EXPECT_EQ(Movimenti(6), "1/1/15/240 ");

    // Questions add up over calls, so the list is emptied before counting again.
    Domande.clear();
    Exec("delete from Movimenti where idGestione=6");
    Scegli({"Quote", "Pulizie"});
    Scegli({"Giroconto"});
    EXPECT_EQ(CopiaMovimenti(1, 1, 1, 2, 3, 1, 5, 6), 1);
    EXPECT_EQ(Domande.size(), 2u);
    // Deleting the entries does not turn back the counter: the first copy used 1, so these start
    // from 2. Both "Pulizie" entries take the one chapter chosen, 18.
    EXPECT_EQ(Movimenti(6), "1/2/15/240 1/3/18/90 1/4/18/30 ");
    // Two derived amounts, those of the entry of 90; the added entry of 30 brings none.
    EXPECT_EQ(Int("select count(*) from ImportiDerivati where idMovimento in(select idMovimento from Movimenti where "
                  "idGestione=6)"),
              2);
}

TEST_P(CopieTest, BudgetEntriesBecomeActualOnesWithTheirChaptersNumberedFromTheCounter)
{
    Scegli({"Pulizie", "Quote"});
    EXPECT_EQ(CopiaMovimenti(0, 1, 1, 2, 3, 1, 2, 3), 1);
    // The budget entries 0/1 and 0/2 stay in place, and their copies follow the actual entries 1
    // and 2 as numbers 3 and 4.
    EXPECT_EQ(Movimenti(3), "0/1/10/100 0/2/11/250 1/1/11/240 1/2/10/90 1/3/10/100 1/4/11/250 ");
    // The counter holds the last number given, not the next one.
    EXPECT_EQ(Int("select Valore from ContatoriGestione where idGestione=3 and Contatore='M1'"), 4);
}

TEST_P(CopieTest, AnActualEntryOnABalanceChapterGoesIntoTheBudgetWithoutChapter)
{
    Exec("insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Competenza,Ordine) "
         "values(30,2,'Saldi','S',1,'I',9)");
    Movimento(1, 30, "12", 3);
    Scegli({"Saldi"});
    Messaggio();
    EXPECT_EQ(CopiaMovimenti(1, 0, 1, 2, 3, 1, 2, 3), 1);
    ASSERT_EQ(Messaggi.size(), 1u);
    // The searched text stops before the accented letter, so the check does not depend on its
    // encoding.
    EXPECT_NE(Messaggi[0].find("\"Saldi\" non pu"), std::string::npos) << Messaggi[0];
    // The entry of 12 is copied as budget number 3 with no chapter, shown as 0; its source 1/3
    // keeps chapter 30.
    EXPECT_EQ(Movimenti(3), "0/1/10/100 0/2/11/250 0/3/0/12 1/1/11/240 1/2/10/90 1/3/30/12 ");
}

TEST_P(CopieTest, AFailingCopyOfEntriesLeavesNothingAndSaysWhy)
{
    const std::string prima = Movimenti(6);
    Rifiuta("insert", "ImportiDerivati");
    Scegli({"Quote", "Pulizie"});
    // "Pulizie" has to be given a chapter here: its entry is the one with derived amounts, so
    // without it the refused insert would not be reached.
    Scegli({"Giroconto"});
    Messaggio();
    EXPECT_EQ(CopiaMovimenti(1, 1, 1, 2, 3, 1, 5, 6), 0);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find("Non ho copiato i Movimenti"), std::string::npos) << Messaggi[0];
    EXPECT_NE(Messaggi[0].find("rifiutato"), std::string::npos) << Messaggi[0];
    EXPECT_EQ(Movimenti(6), prima);
    // The counter is undone along with the entries, so a later copy starts again from 1.
    EXPECT_EQ(Int("select count(*) from ContatoriGestione where idGestione=6"), 0);
}

// An old row's empty amounts and flags are copied as 0 and false, by the entries' copy and the account's.
TEST_P(CopieTest, ACopyOfAnEntryWithEmptyAmountsAndFlagsWritesThemZero)
{
    Exec("update Movimenti set Pagato=null,PagatoRit=null,Ritenuta=null,bNonRipartire=null,bIgnora=null,bNoCC=null,"
         "bNoStato=null,bNoAC=null where idGestione=3");
    // The false literal comes from the engine because the two databases write it differently.
    const std::string no = sqlEngine->SqlFalse();
    // The first pass copies entries into account 6, the second duplicates the whole account; both
    // must meet the same condition.
    for (const bool gestione : {false, true}) {
        SCOPED_TRACE(gestione ? "Duplica la Gestione" : "Copia dei Movimenti");
        int copia = 6;
        if (gestione) {
            Rispondi(vcl::IDYES);
            Rispondi(vcl::IDCANCEL);
            Messaggio();
            Gestione.DuplicaGestione();
            ASSERT_EQ(Messaggi, std::vector<std::string>({"Finito!"}));
            copia = static_cast<int>(Int("select idGestione from Gestioni where Descrizione='Copia di Ordinaria'"));
        } else {
            Scegli({"Quote"});
            ASSERT_EQ(CopiaMovimenti(1, 1, 1, 2, 3, 1, 5, 6), 1);
        }
        const std::string righe = "select count(*) from Movimenti where idGestione=" + std::to_string(copia);
        // Without this check an empty copy would pass, since both counts below would be 0.
        ASSERT_GT(Int(righe), 0);
        EXPECT_EQ(Int(righe + " and Importo is not null and Pagato=0 and PagatoRit=0 and Ritenuta=0 and Derivato=0 and "
                              "bNonRipartire=" + no + " and bIgnora=" + no + " and bNoCC=" + no + " and bNoStato=" +
                      no + " and bNoAC=" + no),
                  Int(righe));
    }
}

TEST_P(CopieTest, ACancelledTypeListStopsTheGuidedCopy)
{
    Messaggio();
    Scegli({});
    EXPECT_EQ(CopiaMovimentiGuidata(), 0);
    // Only the type list was shown; nothing further was asked after the empty pick.
    EXPECT_EQ(Domande.size(), 1u);
}

TEST_P(CopieTest, InstalmentsAreCopiedIntoAnOpenBudgetAndRefusedInABlockedOne)
{
    // Copies the instalments of account 4, in year 2, into the current account 3.
    EXPECT_EQ(CopiaRate(2, 4), 1);
    EXPECT_EQ(Righe("Rate", "Valore", 3), "3x405");
    EXPECT_EQ(Righe("RateTotali", "Rata", 3), "4x330");
    // Person 72's instalment must be linked to account 3's own due date of 2025-03-31, not to the
    // source's.
    EXPECT_EQ(Int("select count(*) from RateTotali where idPersona=72 and idGestione=3 and idRata in(select idRata "
                  "from Rate where idGestione=3 and Data=" + std::string("'2025-03-31'") + ")"),
              1);
    // The same state that does not hold back a duplication makes this copy refuse and leave the
    // rows as they were.
    Exec("update Gestioni set Stato=2 where idGestione=3");
    Messaggio();
    EXPECT_EQ(CopiaRate(2, 4), 0);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find("Il Preventivo"), std::string::npos) << Messaggi[0];
    EXPECT_NE(Messaggi[0].find("bloccato e non puoi modificarlo."), std::string::npos) << Messaggi[0];
    EXPECT_EQ(Righe("Rate", "Valore", 3), "3x405");
}

TEST_P(CopieTest, ADueDateWithoutInstalmentsIsCopiedAlone)
{
    // A due date with no RateTotali rows. The total goes from 3x405 to 4x415, while the
    // instalments stay at 4x330.
    Exec("insert into Rate(idGestione,Data,Valore,NumeroRata) values(4,'2025-09-30',10,2)");
    EXPECT_EQ(CopiaRate(2, 4), 1);
    EXPECT_EQ(Righe("Rate", "Valore", 3), "4x415");
    EXPECT_EQ(Righe("RateTotali", "Rata", 3), "4x330");
}

INSTANTIATE_TEST_SUITE_P(Database, CopieTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace gestioni::test
