/*
 * Prints supplier entries in the report's several variants (by month, by name, still due, over
 * chosen condominiums, for the current supplier) and checks rows, subtotals and page breaks.
 * Movimento stores the entries; the helper Movimenti then lines up the answers to the pickers and
 * to the period before it opens the report. A reread that asks again needs those answers prepared
 * again. Two rules run through the expected figures: a chapter's sign decides the sign of its
 * amounts, and a null payment counts as zero.
 */
#include "AnagraficheFixture.h"

#include "engine/platform/db/ADO.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "tests/support/SceltaFallita.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace anagrafiche::test {
namespace {

class MovimentiFornitoriTest : public AnagraficheTest {
protected:
    // Suppliers 7 and 8 of condominium 1, a second condominium; an expense chapter (sign -1) and a chapter of
    // sign +1 of the year 2026, account 3.
    void Archivio(db::TADOConnection& connessione) override
    {
        // The base archive must exist first, since the rows added here refer to condominium 1 and
        // to year 2.
        AnagraficheTest::Archivio(connessione);
        for (const char* sql :
             {"insert into Condomini(idCondominio,Nome) values(2,'Villa Borea')",
              "insert into Fornitori(idFornitore,Ditta) values(7,'ALFA SRL')",
              "insert into Fornitori(idFornitore,Ditta) values(8,'BETA SNC')",
              "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,7)",
              "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,8)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno) values(10,2,'Spese','U',-1)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno) values(11,2,'Rimborsi','U',1)"})
            connessione.Execute(sql);
    }
    // An actual entry of account 3.
    void Movimento(int id, int numero, const std::string& data, int capitolo, int fornitore, const std::string& importo,
                   const std::string& ritenuta, const std::string& pagato, const std::string& pagatoRit)
    {
        // The date is quoted here, but the amounts enter the SQL as given. That is what lets a
        // test pass null for the two payments, and it also means a date cannot be null.
        Sql({"insert into Movimenti(idMovimento,idGestione,idCapitolo,idFornitore,Numero,Data,Tipo,Derivato,Importo,"
             "Ritenuta,Pagato,PagatoRit) values(" + std::to_string(id) + ",3," + std::to_string(capitolo) + "," +
             std::to_string(fornitore) + "," + std::to_string(numero) + ",'" + data + "',1,0," + importo + "," +
             ritenuta + "," + pagato + "," + pagatoRit + ")"});
    }
    // Opens the report choosing suppliers 7 and 8 over every date.
    TfrmAnteprima* Movimenti(const std::string& classe, bool tutti = false)
    {
        // The answers are lined up in the order the report asks: first the condominiums, for the
        // variants that cover several, then the suppliers. Swapped, condominium ids would be taken
        // as suppliers.
        if (tutti)
            Scegli({1});
        Scegli({7, 8});
        Periodo("", "");
        return Apri(classe);
    }
};

TEST_P(MovimentiFornitoriTest, NoEntriesGiveTheHeaderAndZeroGrandTotals)
{
    TfrmAnteprima* anteprima = Movimenti("clsStampaGridFornitoriPersona");
    ASSERT_NE(anteprima, nullptr);
    // With nothing to list, the condominium and supplier groups are left out too; the grand totals
    // still print with their seven amounts at zero.
    const std::vector<std::string> attese = {
        "FORNITORE|N.|DATA|IMPORTO|NETTO AL§FORNITORE|RITENUTA|PAGATO|DA PAGARE|DA PAGARE§FORNITORE|"
        "DA PAGARE§RITENUTA|DATA 1°§PAGAMENTO|DOCUMENTO§NOTE",
        "TOTALI GLOBALI|||0,00 €|0,00 €|0,00 €|0,00 €|0,00 €|0,00 €|0,00 €",
        "",
    };
    EXPECT_EQ(Righe(anteprima), attese) << Unite(Righe(anteprima));
    // The supplier column takes no width in every variant but the first.
    EXPECT_EQ(anteprima->grd->GetColumnWidthDmm(0), 0);
    EXPECT_EQ(anteprima->windowTitle().toStdString(), "Movimenti Fornitori per Nome");
}

TEST_P(MovimentiFornitoriTest, MonthGroupsOfTwoYearsAndSignedAmounts)
{
    // The figures that follow from this entry: net 100 - 20 = 80, due 100 - 50 = 50, of which 80 -
    // 50 = 30 to the supplier and 20 - 0 = 20 of withholding.
    Movimento(1, 1, "2024-01-10", 10, 7, "100", "20", "50", "0");
    Sql({"update Movimenti set DataPagamento='2024-02-01',NumeroDocumento='F1',DataDocumento='2024-01-05',"
         "NoteBrevi='saldo' where idMovimento=1"});
    // Also in January but a year later, so grouping by the month's name alone would merge it with
    // the entry above.
    Movimento(2, 2, "2025-01-15", 11, 8, "30", "0", "null", "null");
    TfrmAnteprima* anteprima = Movimenti("clsStampaGridFornitori");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    // The header is taken from the result itself, which leaves it out of this comparison, and an
    // empty grid gives an empty text instead of reading past the end. The condominium's total adds
    // the two months with their signs: 100 - 30 = 70, net 80 - 30 = 50, due to the supplier 30 -
    // 30 = 0.
    const std::vector<std::string> attese = {
        righe.empty() ? std::string() : righe[0],
        "Condominio Aurora",
        "MESE Gennaio",
        "ALFA SRL|1|10/01/24|100,00 €|80,00 €|20,00 €|50,00 €|50,00 €|30,00 €|20,00 €|01/02/24|F1 05/01/24saldo",
        "TOTALI Gennaio|||100,00 €|80,00 €|20,00 €|50,00 €|50,00 €|30,00 €|20,00 €",
        "MESE Gennaio",
        // A chapter of sign +1 prints its amounts negated; a null payment is nothing paid.
        "BETA SNC|2|15/01/25|-30,00 €|-30,00 €|0,00 €|0,00 €|-30,00 €|-30,00 €|0,00 €|| ",
        "TOTALI Gennaio|||-30,00 €|-30,00 €|0,00 €|0,00 €|-30,00 €|-30,00 €|0,00 €",
        "TOTALI Condominio Aurora|||70,00 €|50,00 €|20,00 €|50,00 €|20,00 €|0,00 €|20,00 €",
        "TOTALI GLOBALI|||70,00 €|50,00 €|20,00 €|50,00 €|20,00 €|0,00 €|20,00 €",
        "",
    };
    EXPECT_EQ(righe, attese) << Unite(righe);
    // By default the condominium's total ends its page, so the grand totals start a new one.
    const int globali = TrovaRiga(anteprima, "TOTALI GLOBALI");
    // Both this row and the one before it are read next, so the test stops if the totals were not
    // found.
    ASSERT_GT(globali, 0);
    EXPECT_TRUE(anteprima->grd->Row(globali)->PageBreak);
    EXPECT_FALSE(anteprima->grd->Row(globali - 1)->PageBreak);
    EXPECT_EQ(anteprima->grd->Row(1)->Cells[0]->GetSpan(), -1);
    // The month's total has a span of 2, as many as the empty cells between its title and the
    // first amount.
    EXPECT_EQ(anteprima->grd->Row(4)->Cells[0]->GetSpan(), 2);
    const QString pdf = Pdf(anteprima, QStringLiteral("movimenti-fornitori.pdf"));
    EXPECT_TRUE(pdf.contains(QStringLiteral("TOTALI GLOBALI"))) << pdf.toStdString();
}

// Totals stored behind the rows (ALFA's 0 over a row of 20, BETA's 5 with no row): the report shows and chooses the
// withholding the rows add up to.
TEST_P(MovimentiFornitoriTest, TheWithholdingShownAndChosenIsWhatTheRowsAddUpTo)
{
    Movimento(1, 1, "2024-01-10", 10, 7, "100", "0", "50", "0");
    Movimento(2, 2, "2024-01-15", 10, 8, "30", "5", "0", "0");
    // Entry 1 gets a row of 20 against its stored 0; entry 2 gets none against its stored 5. The
    // rows are what counts, so ALFA shows 20 withheld and a net of 80, BETA 0 and a net of 30.
    Sql({"update Movimenti set idEsercizio=2", "insert into MovCU(idEsercizio,idMovimento,CU09) values(2,1,20)"});
    TfrmAnteprima* anteprima = Movimenti("clsStampaGridFornitori");
    ASSERT_NE(anteprima, nullptr);
    const std::string alfa = "ALFA SRL|1|10/01/24|100,00 \u20ac|80,00 \u20ac|20,00 \u20ac|50,00 \u20ac|50,00 \u20ac|"
                             "30,00 \u20ac|20,00 \u20ac|| ";
    const std::string beta = "BETA SNC|2|15/01/24|30,00 \u20ac|30,00 \u20ac|0,00 \u20ac|0,00 \u20ac|30,00 \u20ac|"
                             "30,00 \u20ac|0,00 \u20ac|| ";
    // A row is recognised by its full text and then shortened to four letters. One wrong amount
    // therefore makes the supplier vanish from the list, so both the figures and the choice of
    // entries are tested. The grid is read anew at each call, which lets the same lambda serve
    // after the reread.
    const auto elencati = [&anteprima, &alfa, &beta] {
        std::vector<std::string> trovati;
        for (const std::string& riga : Righe(anteprima))
            if (riga == alfa || riga == beta)
                trovati.push_back(riga.substr(0, 4));
        return trovati;
    };
    EXPECT_EQ(elencati(), (std::vector<std::string>{"ALFA", "BETA"})) << Unite(Righe(anteprima));
    // The reread asks for suppliers and period once more.
    Scegli({7, 8});
    Periodo("", "");
    Rileggi(anteprima, {{"soloconritenuta", "1"}});
    // Going by the stored totals the choice would turn round: BETA's 5 would stay and ALFA's 0
    // would go.
    EXPECT_EQ(elencati(), (std::vector<std::string>{"ALFA"})) << Unite(Righe(anteprima));
}

TEST_P(MovimentiFornitoriTest, DueEntriesCountANullPaymentAsNothingPaid)
{
    // The first entry is fully paid and must disappear. The second has null payments: subtracted
    // as they are in SQL they would make the amount due null, and the entry would be lost instead
    // of being due for 40.
    Movimento(1, 1, "2026-02-10", 10, 7, "100", "0", "100", "0");
    Movimento(2, 2, "2026-02-11", 10, 7, "40", "0", "null", "null");
    // The supplier has had the whole net, 60 - 10 = 50, but the withholding of 10 is still unpaid.
    // That alone keeps the entry among those due.
    Movimento(3, 3, "2026-02-12", 10, 8, "60", "10", "50", "null");
    TfrmAnteprima* anteprima = Movimenti("clsStampaGridFornitoriDaPagare");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    // Here the supplier stands in a heading of its own and the first cell of the entries is empty.
    // The amounts due add up as 40 + 10 = 50, split into 40 for the supplier and 10 of
    // withholding.
    const std::vector<std::string> attese = {
        righe.empty() ? std::string() : righe[0],
        "Condominio Aurora",
        "FORNITORE: ALFA SRL",
        "|2|11/02/26|40,00 €|40,00 €|0,00 €|0,00 €|40,00 €|40,00 €|0,00 €|| ",
        "TOTALI |||40,00 €|40,00 €|0,00 €|0,00 €|40,00 €|40,00 €|0,00 €",
        "FORNITORE: BETA SNC",
        "|3|12/02/26|60,00 €|50,00 €|10,00 €|50,00 €|10,00 €|0,00 €|10,00 €|| ",
        "TOTALI |||60,00 €|50,00 €|10,00 €|50,00 €|10,00 €|0,00 €|10,00 €",
        "TOTALI Condominio Aurora|||100,00 €|90,00 €|10,00 €|50,00 €|50,00 €|40,00 €|10,00 €",
        "TOTALI GLOBALI|||100,00 €|90,00 €|10,00 €|50,00 €|50,00 €|40,00 €|10,00 €",
        "",
    };
    EXPECT_EQ(righe, attese) << Unite(righe);
}

TEST_P(MovimentiFornitoriTest, AllCondominiumsAndTheCurrentSupplier)
{
    Movimento(1, 1, "2026-02-10", 10, 7, "100", "0", "0", "0");
    TfrmAnteprima* anteprima = Movimenti("clsStampaGridFornitoriTutti", true);
    ASSERT_NE(anteprima, nullptr);
    // Row 2, after the header and the condominium's heading.
    EXPECT_EQ(TrovaRiga(anteprima, "FORNITORE: ALFA SRL"), 2) << Unite(Righe(anteprima));

    // No supplier is current: the supplier condition compares with 0 and lists nothing.
    anteprima = Movimenti("clsStampaGridFornitoriSituazione", true);
    ASSERT_NE(anteprima, nullptr);
    // The header, the grand totals and the closing empty text, though an entry of supplier 7 is
    // stored.
    EXPECT_EQ(Righe(anteprima).size(), 3u) << Unite(Righe(anteprima));
    EXPECT_EQ(TrovaRiga(anteprima, "TOTALI GLOBALI|||0,00 €"), 1);

    // A cancelled condominium picker leaves an empty grid.
    Scegli({});
    anteprima = Apri("clsStampaGridFornitoriTuttiDaPagare");
    ASSERT_NE(anteprima, nullptr);
    // Not even the header is written, unlike a report that ran and found no entries.
    EXPECT_EQ(anteprima->grd->GetRows(), 0);
}

// No supplier chosen prints, when the report asks for it, the entries without one; a suppliers' list that failed is
// said and prints nothing, not those entries as if none had been chosen.
TEST_P(MovimentiFornitoriTest, ASuppliersListThatFailsPrintsNothingWhereNoChoiceStillPrints)
{
    // Two entries that differ in number and amount, so the rows below tell which of them was
    // printed. The second loses its supplier in the update that follows.
    Movimento(1, 1, "2026-02-10", 10, 7, "100", "0", "0", "0");
    Movimento(2, 2, "2026-02-11", 10, 7, "40", "0", "0", "0");
    // An entry without a supplier is printed when its chapter belongs to a group.
    Sql({"update Movimenti set idFornitore=null where idMovimento=2",
         "update Capitoli set idGruppo=1 where idCapitolo=10"});
    TfrmAnteprima* anteprima = Movimenti("clsStampaGridFornitori");
    ASSERT_NE(anteprima, nullptr);
    Scegli({});
    Periodo("", "");
    Rileggi(anteprima, {{"AncheSenzaFornitore", "Sì"}});
    // Entry 1 has a supplier that was not chosen, so it stays out while the entry without one is
    // listed.
    EXPECT_EQ(TrovaRiga(anteprima, "ALFA SRL"), -1) << Unite(Righe(anteprima));
    EXPECT_GT(TrovaRiga(anteprima, "|2|11/02/26|40,00 €"), 0) << Unite(Righe(anteprima));

    // A named object and not a temporary, so that it lives until the test ends and covers the
    // reread below.
    const support::SceltaFallita fallita(0, false, true);
    std::string detto;
    support::AnswerKeepingText(detto, "messaggio");
    Rileggi(anteprima, {{"AncheSenzaFornitore", "Sì"}});
    // The two escaped bytes are the UTF-8 form of è. The space after them matters, because a
    // hexadecimal escape runs on over further hex digits.
    EXPECT_EQ(detto, std::string("Si \xC3\xA8 verificato questo errore:\n\n") + support::SceltaFallita::Errore);
    EXPECT_EQ(TrovaRiga(anteprima, "|2|11/02/26"), -1) << Unite(Righe(anteprima));
    // The grand totals are missing as well, which tells this result from a report that simply
    // found nothing: that one still prints them at zero.
    EXPECT_EQ(TrovaRiga(anteprima, "TOTALI GLOBALI"), -1) << Unite(Righe(anteprima));
}

INSTANTIATE_TEST_SUITE_P(Databases, MovimentiFornitoriTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace anagrafiche::test
