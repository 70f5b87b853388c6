#include "RateFixture.h"

#include "engine/state/Gestione.h"
#include "screen/print/PageCells.h"
#include "screen/print/VornStyle.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/Anteprima.h"
#include "engine/recalc/Ricalcolo.h"

#include <string>
#include <vector>

namespace rate::test {
namespace {

class InteressiTest : public RateTest {
protected:
    void SetUp() override
    {
        RateTest::SetUp();
        if (IsSkipped())
            return;
        Gestione.Interessi = db::Currency::FromScaled(50000);
        Gestione.FrancImp = db::Currency();
        Gestione.FineInteressi = Gestione.Fine;
        Gestione.InizioGes = Gestione.Inizio;
    }
    void Riga(int idPersona, int idUnita, const char* tipo, const char* data, const char* importo, int giorni)
    {
        Exec(std::string("insert into Interessi(idGestione,idPersona,idUnita,TipoRiga,Data,Importo,Giorni) values(3,") +
             std::to_string(idPersona) + "," + std::to_string(idUnita) + ",'" + tipo + "','" + data + "'," + importo +
             "," + std::to_string(giorni) + ")");
    }
    // The text of the cell after the first one that holds the label.
    static std::string Dopo(TfrmAnteprima* anteprima, const std::string& etichetta)
    {
        const std::vector<std::string> celle = Celle(anteprima);
        for (std::size_t i = 0; i + 1 < celle.size(); ++i) {
            const std::string testo = celle[i].substr(celle[i].find(':', 2) + 1);
            if (testo == etichetta)
                return celle[i + 1].substr(celle[i + 1].find(':', 2) + 1);
        }
        return "<none>";
    }
};

TEST_P(InteressiTest, UnitAndPersonInterest)
{
    // 36.500,00 numeri at 5 % over the 365 days of the year give 5,00.
    EXPECT_EQ(CalcolaInteresse(Gestione, 365000000), 50000);
    Condominio();
    Riga(101, 1, "R", "2026-01-01", "100", 200);
    Riga(101, 1, "R", "2026-01-01", "100", 165);
    Riga(102, 2, "R", "2026-01-01", "100", 365);
    Riga(102, 3, "V", "2026-06-01", "-100", 0);
    Riga(102, 3, "R", "2026-01-01", "100", 365);
    Riga(103, 3, "X", "2026-01-01", "0", 0);
    TfrmAnteprima* anteprima = Apri("clsStampaGridDettaglioInteressi");
    ASSERT_NE(anteprima, nullptr);
    const std::string celle = Unite(Celle(anteprima));
    EXPECT_EQ(Dopo(anteprima, "Mora € 12"), "5,00 €") << celle;
    // One-row groups get their interest too: the person's total adds both units.
    EXPECT_EQ(Dopo(anteprima, "Mora Verdi Anna"), "10,00 €") << celle;
    EXPECT_EQ(Dopo(anteprima, "Mora € 14"), "5,00 €") << celle;
    EXPECT_EQ(Dopo(anteprima, "Mora Rossi Mario"), "<none>");
    EXPECT_NE(celle.find(":-100,00 €\n"), std::string::npos) << celle;
    EXPECT_NE(celle.find(":-20.000,00\n"), std::string::npos) << celle;
    EXPECT_NE(celle.find(":Versamento\n"), std::string::npos);
    EXPECT_NE(celle.find(":X\n"), std::string::npos);

    Gestione.FrancImp = db::Currency::FromScaled(50000);
    anteprima->actRileggiExecute();
    EXPECT_EQ(Dopo(anteprima, "Mora € 12"), "0,00 €");
}

// A single overdue row is the person's only figure: its interest still gets a row.
TEST_P(InteressiTest, APersonOfOneRowGetsItsInterest)
{
    Condominio();
    Riga(101, 1, "R", "2026-01-01", "100", 365);
    Riga(102, 2, "R", "2026-01-01", "200", 365);
    Riga(102, 2, "V", "2026-07-01", "-100", 0);
    TfrmAnteprima* anteprima = Apri("clsStampaGridDettaglioInteressi");
    ASSERT_NE(anteprima, nullptr);
    const std::string celle = Unite(Celle(anteprima));
    EXPECT_EQ(Dopo(anteprima, "Mora Rossi Mario"), "5,00 €") << celle;
    EXPECT_EQ(Dopo(anteprima, "Mora € 12"), "<none>") << celle;
    // Several rows of one unit: the unit's row alone.
    EXPECT_EQ(Dopo(anteprima, "Mora € 13"), "10,00 €") << celle;
    EXPECT_EQ(Dopo(anteprima, "Mora Verdi Anna"), "<none>") << celle;
}

// An interest that needs more lines than its label pushes the next rows down instead of running into them.
TEST_P(InteressiTest, ATallInterestRowKeepsTheNextRowsBelowIt)
{
    Condominio();
    Riga(101, 1, "R", "2026-01-01", "100", 200);
    Riga(101, 1, "R", "2026-01-01", "100", 165);
    Riga(101, 4, "R", "2026-01-01", "100", 365);
    Riga(102, 2, "R", "2026-01-01", "100", 365);
    TfrmAnteprima* anteprima = Apri("clsStampaGridDettaglioInteressi");
    ASSERT_NE(anteprima, nullptr);
    // The interest in a large font, in a column wide enough for it: a row taller than its label.
    anteprima->word->SetVarStr(vornbase::clsString("colonnagiorni"), vornbase::clsString("400"));
    anteprima->word->GetStyleP(vornbase::clsString("totali"))->Font->SetSize(24);
    anteprima->actRileggiExecute();
    const auto cella = [&](const std::string& testo) -> const condavero::clsCell* {
        for (const auto& c : anteprima->word->Cells)
            if (c != nullptr && c->Text.ToUtf8().ToStdString() == testo)
                return c.get();
        return nullptr;
    };
    // The unit's interest, then the person's below it, then the next person.
    const condavero::clsCell* unita = cella("5,00 €");
    const condavero::clsCell* persona = cella("10,00 €");
    const condavero::clsCell* seguente = cella("Verdi Anna");
    ASSERT_NE(unita, nullptr);
    ASSERT_NE(persona, nullptr);
    ASSERT_NE(seguente, nullptr);
    const std::string celle = Unite(Celle(anteprima));
    EXPECT_GT(unita->PixelRect.Height(), cella("Mora € 12")->PixelRect.Height()) << "the amount is taller";
    EXPECT_GE(persona->PixelRect.Top, unita->PixelRect.Bottom) << celle;
    EXPECT_GE(seguente->PixelRect.Top, persona->PixelRect.Bottom) << celle;
}

INSTANTIATE_TEST_SUITE_P(Databases, InteressiTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rate::test
