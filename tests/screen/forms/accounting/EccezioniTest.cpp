/*
 * Drives the exceptions and exemptions forms of the expense split and checks what they store and
 * how a recalculation then divides an expense. The setup helpers put a tenant on the first unit
 * and charge one expense wholly to that unit, so the effect of an exception shows in two balances.
 * Order matters in the main test: tenant and expense first, a recalculation as reference, then the
 * exception, then a new recalculation to compare. Dialogs are answered by callbacks queued before
 * the action that raises them, and message texts gather in Messaggi. The form tests run once on
 * SQLite and once on PostgreSQL.
 */
#include "CapitoliFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/EccezioniRiparto.h"
#include "screen/forms/accounting/EsenzioniRiparto.h"
#include "screen/forms/accounting/Ricalcolo.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QTreeWidget>

#include <cmath>
#include <string>
#include <vector>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;
using vornbase::clsString;

// An empty fourth or fifth argument drops its bar and its mark as well, so a unit with an owner
// alone ends at the owner's name. The fourth argument is marked (aff) and the fifth (usu).
TEST(DescrizioneSubentroTest, UnitStartOwnerAndTheOtherHolders)
{
    const db::TDateTime marzo = db::EncodeDateTime({.Year = 2024, .Month = 3, .Day = 1});
    EXPECT_EQ(DescrizioneSubentro("3", marzo, "Rossi", "Bianchi", ""), "3: 01/03/24 Rossi | Bianchi (aff)");
    EXPECT_EQ(DescrizioneSubentro("3", marzo, "Rossi", "", ""), "3: 01/03/24 Rossi");
    EXPECT_EQ(DescrizioneSubentro("A1", marzo, "Rossi", "", "Verdi"), "A1: 01/03/24 Rossi | Verdi (usu)");
}

class EccezioniFormTest : public RipartizioneTest {
protected:
    // The forms go before the base teardown, so neither outlives the fixture's own cleanup. A test
    // opens one of the two at most, so this relies on the other pointer being null, on which
    // delete does nothing.
    void TearDown() override
    {
        delete frmEccezioniRiparto;
        delete frmEsenzioniRiparto;
        RipartizioneTest::TearDown();
    }
    TfrmEccezioniRiparto* ApriEccezioni()
    {
        // The factory is called directly here, so AfterConstruction and the activation are done by
        // hand, in that order, before a test touches the form.
        auto* form = static_cast<TfrmEccezioniRiparto*>(NuovoEccezioniRiparto());
        form->AfterConstruction();
        support::Activate(form);
        return form;
    }
    TfrmEsenzioniRiparto* ApriEsenzioni()
    {
        auto* form = static_cast<TfrmEsenzioniRiparto*>(NuovoEsenzioniRiparto());
        form->AfterConstruction();
        support::Activate(form);
        return form;
    }
    // The ownership period of the first unit, with the second person as its tenant.
    int SubentroConAffittuario()
    {
        // The update touches every period of the unit, while the query below reads back a single
        // id. The helper therefore expects the first unit to have exactly one ownership period.
        Exec("update Subentri set idAffittuario=" + std::to_string(idPersona[1]) + " where idUnita=" +
             std::to_string(idUnita[0]));
        return static_cast<int>(Int("select idSubentro from Subentri where idUnita=" + std::to_string(idUnita[0])));
    }
    // A tenant's expense of 100.00 charged wholly to the first unit; the recalculation run through its form.
    void SpesaAffittuario()
    {
        const int tabella = NuovaTabella("Tutto al primo");
        // RiordinaLetture comes first because the updates can only change rows that already exist.
        // Everything is zeroed before the first unit gets 1000, so its share is 1000 out of 1000
        // and the other units bear nothing. The updates don't filter by kind, so the second pass
        // covers the rows of both.
        for (int tipo : {0, 1}) {
            RiordinaLetture(idCondominio, idEsercizio, tabella, tipo);
            Exec("update Letture set Lettura=0 where idTabella=" + std::to_string(tabella));
            Exec("update Letture set Lettura=1000 where idTabella=" + std::to_string(tabella) + " and idUnita=" +
                 std::to_string(idUnita[0]));
        }
        const int capitolo = NuovoCapitolo("Riscaldamento", "U", "A", tabella);
        // The amount is in ten-thousandths: 1000000 is 100.00, which Saldi reports as 10000 cents.
        // A failed ASSERT leaves just this helper, and the calling test goes on.
        ASSERT_NE(NuovoMovimento(capitolo, 1000000), 0);
    }
    void Ricalcola()
    {
        // A test may recalculate several times, so the form is registered on the first call and
        // found registered on the later ones.
        if (!FormRegistrata(clsString("frmRicalcolo")))
            RegistraForm(clsString("frmRicalcolo"), NuovoRicalcolo);
        // The callback must be queued before ApriForm, because the modal dialog runs inside that
        // call and nothing after it executes until the dialog is answered.
        support::Answer(
            [this](vcl::TModalCall& call) {
                auto* form = dynamic_cast<TfrmRicalcolo*>(call.Window);
                if (form == nullptr)
                    return static_cast<int>(vcl::mrCancel);
                // The click below raises the completion message before it returns, so the reply
                // has to be waiting already.
                contesto::test::RispondiMessaggio(Messaggi);
                support::Click(form->cmdRicalcola);
                // The second column of the form's list is kept so that a failed recalculation
                // prints it. Registro isn't emptied between runs, so it also holds the lines of
                // earlier recalculations in the same test.
                for (int i = 0; i < form->lst->topLevelItemCount(); ++i)
                    Registro += form->lst->topLevelItem(i)->text(1).toStdString() + "\n";
                return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrCancel);
            },
            "ricalcolo");
        // Emptied so that the assertion below sees the messages of this run alone.
        Messaggi.clear();
        ApriForm(clsString("frmRicalcolo"));
        ASSERT_EQ(Messaggi, std::vector<std::string>{"Ricalcolo completato"}) << Registro;
    }
    std::string Registro;
    // The owner's and tenant's balances of the first unit, in cents.
    std::vector<long long> Saldi()
    {
        std::vector<long long> saldi;
        // The sum comes back as text and passes through a double, so llround brings it to whole
        // cents that compare exactly: -100.00 becomes -10000. With no matching row coalesce gives
        // 0. The owner's figure comes first, the tenant's second.
        for (const char* colonna : {"SaldoPro", "SaldoAff"})
            saldi.push_back(std::llround(
                std::stod(Text(std::string("select coalesce(sum(") + colonna + "),0) from SubentriSaldi where Tipo=1 and "
                               "idGestione=" + std::to_string(idGestione) + " and idUnita=" +
                               std::to_string(idUnita[0]))) *
                100));
        return saldi;
    }
    // Writes the nine shares as one string, three digits for each giver in the order Pro, Aff,
    // Usu. "100010001" reads 100, 010, 001: each keeps its own share. Every value is rounded to a
    // whole number, so the string lines up only for shares of 0 or 1.
    std::string Matrice(int eccezione)
    {
        std::string valori;
        for (const char* campo : {"ProPro", "ProAff", "ProUsu", "AffPro", "AffAff", "AffUsu", "UsuPro", "UsuAff", "UsuUsu"})
            valori += std::to_string(std::llround(std::stod(Text(std::string("select coalesce(") + campo +
                                                                 ",0) from Eccezioni where idEccezione=" +
                                                                 std::to_string(eccezione)))));
        return valori;
    }
};

TEST_P(EccezioniFormTest, ANewExceptionChangesNothingAndTheTenantsRowToTheOwnerChargesTheOwner)
{
    const int subentro = SubentroConAffittuario();
    SpesaAffittuario();
    Ricalcola();
    const std::vector<long long> senza = Saldi();
    EXPECT_EQ(senza, (std::vector<long long>{0, -10000}));

    TfrmEccezioniRiparto* form = ApriEccezioni();
    form->actInserisciSchedaExecute();
    // The period is the one field the test fills in; the nine shares read back below come from the
    // new record's defaults.
    SetFieldAsInt(form->Master(), "idSubentro", subentro);
    form->actConfermaSchedaExecute();
    ASSERT_EQ(Int("select count(*) from Eccezioni"), 1);
    const int eccezione = static_cast<int>(Int("select max(idEccezione) from Eccezioni"));
    EXPECT_EQ(Matrice(eccezione), "100010001");
    Ricalcola();
    EXPECT_EQ(Saldi(), senza);

    // "dall'affittuario" 1, 0, 0: the tenant's share goes to the owner.
    ASSERT_TRUE(LocateId(form->Master(), "idEccezione", eccezione));
    EditRecord(form->Master());
    // One share is typed into its box and the other set on the dataset, so the saved row 1, 0, 0
    // also shows that the box is bound to AffPro. The middle three digits of the matrix go from
    // 010 to 100.
    support::Type(form->findChild<QWidget*>(QStringLiteral("txtAffPro")), QStringLiteral("1"));
    SetFieldAsInt(form->Master(), "AffAff", 0);
    form->actConfermaSchedaExecute();
    EXPECT_EQ(Matrice(eccezione), "100100001");
    Ricalcola();
    EXPECT_EQ(Saldi(), (std::vector<long long>{-10000, 0}));
}

TEST_P(EccezioniFormTest, AnExceptionWithoutPeriodIsRefusedAndThePeriodsReadAsTheirHolders)
{
    const int subentro = SubentroConAffittuario();
    // A fixed start date makes the expected label predictable, since the date is part of it.
    Exec("update Subentri set UniDal='2024-03-01' where idSubentro=" + std::to_string(subentro));
    TfrmEccezioniRiparto* form = ApriEccezioni();
    bool trovato = false;
    // The label is compared just on the row of this period, so trovato stays false both when the
    // row is missing and when its text differs.
    for (form->sqlSubentri->First(); !form->sqlSubentri->Eof(); form->sqlSubentri->Next())
        if (GetFieldAsInt(form->sqlSubentri.get(), "idSubentro") == subentro)
            trovato = contesto::test::Utf8(GetFieldAsString(form->sqlSubentri.get(), "Subentro")) ==
                      "1: 01/03/24 ROSSI MARIO | BIANCHI ANNA (aff)";
    EXPECT_TRUE(trovato);

    form->actInserisciSchedaExecute();
    contesto::test::RispondiMessaggio(Messaggi);
    form->actConfermaSchedaExecute();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find("Devi indicare il Subentro!"), std::string::npos) << Messaggi[0];
    EXPECT_EQ(Int("select count(*) from Eccezioni"), 0);
    // The refused record is still pending in the form; cancelling drops it before teardown.
    form->actCancelExecute();
}

TEST_P(EccezioniFormTest, AnExemptionSavedWithoutPersonAsksForOneAndEmptyFieldsMeanAll)
{
    TfrmEsenzioniRiparto* form = ApriEsenzioni();
    form->actInserisciSchedaExecute();
    EXPECT_EQ(GetFieldAsInt(form->Master(), "EszQuota"), 100);
    std::vector<std::string> titoli;
    support::Answer(
        [&](vcl::TModalCall& call) {
            titoli.push_back(call.Caption.toStdString());
            auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (scelta == nullptr)
                return static_cast<int>(vcl::mrCancel);
            // The picker's rows are searched by text, so the test doesn't depend on their order.
            // Confirming with nothing ticked would leave the person unset.
            for (int i = 0; i < scelta->Elencate(); ++i)
                if (scelta->TestoElencata(i).contains(QStringLiteral("VERDI LUCA")))
                    scelta->Spunta(i, true);
            support::Click(scelta->cmdTlbConferma);
            return scelta->ModalResult() != 0 ? scelta->ModalResult() : static_cast<int>(vcl::mrCancel);
        },
        "persona");
    form->actConfermaSchedaExecute();
    ASSERT_EQ(titoli.size(), 1u);
    EXPECT_NE(titoli[0].find("Scegli la Persona"), std::string::npos) << titoli[0];
    EXPECT_EQ(Int("select idPersona from EsenzioniRiparto"), idPersona[2]);
    // A field left empty must reach the database as null. Text shows that as "<null>", which tells
    // it apart from a stored 0.
    EXPECT_EQ(Text("select idTabella from EsenzioniRiparto"), "<null>");
    EXPECT_EQ(Text("select idGestione from EsenzioniRiparto"), "<null>");
    EXPECT_EQ(Text("select idGruppo from EsenzioniRiparto"), "<null>");
    EXPECT_EQ(Text("select idUnita from EsenzioniRiparto"), "<null>");
}

INSTANTIATE_TEST_SUITE_P(Database, EccezioniFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test
