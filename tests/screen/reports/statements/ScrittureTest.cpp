/*
 * Checks two printed ledgers, the list of entries and the accounting journal, by opening each as a
 * print preview and comparing its cells as text. Each test first stores chapters and entries
 * through SQL, then hands Stampa a report class name and reads the grid of the preview it returns.
 * Entries start at row 1 and the total row follows the last of them, so the expected row numbers
 * depend on how many entries a report lets in.
 */
#include "ContabiliFixture.h"

#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"

#include <string>
#include <vector>

namespace rendiconti::test {
namespace {

class ScrittureTest : public ContabiliTest {};


TEST_P(ScrittureTest, TheDetailedListMarksDividedEntriesAndLeavesThemOutOfTheTotal)
{
    // Type 'D' on chapter 33 earns entry 15 its (*) and keeps its 100,00 out of the total, which
    // is therefore the -50,00 of entry 16 alone.
    Capitolo(33, "Quote divise", 'D', 1);
    Sql({"insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
         "values(1,2,3,1,15,2,33,100,'2026-03-20')"});
    Movimento(2, 16, 30, "50", "2026-03-21", 1, "DataPagamento='2026-04-02';idUnita=1");
    // The final 0 makes this an estimate entry: it is absent from the Cons list and is the one
    // entry of the Prev list.
    Movimento(3, 17, 30, "70", "2026-03-22", 0);
    TfrmAnteprima* anteprima = Stampa("clsStampaGridMovCons", kSenzaScelta);
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Movimenti Consuntivo"));
    EXPECT_EQ(Cella(anteprima, 1, 0), std::string("15/2\n100,00 ") + kEuro + "(*)\n20/03/26 ");
    EXPECT_EQ(Cella(anteprima, 2, 0), std::string("16\n-50,00 ") + kEuro + "\n21/03/26 02/04/26");
    EXPECT_EQ(Cella(anteprima, 2, 1), "A\nPropriet\xC3\xA0\nPulizie scale");
    EXPECT_EQ(Cella(anteprima, 3, 0), std::string("Totale\n-50,00 ") + kEuro);
    EXPECT_EQ(Griglia(anteprima)->GetRows(), 4) << Unite(Righe(anteprima));

    TfrmAnteprima* preventivo = Stampa("clsStampaGridMovPrev", kSenzaScelta);
    ASSERT_NE(preventivo, nullptr);
    EXPECT_EQ(Cella(preventivo, 1, 0).rfind("17\n-70,00", 0), 0u) << Cella(preventivo, 1, 0);
    EXPECT_EQ(Cella(preventivo, 2, 0), std::string("Totale\n-70,00 ") + kEuro);
}

TEST_P(ScrittureTest, TheJournalJoinsAnEntrysCertificationRecordsInOneRowCountedOnce)
{
    Capitolo(31, "Versamenti unici", 'V', 1);
    Movimento(1, 1, 30, "100", "2026-03-10", 1, "Pagato=100;DataPagamento='2026-03-15'");
    Movimento(2, 2, 31, "50", "2026-03-11");
    // Entry 1 gets two certification records. The journal must join them in one cell, leaving out
    // their zero amounts (100, 22, 50, 5), and still total the entry as 100, not 200.
    Sql({"insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
         "values(3,2,3,1,2,1,30,10,'2026-03-12')",
         "insert into MovCU(idMovimento,Imponibile,IVA,Esente) values(1,100,22,0)",
         "insert into MovCU(idMovimento,Imponibile,IVA,Esente) values(1,50,0,5)"});
    TfrmAnteprima* anteprima = Stampa("clsStampaGridScrittureContabili", kSenzaScelta);
    ASSERT_NE(anteprima, nullptr);
    const std::string p = kParagrafo;
    EXPECT_EQ(Riga(anteprima, 1), (std::vector<std::string>{"1" + p + "10/03/26", "100,00",
                                                            "100,00" + p + "22,00" + p + "50,00" + p + "5,00",
                                                            "100,00" + p + "15/03/26", "", "", "", "Pulizie scale",
                                                            ""}));
    EXPECT_EQ(Cella(anteprima, 2, 0), "2" + p + "11/03/26");
    EXPECT_EQ(StileCella(anteprima, 2, 1), "importidivisi");
    EXPECT_EQ(Righe(anteprima)[3], "TOTALI|-100,00") << Unite(Righe(anteprima));

    // Entry 2/1 stays hidden until derived entries are requested. It then takes row 3, pushes the
    // totals to row 4 and adds its 10: -100 becomes -110.
    Rileggi(anteprima, {{"stampaderivati", "S\xC3\xAC"}, {"ordine", "1"}}, kSenzaScelta);
    EXPECT_EQ(Cella(anteprima, 3, 0), "2/1" + p + "12/03/26") << Unite(Righe(anteprima));
    EXPECT_EQ(Righe(anteprima)[4], "TOTALI|-110,00") << Unite(Righe(anteprima));
}

INSTANTIATE_TEST_SUITE_P(Databases, ScrittureTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rendiconti::test
