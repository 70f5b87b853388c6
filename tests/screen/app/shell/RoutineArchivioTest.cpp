/*
 * Checks two routines that work on the archive of the global engine, the refill of the chapter
 * types and the deadline check, plus the fixed lists of states and chapter types. The fixture
 * opens a connection of its own and lends it to Engine for the length of a test. Answers to
 * message boxes are queued before the call that shows them, and the texts shown collect in
 * Messaggi.
 */
#include "ArchivioFixture.h"
#include "Supporto.h"

#include "engine/state/DataModuli.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/routines/Principale.h"
#include "engine/state/TipiCapitolo.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "tests/support/OrologioFisso.h"
#include "tests/support/GuiTest.h"

#include <cmath>
#include <memory>
#include <string>

namespace shell::test {
namespace {

using contesto::test::ArchivioTest;
using contesto::test::BackendName;
using vornbase::clsString;

// The archive of the fixture, connected to the global engine without the data modules.
class RoutineArchivioTest : public ArchivioTest {
protected:
    RoutineArchivioTest() { ArchivioSubito = true; }
    void SetUp() override
    {
        ArchivioTest::SetUp();
        // A skip inside the base SetUp ends only that method, so it is asked for again before the
        // archive is touched.
        if (IsSkipped())
            return;
        PreparaArchivio();
        connessione_ = std::make_unique<db::TADOConnection>(ConnectionString);
        connessione_->Open();
        Engine->SetConnection(connessione_.get());
    }
    void TearDown() override
    {
        // The engine is given a bare pointer: it is detached before reset destroys the connection.
        // After a skip connessione_ is still empty and reset does nothing.
        if (Engine)
            Engine->SetConnection(nullptr);
        connessione_.reset();
        AzzeraRegistroForm();
        ArchivioTest::TearDown();
    }

    // Writes each row as code, order, colon and print flag, so U with order 3 and flag 0 reads
    // "U3:0 ". One comparison then covers order, numbers and flags.
    std::string Tipi()
    {
        std::unique_ptr<db::TDataSet> righe(DbQuery(
            "select CodiceTipo,OrdineTipo,bStampaSezioneNeiBilanci from z_TipiCapitolo order by OrdineTipo", false));
        std::string testo;
        for (righe->First(); !righe->Eof(); righe->Next())
            testo += righe->Fields(0)->AsString() + righe->Fields(1)->AsString() + ":" + std::to_string(righe->Fields(2)->AsInteger()) +
                     " ";
        return testo;
    }

    std::unique_ptr<db::TADOConnection> connessione_;
};

// One archive for both routines: each archive costs seconds to make, and the two read different tables.
TEST_P(RoutineArchivioTest, StandardChapterTypesFillWhatIsMissingAndDeadlinesAreSignalledFromTheirWarningDay)
{
    Exec("delete from z_TipiCapitolo");
    RipristinaTipiCapitolo();
    EXPECT_EQ(Tipi(), "U1:1 E2:1 R3:1 V4:1 O5:1 P6:1 A7:1 B8:1 I9:1 S10:1 F11:1 Z12:1 D13:1 M14:1 C15:1 ");

    // U and E must keep their own order and flag. The thirteen others are numbered after the
    // highest order in use, 7: R gets 8 and C, the last, gets 20.
    Exec("delete from z_TipiCapitolo");
    Exec("insert into z_TipiCapitolo(CodiceTipo,NomeTipo,TitoloStampa,OrdineTipo,bStampaSezioneNeiBilanci) "
         "values('U','Spesa','SPESE',3,0)");
    Exec("insert into z_TipiCapitolo(CodiceTipo,NomeTipo,TitoloStampa,OrdineTipo,bStampaSezioneNeiBilanci) "
         "values('E','Entrata','ENTRATE',7,0)");
    RipristinaTipiCapitolo();
    EXPECT_EQ(Tipi(), "U3:0 E7:0 R8:1 V9:1 O10:1 P11:1 A12:1 B13:1 I14:1 S15:1 F16:1 Z17:1 D18:1 M19:1 C20:1 ");
    EXPECT_EQ(Text("select NomeTipo from z_TipiCapitolo where CodiceTipo='U'"), "Spesa");

    // On a year's last day, the warnings reach into the next year.
    const support::OrologioFisso orologio(2025, 12, 31, 18);
    const db::TDateTime oggi = db::EncodeDateTime({2025, 12, 31});
    const auto inserisci = [this](int id, double giorno, int avviso, bool segnala) {
        Exec("insert into Scadenze(idScadenza,idCondominio,Data,AvvisoGiorni,Segnala) values(" + std::to_string(id) +
             ",1," + DbDate(db::TDateTime{giorno}, false) + "," + std::to_string(avviso) + "," + (segnala ? "1" : "0") +
             ")");
    };
    // None of these three counts: 1 was due yesterday, the warning of 2 starts tomorrow (11 days
    // ahead, 10 of warning), and 3 is due today with Segnala off.
    inserisci(1, oggi.Val - 1, 0, true);
    inserisci(2, oggi.Val + 11, 10, true);
    inserisci(3, oggi.Val, 0, false);
    EXPECT_EQ(VerificaScadenze(), 0);
    // Ten days ahead with ten of warning: the warning starts today.
    inserisci(4, oggi.Val + 10, 10, true);
    shell::test::Rispondi(Messaggi, 1);
    EXPECT_EQ(VerificaScadenze(), 4);
    inserisci(5, oggi.Val, 0, true);
    shell::test::Rispondi(Messaggi, 1);
    // Now 4 and 5 both qualify, and the answer is 5, due today.
    EXPECT_EQ(VerificaScadenze(), 5);
    EXPECT_EQ(Messaggi, (std::vector<std::string>(2, "Ci sono delle scadenze da verificare...")));
    // The deadlines form is asked for each time.
    EXPECT_EQ(StoricoForm.Count(), 2);
}

TEST(ElenchiTest, StatesAndChapterTypesByPositionAndLetter)
{
    // Position 0 has a name of its own, while positions off either end, 8 and -1, give an empty
    // text.
    EXPECT_EQ(NomeStatoGestione(7).ToStdString(), "Gestione chiusa");
    EXPECT_EQ(NomeStatoGestione(0).ToStdString(), "indefinito");
    EXPECT_EQ(NomeStatoGestione(8).ToStdString(), "");
    EXPECT_EQ(NomeStatoGestione(-1).ToStdString(), "");
    EXPECT_EQ(NumeroTipiCapitolo(), 15);
    EXPECT_EQ(NomeTipoCapitolo('P', false).ToStdString(), "Versamento Unico Saldo");
    EXPECT_EQ(NomeTipoCapitolo('P', true).ToStdString(), "VERSAMENTO RATE");
    EXPECT_EQ(NomeTipoCapitolo('u', false).ToStdString(), "");
    EXPECT_EQ(TipoCapitolo(14).ToStdString(), "C:Mastro / Conto:MASTRI/CONTI");
}

INSTANTIATE_TEST_SUITE_P(Databases, RoutineArchivioTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace shell::test
