/*
 * Exercises the registry forms (maintenance jobs, history notes, parameters, predefined notes,
 * print history) against a database, once on SQLite and once on PostgreSQL. A test seeds rows with
 * plain SQL where it needs them, opens the form, drives it with clicks, actions or handlers, and
 * reads the outcome back from the table, the form's dataset or its components. Answers to modal
 * pickers are queued before the action that opens them, because that action does not return until
 * the picker closes. Datasets already open do not see rows written behind them by SQL, so they are
 * refreshed before the form relies on those rows.
 */
#include "AnagraficaFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/forms/accounting/AllegatiFrame.h"
#include "screen/forms/registry/Registri.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/preview/StoricoStampe.h"
#include "tests/support/GuiTest.h"

#include <memory>
#include <string>
#include <vector>

namespace anagrafica::test {
namespace {

using contesto::test::BackendName;

class RegistriTest : public AnagraficaTest {
protected:
    // The factory returns a plain TForm and the cast to T is unchecked, so T must be the very type
    // that `nuovo` creates. The unique_ptr owns the form from the first line, so it is destroyed
    // at the end of the test, or earlier with reset().
    template <class T> std::unique_ptr<T> Apri(vcl::TForm* (*nuovo)())
    {
        std::unique_ptr<T> form(static_cast<T*>(nuovo()));
        form->AfterConstruction();
        support::Activate(form.get());
        return form;
    }

    // Answers the next picker with the texts it lists; chooses the row containing `testo` (cancels when empty).
    void ElencoScelta(std::vector<std::string>& righe, const std::string& testo)
    {
        // The answer runs later, when the picker opens. `righe` is held by reference and must
        // outlive that moment, while `testo` is copied because the parameter may refer to a
        // temporary string that is gone by then.
        support::Answer(
            [&righe, testo](vcl::TModalCall& call) {
                // Any other window is reported as a failure and cancelled, so the modal loop still
                // ends and the test can go on.
                auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
                if (form == nullptr) {
                    ADD_FAILURE() << "non e' una scelta: " << call.Text.toStdString();
                    return static_cast<int>(vcl::mrCancel);
                }
                // Rows are appended, not replaced: a vector passed to two pickers ends up with the
                // texts of both.
                for (int riga = 0; riga < form->Elencate(); ++riga)
                    righe.push_back(form->TestoElencata(riga).toStdString());
                // The first row containing the text wins. The check for an empty text is needed
                // because every string contains the empty one, and the first row would be chosen
                // instead of cancelling.
                for (int riga = 0; !testo.empty() && riga < form->Elencate(); ++riga)
                    if (form->TestoElencata(riga).contains(QString::fromUtf8(testo.c_str()))) {
                        form->Seleziona(riga);
                        form->cmdTlbConfermaClick();
                        // If confirming has set no modal result, mrOk is returned, since a zero
                        // would not tell the caller that a row was taken.
                        return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrOk);
                    }
                // Reached for an empty text, and also when no listed row contains the requested
                // one.
                return static_cast<int>(vcl::mrCancel);
            },
            "scelta");
    }
};

TEST_P(RegistriTest, TheSupplierPickerOffersTheSuppliersOfTheJobTypesKind)
{
    const std::string fiore = std::to_string(idCondominio);
    Exec("insert into TipoFornitori(idTipoFornitore,Tipo) values(70,'Idraulico')");
    Exec("insert into TipoFornitori(idTipoFornitore,Tipo) values(71,'Elettricista')");
    Exec("insert into Fornitori(idFornitore,Ditta,idTipo) values(80,'Tubi Rossi',70)");
    Exec("insert into Fornitori(idFornitore,Ditta,idTipo) values(81,'Scarichi Bianchi',70)");
    Exec("insert into Fornitori(idFornitore,Ditta,idTipo) values(82,'Luce Verdi',71)");
    Exec("insert into Fornitori(idFornitore,Ditta,idTipo) values(83,'Idraulica Altrove',70)");
    // Supplier 83 has kind 70 but gets no link to this condominium, so it must appear in neither
    // list. Supplier 82 is linked but has kind 71.
    for (int fornitore : {80, 81, 82})
        Exec("insert into FornitoriCondominio(idCondominio,idFornitore) values(" + fiore + "," +
             std::to_string(fornitore) + ")");
    Exec("insert into TipoManutenzioni(idTipoManutenzione,Descrizione,idTipoFornitore) values(90,'Perdita',70)");
    // Type 91 names no supplier kind, so job 61 has nothing to filter by and is offered each
    // linked supplier.
    Exec("insert into TipoManutenzioni(idTipoManutenzione,Descrizione) values(91,'Varie')");
    Exec("insert into Manutenzioni(idManutenzione,idCondominio,Data,idTipoManutenzione) values(60," + fiore + "," +
         Data(2025, 3, 1) + ",90)");
    Exec("insert into Manutenzioni(idManutenzione,idCondominio,Data,idTipoManutenzione) values(61," + fiore + "," +
         Data(2025, 3, 2) + ",91)");
    auto form = Apri<TfrmManutenzioni>(NuovoManutenzioni);
    db::TDataSet* lavori = form->Master();
    ASSERT_TRUE(LocateId(lavori, "idManutenzione", 60));

    std::vector<std::string> idraulici;
    ElencoScelta(idraulici, "Scarichi Bianchi");
    support::Click(form->cmdFornitore);
    support::CheckModalAnswers();
    // Kind 70 leaves 80 and 81: 82 falls out by kind and 83 by condominium.
    ASSERT_EQ(idraulici.size(), 2u);
    for (const std::string& riga : idraulici)
        EXPECT_NE(riga.find("(Idraulico)"), std::string::npos) << riga;
    // The check below reads the table, not the dataset, so a choice still pending in the record
    // has to be posted first.
    if (lavori->State() != db::TDataSetState::dsBrowse)
        lavori->Post();
    EXPECT_EQ(Int("select idFornitore from Manutenzioni where idManutenzione=60"), 81);

    ASSERT_TRUE(LocateId(lavori, "idManutenzione", 61));
    std::vector<std::string> tutti;
    // The empty text cancels the picker, but only after its rows are collected; the three are 80,
    // 81 and 82.
    ElencoScelta(tutti, "");
    support::Click(form->cmdFornitore);
    support::CheckModalAnswers();
    EXPECT_EQ(tutti.size(), 3u);
}

TEST_P(RegistriTest, ChoosingAUnitCopiesItsFloorOrEmptiesIt)
{
    const std::string fiore = std::to_string(idCondominio);
    Exec("update Unita set Piano='3' where idUnita=" + std::to_string(idUnita[0]));
    Exec("update Unita set Piano=NULL where idUnita=" + std::to_string(idUnita[1]));
    // The job starts with a floor of its own, 'terra', so a floor left untouched would fail the
    // first pass.
    Exec("insert into Manutenzioni(idManutenzione,idCondominio,Data,Piano) values(62," + fiore + "," +
         Data(2025, 3, 1) + ",'terra')");
    auto form = Apri<TfrmManutenzioni>(NuovoManutenzioni);
    db::TDataSet* lavori = form->Master();
    ASSERT_TRUE(LocateId(lavori, "idManutenzione", 62));
    // The order matters: the second pass starts from the '3' written by the first, so an empty
    // floor proves that it was cleared and not merely never filled.
    for (const auto& [unita, piano] : {std::pair{idUnita[0], "3"}, std::pair{idUnita[1], ""}}) {
        EditRecord(lavori);
        SetFieldAsInt(lavori, "idUnita", unita);
        form->lkcmbUnitaClick();
        // The test does not post: the click handler itself must save the record and bring the
        // dataset back to browsing.
        EXPECT_EQ(lavori->State(), db::TDataSetState::dsBrowse);
        // coalesce lets a floor stored as NULL and one stored as an empty text both count as
        // emptied.
        EXPECT_EQ(Text("select coalesce(Piano,'') from Manutenzioni where idManutenzione=62"), piano);
        EXPECT_EQ(Int("select idUnita from Manutenzioni where idManutenzione=62"), unita);
    }
}

TEST_P(RegistriTest, ANewHistoryNoteAfterTheLastKindStartsAgainFromTheFirst)
{
    Exec("delete from TipoStoria");
    // Gives ids 41, 42 and 43 the orders 1, 2 and 3, so the expected kinds below can be read
    // straight from the id.
    for (int ordine = 1; ordine <= 3; ++ordine)
        Exec("insert into TipoStoria(idTipoStoria,Descrizione,Ordine) values(" + std::to_string(40 + ordine) +
             ",'Passo " + std::to_string(ordine) + "'," + std::to_string(ordine) + ")");
    // The latest note has kind 42, so the first insertion must propose 43. Once that is saved
    // nothing follows 43, and the second insertion goes back to 41.
    Exec("insert into Storia(idCondominio,idEsercizio,idGestione,idTipoStoria,Note) values(" +
         std::to_string(idCondominio) + "," + std::to_string(idEsercizio) + "," + std::to_string(idGestione) +
         ",42,'secondo')");
    RefreshDataSet(Modulo("tblTipoStoria"));
    auto form = Apri<TfrmStoria>(NuovoStoria);
    form->actInserisci->trigger();
    support::ProcessEvents();
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idTipoStoria"), 43);
    SetFieldAsString(form->Master(), "Note", "terzo");
    // The note must be saved before the next insertion, which takes its kind from the last one
    // stored.
    form->actConferma->trigger();
    support::ProcessEvents();
    form->actInserisci->trigger();
    support::ProcessEvents();
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idTipoStoria"), 41);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idGestione"), idGestione);
    // The second note was only needed for its proposed values, so it is dropped before the form is
    // destroyed.
    form->Master()->Cancel();
}

TEST_P(RegistriTest, AParameterPostedEmptyTakesItsCurrentValueOrTheDefault)
{
    Exec("delete from Parametri");
    auto form = Apri<TfrmParametri>(NuovoParametri);
    db::TDataSet* parametri = form->Master();
    // A code of the user's own: the picker closed empty leaves the row empty.
    std::vector<std::string> predefiniti;
    ElencoScelta(predefiniti, "");
    form->actInserisci->trigger();
    support::CheckModalAnswers();
    EXPECT_FALSE(predefiniti.empty());
    EXPECT_TRUE(GetFieldAsString(parametri, "Codice").IsEmpty());
    SetFieldAsString(parametri, "Codice", "NotaIncasso");
    form->actConferma->trigger();
    support::ProcessEvents();
    // No value was entered and the table held no other row with this code, so the value comes from
    // the default.
    EXPECT_EQ(Text("select Valore from Parametri where Codice='NotaIncasso'"), "#capitolo#");

    // Makes the stored value differ from the default, so the next insertion shows which of the two
    // is taken.
    Exec("update Parametri set Valore='Incasso #capitolo#' where Codice='NotaIncasso'");
    RefreshDataSet(parametri);
    ElencoScelta(predefiniti, "");
    form->actInserisci->trigger();
    support::CheckModalAnswers();
    SetFieldAsString(parametri, "Codice", "NotaIncasso");
    form->actConferma->trigger();
    support::ProcessEvents();
    // Two rows match: the one updated above and the new one, which copied its value. Had the
    // default been used, the count would be 1.
    EXPECT_EQ(Int("select count(*) from Parametri where Valore='Incasso #capitolo#'"), 2);
}

TEST_P(RegistriTest, TheCardsOpenOnTheirTables)
{
    auto note = Apri<TfrmNotePredefinite>(NuovoNotePredefinite);
    // Compares pointers: the form must work on the data module's own table, not on another dataset
    // over the same rows.
    EXPECT_EQ(note->Master(), damCondavero->FindComponent<db::TADOTable>("tblNotePredefinite"));
    EXPECT_TRUE(note->Master()->Active());
    auto storia = Apri<TfrmStoria>(NuovoStoria);
    EXPECT_EQ(storia->Master(), damCondominio->FindComponent<db::TADOTable>("tblStoria"));
    auto manutenzioni = Apri<TfrmManutenzioni>(NuovoManutenzioni);
    EXPECT_EQ(manutenzioni->frAllegati->datAllegati->DataSet(),
              damCondominio->FindComponent<db::TADOTable>("tblAllegatiManutenzione"));
}

// The print history owns its list's query: closing it lets go of the query while it is still there.
TEST_P(RegistriTest, ThePrintHistoryClosesWithItsOwnList)
{
    auto storico = Apri<TfrmStoricoStampe>(NuovoStoricoStampe);
    ASSERT_TRUE(storico->sqlStoricoStampe->Active());
    // Destroys the form inside the test, so that the global pointer can be checked afterwards;
    // left set, it would point to a deleted form.
    storico.reset();
    EXPECT_EQ(frmStoricoStampe, nullptr);
}

// Each TEST_P above runs once per listed backend, so the SQL in the tests has to be valid on both.
INSTANTIATE_TEST_SUITE_P(Database, RegistriTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace anagrafica::test
