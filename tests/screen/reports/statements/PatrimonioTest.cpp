/*
 * Checks the two older balance sheet layouts, read from the grid, and the cover page, read from
 * the cells of a word document. Voce stores the balance sheet items and Testi collects the texts
 * of the cover in cell order. The cases store their rows first, open the print by class name, then
 * change the data and either open it again or rebuild it in place. They run on SQLite and on
 * PostgreSQL.
 */
#include "ContabiliFixture.h"

#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/Anteprima.h"

#include <string>
#include <vector>

namespace rendiconti::test {
namespace {

class PatrimonioTest : public ContabiliTest {
protected:
    // attPass is 1 for an asset and -1 for a liability. The closing value is a string that enters
    // the statement as written, so it must be a valid SQL number. With stampa false the item must
    // stay out of the rows and the totals.
    void Voce(int id, const std::string& nome, const std::string& finale, int attPass, bool stampa = true)
    {
        Exec("insert into Voci(idVoce,idEsercizio,Nome,Finale,AttPass,StampaSuStato) values(" + std::to_string(id) +
             ",2,'" + nome + "'," + finale + "," + std::to_string(attPass) + "," + (stampa ? "1" : "0") + ")");
    }

    // Returns copies, so after a rebuild the texts must be collected again.
    static std::vector<std::string> Testi(TfrmAnteprima* anteprima)
    {
        std::vector<std::string> testi;
        for (const auto& cella : anteprima->word->Cells)
            testi.push_back(cella->Text.ToUtf8().ToStdString());
        return testi;
    }
};

TEST_P(PatrimonioTest, TheOlderLayoutsBalanceAssetsAndLiabilitiesWithOppositeSigns)
{
    // Assets count by size: 850 + 150 = 1.000, with the minus of the second item dropped. The
    // hidden 999 would show up in that total if it were counted.
    Voce(1, "Banca", "850", 1);
    Voce(2, "Crediti", "-150", 1);
    Voce(3, "Debiti", "800", -1);
    Voce(4, "Nascosta", "999", 1, false);
    const std::string euro = std::string(" ") + kEuro;
    TfrmAnteprima* affiancato = Stampa("clsStampaGridStatoPatrimoniale", kSenzaScelta);
    ASSERT_NE(affiancato, nullptr);
    EXPECT_EQ(Righe(affiancato),
              (std::vector<std::string>{"ATTIVITA'||PASSIVITA'", "Banca|850,00" + euro + "|Debiti|800,00" + euro,
                                        "Crediti|150,00" + euro, "",
                                        "Totale Attivit\xC3\xA0|1.000,00" + euro + "|Totale Passivit\xC3\xA0|800,00" +
                                            euro,
                                        "||Totale a Pareggio|200,00" + euro, ""}))
        << Unite(Righe(affiancato));
    // The second asset has no liability beside it, and the blank half of the row has a style of
    // its own.
    EXPECT_EQ(StileCella(affiancato, 2, 2), "cellevuote");
    const QString testo = Pdf(affiancato, QStringLiteral("stato-patrimoniale.pdf"));
    EXPECT_TRUE(testo.contains(QStringLiteral("Totale a Pareggio"))) << testo.toStdString();

    TfrmAnteprima* sovrapposto = Stampa("clsStampaGridStatoPatrimoniale2", kSenzaScelta);
    ASSERT_NE(sovrapposto, nullptr);
    // Stacked, the balancing amount is liabilities minus assets, 800 - 1.000 = -200, where the
    // layout side by side printed 200.
    EXPECT_EQ(Righe(sovrapposto),
              (std::vector<std::string>{"ATTIVITA'", "Banca|850,00" + euro, "Crediti|150,00" + euro,
                                        "Totale Attivit\xC3\xA0|1.000,00" + euro, "", "PASSIVITA'",
                                        "Debiti|800,00" + euro, "Totale Passivit\xC3\xA0|800,00" + euro, "",
                                        "Totale a Pareggio|-200,00" + euro, ""}))
        << Unite(Righe(sovrapposto));

    // With no liability left the section keeps its heading and a total of zero, and the balancing
    // amount becomes 0 - 1.000.
    Exec("delete from Voci where idVoce=3");
    TfrmAnteprima* senzaPassivita = Stampa("clsStampaGridStatoPatrimoniale2", kSenzaScelta);
    ASSERT_NE(senzaPassivita, nullptr);
    EXPECT_EQ(Righe(senzaPassivita)[5], "PASSIVITA'");
    EXPECT_EQ(Righe(senzaPassivita)[6], "Totale Passivit\xC3\xA0|0,00" + euro);
    EXPECT_EQ(Righe(senzaPassivita)[8], "Totale a Pareggio|-1.000,00" + euro);
}

TEST_P(PatrimonioTest, TheCoverPageNamesTheYearsPeriodsAndTheBankBelowThem)
{
    Sql({"update Condomini set CAP='10100',Provincia='TO',CF='97000000000',idConto=1 where idCondominio=1",
         "insert into Fornitori(idFornitore,Ditta) values(9,'Banca Sella')",
         "insert into Conti(idConto,idCondominio,Nome,ABI,CAB,NumeroConto,IBAN,idBanca) "
         "values(1,1,'Conto','03268','22300','52871','IT00X0326822300052871',9)"});
    TfrmAnteprima* anteprima = Stampa("clsStampaGridCopertina", kSenzaScelta);
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Copertina"));
    std::vector<std::string> testi = Testi(anteprima);
    // Fixes the number of cells before they are indexed: the year is cell 5 and the bank is cell
    // 6.
    ASSERT_EQ(testi.size(), 7u);
    EXPECT_EQ(testi[3], "Condominio Aurora");
    EXPECT_EQ(testi[4], "Via Roma 1, 10100 Torino (TO)\nC.F. 97000000000");
    EXPECT_EQ(testi[5], "CONSUNTIVO dell'Esercizio 01/01/2026  -  31/12/2026");
    EXPECT_EQ(testi[6], "Coordinate Bancarie:\nIstituto: Banca Sella\nABI: 03268 - CAB:22300\nC/C: 52871\nIBAN: "
                        "IT00X0326822300052871");
    // The bank cell is tied to the cell above it at a distance of 500. The link holds the address
    // of that cell, so the comparison is by identity and not by text.
    EXPECT_EQ(anteprima->word->Cells[6]->Links[0]->Cell, anteprima->word->Cells[5].get());
    EXPECT_EQ(anteprima->word->Cells[6]->Links[0]->Value, 500);

    // Year 5 is linked as the next one but stored without dates, so its period has to follow from
    // year 2. It starts the day after 29/02/2024 and ends on 28/02/2025, since 2025 has no leap
    // day.
    Sql({"update Esercizi set Inizio='2023-03-01',Fine='2024-02-29',idToEse=5 where idEsercizio=2",
         "insert into Esercizi(idEsercizio,idCondominio,Descrizione) values(5,1,'Esercizio 2024')"});
    anteprima->actRileggiExecute();
    testi = Testi(anteprima);
    ASSERT_EQ(testi.size(), 8u);
    EXPECT_EQ(testi[5], "CONSUNTIVO dell'Esercizio 01/03/2023  -  29/02/2024");
    EXPECT_EQ(testi[6], "PREVENTIVO dell'Esercizio 01/03/2024  -  28/02/2025");
    // The budget line pushes the bank to cell 7, and its link must move to the new line; tied to
    // the old one, it would share its place with the budget.
    EXPECT_EQ(anteprima->word->Cells[7]->Links[0]->Cell, anteprima->word->Cells[6].get());
    const QString testo = Pdf(anteprima, QStringLiteral("copertina.pdf"));
    EXPECT_TRUE(testo.contains(QStringLiteral("PREVENTIVO dell'Esercizio"))) << testo.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Databases, PatrimonioTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rendiconti::test
