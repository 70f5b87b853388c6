/*
 * Drives the accounting entries form through its real widgets and data sets and checks what the
 * user would see: detail rows, grid texts, box visibility and saved data. Each test first seeds
 * the database through Archivio, Movimento and Exec, then opens the form with Apri and moves its
 * Master set with LocateId. Page changes are followed by ProcessEvents wherever a test goes on to
 * read the detail sets of the newly shown page. Expected values are derived from the seeded rows,
 * so the seeding and the expectations have to change together.
 */
#include "MovimentiFixture.h"

#include "engine/state/clsCacheCondavero.h"
#include "engine/state/DataModuli.h"
#include "screen/app/shell/FormScelta.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/AllegatiFrame.h"
#include "screen/forms/accounting/MovimentiConsuntivo.h"
#include "screen/forms/accounting/MovimentiFrame.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <string>
#include <vector>

namespace movimenti::test {
namespace {

using condavero::TfrmMovimentiConsuntivo;

// The rows of the set when every one belongs to the entry through the link field; -1 when one does not.
int RigheDi(db::TDataSet* set, const char* collegamento, int movimento)
{
    // A closed set gives -1 rather than 0, so a page whose rows were not opened cannot pass for an
    // entry without rows.
    if (set == nullptr || !set->Active())
        return -1;
    int righe = 0;
    // Walks the set's own cursor: afterwards it rests past the last row, or on the first foreign
    // row when the result is -1. Callers that need a particular current row must locate it again.
    for (set->First(); !set->Eof(); set->Next()) {
        if (GetFieldAsInt(set, collegamento) != movimento)
            return -1;
        ++righe;
    }
    return righe;
}

// The row count alone identifies the entry, since the three entries have 1, 2 and 3 rows. RigheDi
// also checks the link field, so rows left over from another entry give -1 instead of a plausible
// number.
TEST_P(MovimentiTest, DetailPagesShowTheCurrentEntrysRowsWhenShownAgain)
{
    Archivio();
    // Entry n has n rows in each detail table.
    std::vector<int> ids;
    // The index in ids is one less than the row count: ids[0] has one row in each detail table,
    // ids[2] has three.
    for (int n = 1; n <= 3; ++n) {
        const int id = Movimento(1, 10, "100", n);
        ids.push_back(id);
        const std::string m = std::to_string(id);
        Exec("update Movimenti set idFornitore=50 where idMovimento=" + m);
        for (int r = 0; r < n; ++r) {
            Exec("insert into MovCU(idEsercizio,idMovimento,Imponibile,IVA,CU09) values(2," + m + ",100,22,20)");
            Exec("insert into MovCC(idCondominio,idEsercizio,idMovimento,Data,Importo) values(1,2," + m +
                 ",'2025-03-02',10)");
            Exec("insert into Scadenze(idCondominio,idMovimento,Data,Importo) values(1," + m + ",'2025-04-01',10)");
            Exec("insert into Allegati(idCondominio,idMaster,Tipo,Nome) values(1," + m + ",8,'allegato" +
                 std::to_string(r) + "')");
            Exec("insert into MovimentiTipi(idMovimento,idTipoMovimento) values(" + m + ",1)");
        }
    }
    // Apri is used elsewhere as giving the base form, and the sheets and sources below are reached
    // through the derived class, hence the cast and the null check before any of them is read.
    auto* form = dynamic_cast<TfrmMovimentiConsuntivo*>(Apri("frmMovimentiConsuntivo"));
    ASSERT_NE(form, nullptr);
    // One case per detail page: the sheet to show, the source whose set is counted and the field
    // that ties its rows to the entry. Attachments are tied through idMaster, the others through
    // idMovimento.
    const struct {
        const char* pagina;
        vcl::TTabSheet* foglio;
        db::TDataSource* fonte;
        const char* collegamento;
    } casi[] = {
        {"Ritenute", form->tbsRitenute, form->datMovCU.get(), "idMovimento"},
        {"Scadenze", form->tbsScadenze, form->datScadenze.get(), "idMovimento"},
        {"Registro", form->tbsRegistro, form->datMovCC.get(), "idMovimento"},
        {"Allegati", form->tbsAllegati, form->frAllegati->datAllegati.get(), "idMaster"},
        {"Note", form->TabSheet2, form->datMovimentiTipi.get(), "idMovimento"},
    };
    for (const auto& caso : casi) {
        // Returns to the first page so that the page under test starts hidden, whatever the
        // previous case left showing.
        form->pag->SetActivePageIndex(0);
        support::ProcessEvents();
        // Steps through every entry while the page is hidden, then stops on the second.
        for (int id : {ids[0], ids[2], ids[1]})
            ASSERT_TRUE(LocateId(form->Master(), "idMovimento", id));
        form->pag->SetActivePage(caso.foglio);
        support::ProcessEvents();
        ASSERT_EQ(form->pag->ActivePage(), caso.foglio) << caso.pagina;
        // The last step made while hidden went to ids[1], seeded with n = 2, so two rows are
        // expected. Rows kept from ids[2], visited just before, would carry another link value and
        // give -1.
        EXPECT_EQ(RigheDi(caso.fonte->DataSet(), caso.collegamento, ids[1]), 2) << caso.pagina;
        // While shown, the rows follow every step.
        ASSERT_TRUE(LocateId(form->Master(), "idMovimento", ids[2]));
        EXPECT_EQ(RigheDi(caso.fonte->DataSet(), caso.collegamento, ids[2]), 3) << caso.pagina;
        ASSERT_TRUE(LocateId(form->Master(), "idMovimento", ids[0]));
        EXPECT_EQ(RigheDi(caso.fonte->DataSet(), caso.collegamento, ids[0]), 1) << caso.pagina;
    }
    // The registrations show on the entry's own page too: there they follow every step.
    form->pag->SetActivePageIndex(0);
    support::ProcessEvents();
    // Both the grid's model and the data set are counted, so a set that moved without its grid is
    // noticed too. At i = 2 the current entry is ids[2] and both must report 3.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(LocateId(form->Master(), "idMovimento", ids[i]));
        EXPECT_EQ(form->grdMovCCView->model()->rowCount(), static_cast<int>(i) + 1);
        EXPECT_EQ(RigheDi(form->datMovCC->DataSet(), "idMovimento", ids[i]), static_cast<int>(i) + 1);
    }
}

// Covers two ways a chapter's name can change: a Post through the shared chapters set, which must
// reach the grid by itself, and a direct statement, which shows after the names in memory are
// emptied.
TEST_P(MovimentiTest, TheGridShowsAChapterRenamedAndSaved)
{
    Archivio();
    for (int n = 1; n <= 3; ++n)
        Movimento(1, 10, "100", n);
    condavero::TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Master()->RecordCount(), 3);
    // Makes the first row current, so rows 1 and 2 read below are not the current record.
    form->actPrimo->trigger();
    QAbstractItemModel* griglia = form->dbg->model();
    // The column is found by its title, so the test does not depend on the column order. It stays
    // -1 when no title matches, and the assertion after the loop stops the test before the index
    // is used.
    int colonna = -1;
    for (int c = 0; c < griglia->columnCount(); ++c)
        if (griglia->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Capitolo"))
            colonna = c;
    ASSERT_GE(colonna, 0);
    // Rows other than the current one, as the grid paints them.
    const auto capitolo = [&](int riga) { return griglia->index(riga, colonna).data().toString().toStdString(); };
    EXPECT_EQ(capitolo(1), "Pulizie");
    EXPECT_EQ(capitolo(2), "Pulizie");

    // Saved through the chapters' data set, as the chapters form does.
    db::TDataSet* capitoli = damEsercizio->tblCapitoli;
    ASSERT_TRUE(capitoli->Active());
    ASSERT_TRUE(LocateId(capitoli, "idCapitolo", 10));
    capitoli->Edit();
    capitoli->FieldByName("Nome")->SetAsString("Pulizie scale");
    // No refresh call comes between this Post and the next checks: the grid must give the new name
    // for both rows on its own.
    capitoli->Post();
    EXPECT_EQ(capitolo(1), "Pulizie scale");
    EXPECT_EQ(capitolo(2), "Pulizie scale");

    // Written by a statement (another workstation): the rows are painted again, and with the names kept in memory
    // emptied (the main window's command) the new name shows.
    Exec("update Capitoli set Nome='Scale' where idCapitolo=10");
    CacheCondavero.Aggiorna(true);
    // Row 2 is read before pending events are processed and row 1 after, so the new name must be
    // there at once and still be there once the events have run.
    EXPECT_EQ(capitolo(2), "Scale");
    support::ProcessEvents();
    EXPECT_EQ(capitolo(1), "Scale");
}

// The same value has two texts: 1234.5 shows in the grid as 1.234,50, with thousands separator and
// two decimals, while the field's edit text stays 1234,5.
TEST_P(MovimentiTest, ManualSplitPartsShowTheirAmountsAsAmounts)
{
    Archivio();
    const int diviso = Movimento(1, 12, "1500", 1);
    Exec("insert into ImportiDerivati(idMovimento,idCapitolo,Importo,Ordine) values(" + std::to_string(diviso) +
         ",10,1234.5,1)");
    condavero::TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", diviso));
    form->pag->SetActivePage(form->tbsSuddivisione);
    support::ProcessEvents();
    ASSERT_EQ(form->pag->ActivePage(), form->tbsSuddivisione);
    QAbstractItemModel* griglia = form->dbgImpDer->model();
    // Exactly one row is required before index(0, 0) is read; the title check after it confirms
    // that column 0 holds the amount.
    ASSERT_EQ(griglia->rowCount(), 1);
    ASSERT_EQ(griglia->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Importo"));
    EXPECT_EQ(griglia->index(0, 0).data().toString(), QStringLiteral("1.234,50"));
    EXPECT_EQ(form->tblImportiDerivati->FieldByName("Importo")->EditText(), "1234,5") << "typed as a plain number";
}

// Both parts carry person 70 and unit 80 and differ in chapter, 11 against 10. The boxes must
// therefore follow the chapter of the current part, not whether the part has a person or a unit
// filled in.
TEST_P(MovimentiTest, ManualSplitPartsShowThePersonAndUnitBoxesTheirChapterAsksFor)
{
    Archivio();
    const int diviso = Movimento(1, 12, "1500", 1);
    const std::string m = std::to_string(diviso);
    Exec("insert into ImportiDerivati(idMovimento,idCapitolo,idPersona,idUnita,Importo,Ordine) values(" + m +
         ",11,70,80,1000,1)");
    Exec("insert into ImportiDerivati(idMovimento,idCapitolo,idPersona,idUnita,Importo,Ordine) values(" + m +
         ",10,70,80,500,2)");
    condavero::TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", diviso));
    form->pag->SetActivePage(form->tbsSuddivisione);
    support::ProcessEvents();
    db::TADOTable* parti = form->tblImportiDerivati.get();
    ASSERT_EQ(parti->RecordCount(), 2);
    // Ordine identifies the part: 1 is the one on chapter 11, which shows the boxes, and 2 the one
    // on chapter 10, which hides them.
    const struct {
        int ordine;
        bool persona;
        bool unita;
    } casi[] = {{1, true, true}, {2, false, false}};
    for (const auto& caso : casi) {
        ASSERT_TRUE(LocateId(parti, "Ordine", caso.ordine));
        // isHidden reports the widget's own hidden state, whereas isVisible would also depend on
        // its parents being shown.
        EXPECT_EQ(!form->lkcmbImpDerPersona->isHidden(), caso.persona) << caso.ordine;
        EXPECT_EQ(!form->cmdImpDerPersona->isHidden(), caso.persona) << caso.ordine;
        EXPECT_EQ(!form->lkcmbImpDerUnita->isHidden(), caso.unita) << caso.ordine;
    }
    form->pag->SetActivePageIndex(0);
    EXPECT_TRUE(form->lkcmbImpDerPersona->isHidden());
}

TEST_P(MovimentiTest, FoundEntriesShowTheirAmountsAsAmounts)
{
    Archivio();
    const int id = Movimento(1, 10, "1234.56", 1);
    // Opening the entry writes nothing: its totals are those it was given.
    Exec("update Movimenti set Pagato=1000,Ritenuta=0,PagatoRit=0 where idMovimento=" + std::to_string(id));
    condavero::TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->cmdCercaNumeroClick());
    db::TDataSet* trovati = form->datCerca->DataSet();
    ASSERT_EQ(trovati->RecordCount(), 1);
    // The zero amounts matter as well: they must show as 0,00 and not as an empty text.
    const struct {
        const char* campo;
        const char* testo;
    } casi[] = {{"Importo", "1.234,56"}, {"Pagato", "1.000,00"}, {"Ritenuta", "0,00"}, {"PagatoRit", "0,00"}};
    for (const auto& caso : casi)
        EXPECT_EQ(trovati->FieldByName(caso.campo)->DisplayText(), caso.testo) << caso.campo;
}

TEST_P(MovimentiTest, AManualSplitPartBeingTypedIsSavedWhenItsPageIsLeft)
{
    Archivio();
    const int diviso = Movimento(1, 12, "900", 1);
    condavero::TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", diviso));
    form->pag->SetActivePage(form->tbsSuddivisione);
    support::ProcessEvents();
    db::TADOTable* parti = form->tblImportiDerivati.get();
    ASSERT_TRUE(parti->Active());
    // The new part is deliberately left without a Post, so leaving the page is the only thing that
    // can write it.
    parti->Append();
    SetFieldAsInt(parti, "idCapitolo", 10);
    // Currency values are scaled by 10000: 6000000 stands for 600, the amount the query below
    // looks for.
    SetFieldAsCurrency(parti, "Importo", db::Currency::FromScaled(6000000));
    form->pag->SetActivePageIndex(0);
    support::ProcessEvents();
    // Leaving the page also closes the set, so the saved row is looked up in the database by a
    // separate query.
    EXPECT_FALSE(parti->Active());
    EXPECT_EQ(Int("select count(*) from ImportiDerivati where idMovimento=" + std::to_string(diviso) +
                  " and idCapitolo=10 and Importo=600"),
              1);
}

TEST_P(MovimentiTest, AChapterAddedWhileTheFormIsOpenShowsWhenPicked)
{
    Archivio();
    const int id = Movimento(1, 10, "100", 1);
    condavero::TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", id));
    // Added meanwhile, as the chapters form does.
    Exec("insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
         "values(15,2,20,'Spese legali','U',-1,'I',6)");
    // The answer is registered before the click because the choice window is modal and the click
    // does not return until it closes.
    support::Answer(
        [](vcl::TModalCall& call) {
            auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (scelta == nullptr)
                return static_cast<int>(vcl::mrCancel);
            // The chapter is ticked by its id, not by its position in the list. If it is not
            // listed nothing gets ticked, and the checks on the entry's chapter fail.
            for (int riga = 0; riga < scelta->Elencate(); ++riga)
                if (scelta->IdElencata(riga) == 15)
                    scelta->Spunta(riga, true);
            support::Click(scelta->cmdTlbConferma);
            // A result of 0 means the confirm button did not close the window; cancelling then
            // ends the modal call instead of leaving the test waiting.
            return scelta->ModalResult() != 0 ? scelta->ModalResult() : static_cast<int>(vcl::mrCancel);
        },
        "scelta del capitolo");
    support::Click(form->frameMovimenti->cmdSceltaCapitolo);
    // The id alone would not prove enough: the box must also find the name of a chapter inserted
    // after the form was opened.
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idCapitolo"), 15);
    EXPECT_EQ(form->frameMovimenti->lkcmbCapitolo->Text(), QStringLiteral("Spese legali"));
}

}  // namespace
}  // namespace movimenti::test
