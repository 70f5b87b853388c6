/*
 * Prints payment reminders for two persons, one behind with an instalment and one who has paid,
 * and searches the joined rows of the grid. Each build asks for the mode, the reference date, the
 * account and the persons, and the tests queue those answers beforehand. The cases cover both
 * modes, the optional sum of the instalments not yet due, and a failure of the very first
 * question. They run on SQLite and PostgreSQL.
 */
#include "RateFixture.h"

#include "screen/common/forms/Chiedi.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "tests/support/GuiTest.h"
#include "tests/support/SceltaFallita.h"

#include <string>
#include <vector>

namespace rate::test {
namespace {

class SollecitiGrigliaTest : public RateTest {
protected:
    // Rossi Mario owes 100,00 and has paid nothing; Verdi Anna has paid her 150,00.
    void Situazione()
    {
        Condominio();
        // The payment is tied to due date 51 through idRata and equals the 150 that Verdi owes
        // there, so her balance comes to zero.
        Sql({"insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo) values(40,2,'Versamenti rate','R')",
             "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,idCapitolo,Importo,Data,idPersona,"
             "idUnita,idRata,bNonRipartire,bIgnora,Derivato) values(1,2,3,1,1,40,150,'2026-02-10',102,2,51,0,0,0)"});
        Rata(101, 1, 51, "100");
        Rata(101, 1, 52, "60");
        Rata(102, 2, 51, "150");
    }
    // The reference date: 31/03/2026.
    static void RispondiData()
    {
        support::Answer([](vcl::TModalCall& call) {
            auto* form = dynamic_cast<condavero::TfrmChiediData*>(call.Window);
            if (form == nullptr)
                return static_cast<int>(vcl::mrCancel);
            form->txtData->SetText(QStringLiteral("31/03/2026"));
            form->cmdChiediOk->Click();
            return static_cast<int>(vcl::mrOk);
        });
    }
    // Answers the mode question, the reference date, the account and the persons, then builds.
    TfrmAnteprima* Solleciti(int modo)
    {
        Scegli({modo});
        RispondiData();
        Scegli({3});
        Scegli({101, 102});
        return Apri("clsStampaGridSolleciti");
    }
};

TEST_P(SollecitiGrigliaTest, SituationAndRemindersOnly)
{
    Situazione();
    TfrmAnteprima* anteprima = Solleciti(0);
    ASSERT_NE(anteprima, nullptr);
    std::vector<std::string> righe = Righe(anteprima);
    const std::string tutto = Unite(righe);
    // Rossi: the instalment of 01/02 is overdue, that of 01/06 is not.
    EXPECT_NE(tutto.find("01/02/26|100,00|0,00|0,00|0,00|100,00\n"), std::string::npos) << tutto;
    EXPECT_NE(tutto.find("RATE SCADUTE  AL 31/03/26|||||100,00\n"), std::string::npos) << tutto;
    // The total covers both instalments, 100 + 60 = 160, while the reminder asks only for the 100
    // already overdue.
    EXPECT_NE(tutto.find("RATE TOTALI|160,00|0,00|0,00|0,00|160,00\n"), std::string::npos) << tutto;
    EXPECT_NE(tutto.find("SOLLECITO DI PAGAMENTO|||||100,00\n"), std::string::npos) << tutto;
    EXPECT_NE(tutto.find("01/02/26|10/02/26|150,00|0,00|0,00|150,00\n"), std::string::npos) << tutto;
    EXPECT_NE(tutto.find("VERSAMENTI REGOLARI|||||0,00\n"), std::string::npos) << tutto;

    // The full list of answers is queued again, since opening the print anew repeats every
    // question.
    anteprima = Solleciti(1);
    ASSERT_NE(anteprima, nullptr);
    const std::string solleciti = Unite(Righe(anteprima));
    EXPECT_NE(solleciti.find("SOLLECITO DI PAGAMENTO"), std::string::npos) << solleciti;
    EXPECT_EQ(solleciti.find("VERSAMENTI REGOLARI"), std::string::npos) << solleciti;
}

// Asked for, the sum of the instalments not yet due follows them, with or without the detail by unit.
TEST_P(SollecitiGrigliaTest, TheSumOfTheFutureInstalmentsIsPrintedWhenAsked)
{
    Situazione();
    TfrmAnteprima* anteprima = Solleciti(0);
    ASSERT_NE(anteprima, nullptr);
    // The second value is the Italian yes, with its accent written as an escape.
    for (const char* perUnita : {"No", "S\u00ec"}) {
        // Rebuilding asks everything again, so each pass needs its own four answers. Only Rossi is
        // chosen, which keeps his rows the only ones found.
        Scegli({0});
        RispondiData();
        Scegli({3});
        Scegli({101});
        Rileggi(anteprima, {{"StampaSommaScadenzeFuture", "S\u00ec"}, {"StampaDettaglioInterni", perUnita}});
        const std::string tutto = Unite(Righe(anteprima));
        const std::string futura = "01/06/26|60,00|0,00|0,00|0,00|60,00\n";
        const std::size_t riga = tutto.find(futura);
        // Must be fatal: the position is used for arithmetic next, and npos plus a length would
        // wrap round to a wrong place.
        ASSERT_NE(riga, std::string::npos) << perUnita << "\n" << tutto;
        // The 15 characters are the length of the title sought. Reading them right behind the line
        // break proves that the sum comes directly after the last future instalment.
        EXPECT_EQ(tutto.substr(riga + futura.size(), 15), "SCADENZE FUTURE") << perUnita << "\n" << tutto;
        EXPECT_NE(tutto.find("|||||60,00\nRATE TOTALI|160,00|"), std::string::npos) << perUnita << "\n" << tutto;
    }
}

// The list of what to print failing is said, and the print stops there: nothing more is asked, no row is printed.
TEST_P(SollecitiGrigliaTest, AListOfWhatToPrintThatFailsIsToldAndPrintsNothing)
{
    Situazione();
    TfrmAnteprima* anteprima = Solleciti(0);
    ASSERT_NE(anteprima, nullptr);
    // Makes sure there were rows before, so that the empty grid at the end is the work of the
    // failed rebuild.
    ASSERT_FALSE(Righe(anteprima).empty());
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi);
    {
        // The failure lasts as long as this object. The inner block ends it right after the
        // rebuild, before the results are checked.
        const support::SceltaFallita fallita;
        Rileggi(anteprima, {});
    }
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_NE(messaggi[0].find(support::SceltaFallita::Errore), std::string::npos) << messaggi[0];
    // The grid may keep blank rows, so the check is that the joined text holds nothing but line
    // breaks.
    EXPECT_EQ(Unite(Righe(anteprima)).find_first_not_of('\n'), std::string::npos) << Unite(Righe(anteprima));
}

INSTANTIATE_TEST_SUITE_P(Databases, SollecitiGrigliaTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rate::test
