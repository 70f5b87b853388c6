/*
 * Checks the payment slips printed for instalments, on the page and in the Bollettini table that
 * registers them. A case creates the condominium, then a four-cell print module, then the
 * instalments, queues the choices and opens the preview; Ancora queues them again and rebuilds it
 * with changed variables. The results are read from the cells of the preview's word document, from
 * the register and, for bar codes, from the exported PDF. Each slip yields four cells in module
 * order, and the helpers that pick out texts and positions rely on that.
 */
#include "RateFixture.h"

#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/Anteprima.h"
#include "tests/support/GuiTest.h"
#include "tests/support/SceltaFallita.h"

#include <QProcess>

#include <algorithm>
#include <string>
#include <vector>

namespace rate::test {
namespace {

using vornbase::clsString;

// Sets up the slip layout and drives the preview for all the cases, which run once per database.
class BollettiniTest : public RateTest {
protected:
    // Module 7 of the condominium: the person and the amounts, the bar code, the register's numbers.
    void Modulo()
    {
        // The last statement updates existing rows, so Condominio has to run first or no
        // condominium gets the module. The first cell sits at 0,0, which makes its place on the
        // page the origin of its slip. Adding or removing a cell here breaks the step of four used
        // in Testi and in the band test.
        Sql({"insert into Moduli(idModulo,Nome) values(7,'Bollettino')",
             "insert into CelleModulo(idModulo,x,y,w,h,Stile,Testo,Ordine) values(7,0,0,1800,60,'testo',"
             "'#persona#|#totrata#|#totratacent#|#totratamille#|#totrata/99#|#ratanetta#|#ratanettacent#',1)",
             "insert into CelleModulo(idModulo,x,y,w,h,Stile,Testo,Ordine) values(7,0,100,900,180,'barre',"
             "'#codicebarre#',2)",
             "insert into CelleModulo(idModulo,x,y,w,h,Stile,Testo,Ordine) values(7,1000,100,800,60,'testo',"
             "'#nr#|#id#|#datarata#|#numerorata#',3)",
             "insert into CelleModulo(idModulo,x,y,w,h,Stile,Testo,Ordine) values(7,1000,200,800,200,'testo',"
             "'#dettaglio#',4)",
             "update Condomini set idModulo=7"});
    }
    TfrmAnteprima* Bollettini(std::vector<int> rate, std::vector<int> persone)
    {
        // Three choices are queued in the order the report asks for them, the instalments before
        // the people; swapping them would answer the wrong question.
        Scegli({3});
        Scegli(std::move(rate));
        Scegli(std::move(persone));
        return Apri("clsStampaWordModuliBollettini");
    }
    void Ancora(TfrmAnteprima* anteprima, std::vector<int> rate, std::vector<int> persone,
                std::initializer_list<std::pair<std::string, std::string>> variabili = {})
    {
        // A rebuild asks everything again, so the same three answers are queued before Rileggi.
        Scegli({3});
        Scegli(std::move(rate));
        Scegli(std::move(persone));
        Rileggi(anteprima, variabili);
    }
    // The texts of the cells built from that module cell, in order.
    static std::vector<std::string> Testi(TfrmAnteprima* anteprima, int ordine)
    {
        std::vector<std::string> testi;
        int i = 0;
        // Cells run slip after slip, four at a time. For ordine 2 the loop takes positions 1, 5, 9
        // and so on, giving one text per slip.
        for (const auto& cella : anteprima->word->Cells)
            if (i++ % 4 == ordine - 1)
                testi.push_back(cella->Text.ToUtf8().ToStdString());
        return testi;
    }
};

TEST_P(BollettiniTest, AmountsInFiguresCentsAndWords)
{
    Condominio();
    Modulo();
    Rata(101, 1, 51, "100");
    TfrmAnteprima* anteprima = Bollettini({51}, {101});
    ASSERT_NE(anteprima, nullptr);
    // The collection fee is added to the instalment: 100 + 1.50 = 101.50, that is 10150 in cents,
    // and in words the euros are spelled while the cents stay in figures. The ratanetta fields
    // leave the fee out.
    Ancora(anteprima, {51}, {101}, {{"speseincasso", "1,50"}});
    std::vector<std::string> testi = Testi(anteprima, 1);
    ASSERT_EQ(testi.size(), 1u) << Unite(Celle(anteprima));
    EXPECT_EQ(testi[0], "Rossi Mario|101,50€|10150|101,50|centouno/50|100,00€|10000");
    EXPECT_EQ(Testi(anteprima, 3)[0], "1|000014|01/02/2026|1a rata Ordinaria");
    // The slip was already registered by the first build. Adding a fee does not make a new one, as
    // the register goes by the amount without it.
    EXPECT_EQ(Int("select count(*) from Bollettini"), 1);

    Sql({"update RateTotali set Rata=1234.5"});
    // The fee is not passed again but still applies: 1234.50 + 1.50 = 1236.00.
    Ancora(anteprima, {51}, {101});
    testi = Testi(anteprima, 1);
    ASSERT_EQ(testi.size(), 1u);
    EXPECT_EQ(testi[0], "Rossi Mario|1236,00€|123600|1.236,00|milleduecentotrentasei/00|1234,50€|123450");
    // A changed amount is a new slip with a new number; printing it again finds it.
    EXPECT_EQ(Int("select count(*) from Bollettini"), 2);
    EXPECT_EQ(Testi(anteprima, 3)[0].substr(0, 2), "2|");
    Ancora(anteprima, {51}, {101});
    EXPECT_EQ(Int("select count(*) from Bollettini"), 2);
    EXPECT_EQ(Testi(anteprima, 3)[0].substr(0, 2), "2|");
    // The stored amount is the one without the fee. Comparing six characters leaves out trailing
    // zeros, which can differ between databases.
    EXPECT_EQ(Text("select Importo from Bollettini where idBollettino=2").substr(0, 6), "1234.5");
}

TEST_P(BollettiniTest, BandsOnThePageAndDetailLines)
{
    Condominio();
    Modulo();
    Sql({"insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine) values(4,1,'D','15',4)"});
    // Five instalments make four slips: person 101 has two units due on instalment 51, and those
    // share one slip.
    for (const int persona : {101, 102}) {
        Rata(persona, persona - 100, 51, "80");
        Rata(persona, persona - 100, 52, "60");
    }
    Rata(101, 4, 51, "20");
    TfrmAnteprima* anteprima = Bollettini({51, 52}, {101, 102});
    ASSERT_NE(anteprima, nullptr);
    Ancora(anteprima, {51, 52}, {101, 102}, {{"bandeperpagina", "3"}, {"altezzabanda", "990"}});
    const int sinistra = anteprima->word->PageLeftMargin;
    const int sopra = anteprima->word->PageTopMargin;
    std::vector<std::string> attese;
    // With three bands of 990 to a page, the slips start at 0, 990 and 1980, and the fourth goes
    // to the top of the next page.
    const std::pair<int, int> bande[] = {{0, 0}, {0, 990}, {0, 1980}, {1, 0}};
    for (const auto& [pagina, y] : bande)
        attese.push_back(std::to_string(pagina) + ":" + std::to_string(sinistra) + "," + std::to_string(sopra + y));
    std::vector<std::string> posti;
    const std::vector<std::string> celle = Celle(anteprima);
    for (std::size_t i = 0; i < celle.size(); i += 4)
        posti.push_back(celle[i].substr(0, celle[i].find(':', 2)));
    // Steps through the first cell of each slip. A cell's text begins with page, colon and
    // position; searching from index 2 skips the colon after a one-digit page number and cuts at
    // the next one.
    EXPECT_EQ(posti, attese) << Unite(celle);
    // Two units on the first slip: one detail line each, then the amounts of the person's two due dates.
    EXPECT_EQ(Testi(anteprima, 4)[0], "Interno 12: 80,00 €\nInterno 15: 20,00 €\n");
    // Slips are ordered by person and then by instalment, so the second is still the first
    // person's, for 60, and the third starts the next person.
    EXPECT_EQ(Testi(anteprima, 1)[1].rfind("Rossi Mario|60,00€|6000|", 0), 0u);
    EXPECT_EQ(Testi(anteprima, 1)[2].rfind("Verdi Anna|80,00€|8000|", 0), 0u);
}

// The payment kinds' list failing is said, and no slip is printed or registered for every kind in its place.
TEST_P(BollettiniTest, AListOfPaymentKindsThatFailsIsToldAndPrintsNoSlip)
{
    Condominio();
    Modulo();
    Rata(101, 1, 51, "100");
    TfrmAnteprima* anteprima = Bollettini({51}, {101});
    ASSERT_NE(anteprima, nullptr);
    ASSERT_EQ(Testi(anteprima, 1).size(), 1u);
    // Taken after a build that worked, so the comparison at the end shows that the failed one
    // registered nothing more.
    const int registrati = Int("select count(*) from Bollettini");
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi);
    {
        // The failure lasts as long as this object lives; the block ends it before the checks
        // query the database again.
        const support::SceltaFallita fallita;
        Rileggi(anteprima, {{"SceltaTipoPagamento", "S\u00ec"}});
    }
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_NE(messaggi[0].find(support::SceltaFallita::Errore), std::string::npos) << messaggi[0];
    // The slip of the earlier build must be gone too, so that an old page is not taken for the
    // result of this one.
    EXPECT_TRUE(anteprima->word->Cells.empty()) << Unite(Celle(anteprima));
    EXPECT_EQ(Int("select count(*) from Bollettini"), registrati);
}

TEST_P(BollettiniTest, NothingToPrintAndMissingUnits)
{
    Condominio();
    Modulo();
    Rata(101, 1, 51, "100");
    std::vector<std::string> messaggi;
    Scegli({3});
    Scegli({51});
    // Person 103 has no instalments, so the preview opens empty after the message and nothing is
    // registered.
    Scegli({103});
    contesto::test::RispondiMessaggio(messaggi);
    TfrmAnteprima* anteprima = Apri("clsStampaWordModuliBollettini");
    ASSERT_NE(anteprima, nullptr);
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0], "Non ci sono rate da stampare, verifica che le Persone interessate abbiano Rate a "
                           "Preventivo.\n\nPuoi verificarlo dal menù Preventivo->Rate Totali");
    EXPECT_TRUE(anteprima->word->Cells.empty());

    // An instalment without a unit cannot be registered: no slip, and the person is named at the end.
    Rata(102, 0, 51, "70");
    // The vector still holds the first message; without clearing it the count of one below would
    // fail.
    messaggi.clear();
    Scegli({3});
    Scegli({51});
    Scegli({101, 102});
    contesto::test::RispondiMessaggio(messaggi);
    anteprima->actRileggiExecute();
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0], "Non ho stampato i bollettini delle rate senza unità di:\nVerdi Anna");
    EXPECT_EQ(Testi(anteprima, 1).size(), 1u);
    // One slip is registered, for person 101: a person who cannot be printed does not hold back
    // the others.
    EXPECT_EQ(Int("select count(*) from Bollettini"), 1);
}

TEST_P(BollettiniTest, BarCodesReadBackFromThePrintedPage)
{
    Condominio();
    Modulo();
    Rata(101, 1, 51, "100");
    Rata(102, 2, 51, "1234.56");
    TfrmAnteprima* anteprima = Bollettini({51}, {101, 102});
    ASSERT_NE(anteprima, nullptr);
    // The module's bar-code style: Code 39, centred.
    anteprima->word->CreateStyle(clsString("barre"), 0x80000 | 0x800, 0);
    Ancora(anteprima, {51}, {101, 102}, {{"bandeperpagina", "2"}, {"altezzabanda", "1200"}});
    const std::vector<std::string> codici = Testi(anteprima, 2);
    ASSERT_EQ(codici.size(), 2u);
    EXPECT_EQ(codici[0].substr(0, 1), "M");
    const QString pdf = Pdf(anteprima, QStringLiteral("bollettini.pdf"));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Rossi Mario"))) << pdf.toStdString();
    // Two bands to a page keep both slips on one page, so a single image holds both codes.
    const std::vector<QString> pagine = Pagine(PercorsoPdf(QStringLiteral("bollettini.pdf")));
    ASSERT_EQ(pagine.size(), 1u);
    QProcess zbar;
    // Needs the zbarimg program on the machine; if it cannot start, the wait returns false and the
    // test fails. With --raw it prints the bare contents, one code to a line.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), pagine[0]});
    ASSERT_TRUE(zbar.waitForFinished(30000));
    QStringList letti = QString::fromUtf8(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The reader reports codes in the order it finds them, not in slip order, so both lists are
    // sorted before they are compared.
    letti.sort();
    std::vector<std::string> attesi = codici;
    std::sort(attesi.begin(), attesi.end());
    ASSERT_EQ(letti.size(), 2) << letti.join(',').toStdString();
    EXPECT_EQ(letti[0].toStdString(), attesi[0]);
    EXPECT_EQ(letti[1].toStdString(), attesi[1]);
}

INSTANTIATE_TEST_SUITE_P(Databases, BollettiniTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rate::test
