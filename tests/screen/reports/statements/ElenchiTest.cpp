/*
 * Checks how tables, chapters and balances turn into words and grid rows. The first test calls the
 * text functions directly; the ElenchiTest cases store rows with Condominio and Sql, open a print
 * by its class name through Stampa and compare the grid read back by Righe, Cella and StileCella.
 * Rileggi then changes variables or the picked tables on an open preview and builds it again. Two
 * tests write to the global Gestione, so a value set there stays in force for what runs after it.
 * The database cases run once on SQLite and once on PostgreSQL.
 */
#include "RendicontiFixture.h"

#include "engine/state/Gestione.h"
#include "engine/routines/TestiTipi.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"

#include <string>
#include <vector>

namespace rendiconti::test {
namespace {

TEST(TestiTipi, LettersNumbersAndDecimals)
{
    const std::pair<char, const char*> tabelle[] = {{'A', "Acconto Rate"},      {'C', "Calcolata"},
                                                    {'E', "Esclusiva"},         {'I', "Interessi di Mora"},
                                                    {'L', "Lettura"},           {'M', "Millesimale"},
                                                    {'O', "Acconto saldo"},     {'R', "Versamento Rate"},
                                                    {'S', "Saldi Esercizio Prec."}, {'Z', "???Z"}};
    for (const auto& [lettera, testo] : tabelle)
        EXPECT_EQ(DescrizioneTipoTabella(lettera).ToStdString(), testo) << lettera;
    // The same letter has another meaning here than in the list above: 'A' is "Affittuario" and
    // not "Acconto Rate", 'O' is "Personale" and not "Acconto saldo".
    const std::pair<char, const char*> regole[] = {{'P', "Proprietario"}, {'A', "Affittuario"},
                                                   {'U', "Usufruttuario"}, {'E', "Entrambi"},
                                                   {'O', "Personale"},     {'I', "Indefinita"},
                                                   {'X', "???X"}};
    for (const auto& [lettera, testo] : regole)
        EXPECT_EQ(DescrizioneRipartizione(lettera).ToStdString(), testo) << lettera;
    EXPECT_EQ(DescrizioneTipoCapitolo('D', false).ToStdString(), "Diviso tra Capitoli");
    EXPECT_EQ(DescrizioneTipoCapitolo('U', true).ToStdString(), "USCITE");
    EXPECT_EQ(DescrizioneTipoCapitolo('W', false).ToStdString(), "");
    // These four letters mark tables that hold a value per unit. The balance letters below, an
    // unknown one and the null character must all be refused.
    for (const char lettera : {'M', 'L', 'E', 'C'})
        EXPECT_TRUE(TipoTabellaUnita(lettera)) << lettera;
    for (const char lettera : {'S', 'A', 'O', 'R', 'I', 'Z', '\0'})
        EXPECT_FALSE(TipoTabellaUnita(lettera)) << lettera;

    // The number of decimals used when the requested one is out of range: -1 and 4 below both
    // print three decimals.
    Gestione.CifreLetture = 3;
    // FromScaled takes ten-thousandths, so 10000000 is 1.000. With three decimals 123456 is
    // 12,3456 and rounds up to "12,346"; with one decimal -123450 is -12,345 and gives "-12,3";
    // with none, 12345678912345 loses its ,2345.
    const struct {
        long long valore;
        int decimali;
        const char* testo;
    } numeri[] = {{10000000, 2, "1.000,00"}, {10000000, 0, "1.000"},     {10000000, -1, "1.000,000"},
                  {10000000, 4, "1.000,000"}, {123456, 3, "12,346"},     {-123450, 1, "-12,3"},
                  {0, 2, "0,00"},             {12345678912345, 0, "1.234.567.891"}};
    for (const auto& n : numeri)
        EXPECT_EQ(TestoValoreDecimali(db::Currency::FromScaled(n.valore), n.decimali).ToStdString(), n.testo)
            << n.valore << " " << n.decimali;
}

// Adds nothing to RendicontiTest; its own name lets these cases form a suite that is instantiated
// with the two databases.
class ElenchiTest : public RendicontiTest {};

TEST_P(ElenchiTest, ThousandthsPrintEachPickedTableOfUnitValuesWithItsDecimals)
{
    // Table 22 is picked together with table 20 and has a reading of 77, yet the expected rows
    // hold no line for it. Unit 4 gets a reading of 0 in table 20 and must still be listed.
    Condominio();
    Sql({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,UM,Ordine) values(22,2,'Riscaldamento','E','',3)",
         "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,22,1,1,77)",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine) values(4,1,'D','15',4)",
         "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,4,1,0)"});
    TfrmAnteprima* anteprima = Stampa("clsStampaGridMillesimi", {20, 22});
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Millesimi e Letture"));
    // The total adds the four units: 250 + 350 + 400 + 0 = 1.000.
    const std::vector<std::string> attese = {
        "Interno|Tabella\nProprietario|Millesimi\nLetture",
        "|Proprietà|mill.",
        "12|Condomino A|250,00",
        "13|Condomino B|350,00",
        "14|Condomino C|400,00",
        // A unit without an owner: an empty name.
        "15||0,00",
        "|Totale Proprietà|1.000,00",
    };
    EXPECT_EQ(Piene(Righe(anteprima)), attese) << Unite(Righe(anteprima));
    EXPECT_EQ(Griglia(anteprima)->GetTitleRows(), 1);
    // Row 6 is the total: heading, table row, four units, then the sum.
    EXPECT_EQ(StileCella(anteprima, 6, 2), "totali");

    // The decimals belong to the table: with CifreLetture at 0 the same total prints as "1.000".
    Exec("update Tabelle set CifreLetture=0 where idTabella=20");
    // Only the readings with Tipo 0 change. The print already open reads the others and keeps its
    // total of 1.000, while the budget print opened below shows the 251.
    Exec("update Letture set Lettura=251 where idUnita=1 and Tipo=0");
    Rileggi(anteprima, {}, {20});
    EXPECT_EQ(Cella(anteprima, 6, 2), "1.000");

    // The budget form reads the budget values; a cancelled picker leaves the grid empty.
    TfrmAnteprima* preventivo = Stampa("clsStampaGridMillesimiPreventivo", {20});
    ASSERT_NE(preventivo, nullptr);
    EXPECT_EQ(Cella(preventivo, 2, 2), "251");
    // 251 + 350 + 400 = 1.001. The total stands on row 5, one higher than before, because unit 4
    // has no reading with Tipo 0 and is not listed.
    EXPECT_EQ(Cella(preventivo, 5, 2), "1.001");
    Rileggi(preventivo, {}, {});
    // Not even the heading row remains.
    EXPECT_EQ(Griglia(preventivo)->GetRows(), 0);
}

TEST_P(ElenchiTest, TablesAreListedByNameWithTheirTypeInWords)
{
    Condominio();
    Sql({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,UM,Ordine) values(21,2,'Ascensore','L','mc',9)",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,UM,Ordine) values(23,2,'Zeta','Z','.',0)"});
    TfrmAnteprima* anteprima = Stampa("clsStampaGridTabelle", kSenzaScelta);
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> attese = {"TABELLA|TIPO|UM", "Ascensore|Lettura|mc", "Proprietà|Millesimale|mill.",
                                             "Zeta|???Z|."};
    EXPECT_EQ(Piene(Righe(anteprima)), attese) << Unite(Righe(anteprima));
    EXPECT_EQ(StileCella(anteprima, 1, 0), "colonne");
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Tabelle"));
}

TEST_P(ElenchiTest, ChaptersWithoutTableComeFirstAndDerivedValuesArePlainNumbers)
{
    Condominio();
    // Chapter 34 comes before 31 in the print although its id is higher, as "Acqua" precedes
    // "Spese generali". Both derived rows point to chapter 30, so its name is expected twice, in
    // the sequence given by Ordine.
    Sql({"insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza,idTabella,Segno) "
         "values(31,2,'Spese generali','D','I',null,-1)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza,idTabella,Segno) "
         "values(34,2,'Acqua','M','E',null,-1)",
         "update Capitoli set Competenza='P' where idCapitolo=30",
         "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Importo,Ordine) values(31,30,12.5,100,1)",
         "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Importo,Ordine) values(31,30,100,0.25,2)"});
    TfrmAnteprima* anteprima = Stampa("clsStampaGridCapitoli", kSenzaScelta);
    ASSERT_NE(anteprima, nullptr);
    // The derived values keep the decimal point and get no padding: 12.5 stays "12.5", not
    // "12,50".
    const std::vector<std::string> attese = {
        "GRUPPO|CAPITOLO|TIPO|COMPETENZA|FORNITORE",
        "TABELLA|(senza Tabella)",
        "|Acqua|Diviso Manualmente|Entrambi",
        // A split chapter without derived chapters still gets their heading.
        "||VALORE|IMPORTO|CAP. DERIVATO",
        "|Spese generali|Diviso tra Capitoli|Indefinita",
        "||VALORE|IMPORTO|CAP. DERIVATO",
        "||12.5|100|Pulizie scale",
        "||100|0.25|Pulizie scale",
        "TABELLA|Proprietà",
        "Scala A|Pulizie scale|Uscita|Proprietario",
    };
    EXPECT_EQ(Piene(Righe(anteprima)), attese) << Unite(Righe(anteprima));
    // The table row has text in its first two cells only, but its style reaches the cells after
    // them.
    EXPECT_EQ(StileCella(anteprima, 1, 2), "separatabella");
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Stampa Capitoli"));
}

TEST_P(ElenchiTest, TheSummarySplitsBalancesByTableTypeAndHidesThreeColumnsInTheBudget)
{
    Condominio();
    // Six tables, ids 40 to 45, one for each type. The amounts differ from one another, so a
    // balance that lands in the wrong column shows up; their sum is the 205 of the first amount
    // column.
    const std::pair<const char*, int> saldi[] = {{"S", 10}, {"A", 20}, {"O", 30}, {"R", 40}, {"I", 5}, {"M", 100}};
    int id = 40;
    for (const auto& [tipo, saldo] : saldi) {
        const std::string t = std::to_string(id);
        Sql({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(" + t + ",2,'T" + t + "','" + tipo +
                 "'," + t + ")",
             "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo) values(0,3,1," + t +
                 ",101," + std::to_string(saldo) + ")"});
        // These three types also get a row with Tipo 1 and the same amount. The print must count
        // one of the two: with both, the payments would read 80 instead of 40.
        if (std::string("RIM").find(tipo) != std::string::npos)
            Sql({"insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo) values(1,3,1," + t +
                 ",101," + std::to_string(saldo) + ")"});
        ++id;
    }
    TfrmAnteprima* anteprima = Stampa("clsStampaGridRiepilogoRate");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Riepilogo Rate"));
    const std::vector<std::string> righe = Righe(anteprima);
    // The rows are indexed up to 3 below, so a shorter print must stop the test here.
    ASSERT_GE(righe.size(), 4u) << Unite(righe);
    EXPECT_EQ(righe[0], "PERSONA||TOTALE RATE|SALDO ESERCIZIO PRECEDENTE|PREVENTIVO|ACCONTI RATE|ACCONTI "
                        "SALDO|VERSAMENTI|INTERESSI");
    EXPECT_EQ(righe[1], "Condomino A||205,00 €|10,00 €|100,00 €|20,00 €|30,00 €|40,00 €|5,00 €") << Unite(righe);
    EXPECT_EQ(righe[2], "");
    EXPECT_EQ(righe[3], "TOTALI||205,00 €|10,00 €|100,00 €|20,00 €|30,00 €|40,00 €|5,00 €");
    // Hidden means width zero: the cells keep their text, which is why the rows above still show
    // all the amounts.
    for (const int colonna : {6, 7, 8})
        EXPECT_EQ(Griglia(anteprima)->GetColumnWidthDmm(colonna), 0) << colonna;
    EXPECT_EQ(Griglia(anteprima)->GetColumnWidthDmm(1), 0);

    // Turning the sign off removes " €" and leaves the figures as they are.
    Rileggi(anteprima, {{"StampaEuro", "No"}});
    EXPECT_EQ(Righe(anteprima)[1], "Condomino A||205,00|10,00|100,00|20,00|30,00|40,00|5,00");

    // The byte E0 is "à" in Latin-1. The heading must come out in upper case, accent included, and
    // without the trailing space.
    Gestione.InternoCondominio = vornbase::clsString("Unit\xE0 ");
    TfrmAnteprima* saldiAttuali = Stampa("clsStampaGridRiepilogoSaldi");
    ASSERT_NE(saldiAttuali, nullptr);
    EXPECT_EQ(Cella(saldiAttuali, 0, 1), "UNIT\u00c0");
    EXPECT_EQ(Cella(saldiAttuali, 0, 2), "SALDO ATTUALE");
    EXPECT_EQ(Cella(saldiAttuali, 1, 2), "205,00 €");
    // The same columns as in the previous print, but here none of the amounts is hidden.
    for (int colonna = 2; colonna <= 8; ++colonna)
        EXPECT_EQ(Griglia(saldiAttuali)->GetColumnWidthDmm(colonna), 300) << colonna;
}

INSTANTIATE_TEST_SUITE_P(Databases, ElenchiTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rendiconti::test
