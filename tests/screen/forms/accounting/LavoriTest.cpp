/*
 * Tests the works form on a small set of works written straight into the database before the form
 * opens. The fixture registers the form, stores the rows, opens it by name and hands back the
 * instance, and the tests then act on its controls. Answers to pickers and questions are queued
 * before the click that raises them. Results are read from the form's datasets where the display
 * matters and by SQL where the stored row does.
 */
#include "MovimentiFixture.h"

#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FormScelta.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/Lavori.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ModalTest.h"

#include <string>
#include <vector>

namespace movimenti::test {
namespace {

using condavero::TfrmLavori;
using vornbase::clsString;

class LavoriTest : public MovimentiTest {
protected:
    void SetUp() override
    {
        MovimentiTest::SetUp();
        // The form is opened by name further down, so its factory function has to be registered
        // first.
        RegistraForm(clsString("frmLavori"), NuovoLavori);
    }

    // Works 11 (concluded), 12 (suspended, with entry 201), 13 (started), 14 (suspended, the latest, type 31).
    TfrmLavori* Apri(const std::vector<std::string>& altro = {})
    {
        // The progressive numbers do not follow the ids on purpose: 13 has the highest number, 4,
        // while 14 has the highest id with number 3. The insertion test relies on this difference.
        std::vector<std::string> righe = {"insert into TipiIntervento(idTipoIntervento,Nome) values(30,'Facciata')",
                  "insert into TipiIntervento(idTipoIntervento,Nome) values(31,'Risparmio energetico')",
                  "insert into Lavori(idLavoro,idCondominio,Nome,Progressivo,StatoAttuale,idTipoIntervento) "
                  "values(11,1,'Tetto',1,'C',30)",
                  "insert into Lavori(idLavoro,idCondominio,Nome,Progressivo,StatoAttuale,idTipoIntervento) "
                  "values(12,1,'Scale',2,'S',30)",
                  "insert into Lavori(idLavoro,idCondominio,Nome,Progressivo,StatoAttuale,idTipoIntervento) "
                  "values(13,1,'Cortile',4,'I',30)",
                  "insert into Lavori(idLavoro,idCondominio,Nome,Progressivo,StatoAttuale,idTipoIntervento) "
                  "values(14,1,'Cappotto',3,'S',31)",
                  "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,idCapitolo,Importo,Numero,Derivato,"
                  "Data,idLavoro) values(201,2,3,1,10,500,1,0,'2025-03-01',12)"};
        // The caller's statements run after the common rows, so they can update or refer to them,
        // as the withholding test does with entry 201.
        righe.insert(righe.end(), altro.begin(), altro.end());
        Archivio(righe);
        // EXPECT is used because a gtest ASSERT cannot return from a function with a result; the
        // callers assert that the pointer is not null.
        EXPECT_TRUE(ApriForm(clsString("frmLavori")));
        support::ProcessEvents();
        return dynamic_cast<TfrmLavori*>(IstanzaForm(clsString("frmLavori")));
    }

    static std::vector<int> Elencati(db::TDataSet* righe)
    {
        std::vector<int> ids;
        // Reads in the dataset's own order and leaves the cursor past the last row, so a test must
        // locate its row again before acting on it.
        for (righe->First(); !righe->Eof(); righe->Next())
            ids.push_back(GetFieldAsInt(righe, "idLavoro"));
        return ids;
    }
};

void ScegliStato(const QString& stato)
{
    support::Answer(
        [stato](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (form == nullptr) {
                ADD_FAILURE() << "non e' una scelta: " << call.Caption.toStdString();
                return static_cast<int>(vcl::mrCancel);
            }
            // The picker must offer five states, whichever one is then looked for by its text.
            EXPECT_EQ(form->Elencate(), 5);
            for (int riga = 0; riga < form->Elencate(); ++riga)
                if (form->TestoElencata(riga) == stato) {
                    form->Seleziona(riga);
                    form->cmdTlbConfermaClick();
                    // A modal result still at 0 would mean the dialog has not closed, so mrOk
                    // stands in for it.
                    return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrOk);
                }
            ADD_FAILURE() << "nessuno stato " << stato.toStdString();
            return static_cast<int>(vcl::mrCancel);
        },
        "stato");
}

TEST_P(LavoriTest, FilteringByStateListsOnlyThoseWorksAndUntickingListsAll)
{
    TfrmLavori* form = Apri();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Elencati(form->Master()).size(), 4u);
    // Queued before the tick, because ticking the box opens the state picker at once. The second
    // click, which unticks it, has no answer queued: it must restore the list without asking.
    ScegliStato(QStringLiteral("Sospeso"));
    form->ckStatoAttuale->click();
    support::CheckModalAnswers();
    EXPECT_EQ(Elencati(form->Master()), (std::vector<int>{12, 14}));
    form->ckStatoAttuale->click();
    EXPECT_EQ(Elencati(form->Master()).size(), 4u);
    form->Close();
    support::ProcessEvents();
}

TEST_P(LavoriTest, TakingOutAMovementAsksAndAnEmptyListDoesNothing)
{
    TfrmLavori* form = Apri();
    ASSERT_NE(form, nullptr);
    form->pag->SetActivePage(form->tbsMovimenti);
    ASSERT_TRUE(LocateId(form->Master(), "idLavoro", 11));
    ASSERT_TRUE(form->tblMovimenti->IsEmpty());
    // Work 11 has no entries, and no answer is queued: the button must not raise its question
    // here.
    support::Click(form->cmdTogli);
    support::CheckModalAnswers();

    ASSERT_TRUE(LocateId(form->Master(), "idLavoro", 12));
    ASSERT_FALSE(form->tblMovimenti->IsEmpty());
    support::AnswerWith(vcl::IDNO, "no");
    support::Click(form->cmdTogli);
    support::CheckModalAnswers();
    EXPECT_EQ(Int("select idLavoro from Movimenti where idMovimento=201"), 12);
    support::AnswerWith(vcl::IDYES, "si");
    // The same button is pressed twice on entry 201. After the no it is still tied to work 12;
    // after the yes the entry remains in the table and loses just its idLavoro.
    support::Click(form->cmdTogli);
    support::CheckModalAnswers();
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimento=201 and idLavoro is null"), 1);
    EXPECT_TRUE(form->tblMovimenti->IsEmpty());
}

// Totals stored behind the rows: entry 201's 5 over a row of 20, its derived 202's share of 3 kept as stored.
TEST_P(LavoriTest, TheEntriesWithholdingIsWhatTheirRowsAddUpTo)
{
    TfrmLavori* form = Apri({"update Movimenti set Ritenuta=5 where idMovimento=201",
                             "insert into MovCU(idEsercizio,idMovimento,CU09) values(2,201,20)",
                             "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,idCapitolo,Importo,Numero,"
                             "Derivato,idMovimentoBase,Data,idLavoro,Ritenuta) "
                             "values(202,2,3,1,10,100,1,1,201,'2025-03-02',12,3)"});
    ASSERT_NE(form, nullptr);
    form->pag->SetActivePage(form->tbsMovimenti);
    ASSERT_TRUE(LocateId(form->Master(), "idLavoro", 12));
    const vcl::TColumn* ritenuta = nullptr;
    // The column is found by its title, so the test does not depend on its position in the grid.
    for (int c = 0; c < form->dbgMovimenti->ColumnCount(); ++c)
        if (form->dbgMovimenti->Columns(c).Title == QStringLiteral("Ritenuta"))
            ritenuta = &form->dbgMovimenti->Columns(c);
    ASSERT_NE(ritenuta, nullptr);
    // Entry 201 shows 20,00 from its MovCU row although 5 is stored. Entry 202 has no such row and
    // shows its stored 3,00.
    for (const auto& [id, testo] : {std::pair{201, "20,00"}, std::pair{202, "3,00"}}) {
        ASSERT_TRUE(LocateId(form->tblMovimenti.get(), "idMovimento", id));
        EXPECT_EQ(ritenuta->CellText().toStdString(), testo) << id;
    }
}

TEST_P(LavoriTest, ANewWorkOnTheCardFollowsTheLatestWork)
{
    TfrmLavori* form = Apri();
    ASSERT_NE(form, nullptr);
    form->actInserisci->trigger();
    support::ProcessEvents();
    db::TDataSet* lavoro = form->Master();
    // The number is one more than the highest in use, 4 + 1 = 5, which belongs to work 13, while
    // the type 31 comes from work 14. The two defaults therefore come from different rows.
    EXPECT_EQ(GetFieldAsInt(lavoro, "Progressivo"), 5);
    EXPECT_EQ(GetFieldAsInt(lavoro, "idTipoIntervento"), 31);
    EXPECT_EQ(GetFieldAsString(lavoro, "StatoAttuale").ToStdString(), "D");
    // The new row was never posted; cancelling drops it so the form is not left in the middle of
    // an insertion.
    lavoro->Cancel();
}

// Runs each test of the fixture once per database, so the SQL written here has to be valid on
// both.
INSTANTIATE_TEST_SUITE_P(Databases, LavoriTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace movimenti::test
