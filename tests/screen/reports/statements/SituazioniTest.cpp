/*
 * Checks the summary by chapter and the personal situation, both read back from the preview grid
 * as text and then from the exported PDF. The summary is fed by plain entries and a period, the
 * personal situation by allocation rows that Saldo writes straight into SubentriSaldi. A choice or
 * period is supplied before each opening or rereading of a report. Riporti condenses the long
 * summary grid into a short sequence, so that the page breaks can be compared without listing
 * every entry.
 */
#include "ContabiliFixture.h"

#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"

#include <string>
#include <vector>

namespace rendiconti::test {
namespace {

class SituazioniTest : public ContabiliTest {
protected:
    // The allocation of a holding period of unit 1 on table 20 for account 3.
    void Saldo(int tipo, const std::string& dal, const std::string& al, int proprietario, int affittuario,
               const std::string& saldoPro, const std::string& saldoAff)
    {
        Exec("insert into SubentriSaldi(Tipo,idGestione,idUnita,idProprietario,idAffittuario,idUsufruttuario,"
             "idTabella,DataDal,DataAl,SaldoPro,SaldoAff,SaldoUsu) values(" +
             std::to_string(tipo) + ",3,1," + std::to_string(proprietario) + "," + std::to_string(affittuario) +
             ",0,20,'" + dal + "','" + al + "'," + saldoPro + "," + saldoAff + ",0)");
    }

    // The labels of the carried-forward and total rows with the entry rows counted before each.
    static std::vector<std::string> Riporti(TfrmAnteprima* anteprima)
    {
        // A row with text in column 0 counts as an entry, and one with text in column 2 alone is a
        // label. Thirty entries followed by the two carry rows give "30", "A RIPORTARE",
        // "RIPORTO". Row 0 is skipped because it holds the headers.
        std::vector<std::string> sequenza;
        int voci = 0;
        for (int riga = 1; riga < Griglia(anteprima)->GetRows(); ++riga) {
            const std::string etichetta = Cella(anteprima, riga, 2);
            if (!Cella(anteprima, riga, 0).empty()) {
                ++voci;
                continue;
            }
            if (etichetta.empty())
                continue;
            // Two labels in a row have no entries between them, and no "0" is written for that.
            // Entries after the last label are not reported either.
            if (voci > 0)
                sequenza.push_back(std::to_string(voci));
            voci = 0;
            sequenza.push_back(etichetta);
        }
        return sequenza;
    }
};


TEST_P(SituazioniTest, TheSummaryByChapterCarriesItsTotalsForwardEverySoManyRows)
{
    Capitolo(32, "Affitto portineria", 'E', 1);
    // Entry 3 is the single income of 10; the other 64 entries are expenses of 10 each, hence the
    // totals 10,00 and 640,00 and the balance -630,00.
    for (int numero = 1; numero <= 65; ++numero)
        Movimento(numero, numero, numero == 3 ? 32 : 30, "10", "2026-03-10");
    Periodo("01/01/2026", "31/12/2026");
    TfrmAnteprima* anteprima = Apri("clsStampaGridRiepilogoPerCapitoli");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(Riga(anteprima, 0), (std::vector<std::string>{"NUM.", "DATA", "NOTE", "ENTRATE", "USCITE",
                                                            "Affitto portineria", "Pulizie scale"}));
    // The first block holds 30 entries, the next 29 because the RIPORTO row takes one place, and
    // the last 6: 30 + 29 + 6 = 65.
    EXPECT_EQ(Riporti(anteprima),
              (std::vector<std::string>{"30", "A RIPORTARE", "RIPORTO", "29", "A RIPORTARE", "RIPORTO", "6",
                                        "TOTALI", "SALDO GESTIONE"}))
        << Unite(Righe(anteprima));
    const int riporto = TrovaRiga(anteprima, "||A RIPORTARE");
    ASSERT_GT(riporto, 0);
    // At the first break 30 entries have been read, one income and 29 expenses, so 10,00 and
    // 290,00 are carried, once in the general columns and once in the chapter columns.
    EXPECT_EQ(Righe(anteprima)[riporto], "||A RIPORTARE|10,00|290,00|10,00|290,00");
    EXPECT_EQ(Righe(anteprima)[riporto + 1], "||RIPORTO|10,00|290,00|10,00|290,00");
    EXPECT_EQ(Cella(anteprima, 3, 3), "10,00");
    EXPECT_EQ(Cella(anteprima, 3, 5), "10,00");
    EXPECT_EQ(Cella(anteprima, 3, 6), "");
    EXPECT_EQ(Righe(anteprima)[TrovaRiga(anteprima, "||TOTALI")], "||TOTALI|10,00|640,00|10,00|640,00");
    EXPECT_EQ(Righe(anteprima)[TrovaRiga(anteprima, "||SALDO GESTIONE")], "||SALDO GESTIONE||-630,00");
    const QString testo = Pdf(anteprima, QStringLiteral("riepilogo-capitoli.pdf"));
    for (const char* atteso : {"Riepilogo per Capitoli", "A RIPORTARE", "RIPORTO", "TOTALI", "640,00"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();

    Periodo("01/01/2026", "31/12/2026");
    // Exactly 30 entries remain, which fill one block: a full block with nothing after it must not
    // produce carry rows.
    Exec("delete from Movimenti where Numero>30");
    anteprima->actRileggiExecute();
    EXPECT_EQ(Riporti(anteprima), (std::vector<std::string>{"30", "TOTALI", "SALDO GESTIONE"}))
        << Unite(Righe(anteprima));
}

TEST_P(SituazioniTest, APersonsSituationPrintsEachPeriodWithItsHoldersAndTables)
{
    // With no allocation stored yet, the report still opens and prints a blank row and a zero
    // total.
    Scegli({3});
    TfrmAnteprima* vuota = Apri("clsStampaGridPersonaleConsuntivo");
    ASSERT_NE(vuota, nullptr);
    EXPECT_EQ(Righe(vuota), (std::vector<std::string>{"", std::string("TOTALE CONDOMINIO:|0,00 ") + kEuro}));
    EXPECT_EQ(vuota->Caption(), QStringLiteral("Situazione Personale Consuntivo"));

    // Person 102 appears in two periods, first as sole owner and then as owner beside tenant 103.
    // The second period gives the owner 0 and the tenant 25, so it must show up under both names
    // but with an amount under the tenant only.
    Saldo(1, "2026-03-01", "2026-12-31", 101, 0, "100", "0");
    Saldo(1, "2026-01-01", "2026-02-28", 102, 0, "40", "0");
    Saldo(1, "2026-03-01", "2026-12-31", 102, 103, "0", "25");
    Scegli({3});
    TfrmAnteprima* anteprima = Apri("clsStampaGridPersonaleConsuntivo");
    ASSERT_NE(anteprima, nullptr);
    const std::string euro = std::string(" ") + kEuro;
    // A period bound on 1 January or 31 December is not printed, which leaves the leading space in
    // " fino al 28/02/26". The owner's zero share in the second period prints its heading without
    // an amount line. The grand total is 100 + 40 + 25 = 165.
    const std::vector<std::string> attese = {
        "",
        "Condomino A|Importo",
        "12",
        "dal 01/03/26",
        "Condomino A",
        "Propriet\xC3\xA0|100,00" + euro,
        "Totale 12|100,00" + euro,
        "Totale Condomino A|100,00" + euro,
        "",
        "",
        "Condomino B|Importo",
        "12",
        " fino al 28/02/26",
        "Condomino B",
        "Propriet\xC3\xA0|40,00" + euro,
        "|40,00" + euro,
        "dal 01/03/26",
        "Condomino B / Condomino C",
        "Totale Condomino B|40,00" + euro,
        "",
        "",
        "Condomino C|Importo",
        "12",
        "dal 01/03/26",
        "Condomino B / Condomino C",
        "Propriet\xC3\xA0|25,00" + euro,
        "Totale 12|25,00" + euro,
        "Totale Condomino C|25,00" + euro,
        "",
        "",
        "TOTALE CONDOMINIO:|165,00" + euro};
    EXPECT_EQ(Righe(anteprima), attese) << Unite(Righe(anteprima));
    const QString testo = Pdf(anteprima, QStringLiteral("situazione-personale.pdf"));
    EXPECT_TRUE(testo.contains(QStringLiteral("TOTALE CONDOMINIO:"))) << testo.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Databases, SituazioniTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rendiconti::test
