/*
 * Checks the yearly statements: income statement, financial summary, balance sheet, liquidity and
 * the statement of accounts that strings them together. The helpers of the fixture store items,
 * transaction types, accounts and bank entries; the cases then open a print with Stampa and
 * compare its rows, styles and widths. The two-sided prints share a pattern: a label and an amount
 * on the left, the same on the right, then the totals and a result row. Variables set through
 * Rileggi or SetVarStr remain on the grid for later rebuilds, so within a case the order of the
 * steps matters. The cases run on SQLite and on PostgreSQL.
 */
#include "RendicontiFixture.h"

#include "engine/state/Gestione.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/routines/Conti.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/StampaBase.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace rendiconti::test {
namespace {

using contesto::test::Utf8;
using vornbase::clsString;

class ProspettiTest : public RendicontiTest {
protected:
    // An income-statement item of the year.
    void VoceCE(int id, int ordine, const std::string& nome, const std::string& costi, const std::string& ricavi,
                const std::string& entrate = "0", const std::string& uscite = "0")
    {
        // The amounts are strings that enter the statement as written, with a decimal point. An
        // omitted pair is stored as zero, so an item can feed the income statement, the financial
        // summary or both.
        Exec("insert into VociCE(idVoceCE,idCondominio,idEsercizio,Ordine,Nome,Costi,Ricavi,Entrate,Uscite,"
             "TipoVoceCE) values(" +
             std::to_string(id) + ",1,2," + std::to_string(ordine) + ",'" + nome + "'," + costi + "," + ricavi + "," +
             entrate + "," + uscite + ",'N')");
    }
    // A balance-sheet item of the year.
    void Voce(int id, int ordine, const std::string& nome, const std::string& iniziale, const std::string& finale,
              int attPass, int segno, bool stampa = true)
    {
        // attPass and segno are separate: the first gives the side, the second the sign with which
        // the closing value is read. The literal for true and false comes from Engine because the
        // two databases write it differently.
        Exec("insert into Voci(idVoce,idCondominio,idEsercizio,Ordine,Nome,Tipo,Iniziale,Finale,AttPass,Segno,"
             "StampaSuStato) values(" +
             std::to_string(id) + ",1,2," + std::to_string(ordine) + ",'" + nome + "','A'," + iniziale + "," +
             finale + "," + std::to_string(attPass) + "," + std::to_string(segno) + "," +
             (stampa ? Engine->SqlTrue() : Engine->SqlFalse()) + ")");
    }
    // Transaction types: 60 payment, 62 receipt, 63 balance (sign -1), 64 balance (sign +1).
    void Causali()
    {
        const std::string t = Engine->SqlTrue();
        const std::string f = Engine->SqlFalse();
        Sql({"insert into Causali(idCausale,Nome,Segno,bSaldo) values(60,'Bonifico fornitore',-1," + f + ")",
             "insert into Causali(idCausale,Nome,Segno,bSaldo) values(62,'Versamento rata',1," + f + ")",
             "insert into Causali(idCausale,Nome,Segno,bSaldo) values(63,'Saldo a debito',-1," + t + ")",
             "insert into Causali(idCausale,Nome,Segno,bSaldo) values(64,'Saldo a credito',1," + t + ")"});
    }
    // The flag in the table is the reverse of the argument: a liquid account is stored with
    // bNoLiquid false.
    void Conto(int id, const std::string& nome, bool liquido = true)
    {
        Exec("insert into Conti(idConto,idCondominio,Nome,Tipo,bNoLiquid) values(" + std::to_string(id) + ",1,'" +
             nome + "',0," + (liquido ? Engine->SqlFalse() : Engine->SqlTrue()) + ")");
    }
    // Both year columns are fixed at 2 whatever the date. The date alone therefore decides whether
    // an entry is an opening balance, a movement of the year or outside it.
    void MovCC(int idConto, int idCausale, const std::string& importo, const std::string& data)
    {
        Exec("insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,idCausale,Importo,Data,IgnoraMovCC) "
             "values(1," +
             std::to_string(idConto) + ",2,2," + std::to_string(idCausale) + "," + importo + ",'" + data + "'," +
             Engine->SqlFalse() + ")");
    }
};

TEST_P(ProspettiTest, IncomeStatementPlacesCostsAndRevenuesInTwoIndependentColumns)
{
    // Costs fill the left side and revenues the right, each from its own first free row: a revenue
    // stored first leaves its left half open, and the next cost takes it. With merged signs 100
    // against 30 becomes a cost of 70, and 40 against 40 disappears. The result stands on the side
    // with the smaller total: a loss on the right, a profit on the left. Equal totals give a
    // profit of zero. For the negative cost the profit is 80 - (-20) = 100.
    const struct {
        const char* caso;
        std::vector<std::vector<std::string>> voci;  // name, costs, revenues
        std::vector<std::pair<std::string, std::string>> variabili;
        std::vector<std::string> attese;
    } casi[] = {
        {"three costs and one revenue",
         {{"Pulizie", "100", "0"}, {"Luce", "200", "0"}, {"Acqua", "300", "0"}, {"Affitto sala", "0", "50"}},
         {},
         {"COSTI|euro|RICAVI|euro", "Pulizie|100,00|Affitto sala|50,00", "Luce|200,00", "Acqua|300,00",
          "TOTALE Costi|600,00|TOTALE Ricavi|50,00", "||PERDITA DELL'ESERCIZIO|550,00"}},
        {"a revenue first reserves the left pair for the next cost",
         {{"Interessi attivi", "0", "5"}, {"Pulizie", "10", "0"}, {"Luce", "20", "0"}},
         {},
         {"COSTI|euro|RICAVI|euro", "Pulizie|10,00|Interessi attivi|5,00", "Luce|20,00",
          "TOTALE Costi|30,00|TOTALE Ricavi|5,00", "||PERDITA DELL'ESERCIZIO|25,00"}},
        {"merged signs leave the difference on one side",
         {{"Gestione sala", "100", "30"}, {"Pari", "40", "40"}},
         {{"AccorpaSegni", "S\xC3\xAC"}},
         {"COSTI|euro|RICAVI|euro", "Gestione sala|70,00", "TOTALE Costi|70,00|TOTALE Ricavi|0,00",
          "||PERDITA DELL'ESERCIZIO|70,00"}},
        {"no items", {}, {{"AccorpaSegni", "No"}},
         {"COSTI|euro|RICAVI|euro", "TOTALE Costi|0,00|TOTALE Ricavi|0,00", "UTILE DELL'ESERCIZIO|0,00"}},
        {"an item with both amounts prints on both sides; a negative cost lowers the costs",
         {{"Condominiale", "-20", "80"}},
         {},
         {"COSTI|euro|RICAVI|euro", "Condominiale|-20,00|Condominiale|80,00",
          "TOTALE Costi|-20,00|TOTALE Ricavi|80,00", "UTILE DELL'ESERCIZIO|100,00"}},
        {"with vociazero a zero item prints on its first side", {{"Vuota", "0", "0"}}, {{"vociazero", "1"}},
         {"COSTI|euro|RICAVI|euro", "Vuota|0,00", "TOTALE Costi|0,00|TOTALE Ricavi|0,00",
          "UTILE DELL'ESERCIZIO|0,00"}},
    };
    // Opened once, before any item is stored. The cases below refill the table and rebuild this
    // same grid.
    TfrmAnteprima* anteprima = Stampa("clsStampaGridContoEconomico", kSenzaScelta);
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Conto Economico"));
    EXPECT_EQ(Griglia(anteprima)->GetTitleRows(), 1);
    // Labels are 500 wide and amounts 300; the last column is an amount.
    EXPECT_EQ(Griglia(anteprima)->GetColumnWidthDmm(0), 500);
    EXPECT_EQ(Griglia(anteprima)->GetColumnWidthDmm(3), 300);
    for (const auto& caso : casi) {
        Exec("delete from VociCE");
        int id = 1;
        for (const auto& voce : caso.voci) {
            // The id is also the print position, so the items appear in the order in which the
            // case lists them.
            VoceCE(id, id, voce[0], voce[1], voce[2]);
            ++id;
        }
        // The grid is shared, so a variable set by one case is still there in the next. vociazero
        // is put back here, while AccorpaSegni is switched off by the case "no items", which must
        // stay after the one with merged signs.
        Griglia(anteprima)->SetVarStr(clsString("vociazero"), clsString("0"));
        std::initializer_list<std::pair<std::string, std::string>> nessuna{};
        Rileggi(anteprima, nessuna, kSenzaScelta);
        // The values of the case are set after the first rebuild and take effect in the second,
        // the one that is compared. They are UTF-8 in the source, as in the accented affirmative,
        // and are converted before they reach the grid.
        for (const auto& [nome, valore] : caso.variabili)
            Griglia(anteprima)->SetVarStr(clsString(nome.c_str()), clsString(valore.c_str()).FromUtf8());
        anteprima->actRileggiExecute();
        EXPECT_EQ(Righe(anteprima), caso.attese) << caso.caso << "\n" << Unite(Righe(anteprima));
    }
    // These rows belong to the last case: row 1 is the zero item, row 2 the totals and row 3 the
    // result. Adding a case at the end of the list can shift them.
    EXPECT_EQ(StileCella(anteprima, 1, 0), "voci");
    EXPECT_EQ(StileCella(anteprima, 3, 0), "etichtotali");
    EXPECT_EQ(StileCella(anteprima, 3, 1), "totali");

    // Obsolete labels leave the module at the next build.
    Griglia(anteprima)->SetVarStr(clsString("txtCEavanzo"), clsString("AVANZO"));
    Griglia(anteprima)->SetVarStr(clsString("txtCEdisavanzo"), clsString("DISAVANZO"));
    anteprima->actRileggiExecute();
    EXPECT_FALSE(Griglia(anteprima)->VarExists(clsString("txtCEavanzo")));
    EXPECT_FALSE(Griglia(anteprima)->VarExists(clsString("txtCEdisavanzo")));
}

TEST_P(ProspettiTest, FinancialSummaryShowsASurplusOrADeficitOnlyWhenTheTotalsDiffer)
{
    // Costs and revenues stay at zero: this print reads the last two amounts, receipts 50 and
    // payments 80. The deficit of 30 stands under the receipts, the smaller total.
    VoceCE(1, 1, "Gestione sala", "0", "0", "50", "80");
    TfrmAnteprima* anteprima = Stampa("clsStampaGridRiepilogoFinanziario", kSenzaScelta);
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Riepilogo Finanziario"));
    EXPECT_EQ(Righe(anteprima), (std::vector<std::string>{"ENTRATE|euro|USCITE|euro", "Gestione sala|50,00|Gestione sala|80,00",
                                                          "TOTALE Entrate|50,00|TOTALE Uscite|80,00",
                                                          "DISAVANZO DELL'ESERCIZIO|30,00"}))
        << Unite(Righe(anteprima));

    // Merged, 80 - 50 leaves a payment of 30 on the right, and the left half of the row stays
    // empty. The result does not change.
    Rileggi(anteprima, {{"AccorpaSegni", "S\xC3\xAC"}}, kSenzaScelta);
    EXPECT_EQ(Righe(anteprima),
              (std::vector<std::string>{"ENTRATE|euro|USCITE|euro", "||Gestione sala|30,00",
                                        "TOTALE Entrate|0,00|TOTALE Uscite|30,00", "DISAVANZO DELL'ESERCIZIO|30,00"}))
        << Unite(Righe(anteprima));

    // Equal totals other than zero: no result row; a surplus stands under the payments.
    Sql({"update VociCE set Entrate=80", "insert into VociCE(idVoceCE,idCondominio,idEsercizio,Ordine,Nome,Entrate,"
                                         "Uscite) values(2,1,2,2,'Rate',0,0)"});
    // The second item is zero on both sides and prints no row, so the expected rows name only the
    // first.
    Rileggi(anteprima, {{"AccorpaSegni", "No"}}, kSenzaScelta);
    EXPECT_EQ(Righe(anteprima), (std::vector<std::string>{"ENTRATE|euro|USCITE|euro",
                                                          "Gestione sala|80,00|Gestione sala|80,00",
                                                          "TOTALE Entrate|80,00|TOTALE Uscite|80,00", ""}))
        << Unite(Righe(anteprima));
    // Receipts become 80 + 120 = 200 against payments of 80, a surplus of 120.
    Exec("update VociCE set Entrate=120 where idVoceCE=2");
    anteprima->actRileggiExecute();
    EXPECT_EQ(Righe(anteprima).back(), "||AVANZO DELL'ESERCIZIO|120,00");
}

TEST_P(ProspettiTest, BalanceSheetSidesDifferenceOpeningValuesAndAdjustments)
{
    // Closing values of 1.000 and -800: the second is read with sign -1 and prints as 800,00 among
    // the liabilities. Item 83 is hidden and would add 999 to the assets if it were counted. Item
    // 84 has a closing value of zero, so it shows up only once zero items are asked for.
    Voce(81, 1, "Crediti verso condomini", "0", "1000", 1, 1);
    Voce(82, 2, "Debiti verso fornitori", "0", "-800", -1, -1);
    Voce(83, 3, "Nascosta", "-150", "999", 1, -1, false);
    Voce(84, 4, "Fondo", "-150", "0", -1, -1);
    // Three adjustments with both items, with the source only and with neither. The printed
    // sentence must drop the part that is missing: "da ... a ...", then "da ..." alone, then just
    // the amount.
    Sql({"insert into Rettifiche(idEsercizio,idDallaVoce,idAllaVoce,Importo,Descrizione) "
         "values(2,81,82,12.5,'Giroconto')",
         "insert into Rettifiche(idEsercizio,idDallaVoce,idAllaVoce,Importo,Descrizione) "
         "values(2,81,null,3,'Storno')",
         "insert into Rettifiche(idEsercizio,idDallaVoce,idAllaVoce,Importo,Descrizione) "
         "values(2,null,null,1,'Nota')"});
    TfrmAnteprima* anteprima = Stampa("clsStampaGridStatoPatrimoniale2013", kSenzaScelta);
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Stato Patrimoniale"));
    // The difference is 1.000 - 800 = 200 and stands under the smaller side, the liabilities. The
    // zero item and the adjustments are absent until the next rebuild asks for them.
    EXPECT_EQ(Righe(anteprima),
              (std::vector<std::string>{"ATTIVITA'|euro|PASSIVITA'|euro",
                                        "Crediti verso condomini|1.000,00|Debiti verso fornitori|800,00",
                                        "TOTALE ATTIVITA'|1.000,00|TOTALE PASSIVITA'|800,00",
                                        "||DIFFERENZA PER QUADRATURA|200,00", ""}))
        << Unite(Righe(anteprima));

    Rileggi(anteprima, {{"stamparettifiche", "1"}, {"vociazero", "1"}}, kSenzaScelta);
    EXPECT_EQ(Righe(anteprima),
              (std::vector<std::string>{"ATTIVITA'|euro|PASSIVITA'|euro",
                                        "Crediti verso condomini|1.000,00|Debiti verso fornitori|800,00",
                                        "||Fondo|0,00",
                                        "TOTALE ATTIVITA'|1.000,00|TOTALE PASSIVITA'|800,00",
                                        "||DIFFERENZA PER QUADRATURA|200,00",
                                        "Giroconto: 12,50 euro da Crediti verso condomini a Debiti verso fornitori",
                                        "Storno: 3,00 euro da Crediti verso condomini", "Nota: 1,00 euro", ""}))
        << Unite(Righe(anteprima));
    // Row 5 is the first adjustment, right below the difference.
    EXPECT_EQ(StileCella(anteprima, 5, 0), "testo");

    // Opening values: the notice row, the side from the sign, no adjustments; the hidden item counts nowhere.
    TfrmAnteprima* iniziale = Stampa("clsStampaGridStatoPatrimonialeIniziale", kSenzaScelta);
    ASSERT_NE(iniziale, nullptr);
    // Adjustments are asked for on purpose, to show that this print leaves them out. Item 84 opens
    // at -150 and lands among the assets as 150,00, although its closing value belongs to the
    // liabilities. The hidden item opens at -150 too: counted, it would make the total 300.
    Rileggi(iniziale, {{"stamparettifiche", "1"}, {"vociazero", "0"}}, kSenzaScelta);
    EXPECT_EQ(Righe(iniziale), (std::vector<std::string>{"ATTIVITA'|euro|PASSIVITA'|euro",
                                                         "NB: STAMPA DEI VALORI INIZIALI||NB: STAMPA DEI VALORI INIZIALI",
                                                         "Fondo|150,00", "TOTALE ATTIVITA'|150,00|TOTALE PASSIVITA'|0,00",
                                                         "||DIFFERENZA PER QUADRATURA|150,00", ""}))
        << Unite(Righe(iniziale));
    // With the opening value positive the same item moves to the right pair, still as 150,00.
    Exec("update Voci set Iniziale=150 where idVoce=84");
    iniziale->actRileggiExecute();
    EXPECT_EQ(Cella(iniziale, 2, 2), "Fondo");
    EXPECT_EQ(Cella(iniziale, 2, 3), "150,00");
}

TEST_P(ProspettiTest, LiquidityListsEachLiquidAccountWithItsOpeningAndClosingBalance)
{
    Causali();
    Conto(61, "Banca");
    Conto(65, "Cassa");
    Conto(66, "Deposito vincolato", false);
    // Dated the day before the year begins, so it counts as an opening balance; type 63 has sign
    // -1, hence 50 in debit.
    MovCC(61, 63, "50", "2025-12-31");
    // Falls within the year but on the account that is not liquid. Neither that account nor its
    // 999 may appear.
    MovCC(66, 62, "999", "2026-02-01");
    TfrmAnteprima* anteprima = Stampa("clsStampaGridLiquidita", kSenzaScelta);
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Caption(), QString::fromUtf8("Liquidit\xC3\xA0"));
    // Debit balances stand in the right pair and credit balances in the left. The second account
    // has no opening row because it has nothing before the year, and it closes with 0,00
    // available.
    EXPECT_EQ(Righe(anteprima), (std::vector<std::string>{"ENTRATE|euro|USCITE|euro",
                                                          "Banca",
                                                          "Totale entrate conto|0,00|Totale uscite conto|0,00",
                                                          "||Saldo iniziale|50,00",
                                                          "||SALDO A DEBITO CONTO|50,00",
                                                          "Cassa",
                                                          "Totale entrate conto|0,00|Totale uscite conto|0,00",
                                                          "DISPONIBILITA' CONTO|0,00",
                                                          "",
                                                          "||TOTALE SALDI INIZIALI|50,00",
                                                          "TOTALE ENTRATE|0,00|TOTALE USCITE|0,00",
                                                          "||SALDO A DEBITO TOTALE|50,00",
                                                          "",
                                                          ""}))
        << Unite(Righe(anteprima));
    // The opening row and the closing row of an account have different styles, for the label as
    // well as for the amount.
    EXPECT_EQ(StileCella(anteprima, 3, 2), "stileetichiniziali");
    EXPECT_EQ(StileCella(anteprima, 3, 3), "stilesaldiiniziali");
    EXPECT_EQ(StileCella(anteprima, 4, 2), "stileetichsaldi");
    EXPECT_EQ(StileCella(anteprima, 4, 3), "stilesaldiconto");

    // Two receipt types and three payment types; a balance registration of the year is left out.
    Sql({"insert into Causali(idCausale,Nome,Segno,bSaldo) values(67,'Bonifico condomino',1," + Engine->SqlFalse() +
             ")",
         "insert into Causali(idCausale,Nome,Segno,bSaldo) values(68,'Commissioni',-1," + Engine->SqlFalse() + ")",
         "insert into Causali(idCausale,Nome,Segno,bSaldo) values(69,'Rimborso',1," + Engine->SqlFalse() + ")"});
    // Entries of the same type are added into one row: 300 + 100 gives the 400 of "Versamento
    // rata".
    MovCC(65, 62, "300", "2026-02-01");
    MovCC(65, 62, "100", "2026-03-01");
    MovCC(65, 67, "50", "2026-04-01");
    MovCC(65, 60, "120", "2026-05-01");
    MovCC(65, 68, "2.5", "2026-05-02");
    // The type has sign +1 but its amount is negative, so it must appear as a payment of 7,50 and
    // not as a receipt below zero.
    MovCC(65, 69, "-7.5", "2026-05-03");
    // A balance type inside the year: counted as a movement, it would raise the receipts by 1.000.
    MovCC(65, 64, "1000", "2026-06-01");
    // Dated after the end of the year, so it must not reach the 400 of its type.
    MovCC(65, 62, "77", "2027-01-01");
    // Blanks the label of the receipts total, to see that the amount stays and the emptied cell
    // changes style.
    Rileggi(anteprima, {{"txtLQtotentrate", ""}}, kSenzaScelta);
    const std::vector<std::string> righe = Righe(anteprima);
    // The first account takes rows 1 to 4, so the second starts at row 5; the end of the slice,
    // row 12, is excluded and checked apart.
    const std::vector<std::string> cassa(righe.begin() + 5, righe.begin() + 12);
    // Types are listed by name on each side. Receipts are 50 + 400 = 450, payments 120 + 2,50 +
    // 7,50 = 130, and the difference is 320.
    EXPECT_EQ(cassa, (std::vector<std::string>{"Cassa", "Bonifico condomino|50,00|Bonifico fornitore|120,00",
                                               "Versamento rata|400,00|Commissioni|2,50", "||Rimborso|7,50",
                                               "|450,00|Totale uscite conto|130,00", "Differenza attiva|320,00", ""}))
        << Unite(righe);
    EXPECT_EQ(StileCella(anteprima, 9, 0), "cellevuote");
    EXPECT_EQ(righe[12], "DISPONIBILITA' CONTO|320,00");
    EXPECT_EQ(righe[15], "TOTALE ENTRATE|450,00|TOTALE USCITE|130,00");
    // 320 from the second account less the 50 that the first one owes.
    EXPECT_EQ(righe[16], "DISPONIBILITA' TOTALE|270,00");
}

TEST_P(ProspettiTest, ObsoleteLiquidityStylesRemovedAtTheStylesStepShiftNoRowsStyle)
{
    Causali();
    Conto(61, "Banca");
    // An opening credit of 80 and a payment of 30 in the year give the print an opening row, a
    // type row, subtotals and a closing balance, so that many styles are in use at once.
    MovCC(61, 64, "80", "2025-12-31");
    MovCC(61, 60, "30", "2026-02-01");
    TfrmAnteprima* anteprima = Stampa("clsStampaGridLiquidita", kSenzaScelta);
    ASSERT_NE(anteprima, nullptr);
    // A module saved by an older version: its styles come in that order, the obsolete ones among them.
    condavero::TVornGrid* griglia = Griglia(anteprima);
    // Rebuilds the list of styles by hand. The two names with "atich" are the obsolete ones, and
    // they stand before styles that remain in use, so removing them moves the positions of those
    // that follow.
    griglia->ClearStyles();
    for (const char* nome : {"default", "stileatichsaldi", "titoli", "stileatichiniziali", "importi"})
        griglia->NeedStyle(clsString(nome), 1364);
    // The removal happens in this step, before any row is built. If rows held a style position
    // taken earlier, they would afterwards show the style of a neighbour, which the table of cells
    // below would reveal.
    anteprima->Stampa()->ImpostaStili();
    // -1 means that no style has that name.
    EXPECT_EQ(griglia->GetStyle(clsString("stileatichsaldi")), -1);
    anteprima->actRileggiExecute();
    // Pairs of row and column with the expected style name. Row 4 is the opening balance, row 5
    // the difference of the year, row 7 the closing balance and row 10 the overall totals.
    const std::vector<std::pair<std::pair<int, int>, const char*>> attesi = {
        {{0, 0}, "titoli"},         {{0, 1}, "etichette"},          {{1, 0}, "conti"},
        {{2, 2}, "causali"},        {{2, 3}, "importi"},            {{3, 0}, "stileetichsubtotali"},
        {{3, 1}, "subtotali"},      {{4, 0}, "stileetichiniziali"}, {{4, 1}, "stilesaldiiniziali"},
        {{5, 2}, "stileetichsaldi"}, {{5, 3}, "stilesaldi"},        {{7, 0}, "stileetichsaldi"},
        {{7, 1}, "stilesaldiconto"}, {{7, 2}, "cellevuote"},        {{10, 0}, "etichtotali"},
        {{10, 1}, "totali"}};
    for (const auto& [cella, stile] : attesi)
        EXPECT_EQ(StileCella(anteprima, cella.first, cella.second), stile)
            << cella.first << "," << cella.second << "\n" << Unite(Righe(anteprima));
    // 80 - 30: the amounts must be right as well as the styles.
    EXPECT_EQ(Cella(anteprima, 7, 1), "50,00");
}

TEST_P(ProspettiTest, StatementOfAccountsStringsTheSwitchedOnSectionsTogether)
{
    // One item with four different amounts serves two sections: costs 100 and revenues 30 for the
    // income statement, receipts 50 and payments 80 for the financial summary.
    VoceCE(1, 1, "Gestione sala", "100", "30", "50", "80");
    TfrmAnteprima* anteprima = Stampa("clsStampaGridRendiconto", kSenzaScelta);
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Rendiconto"));
    condavero::TVornGrid* griglia = Griglia(anteprima);
    EXPECT_EQ(griglia->GetColumnWidthDmm(0), 500);
    const std::vector<std::string> tutte = Righe(anteprima);
    // Rows 0 to 2 are read next, so there must be at least three.
    ASSERT_GE(tutte.size(), 3u);
    EXPECT_EQ(tutte[0], "");
    EXPECT_EQ(tutte[1], "CONTO ECONOMICO");
    EXPECT_EQ(tutte[2], "COSTI|euro|RICAVI|euro");
    // TrovaRiga gives -1 when no row matches, so these three lines say that the sections are
    // present.
    EXPECT_NE(TrovaRiga(anteprima, "RIEPILOGO FINANZIARIO"), -1);
    EXPECT_NE(TrovaRiga(anteprima, "STATO PATRIMONIALE"), -1);
    EXPECT_NE(TrovaRiga(anteprima, "LIQUIDITA'"), -1);
    // The section after the income statement's result row: a blank separator row, then its title.
    const int finanziario = TrovaRiga(anteprima, "RIEPILOGO FINANZIARIO");
    // One row above the title is the separator; two rows above is the loss of the first section,
    // 100 - 30 = 70.
    EXPECT_EQ(tutte[static_cast<std::size_t>(finanziario - 1)], "");
    EXPECT_EQ(tutte[static_cast<std::size_t>(finanziario - 2)], "||PERDITA DELL'ESERCIZIO|70,00");
    EXPECT_EQ(StileCella(anteprima, 1, 0), "stiletitoligenerali");

    // Only the liquidity, with its page break: nothing precedes it, so neither break nor separator.
    Rileggi(anteprima,
            {{"stampaeconomico", "0"}, {"stampafinanziario", "No"}, {"stampapatrimoniale", "0"},
             {"saltopaginaliquid", "1"}},
            kSenzaScelta);
    // No account is stored, so the section has its title and column headings but no totals. Both
    // "0" and "No" switched a section off.
    EXPECT_EQ(Righe(anteprima), (std::vector<std::string>{"", "LIQUIDITA'", "ENTRATE|euro|USCITE|euro", ""}))
        << Unite(Righe(anteprima));
    for (int riga = 0; riga < griglia->GetRows(); ++riga)
        EXPECT_FALSE(griglia->Row(riga)->PageBreak) << riga;

    // Income statement and balance sheet with its page break: an empty row carries the break, no separator.
    Rileggi(anteprima,
            {{"stampaeconomico", "1"}, {"stampapatrimoniale", "1"}, {"stampaliquid", "0"}, {"saltopaginapatrim", "1"}},
            kSenzaScelta);
    const int patrimoniale = TrovaRiga(anteprima, "STATO PATRIMONIALE");
    // Guards the two rows read above the title; a title that is not found would give a negative
    // index.
    ASSERT_GT(patrimoniale, 2);
    // The break belongs to the empty row before the title, not to the title itself.
    EXPECT_TRUE(griglia->Row(patrimoniale - 1)->PageBreak);
    EXPECT_EQ(Righe(anteprima)[static_cast<std::size_t>(patrimoniale - 1)], "");
    EXPECT_EQ(Righe(anteprima)[static_cast<std::size_t>(patrimoniale - 2)], "||PERDITA DELL'ESERCIZIO|70,00");
    // The financial summary is not mentioned in this rebuild: the "No" set by the previous one
    // still holds on the same grid.
    EXPECT_EQ(TrovaRiga(anteprima, "RIEPILOGO FINANZIARIO"), -1);

    // The sign merge of this module acts on both its sections, not on the single income statement.
    Rileggi(anteprima, {{"stampafinanziario", "1"}, {"AccorpaSegni", "S\xC3\xAC"}}, kSenzaScelta);
    // The costs section shows 100 - 30 = 70 on the left.
    const int costi = TrovaRiga(anteprima, "COSTI");
    EXPECT_EQ(Righe(anteprima)[static_cast<std::size_t>(costi + 1)], "Gestione sala|70,00");
    // The financial section shows 80 - 50 = 30 on the right, so the merge worked on it too.
    const int entrate = TrovaRiga(anteprima, "ENTRATE|euro|USCITE");
    EXPECT_EQ(Righe(anteprima)[static_cast<std::size_t>(entrate + 1)], "||Gestione sala|30,00");
    // A separate print with its own variables: the item keeps both amounts, 100 and 30.
    TfrmAnteprima* economico = Stampa("clsStampaGridContoEconomico", kSenzaScelta);
    ASSERT_NE(economico, nullptr);
    EXPECT_EQ(Righe(economico)[1], "Gestione sala|100,00|Gestione sala|30,00");
}

// The main road: a year recalculated, then its statements follow from the ledger.
TEST_P(ProspettiTest, AfterRecalculationTheStatementsFollowFromTheLedger)
{
    // The accounts and entries added below rely on the property and the year this stores, so it
    // comes first.
    Condominio();
    Causali();
    Conto(61, "Banca");
    Conto(65, "Cassa");
    const std::string t = Engine->SqlTrue();
    // The two items are stored without amounts and are tied to chapters 30 and 32. Chapter 32 has
    // sign 1, so its entry of 300 must end among the revenues.
    Sql({"insert into VociCE(idVoceCE,idCondominio,idEsercizio,Ordine,Nome,TipoVoceCE) values(70,1,2,1,"
         "'Spese di pulizia','N')",
         "insert into VociCE(idVoceCE,idCondominio,idEsercizio,Ordine,Nome,TipoVoceCE) values(71,1,2,2,"
         "'Rimborsi assicurativi','N')",
         "update Capitoli set idVoceCE=70 where idCapitolo=30",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno,"
         "idVoceCE) values(32,2,'Rimborso danni','E',20,10,100,0,0,1,71)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
         "values(2,2,3,1,2,0,32,300,'2026-04-10')"});
    // The bank opens at 2.500 and closes at 2.500 + 900 - 1.200 = 2.200; the cash account closes
    // at 40 - 15,50 = 24,50.
    MovCC(61, 64, "2500", "2025-12-31");
    MovCC(61, 62, "900", "2026-02-01");
    MovCC(61, 60, "1200", "2026-03-12");
    MovCC(65, 62, "40", "2026-05-01");
    MovCC(65, 60, "15.5", "2026-05-02");
    // Must run after the ledger is stored and before the prints open: the items have no amounts of
    // their own until then.
    Ricalcola();

    TfrmAnteprima* economico = Stampa("clsStampaGridContoEconomico", kSenzaScelta);
    ASSERT_NE(economico, nullptr);
    // The loss is 1.200 - 300 = 900, under the revenues because they are the smaller total.
    EXPECT_EQ(Righe(economico),
              (std::vector<std::string>{"COSTI|euro|RICAVI|euro", "Spese di pulizia|1.200,00|Rimborsi assicurativi|300,00",
                                        "TOTALE Costi|1.200,00|TOTALE Ricavi|300,00",
                                        "||PERDITA DELL'ESERCIZIO|900,00"}))
        << Unite(Righe(economico));

    TfrmAnteprima* liquidita = Stampa("clsStampaGridLiquidita", kSenzaScelta);
    ASSERT_NE(liquidita, nullptr);
    const std::vector<std::string> righe = Righe(liquidita);
    db::Currency totale;
    for (const auto& [idConto, nome] : std::vector<std::pair<int, std::string>>{{61, "Banca"}, {65, "Cassa"}}) {
        // The closing balance is computed here up to the end of the year by a function of the
        // engine, so the print is checked against a second reckoning and not only against fixed
        // text.
        const db::Currency chiusura = CalcolaSaldoConto(idConto, db::TDateTime{Gestione.Fine}, false);
        totale.Val += chiusura.Val;
        const int inizio = TrovaRiga(liquidita, nome);
        ASSERT_NE(inizio, -1) << Unite(righe);
        // The search starts at the row of the account, because the same label appears once for
        // each account; from the top, the second account would find the figure of the first.
        const auto riga = std::find_if(righe.begin() + inizio, righe.end(), [](const std::string& r) {
            return r.rfind("DISPONIBILITA' CONTO|", 0) == 0;
        });
        // Without a match the iterator is the end of the list and must not be read on the next
        // line.
        ASSERT_NE(riga, righe.end()) << Unite(righe);
        EXPECT_EQ(*riga, "DISPONIBILITA' CONTO|" + Utf8(TestoImporto(chiusura, false))) << nome;
    }
    // In ten-thousandths: 2.200 + 24,50 = 2.224,50, the amount also looked for in the PDF below.
    EXPECT_EQ(totale.Val, 22245000);
    EXPECT_NE(std::find(righe.begin(), righe.end(), "DISPONIBILITA' TOTALE|" + Utf8(TestoImporto(totale, false))),
              righe.end())
        << Unite(righe);

    // The whole statement of accounts, to the page.
    TfrmAnteprima* rendiconto = Stampa("clsStampaGridRendiconto", kSenzaScelta);
    ASSERT_NE(rendiconto, nullptr);
    // Adds a page break before the balance sheet, so the printed document has to carry its text
    // across pages.
    Rileggi(rendiconto, {{"saltopaginapatrim", "1"}}, kSenzaScelta);
    const QString testo = Pdf(rendiconto, QStringLiteral("rendiconto.pdf"));
    for (const char* atteso : {"Rendiconto", "CONTO ECONOMICO", "PERDITA DELL'ESERCIZIO", "RIEPILOGO FINANZIARIO",
                               "STATO PATRIMONIALE", "LIQUIDITA'", "Saldo iniziale", "DISPONIBILITA' TOTALE",
                               "2.224,50"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
}

TEST_P(ProspettiTest, ARefusedQueryIsSaidAndPrintsNoTotals)
{
    // The missing table makes the query of the print fail. It has to go before the print opens,
    // since opening already reads the data.
    Exec("drop table VociCE");
    std::vector<std::string> messaggi;
    // Answers the message box and collects its text; it must be ready before the print opens.
    contesto::test::RispondiMessaggio(messaggi);
    TfrmAnteprima* anteprima = Stampa("clsStampaGridContoEconomico", kSenzaScelta);
    ASSERT_NE(anteprima, nullptr);
    // One failure gives one message, followed by a print that still opens.
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0].rfind("Non riesco a leggere i dati della stampa", 0), 0u) << messaggi[0];
    std::string testo = messaggi[0];
    // The table name is searched in lower case because the databases may report it with different
    // capitals. The character is taken as unsigned since tolower is undefined for negative values,
    // which accented bytes can be.
    std::transform(testo.begin(), testo.end(), testo.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(testo.find("vocice"), std::string::npos) << messaggi[0];
    // The headings and a blank row remain. A totals row with zeros would look like a year without
    // costs.
    EXPECT_EQ(Righe(anteprima), (std::vector<std::string>{"COSTI|euro|RICAVI|euro", ""})) << Unite(Righe(anteprima));
}

// All switches off: header and footer only.
TEST_P(ProspettiTest, StatementOfAccountsWithEverySectionOffHasNoRows)
{
    TfrmAnteprima* anteprima = Stampa("clsStampaGridRendiconto", kSenzaScelta);
    ASSERT_NE(anteprima, nullptr);
    // All four switches are set in one rebuild, because the print first opens with its sections
    // on.
    Rileggi(anteprima,
            {{"stampaeconomico", "0"}, {"stampafinanziario", "0"}, {"stampapatrimoniale", "0"}, {"stampaliquid", "0"}},
            kSenzaScelta);
    // Checks that no row has text, not how many there are: blank rows are accepted.
    for (const std::string& riga : Righe(anteprima))
        EXPECT_EQ(riga, "");
}

INSTANTIATE_TEST_SUITE_P(Databases, ProspettiTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rendiconti::test
