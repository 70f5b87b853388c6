/*
 * Checks the lists of entries: signs, running balance, grouping, filters, column widths and the
 * reaction to a failed query. Each case stores entries with Movimento, then opens a variant of the
 * list through Elenco, which prepares the answers to the pickers before the print asks for them.
 * Rileggi sets variables on the grid, prepares the answers again and rebuilds the same preview. In
 * most lists the grid has a title row, the entries with any group rows, and two closing rows for
 * the totals, which is why the loops stop two rows before the end. The cases run on SQLite and on
 * PostgreSQL.
 */
#include "ContabiliFixture.h"

#include "screen/print/VornGrid.h"
#include "screen/print/preview/StampaBase.h"
#include "screen/print/preview/Anteprima.h"

#include <string>
#include <vector>

namespace rendiconti::test {
namespace {

class MovimentiTest : public ContabiliTest {
protected:
    // Answers the management accounts (or works) and the chapter types, then opens the list.
    TfrmAnteprima* Elenco(const std::string& classe, std::vector<int> ids, const std::string& tipi)
    {
        Scegli(std::move(ids));
        Tipi(tipi);
        return Apri(classe);
    }

    // Sets the variables first, since the rebuild started by the last line reads them. The answers
    // must be given again because the rebuild asks for accounts and types once more.
    void Rileggi(TfrmAnteprima* anteprima, std::initializer_list<std::pair<std::string, std::string>> variabili,
                 std::vector<int> ids, const std::string& tipi)
    {
        for (const auto& [nome, valore] : variabili)
            anteprima->grd->SetVarStr(vornbase::clsString(nome.c_str()), vornbase::clsString(valore.c_str()));
        Scegli(std::move(ids));
        Tipi(tipi);
        anteprima->actRileggiExecute();
    }
};

TEST_P(MovimentiTest, EntriesPrintTheirSignedAmountInTheirClassAndDividedOnesMoveNoBalance)
{
    // Chapter 31 has type 'V' and 32 has type 'E'; the entries on chapter 30 print as expenses.
    // All amounts are stored positive, so the signs in the print come from the chapter.
    Capitolo(31, "Versamenti unici", 'V', 1);
    Capitolo(32, "Affitto portineria", 'E', 1);
    Movimento(1, 1, 30, "100", "2026-03-10");
    Movimento(2, 2, 31, "50", "2026-03-11");
    Movimento(3, 3, 32, "40", "2026-03-12");
    TfrmAnteprima* anteprima = Elenco("clsStampaGridMovimentiOrd", {3}, "UEV");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    ASSERT_GE(righe.size(), 6u) << Unite(righe);
    // Column 8 is the running balance: -100 after this entry, still -100 after the divided 50,
    // then -60 after the income of 40.
    EXPECT_EQ(Riga(anteprima, 1), (std::vector<std::string>{"1", "10/03/26", "Pulizie scale", "-100,00", "-100,00",
                                                            "0,00", "0,00", "0,00", "-100,00", "", "", "", "",
                                                            "-100,00", "0,00", "0,00", ""}));
    EXPECT_EQ(StileCella(anteprima, 1, 3), "importi");
    // The single payment is a divided row: its amount stands apart and nothing moves.
    EXPECT_EQ(Riga(anteprima, 2)[3], "50,00");
    EXPECT_EQ(StileCella(anteprima, 2, 3), "importidivisi");
    EXPECT_EQ(Riga(anteprima, 2)[4], "");
    EXPECT_EQ(Riga(anteprima, 2)[8], "-100,00");
    EXPECT_EQ(Riga(anteprima, 3)[5], "40,00");
    EXPECT_EQ(Riga(anteprima, 3)[8], "-60,00");
    EXPECT_EQ(Riga(anteprima, 4)[3], "Saldo\nGestione");
    // The amount column leaves the divided row out: -100 + 40 = -60. Column 13, the net, takes it
    // in: -100 + 50 + 40 = -10.
    EXPECT_EQ(Righe(anteprima)[5], "|||-60,00|-100,00|40,00|0,00|0,00||||0,00|0,00|-10,00|0,00|0,00");
    // One title row, three entries, the heading of the totals and the totals.
    EXPECT_EQ(righe.size(), 6u) << Unite(righe);

    const QString testo = Pdf(anteprima, QStringLiteral("movimenti-numero.pdf"));
    for (const char* atteso : {"Movimenti Consuntivo per Numero", "Pulizie scale", "-100,00", "Saldo"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
}

TEST_P(MovimentiTest, AVariantClassChoosesKindAndOrderOnTheOneModule)
{
    // The last argument stores a budget entry; the variant opened here prints the budget.
    Movimento(1, 1, 30, "10", "2026-03-10", 0);
    // The class name is written in capitals on purpose: it must be found whatever its case. It
    // leads to the module MovimentiOrd, and Tag tells the variants apart.
    TfrmAnteprima* anteprima = Elenco("CLSSTAMPAGRIDMOVIMENTIORDTABELLAPREV", {3}, "U");
    ASSERT_NE(anteprima, nullptr);
    ASSERT_NE(anteprima->Stampa(), nullptr);
    EXPECT_EQ(anteprima->Stampa()->Modulo.ToStdString(), "MovimentiOrd");
    EXPECT_EQ(anteprima->Stampa()->Tag, 5);
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Movimenti Preventivo per Tabelle"));
    // Grouping by table puts the table and chapter headings on rows 1 and 2, so the entry itself
    // starts on row 3.
    EXPECT_EQ(Cella(anteprima, 1, 2), "Propriet\xC3\xA0");
    EXPECT_EQ(Cella(anteprima, 2, 2), "Pulizie scale");
    EXPECT_EQ(Cella(anteprima, 3, 0), "1");
}

TEST_P(MovimentiTest, ANumberRangeAppliesOnlyWithBothEndsAndLightsTheNotice)
{
    // Entries 4 to 10 leave numbers outside the range 5 to 9 on both sides, so both ends are
    // tested, and both belong to the range.
    for (int numero = 4; numero <= 10; ++numero)
        Movimento(numero, numero, 30, "10", "2026-03-10");
    TfrmAnteprima* anteprima = Elenco("clsStampaGridMovimentiOrd", {3}, "U");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_FALSE(Avviso(anteprima));
    Rileggi(anteprima, {{"daNumMov", "5"}, {"aNumMov", "9"}}, {3}, "U");
    std::vector<std::string> numeri;
    for (int riga = 1; riga < Griglia(anteprima)->GetRows() - 2; ++riga)
        numeri.push_back(Cella(anteprima, riga, 0));
    EXPECT_EQ(numeri, (std::vector<std::string>{"5", "6", "7", "8", "9"})) << Unite(Righe(anteprima));
    EXPECT_TRUE(Avviso(anteprima));
    // Zero counts as no upper end. The lower end alone must not filter, so entry 4 is back, and
    // the notice goes out.
    Rileggi(anteprima, {{"aNumMov", "0"}}, {3}, "U");
    // Title row, the seven entries and the two rows of the totals.
    EXPECT_EQ(Griglia(anteprima)->GetRows(), 1 + 7 + 2) << Unite(Righe(anteprima));
    EXPECT_FALSE(Avviso(anteprima));
}

TEST_P(MovimentiTest, TheBudgetKindHidesTheActualOnlyColumnsAndABlankWidthTakesItsReadingDefault)
{
    Movimento(1, 1, 30, "10", "2026-03-10", 0);
    TfrmAnteprima* anteprima = Elenco("clsStampaGridMovimentiOrdPrev", {3}, "U");
    ASSERT_NE(anteprima, nullptr);
    // Asks for a real width in the budget, where these columns must stay at zero all the same.
    Rileggi(anteprima, {{"colonnadatifattura", "300"}, {"colonnapagato", "300"}, {"colonnadapagare", "300"}}, {3},
            "U");
    for (int colonna : {9, 10, 11, 12})
        EXPECT_EQ(Griglia(anteprima)->GetColumnWidthDmm(colonna), 0) << colonna;
    EXPECT_EQ(Cella(anteprima, 1, 0), "1");
    TfrmAnteprima* consuntivo = Elenco("clsStampaGridMovimentiOrd", {3}, "U");
    ASSERT_NE(consuntivo, nullptr);
    // An empty text is not a width of zero: column 9 falls back to 190.
    Rileggi(consuntivo, {{"colonnadatifattura", ""}}, {3}, "U");
    EXPECT_EQ(Griglia(consuntivo)->GetColumnWidthDmm(9), 190);
    EXPECT_EQ(Griglia(consuntivo)->GetColumnWidthDmm(10), 200);
}

TEST_P(MovimentiTest, ANewWorkClosesAndReopensItsTableAndChapterGroups)
{
    Sql({"insert into Lavori(idLavoro,idCondominio,Nome,Inizio) values(1,1,'Tetto','2026-01-01')",
         "insert into Lavori(idLavoro,idCondominio,Nome,Inizio) values(2,1,'Facciata','2026-02-01')"});
    // Both entries share table and chapter and differ only in the work. The inner groups would not
    // change by themselves, so their totals appear between the two only if the change of work
    // closes them.
    Movimento(1, 1, 30, "100", "2026-03-10", 1, "idLavoro=1");
    Movimento(2, 2, 30, "30", "2026-03-11", 1, "idLavoro=2");
    TfrmAnteprima* anteprima = Elenco("clsStampaGridMovimentiOrdLavoro", {1, 2}, "U");
    ASSERT_NE(anteprima, nullptr);
    // A chapter heading and its entry carry the same text in column 2. The mark " #" is added to
    // rows that have an entry number, to tell them apart.
    std::vector<std::string> gruppi;
    for (int riga = 1; riga < Griglia(anteprima)->GetRows() - 2; ++riga)
        gruppi.push_back(Cella(anteprima, riga, 2) + (Cella(anteprima, riga, 0).empty() ? "" : " #"));
    EXPECT_EQ(gruppi, (std::vector<std::string>{"Tetto", "Propriet\xC3\xA0", "Pulizie scale", "Pulizie scale #",
                                                "Totale Pulizie scale ", "Totale Propriet\xC3\xA0 ", "Totale Tetto ",
                                                "Facciata", "Propriet\xC3\xA0", "Pulizie scale", "Pulizie scale #",
                                                "Totale Pulizie scale ", "Totale Propriet\xC3\xA0 ",
                                                "Totale Facciata "}))
        << Unite(Righe(anteprima));
    const int subtotale = TrovaRiga(anteprima, "||Totale Tetto ");
    // A row that is not found would give a negative index for the cells read below.
    ASSERT_GT(subtotale, 0);
    EXPECT_EQ(Cella(anteprima, subtotale, 3), "-100,00");
    EXPECT_EQ(StileCella(anteprima, subtotale, 2), "etichette");
    EXPECT_EQ(Cella(anteprima, TrovaRiga(anteprima, "||Totale Facciata "), 4), "-30,00");
}

// An entry's total stored behind its rows (0 over a row of 20): the net, the withholding and the withholding to pay are
// what the rows say.
TEST_P(MovimentiTest, TheWithholdingColumnsTakeWhatTheRowsAddUpTo)
{
    // The entry itself says no withholding, the row in MovCU says 20, and the row must win: the
    // net is 100 - 20 = 80, and 20 is still to be paid. Expenses print negative.
    Movimento(1, 1, 30, "100", "2026-03-10", 1, "Ritenuta=0");
    Sql({"insert into MovCU(idEsercizio,idMovimento,CU09) values(2,1,20)"});
    TfrmAnteprima* anteprima = Elenco("clsStampaGridMovimentiOrd", {3}, "UEV");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> riga = Riga(anteprima, 1);
    ASSERT_EQ(riga.size(), 17u) << Unite(Righe(anteprima));
    // The end of the range is excluded, so these are columns 13, 14 and 15.
    EXPECT_EQ(std::vector<std::string>(riga.begin() + 13, riga.begin() + 16),
              (std::vector<std::string>{"-80,00", "-20,00", "-20,00"}));
}

TEST_P(MovimentiTest, SuppliersToPayListTheirUnpaidEntriesAndAnEmptyGroupKeepsTwoBlanks)
{
    Sql({"insert into Fornitori(idFornitore,Ditta) values(7,'Edil Nord')"});
    // Entry 1 still owes 60, entry 2 is paid in full, entry 3 has no payment and entry 4 has no
    // supplier. The list must keep 1 and 3.
    Movimento(1, 1, 30, "100", "2026-03-10", 0, "idFornitore=7;Pagato=40");
    Movimento(2, 2, 30, "100", "2026-03-11", 0, "idFornitore=7;Pagato=100");
    Movimento(3, 3, 30, "80", "2026-03-12", 0, "idFornitore=7");
    Movimento(4, 4, 30, "70", "2026-03-13", 0);
    TfrmAnteprima* anteprima = Elenco("clsStampaGridMovimentiOrdPagFor", {3}, "U");
    ASSERT_NE(anteprima, nullptr);
    std::vector<std::string> numeri;
    for (int riga = 0; riga < Griglia(anteprima)->GetRows(); ++riga)
        if (!Cella(anteprima, riga, 0).empty() && riga > 0)
            numeri.push_back(Cella(anteprima, riga, 0));
    EXPECT_EQ(numeri, (std::vector<std::string>{"1", "3"})) << Unite(Righe(anteprima));
    // The closing bar makes the search match the whole cell, trailing space included.
    EXPECT_GT(TrovaRiga(anteprima, "||Totale Edil Nord |"), 0) << Unite(Righe(anteprima));

    Movimento(5, 5, 30, "70", "2026-03-13");
    TfrmAnteprima* fornitori = Elenco("clsStampaGridMovimentiOrdFornitore", {3}, "U");
    ASSERT_NE(fornitori, nullptr);
    // The empty supplier name stands between two blanks. The total already on row 3 shows that the
    // group holds one entry, the new number 5, and none of those stored before with 0 as kind.
    EXPECT_EQ(Cella(fornitori, 3, 2), "Totale  ") << Unite(Righe(fornitori));
    EXPECT_EQ(Cella(fornitori, 3, 3), "-70,00");
}

TEST_P(MovimentiTest, ARefusedQueryIsSaidAndPrintsNoTotals)
{
    Movimento(1, 1, 30, "100", "2026-03-10");
    // The list fails without this table even though it is not the variant grouped by work.
    Exec("drop table Lavori");
    MostraStato();
    Scegli({3});
    Tipi("U");
    std::vector<std::string> messaggi;
    // Must be in place before the print opens, as opening runs the query and shows the message.
    contesto::test::RispondiMessaggio(messaggi);
    TfrmAnteprima* anteprima = Apri("clsStampaGridMovimentiOrd");
    ASSERT_NE(anteprima, nullptr);
    ASSERT_EQ(messaggi.size(), 1u);
    // The first letter is left out because its case may differ: PostgreSQL folds unquoted names to
    // lower case.
    EXPECT_NE(messaggi[0].find("avori"), std::string::npos) << messaggi[0];
    EXPECT_EQ(Stato(), "Errore");
    EXPECT_EQ(Griglia(anteprima)->GetRows(), 2) << Unite(Righe(anteprima));
}

INSTANTIATE_TEST_SUITE_P(Databases, MovimentiTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rendiconti::test
