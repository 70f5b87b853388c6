/*
 * Prints the instalment plan per person through the real preview window and compares its rows as
 * text, with cells joined by a bar. Each test fills the tables, queues the answer for the account
 * picker, opens the print and reads the grid back; some then change print variables or data and
 * rebuild the same window. The queued answers and the window are shared state, so an answer has to
 * be in place before each build. The suite runs once on SQLite and once on PostgreSQL.
 */
#include "RateFixture.h"

#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"

#include <string>
#include <vector>

namespace rate::test {
namespace {

class RateazioneTest : public RateTest {
protected:
    // The picker is answered before Apri, because the print asks for its accounts while it is
    // being built. An empty list stands for no account chosen.
    TfrmAnteprima* Rateazione(std::vector<int> gestioni = {3})
    {
        Scegli(std::move(gestioni));
        return Apri("clsStampaGridRateazionePersonale");
    }
    // Rebuilds with the variables, the account picker answered again.
    void Ancora(TfrmAnteprima* anteprima, std::initializer_list<std::pair<std::string, std::string>> variabili)
    {
        Scegli({3});
        Rileggi(anteprima, variabili);
    }
};

TEST_P(RateazioneTest, PersonsSpreadOverTheDueDates)
{
    Condominio();
    Rata(101, 1, 51, "100");
    Rata(101, 1, 52, "50");
    Rata(102, 2, 51, "0");
    Rata(103, 3, 52, "30");
    TfrmAnteprima* anteprima = Rateazione();
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    // Fatal on purpose: the checks below index up to row 3 and would read past the end of a
    // shorter list.
    ASSERT_GE(righe.size(), 4u) << Unite(righe);
    EXPECT_EQ(righe[0], "Nome|Totale rate|Saldi\nprecedenti|Versamenti\nSaldo|Acconti|Preventivo|RATA N.1§01/02/26|"
                        "RATA N.2§01/06/26");
    // Totale rate is the sum of the due dates, 100 + 50 = 150, and Preventivo shows the same sum
    // with its sign turned. The totals row adds the persons: 150 + 30 = 180.
    EXPECT_EQ(righe[1], "Rossi Mario|150,00|0,00|0,00|0,00|-150,00|100,00|50,00");
    // Verdi Anna owes nothing and is left out; the first due date of Bianchi Luca gets 0.
    EXPECT_EQ(righe[2], "Bianchi Luca|30,00|0,00|0,00|0,00|-30,00|0,00|30,00");
    EXPECT_EQ(righe[3], "Totali Gestione|180,00|0,00|0,00|0,00|-180,00|100,00|80,00");
    // Columns count from 0, so 2 is Saldi precedenti and 4 is Acconti. Both hold nothing but zeros
    // and get width 0, yet their cells stay in the row text; column 6, the first due date, keeps
    // its 240.
    EXPECT_EQ(anteprima->grd->GetColumnWidthDmm(2), 0);
    EXPECT_EQ(anteprima->grd->GetColumnWidthDmm(4), 0);
    EXPECT_EQ(anteprima->grd->GetColumnWidthDmm(6), 240);

    // With both variables on, the due dates and their total turn negative, while Preventivo stays
    // at -150,00.
    Ancora(anteprima, {{"InvertiSegnoRate", "1"}, {"InvertiSegniTutti", "1"}});
    EXPECT_EQ(Righe(anteprima)[1], "Rossi Mario|-150,00|0,00|0,00|0,00|-150,00|-100,00|-50,00");

    // TotaliInFondo at 1 moves the due dates next to the name and Totale rate to the end.
    // EvitaSenzaRate at No brings back Verdi Anna, who has only zeros.
    Ancora(anteprima, {{"InvertiSegnoRate", "0"}, {"TotaliInFondo", "1"}, {"EvitaSenzaRate", "No"}});
    const std::vector<std::string> inFondo = Righe(anteprima);
    EXPECT_EQ(inFondo[0], "Nome|RATA N.1§01/02/26|RATA N.2§01/06/26|Saldi\nprecedenti|Versamenti\nSaldo|Acconti|"
                          "Preventivo|Totale rate")
        << Unite(inFondo);
    EXPECT_EQ(inFondo[1], "Rossi Mario|100,00|50,00|0,00|0,00|0,00|-150,00|150,00");
    EXPECT_EQ(inFondo[2], "Verdi Anna|0,00|0,00|0,00|0,00|0,00|0,00|0,00");

    Ancora(anteprima, {{"TotaliInFondo", "-1"}});
    // The value -1 puts Totale rate right after the previous balances. The 36 characters reach two
    // letters into the next title, enough to fix the order of the first three columns.
    EXPECT_EQ(Righe(anteprima)[0].substr(0, 36), "Nome|Saldi\nprecedenti|Totale rate|Ve");
}

TEST_P(RateazioneTest, BalancesRoundingAndTheAccountsChosen)
{
    Condominio();
    Rata(101, 1, 51, "100");
    Rata(101, 1, 61, "40", 4);
    Sql({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(20,2,'Saldi precedenti','S',1)",
         "insert into SaldiTabelle(idTabella,idGestione,idPersona,idUnita,Tipo,Saldo) values(20,3,101,1,1,-25)",
         "update RateTotali set Arrotondamento=0.3 where idRata=51"});
    // No account chosen: every account of the year, the due dates of both.
    TfrmAnteprima* anteprima = Rateazione({});
    ASSERT_NE(anteprima, nullptr);
    std::vector<std::string> righe = Righe(anteprima);
    ASSERT_GE(righe.size(), 4u) << Unite(righe);
    // Due dates of the two accounts are merged by date, not grouped by account: 51 on 01/02, 61 on
    // 01/03, 52 on 01/06. That is why the cells below read 100,00, 40,00 and 0,00.
    EXPECT_NE(righe[0].find("|RATA N.1§01/03/26|RATA N.2§01/06/26"), std::string::npos) << righe[0];
    EXPECT_EQ(righe[1], "Rossi Mario|140,00|-25,00|0,00|0,00|-140,00|100,00|40,00|0,00");
    // One balance other than zero is enough to give the column its width back.
    EXPECT_EQ(anteprima->grd->GetColumnWidthDmm(2), 240);
    // The rounding row covers the accounts chosen: 0,30 of the instalments, no balance left unallocated.
    EXPECT_EQ(righe[2], "Arrotondamenti|||||-0,30") << Unite(righe);
    // The rounding stands in its own row only; Preventivo stays at -140,00 here and does not
    // become -140,30.
    EXPECT_EQ(righe[3], "Totali Gestione|140,00|-25,00|0,00|0,00|-140,00|100,00|40,00|0,00");

    Scegli({3});
    Rileggi(anteprima, {{"StampaArrotondamenti", "0"}});
    righe = Righe(anteprima);
    EXPECT_EQ(TrovaRiga(anteprima, "Arrotondamenti"), -1) << Unite(righe);
    // With account 3 alone, the 40 of account 4 leaves both the total and the columns, while the
    // balance of -25 remains.
    EXPECT_EQ(righe[1], "Rossi Mario|100,00|-25,00|0,00|0,00|-100,00|100,00|0,00");
}

TEST_P(RateazioneTest, AnInstalmentWithoutItsColumnStillCounts)
{
    Condominio();
    Rata(101, 1, 51, "100");
    // Booked on account 3 against a due date of account 4: no column of account 3 shows it.
    Rata(101, 1, 61, "40", 3);
    TfrmAnteprima* anteprima = Rateazione();
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    ASSERT_GE(righe.size(), 3u) << Unite(righe);
    // The total is 140 although the visible due dates add up to 100 + 0, so the total is not to be
    // derived from the columns shown.
    EXPECT_EQ(righe[1], "Rossi Mario|140,00|0,00|0,00|0,00|-140,00|100,00|0,00");
    EXPECT_EQ(righe[2], "Totali Gestione|140,00|0,00|0,00|0,00|-140,00|100,00|0,00");
}

TEST_P(RateazioneTest, NoDueDateAndAFailingQuery)
{
    Condominio();
    Sql({"delete from Rate"});
    std::vector<std::string> messaggi;
    Scegli({3});
    contesto::test::RispondiMessaggio(messaggi);
    TfrmAnteprima* anteprima = Apri("clsStampaGridRateazionePersonale");
    // With nothing to print the window is still returned, with an empty grid and one message. The
    // second half of the test rebuilds in that same window.
    ASSERT_NE(anteprima, nullptr);
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0], "Nessuna rata da stampare");
    EXPECT_EQ(anteprima->grd->GetRows(), 0);

    // A due date has to exist again, or the rebuild would end at the message tested above and not
    // reach the failing read.
    Sql({"insert into Rate(idRata,idGestione,Data,Valore,NumeroRata,TipoRata) values(51,3,'2026-02-01',50,1,0)"});
    Rata(101, 1, 51, "100");
    Sql({"alter table RateTotali drop column Arrotondamento"});
    // Emptied so that the count of one below covers the rebuild alone.
    messaggi.clear();
    Scegli({3});
    contesto::test::RispondiMessaggio(messaggi);
    anteprima->actRileggiExecute();
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_NE(messaggi[0].find("Non riesco a leggere i dati della stampa"), std::string::npos) << messaggi[0];
    // The first letter is left off because PostgreSQL folds unquoted names to lower case, while
    // SQLite keeps them as written.
    EXPECT_NE(messaggi[0].find("rrotondamento"), std::string::npos) << messaggi[0];
    EXPECT_EQ(Stato(), "Errore");
    EXPECT_EQ(TrovaRiga(anteprima, "Totali Gestione"), -1);
}

INSTANTIATE_TEST_SUITE_P(Databases, RateazioneTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rate::test
