/*
 * Closes the condominium wizard and checks what that writes: ownership periods, opening balances
 * and the update of the groups. Units, persons and periods are prepared first, then a balance is
 * typed into the grid and left in its cell, and Chiudi sets off the saving. The results are read
 * back by query as text. The tests also cover a balance that is refused and a group update that
 * fails, where the remaining steps must still be carried out.
 */
#include "WizardFixture.h"

#include "engine/state/Gestione.h"
#include "screen/forms/registry/WizardCondominioNew.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ImportiDigitati.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace wizard::test {
namespace {

using contesto::test::BackendName;

class WizardChiusuraTest : public WizardTest {
protected:
    // Gives the owners of a unit's periods from oldest to latest, each followed by a semicolon,
    // such as "3;2;". A missing owner reads as 0 and a unit without periods gives an empty string.
    // Each row is fetched by its offset in date order, so the periods of a unit need different
    // dates.
    std::string Periodi(int idUnita)
    {
        std::string testo;
        const long long n = Int("select count(*) from Subentri where idUnita=" + std::to_string(idUnita));
        for (long long i = 0; i < n; ++i)
            testo += Text("select coalesce(idProprietario,0) from Subentri where idUnita=" + std::to_string(idUnita) +
                          " order by UniDal limit 1 offset " + std::to_string(i)) +
                     ";";
        return testo;
    }
    void Periodo(int idUnita, const std::string& dal, int proprietario)
    {
        Exec("insert into Subentri(idUnita,UniDal,idProprietario,bIgnoraSubentro) values(" + std::to_string(idUnita) +
             ",'" + dal + "'," + std::to_string(proprietario) + ",0)");
    }
    // Types the balance into the last row of the balances grid without leaving the cell.
    void SaldoUltimaRiga(TfrmWizardCondominioNew* form, const char* testo)
    {
        // The cell is left in editing on purpose: closing has to save a balance that was never
        // confirmed by moving away. The last row is used, so the rows depend on the persons
        // created before the form opens.
        form->VaiAPagina(6);
        const int riga = form->grdSaldiPersonali->rowCount() - 1;
        form->grdSaldiPersonali->SelectCell(2, riga);
        form->grdSaldiPersonali->TypeText(2, riga, QString::fromLatin1(testo));
    }
    // Counts only movements of exactly -100 in the balances chapter, so "1" means the typed amount
    // was saved, and saved once.
    std::string SaldiScritti()
    {
        return Text("select count(*) from Movimenti where idCapitolo=" + std::to_string(idCapitoloSaldi) +
                    " and Importo=-100");
    }
};

TEST_P(WizardChiusuraTest, TheLatestPeriodOfEveryUnitFollowsTheUnitAndTheLastBalanceIsSaved)
{
    const int a = Persona("Aldo");
    const int b = Persona("Bruno");
    const int c = Persona("Carla");
    // Four situations: a unit with an owner but no period, one whose latest period names a
    // different owner, one with neither, and one whose latest period already agrees.
    const int senzaPeriodo = Unita("1", a);
    const int cambiata = Unita("2", b);
    Periodo(cambiata, "2000-01-01", c);
    Periodo(cambiata, "2010-01-01", a);
    const int vuota = Unita("3", 0);
    const int allineata = Unita("4", a);
    Periodo(allineata, "2000-01-01", b);
    Periodo(allineata, "2010-01-01", a);
    TfrmWizardCondominioNew* form = Apri();
    SaldoUltimaRiga(form, "-100");
    Chiudi(form);

    const std::string inizio = Text("select Inizio from Esercizi where idEsercizio=" + std::to_string(idEsercizio));
    EXPECT_EQ(Periodi(senzaPeriodo), std::to_string(a) + ";");
    // The missing period is created from the start of the financial year, with the unit's owner
    // and no tenant or usufructuary.
    EXPECT_EQ(Text("select UniDal from Subentri where idUnita=" + std::to_string(senzaPeriodo)), inizio);
    EXPECT_EQ(Text("select count(*) from Subentri where idUnita=" + std::to_string(senzaPeriodo) +
                   " and idAffittuario is null and idUsufruttuario is null and bIgnoraSubentro=0"),
              "1");
    // The latest period is corrected in place: Aldo gives way to Bruno, the earlier period keeps
    // Carla, and no third one is added.
    EXPECT_EQ(Periodi(cambiata), std::to_string(c) + ";" + std::to_string(b) + ";");
    EXPECT_EQ(Periodi(vuota), "");
    EXPECT_EQ(Periodi(allineata), std::to_string(b) + ";" + std::to_string(a) + ";");
    EXPECT_EQ(SaldiScritti(), "1");
    std::string inizioGestione = Text("select InizioGes from Gestioni where idGestione=" + std::to_string(idGestione));
    // Text returns "<null>" for a null value. Without a start date on the management, the balance
    // is dated at the start of the year.
    if (inizioGestione == "<null>")
        inizioGestione = inizio;
    EXPECT_EQ(Text("select Data from Movimenti where idCapitolo=" + std::to_string(idCapitoloSaldi)), inizioGestione);
}

// The balances grid reads a typed balance as every door reads an amount: to the cent, or refused with its value
// and no balance written.
TEST_P(WizardChiusuraTest, ABalanceTypedInTheGridIsReadAsEveryDoor)
{
    Unita("1", Persona("Aldo"));
    for (const support::ImportoDigitato& caso : support::kImportiDigitati) {
        SCOPED_TRACE(caso.testo);
        // Each case starts without balances or messages from the previous one, since the checks
        // below count both.
        Exec("delete from Movimenti where idCapitolo=" + std::to_string(idCapitoloSaldi));
        Messaggi.clear();
        TfrmWizardCondominioNew* form = Apri();
        // A question is expected only for a refused amount, so its answer is arranged only then.
        if (caso.rifiuto != nullptr)
            RispondiDomanda(vcl::IDOK);
        // Key by key, as the grid writes it.
        for (std::size_t n = 1; n <= std::strlen(caso.testo); ++n)
            SaldoUltimaRiga(form, std::string(caso.testo, n).c_str());
        Chiudi(form);
        const std::string saldi = "from Movimenti where idCapitolo=" + std::to_string(idCapitoloSaldi);
        if (caso.rifiuto != nullptr) {
            ASSERT_EQ(Messaggi.size(), 1u);
            EXPECT_TRUE(support::DiceRifiuto(Messaggi[0], caso)) << Messaggi[0];
            EXPECT_EQ(Text("select count(*) " + saldi), "0");
        } else {
            EXPECT_TRUE(Messaggi.empty());
            // The amount is compared in whole cents, so 12.5 reads as 1250 on both databases,
            // whatever way they print decimals.
            EXPECT_EQ(Text("select cast(round(Importo*100) as bigint) " + saldi), std::to_string(caso.centesimi));
        }
    }
}

TEST_P(WizardChiusuraTest, AFailingGroupUpdateIsShownAndTheOtherStepsStillRun)
{
    const int a = Persona("Aldo");
    const int unita = Unita("1", a);
    // An update that raises, and one that says it could not bring the groups up to date.
    const std::pair<std::function<int(int)>, const char*> casi[] = {
        {[](int) -> int { throw std::runtime_error("gruppi guasti"); }, "gruppi guasti"},
        {[](int) { return -1; }, "verifica gruppi: i gruppi non si possono aggiornare"},
    };
    for (const auto& [passo, detto] : casi) {
        SCOPED_TRACE(detto);
        // A static member shared by all instances of the wizard, so it replaces the step for the
        // form opened next.
        TfrmWizardCondominioNew::PassoAggiornaGruppi = passo;
        TfrmWizardCondominioNew* form = Apri();
        SaldoUltimaRiga(form, "-100");
        // Emptied just before closing, so the single message counted below comes from the failing
        // step.
        Messaggi.clear();
        contesto::test::RispondiMessaggio(Messaggi);
        Chiudi(form);
        ASSERT_EQ(Messaggi.size(), 1u);
        EXPECT_NE(Messaggi[0].find(detto), std::string::npos) << Messaggi[0];
        // The database is not reset between the two cases. The second pass must therefore still
        // find one balance and one period, not duplicates of those written by the first.
        EXPECT_EQ(SaldiScritti(), "1");
        EXPECT_EQ(Periodi(unita), std::to_string(a) + ";");
    }
}

INSTANTIATE_TEST_SUITE_P(Database, WizardChiusuraTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace wizard::test
