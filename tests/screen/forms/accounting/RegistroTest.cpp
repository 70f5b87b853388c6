/*
 * Opens the register of payments on rows inserted by SQL and checks which of them it shows as the
 * user searches, filters, changes year or refreshes. Rows go in before the form is opened, since
 * opening refreshes its master data set. The register follows the current year of the shared
 * years' table, and a second data set follows the register's current row to the linked entry. Most
 * checks therefore depend on where a cursor stands.
 */
#include "CapitoliFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/controls/VornDBGrid.h"
#include "screen/forms/accounting/Registro.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QAbstractItemModel>

#include <set>
#include <string>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;

class RegistroFormTest : public RipartizioneTest {
protected:
    void TearDown() override
    {
        // The form goes before the base class tears down the data it shows.
        delete frmRegistro;
        RipartizioneTest::TearDown();
    }
    // Dates are written as year-month-day. A `movimento` of 0 stores null, a registration with no
    // linked entry. The id returned is the highest in the table, which is that of the row just
    // inserted.
    int Registrazione(const std::string& data, bool verificata, int esercizio, int movimento = 0)
    {
        // In the register of the year; `esercizio` is the year of the entry it pays.
        Exec("insert into MovCC(idCondominio,idEsercizioReg,idEsercizio,Data,Importo,Verificato,idMovimento) values(" +
             std::to_string(idCondominio) + "," + std::to_string(idEsercizio) + "," + std::to_string(esercizio) +
             ",'" + data + "',10," +
             (verificata ? "1" : "0") + "," + (movimento != 0 ? std::to_string(movimento) : "null") + ")");
        return static_cast<int>(Int("select max(idMovCC) from MovCC"));
    }
    // Unlike a reopening helper, it does not delete an earlier form: call it once per test, after
    // the rows are inserted.
    TfrmRegistro* Apri()
    {
        auto* form = static_cast<TfrmRegistro*>(NuovoRegistro());
        form->AfterConstruction();
        support::Activate(form);
        RefreshDataSet(form->Master());
        return form;
    }
    std::set<int> Visibili(TfrmRegistro& form)
    {
        // Walking the rows leaves the cursor at the end, so a test that needs a certain row must
        // locate it again afterwards. A set makes the comparison independent of the register's
        // order.
        std::set<int> ids;
        for (form.Master()->First(); !form.Master()->Eof(); form.Master()->Next())
            ids.insert(GetFieldAsInt(form.Master(), "idMovCC"));
        return ids;
    }
    // The dates the grid paints.
    static QStringList Date(TfrmRegistro& form)
    {
        // Read from the grid's model, not from the data set, so a grid left with old rows is
        // noticed. The column is found by its heading, and a heading that is missing gives an
        // empty list.
        QAbstractItemModel* griglia = form.dbg->model();
        QStringList date;
        for (int c = 0; c < griglia->columnCount(); ++c)
            if (griglia->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Data"))
                for (int r = 0; r < griglia->rowCount(); ++r)
                    date << griglia->index(r, c).data().toString();
        return date;
    }
    void Seriale(const std::string& testo)
    {
        // The text is converted and kept inside the callback, which runs only when the search
        // button opens the prompt.
        support::Answer(
            [testo = QString::fromStdString(testo)](vcl::TModalCall& call) {
                call.Value = testo;
                return 1;
            },
            "seriale");
    }
};

TEST_P(RegistroFormTest, TheSerialFindsARegistrationAndTheLinkedEntryFollows)
{
    Exec("insert into Movimenti(Tipo,idEsercizio,idGestione,Numero,Importo,Data) values(1," +
         std::to_string(idEsercizio) + "," + std::to_string(idGestione) + ",17,25,'2026-02-01')");
    const int movimento = static_cast<int>(Int("select max(idMovimento) from Movimenti"));
    const int prima = Registrazione("2026-01-10", false, idEsercizio);
    const int collegata = Registrazione("2026-02-10", false, idEsercizio, movimento);
    TfrmRegistro* form = Apri();
    // Starting on the unlinked registration makes both outcomes visible: "abc" must leave the
    // cursor here, the valid serial must move it to the other row.
    ASSERT_TRUE(LocateId(form->Master(), "idMovCC", prima));
    Seriale("abc");
    support::Click(form->cmdCercaId);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idMovCC"), prima) << "a serial that is no number moves nothing";
    Seriale(std::to_string(collegata));
    support::Click(form->cmdCercaId);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idMovCC"), collegata);
    // Nothing locates the entry directly: number 17 can be read only if the linked data set
    // followed the register's cursor.
    EXPECT_EQ(GetFieldAsInt(form->tblMovimentiRegistro.get(), "Numero"), 17);
    support::Grab(form, QStringLiteral("frmRegistro"));
}

// The linked entry's total stored behind its rows (5 over a row of 20): its withholding and what is left to pay
// (100 - 20 - 30 paid) are what the rows say.
TEST_P(RegistroFormTest, TheLinkedEntrysWithholdingIsWhatItsRowsAddUpTo)
{
    // The stored withholding of 5 differs from the row's 20 on purpose: used by mistake, it would
    // leave 100 - 5 - 30 = 65 to pay instead of 50.
    Exec("insert into Movimenti(Tipo,idEsercizio,idGestione,Numero,Derivato,Importo,Pagato,Ritenuta,Data) values(1," +
         std::to_string(idEsercizio) + "," + std::to_string(idGestione) + ",17,0,100,30,5,'2026-02-01')");
    const int movimento = static_cast<int>(Int("select max(idMovimento) from Movimenti"));
    Exec("insert into MovCU(idEsercizio,idMovimento,CU09) values(" + std::to_string(idEsercizio) + "," +
         std::to_string(movimento) + ",20)");
    const int collegata = Registrazione("2026-02-10", false, idEsercizio, movimento);
    TfrmRegistro* form = Apri();
    ASSERT_TRUE(LocateId(form->Master(), "idMovCC", collegata));
    // Checked first, so that a wrong amount below points to the calculation and not to a missing
    // link.
    ASSERT_EQ(GetFieldAsInt(form->tblMovimentiRegistro.get(), "idMovimento"), movimento);
    // The fields are looked up by object name, and findChild gives null for a name it does not
    // find: renaming one in the form means renaming it here.
    for (const auto& [campo, testo] : {std::pair{"txtRitenuta", "20,00"}, std::pair{"txtDaPagare", "50,00"}})
        EXPECT_EQ(form->findChild<vcl::TDBEdit*>(campo)->text().toStdString(), testo) << campo;
}

TEST_P(RegistroFormTest, TheFlagsHideTheVerifiedAndTheCurrentYear)
{
    // Three rows for two filters: one verified, one open, one open but paying an entry of another
    // year. Each filter has a row to hide and a row to keep.
    const int verificata = Registrazione("2026-01-10", true, idEsercizio);
    const int aperta = Registrazione("2026-01-11", false, idEsercizio);
    // The payment of an entry of the year before, on a day of this one: in this year's register.
    const int precedente = Registrazione("2026-01-12", false, idEsercizio + 100);
    TfrmRegistro* form = Apri();
    const std::set<int> tutte = Visibili(*form);
    ASSERT_EQ(tutte, (std::set<int>{verificata, aperta, precedente}));
    form->ckDaVerificare->SetChecked(true);
    form->ckDaVerificareClick();
    EXPECT_FALSE(Visibili(*form).count(verificata));
    EXPECT_TRUE(Visibili(*form).count(aperta));
    form->ckDaAltriEsercizi->SetChecked(true);
    // The same handler serves both boxes and applies them together, so it is called after either
    // changes.
    form->ckDaVerificareClick();
    EXPECT_FALSE(Visibili(*form).count(aperta)) << "the current year's vanish even unverified";
    EXPECT_TRUE(Visibili(*form).count(precedente));
    // Both boxes are cleared before the one call, which must bring back the full set seen at the
    // start.
    form->ckDaVerificare->SetChecked(false);
    form->ckDaAltriEsercizi->SetChecked(false);
    form->ckDaVerificareClick();
    EXPECT_EQ(Visibili(*form), tutte);
}

// The open register follows the year the user moves to, and back, without "rileggi".
TEST_P(RegistroFormTest, TheOpenRegisterFollowsTheChangeOfYear)
{
    const int primo = idEsercizio;
    const int vecchia = Registrazione("2026-01-10", false, primo);
    Exec("insert into Esercizi(idCondominio,Descrizione,Inizio,Fine) values(" + std::to_string(idCondominio) +
         ",'2027','2027-01-01','2027-12-31')");
    const int secondo = static_cast<int>(Int("select max(idEsercizio) from Esercizi"));
    Exec("insert into Gestioni(idCondominio,idEsercizio,Descrizione,Stato,Ordine) values(" +
         std::to_string(idCondominio) + "," + std::to_string(secondo) + ",'Ordinaria 2027',1,1)");
    // Registrazione takes the register's year from this member, so it has to change before the
    // next row is inserted; `primo` keeps the old id for the way back.
    idEsercizio = secondo;
    const int nuova = Registrazione("2027-01-16", false, secondo);
    // The new year was inserted by SQL, so the open table must be read again before its row can be
    // located.
    RefreshDataSet(damCondominio->tblEsercizi);
    ASSERT_TRUE(LocateId(damCondominio->tblEsercizi, "idEsercizio", primo));
    TfrmRegistro* form = Apri();
    ASSERT_EQ(Visibili(*form), (std::set<int>{vecchia}));
    // As the years' form moves, its list's controls held while the cursor moves, and as its grid moves it.
    for (const bool trattenuti : {true, false}) {
        SCOPED_TRACE(trattenuti);
        // While controls are disabled a data set does not notify what is attached to it. The
        // register must still be on the new year once they are enabled again.
        if (trattenuti)
            damCondominio->tblEsercizi->DisableControls();
        ASSERT_TRUE(LocateId(damCondominio->tblEsercizi, "idEsercizio", secondo));
        if (trattenuti)
            damCondominio->tblEsercizi->EnableControls();
        // A precondition: the current year has to follow the cursor before the register's content
        // says anything.
        ASSERT_EQ(Gestione.idEsercizio, secondo);
        EXPECT_EQ(Visibili(*form), (std::set<int>{nuova}));
        // The rows may be right while the grid still paints the old ones, so the dates on show are
        // checked separately.
        EXPECT_EQ(Date(*form), (QStringList{"16/01/2027"}));
        ASSERT_TRUE(LocateId(damCondominio->tblEsercizi, "idEsercizio", primo));
        EXPECT_EQ(Visibili(*form), (std::set<int>{vecchia}));
        EXPECT_EQ(Date(*form), (QStringList{"10/01/2026"}));
    }
}

// A ticked filter and "rileggi" leave nothing to confirm when the form closes.
TEST_P(RegistroFormTest, AFilterAndRileggiLeaveNothingToConfirm)
{
    Registrazione("2026-01-10", true, idEsercizio);
    Registrazione("2026-01-11", false, idEsercizio);
    TfrmRegistro* form = Apri();
    // A real click on the box, where the filter test above sets it and calls the handler itself.
    support::Click(form->ckDaVerificare);
    ASSERT_TRUE(form->ckDaVerificare->Checked());
    form->actRefresh->trigger();
    // A data set still in edit state would count as a pending change at closing, so each one
    // registered with the form is checked, and a failure names it.
    for (const auto& [nome, dati] : form->DataSetRegistrati)
        EXPECT_FALSE(IsEditing(dati)) << nome;
}

INSTANTIATE_TEST_SUITE_P(Database, RegistroFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test
