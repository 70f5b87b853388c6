/*
 * Checks the report that splits each table's amounts among units, from the grid's rows to the text
 * of the PDF. Two tests go through the real recalculation; others write allocation rows by hand,
 * to control groups and roundings, or leave them out. Each test fills the database first, opens
 * the report by class name with the picker already answered, then compares whole rows joined with
 * "|". Row positions matter in many checks, since headings, details, roundings and totals follow a
 * fixed order.
 */
#include "RendicontiFixture.h"

#include "engine/data/clsEngineADO.h"

#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/StampaBase.h"

#include <QRegularExpression>

#include <algorithm>
#include <string>
#include <vector>

namespace rendiconti::test {
namespace {

// Adds allocation rows written straight into Totali, so a test can choose amounts that a
// recalculation would not give. Call Gruppi after Condominio, whose units, persons and table 20
// these rows refer to.
class RipartizioneTest : public RendicontiTest {
protected:
    // Allocation rows as the recalculation stores them, for units 1 and 2 in group 10 and unit 3 in group 11.
    void Gruppi()
    {
        // Group 10 is stored as 300 for the owner, while its details give 100 + 200.01 = 300.01,
        // which leaves a cent to round. Unit 3 belongs to account 4, so choosing accounts changes
        // the totals. The last row has type 0 and the amount 999, easy to spot if it slipped into
        // the print of type 1.
        Sql({"insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase,Ordine) values(11,1,'1','Scala B',null,2)",
         "insert into Totali(Tipo,idGestione,idTabella,idGruppo,idUnita,idPersona,TotalePro,TotaleAff,TotaleUsu,"
         "Lettura,SommaLetture,ImportoPro,ImportoAff,ImportoUsu) values(1,3,20,10,1,101,100,20,0,250,600,300,20,0)",
         "insert into Totali(Tipo,idGestione,idTabella,idGruppo,idUnita,idPersona,TotalePro,TotaleAff,TotaleUsu,"
         "Lettura,SommaLetture,ImportoPro,ImportoAff,ImportoUsu) values(1,3,20,10,2,102,200.01,0,0,350,600,300,20,0)",
         "insert into Totali(Tipo,idGestione,idTabella,idGruppo,idUnita,idPersona,TotalePro,TotaleAff,TotaleUsu,"
         "Lettura,SommaLetture,ImportoPro,ImportoAff,ImportoUsu) values(1,4,20,11,3,103,50,0,0,400,400,50,0,0)",
         "insert into Totali(Tipo,idGestione,idTabella,idGruppo,idUnita,idPersona,TotalePro,TotaleAff,TotaleUsu,"
         "Lettura,SommaLetture,ImportoPro,ImportoAff,ImportoUsu) values(0,3,20,10,1,101,999,0,0,250,600,999,0,0)"});
    }
};

// Follows one expense of 1,200 from the movement to the PDF. The class name is given in capitals
// here and in mixed case in other tests, and both must open the report.
TEST_P(RipartizioneTest, TheMainRoadPrintsTheRecalculatedSharesAndTheirTotal)
{
    Condominio();
    Ricalcola();
    TfrmAnteprima* anteprima = Stampa("CLSSTAMPAGRIDRIPARTIZIONETABELLECONSUNTIVO");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    const std::string testo = Unite(righe);
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Ripartizione Tabelle Consuntivo"));
    // Fatal, because the checks below index the rows up to 8.
    ASSERT_GE(righe.size(), 9u) << testo;
    EXPECT_EQ(righe[0], "Proprietà|Tipologia|Persona|Totale|Proprietario|Affittuario|Usufruttuario|mill.") << testo;
    // An expense allocated is a debt of each unit: the recalculation stores it negative, as printed.
    EXPECT_EQ(righe[1], "Scala A||||-1.200,00 €|0,00 €|0,00 €|1.000,00") << testo;
    // The recalculation renames each unit after its internal number and owner.
    EXPECT_EQ(righe[2], "12:Rossi Mario|Appartamento||-300,00 €|-300,00 €|0,00 €|0,00 €|250,00") << testo;
    // 1200 × 350 / 1000 = 420. With 300 and 480 the shares return exactly to 1,200, so the
    // rounding row below is zero.
    EXPECT_EQ(righe[3], "13:Verdi Anna|Appartamento||-420,00 €|-420,00 €|0,00 €|0,00 €|350,00") << testo;
    EXPECT_EQ(righe[4], "14:Bianchi Luca|Appartamento||-480,00 €|-480,00 €|0,00 €|0,00 €|400,00") << testo;
    // The units' thousandths make up the group's.
    EXPECT_EQ(righe[5], "||Arrotondamenti €||0,00 €|0,00 €|0,00 €|0,00") << testo;
    // The total row ends at the seventh cell: amounts are totalled, thousandths are not.
    EXPECT_EQ(righe[6], "Proprietà||Totali|-1.200,00 €|-1.200,00 €|0,00 €|0,00 €") << testo;
    EXPECT_EQ(righe[7], "") << testo;
    EXPECT_EQ(righe[8], "Totali Gestione|||-1.200,00 €|-1.200,00 €|0,00 €|0,00 €") << testo;
    // Row 2, column 3 is the total of the first unit; row 6, column 3 is that of the table. The
    // two must differ in style as well as in value.
    EXPECT_EQ(StileCella(anteprima, 2, 3), "importi");
    EXPECT_EQ(StileCella(anteprima, 6, 3), "totali");

    // The PDF's text is searched for fragments only, since its spacing need not match the grid's.
    const QString letto = Pdf(anteprima, QStringLiteral("ripartizione-tabelle.pdf"));
    EXPECT_TRUE(letto.contains(QStringLiteral("Ripartizione Tabelle Consuntivo"))) << letto.toStdString();
    EXPECT_TRUE(letto.contains(QStringLiteral("1.200,00"))) << letto.toStdString();
    EXPECT_TRUE(letto.contains(QStringLiteral("-420,00"))) << letto.toStdString();
}

// A first year's opening balances, entered for two owners and recalculated: their block closes with no rounding,
// shows no thousandths, and the whole print, readings' column included, fits one page.
TEST_P(RipartizioneTest, TheOpeningBalancesBlockHasNoRoundingNorThousandthsAndThePrintFitsThePage)
{
    Condominio();
    // These rows must precede Ricalcola so that the balances and the expense are worked out in one
    // run. Chapter 35 has sign 1, against -1 for the expense chapter, and its amounts print as
    // positive. Each movement names its unit and person, so 42.25 goes whole to each owner and the
    // block totals 84.50. SqlTrue supplies the boolean literal of the database in use.
    Sql({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,UM,Ordine,LetturaFissa,Larghezza) "
         "values(25,2,'Saldi Esercizio Precedente','S','.',0," + Engine->SqlTrue() + ",-1)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,Segno,Competenza,Ordine) "
         "values(35,2,'Saldi esercizio precedente','S',25,1,'O',0)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data,"
         "idUnita,idPersona) values(11,2,3,1,11,0,35,42.25,'2026-01-01',1,101)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data,"
         "idUnita,idPersona) values(12,2,3,1,12,0,35,42.25,'2026-01-01',2,102)"});
    Ricalcola();
    TfrmAnteprima* anteprima = Stampa("CLSSTAMPAGRIDRIPARTIZIONETABELLECONSUNTIVO");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    const std::string testo = Unite(righe);
    // Seven cells in each row: comparing whole rows also proves that no eighth cell with
    // thousandths follows.
    const std::vector<std::string> saldi = {
        "Saldi Esercizio Precedente|Tipologia|Persona|Totale|Proprietario|Affittuario|Usufruttuario",
        "12:Rossi Mario|Appartamento|Condomino A|42,25 \u20ac|42,25 \u20ac|0,00 \u20ac|0,00 \u20ac",
        "13:Verdi Anna|Appartamento|Condomino B|42,25 \u20ac|42,25 \u20ac|0,00 \u20ac|0,00 \u20ac",
        "||Arrotondamenti \u20ac||0,00 \u20ac|0,00 \u20ac|0,00 \u20ac",
        "Saldi Esercizio Precedente||Totali|84,50 \u20ac|84,50 \u20ac|0,00 \u20ac|0,00 \u20ac",
    };
    // Rows are searched for, not indexed, so the test does not depend on which table prints first.
    for (const std::string& riga : saldi)
        EXPECT_NE(std::find(righe.begin(), righe.end(), riga), righe.end()) << riga << "\n" << testo;
    // The thousandths' table keeps its heading, readings and rounding.
    EXPECT_NE(std::find(righe.begin(), righe.end(), "||Arrotondamenti \u20ac||0,00 \u20ac|0,00 \u20ac|0,00 \u20ac|0,00"),
              righe.end())
        << testo;

    const QString pdf = Pdf(anteprima, QStringLiteral("ripartizione-saldi-precedenti.pdf"));
    EXPECT_FALSE(pdf.contains(QStringLiteral("pag.1b"))) << pdf.toStdString();
    // The newline must follow the third amount at once. The rounding row of table 20 has a fourth
    // figure there, so only the balances' row can match.
    static const QRegularExpression arrotondamenti(QStringLiteral("Arrotondamenti \u20ac(\\s+0,00 \u20ac){3}\\n"));
    EXPECT_TRUE(pdf.contains(arrotondamenti)) << pdf.toStdString();
    // Looks for a line holding nothing but "." or "0"; "." is the unit of measure given to table
    // 25. The multiline option makes ^ and $ work on each line instead of on the whole text.
    static const QRegularExpression segnaposto(QStringLiteral("^\\s*(\\.|0)\\s*$"),
                                               QRegularExpression::MultilineOption);
    EXPECT_FALSE(pdf.contains(segnaposto)) << pdf.toStdString();
    // The column must still be there for table 20: its unit and the sum of the readings, 250 + 350
    // + 400, prove that it was not dropped to make room.
    EXPECT_TRUE(pdf.contains(QStringLiteral("mill."))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("1.000,00"))) << pdf.toStdString();
}

// Covers two groups under two accounts, then the same report rebuilt for one account with privacy
// off.
TEST_P(RipartizioneTest, TwoGroupsPrintTheirHeadingsDetailsAndRoundingsThenTheTableTotal)
{
    Condominio();
    Gruppi();
    TfrmAnteprima* anteprima = Stampa("clsStampaGridRipartizioneTabelleConsuntivo", {3, 4});
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    const std::string testo = Unite(righe);
    // Group headings show the stored group amounts, while the totals add up the details: 120 +
    // 200.01 + 50 = 370.01, not the groups' 370. Units keep their short names, as no recalculation
    // has renamed them.
    const std::vector<std::string> attese = {
        "Proprietà|Tipologia|Persona|Totale|Proprietario|Affittuario|Usufruttuario|mill.",
        "Scala A||||300,00 €|20,00 €|0,00 €|600,00",
        "A|Appartamento|Condomino A|120,00 €|100,00 €|20,00 €|0,00 €|250,00",
        "B|Appartamento|Condomino B|200,01 €|200,01 €|0,00 €|0,00 €|350,00",
        // Per title, the details' sum less the group's amount.
        "||Arrotondamenti €||0,01 €|0,00 €|0,00 €|0,00",
        "Scala B||||50,00 €|0,00 €|0,00 €|400,00",
        "C|Appartamento|Condomino C|50,00 €|50,00 €|0,00 €|0,00 €|400,00",
        "||Arrotondamenti €||0,00 €|0,00 €|0,00 €|0,00",
        "Proprietà||Totali|370,01 €|350,01 €|20,00 €|0,00 €",
        "",
        "Totali Gestioni|||370,01 €|350,01 €|20,00 €|0,00 €",
    };
    // Guards the loop's indexing; rows after the expected ones are allowed.
    ASSERT_GE(righe.size(), attese.size()) << testo;
    for (std::size_t i = 0; i < attese.size(); ++i)
        EXPECT_EQ(righe[i], attese[i]) << i << "\n" << testo;
    EXPECT_EQ(StileCella(anteprima, 1, 0), "capitoli");
    EXPECT_EQ(StileCella(anteprima, 4, 2), "etichette");

    // One account, privacy off: the plain name and the singular total; the budget rows are apart.
    anteprima->Stampa()->Privacy = false;
    // Without account 4 the group of unit 3 disappears: 370.01 - 50 = 320.01 in all, and 350.01 -
    // 50 = 300.01 for the owner. The closing total moves up from row 10 to row 7.
    Rileggi(anteprima, {}, {3});
    const std::vector<std::string> una = Righe(anteprima);
    EXPECT_EQ(TrovaRiga(anteprima, "A|Appartamento|Rossi Mario|120,00 €"), 2) << Unite(una);
    EXPECT_EQ(TrovaRiga(anteprima, "Totali Gestione|||320,01 €|300,01 €|20,00 €|0,00 €"), 7) << Unite(una);
    EXPECT_EQ(TrovaRiga(anteprima, "A|Appartamento|Rossi Mario|999"), -1);
}

// With no allocation rows stored, the report still has to produce a grid: one blank row, then
// totals of zero.
TEST_P(RipartizioneTest, WithoutRowsItPrintsSevenEmptyCellsAndZeroTotals)
{
    Condominio();
    TfrmAnteprima* anteprima = Stampa("clsStampaGridRipartizioneTabellePreventivo");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Ripartizione Tabelle Preventivo"));
    ASSERT_GE(Griglia(anteprima)->GetRows(), 2) << Unite(Righe(anteprima));
    // Seven empty cells; the grid completes the row to the readings' column, which fits the same page.
    const std::vector<std::string> prima = Riga(anteprima, 0);
    ASSERT_GE(prima.size(), 7u);
    // Counting the empty cells against the row's own size accepts any width from seven up,
    // provided that every cell is blank.
    EXPECT_EQ(std::count(prima.begin(), prima.end(), std::string()), static_cast<std::ptrdiff_t>(prima.size()));
    EXPECT_EQ(StileCella(anteprima, 0, 6), "cellevuote");
    EXPECT_EQ(Righe(anteprima)[1], "Totali Gestione|||0,00 €|0,00 €|0,00 €|0,00 €");
}

// Compares two ways of getting no figures: a cancelled picker leaves an empty grid without failing
// to open the preview, and a failed query gives a message and no total.
TEST_P(RipartizioneTest, NoAccountChosenBuildsNothingAndARefusedQueryPrintsNoTotal)
{
    Condominio();
    Gruppi();
    TfrmAnteprima* anteprima = Stampa("clsStampaGridRipartizioneTabelleConsuntivo", {});
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(Griglia(anteprima)->GetRows(), 0);

    // Renaming a table makes the report's query fail on either database. The picker is answered
    // again because rebuilding asks for the account once more.
    Exec("alter table TipoUnita rename to TipoUnitaVecchia");
    Scegli({3});
    std::vector<std::string> messaggi;
    // The reply must be in place before the rebuild that raises the message; the text shown is
    // collected in the vector.
    contesto::test::RispondiMessaggio(messaggi);
    anteprima->actRileggiExecute();
    ASSERT_EQ(messaggi.size(), 1u) << (messaggi.empty() ? "" : messaggi[0]);
    // rfind from position 0 returns 0 only when the message starts with this text.
    EXPECT_EQ(messaggi[0].rfind("Non riesco a leggere i dati della stampa:\n\n", 0), 0u) << messaggi[0];
    // The first letter is left out because PostgreSQL folds unquoted names to lower case, so its
    // error may say "tipounita" where SQLite keeps "TipoUnita".
    EXPECT_NE(messaggi[0].find("ipo"), std::string::npos) << "the database's text names the table: " << messaggi[0];
    EXPECT_EQ(TrovaRiga(anteprima, "Totali Gestione"), -1) << Unite(Righe(anteprima));
}

// Runs every test above once per database, with BackendName giving the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Databases, RipartizioneTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rendiconti::test
