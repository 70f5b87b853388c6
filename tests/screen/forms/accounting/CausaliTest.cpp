/*
 * Drives the causali card through its own actions and then reads the database to see what was
 * stored. The helpers open the form, type and confirm a new code, and set a code's twin by editing
 * the master row. One test follows the twin links, the other tries to delete a used and an unused
 * code. Replies to dialogs are set before the action that raises them, since the action runs to
 * its end inside the call.
 */
#include "CapitoliFixture.h"

#include "engine/state/DataModuli.h"
#include "screen/controls/CapitoliRadio.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/DbFunctions.h"
#include "screen/forms/accounting/Causali.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "tests/support/GuiTest.h"

#include <string>
#include <vector>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;

class CausaliFormTest : public RipartizioneTest {
protected:
    void TearDown() override
    {
        // The form goes while the base fixture is still up. Deleting a null pointer does nothing,
        // so the line also holds if frmCausali is null.
        delete frmCausali;
        RipartizioneTest::TearDown();
    }
    TfrmCausali* Apri()
    {
        auto* form = static_cast<TfrmCausali*>(NuovoCausali());
        form->AfterConstruction();
        support::Activate(form);
        return form;
    }
    // A new code typed on the card and confirmed; its id.
    int Nuova(TfrmCausali& form, const char* nome)
    {
        // The id is looked up by name, so a test needs names not yet in the table. The name enters
        // the SQL unescaped and must hold no apostrophe.
        form.actInserisciSchedaExecute();
        support::Type(form.txtNome, QString::fromLatin1(nome));
        form.actConfermaSchedaExecute();
        return static_cast<int>(Int(std::string("select idCausale from Causali where Nome='") + nome + "'"));
    }
    void Gemella(TfrmCausali& form, int id, int gemella)
    {
        // A failed ASSERT_TRUE leaves this helper only; the calling test goes on to its next line.
        ASSERT_TRUE(LocateId(form.Master(), "idCausale", id));
        form.Master()->Edit();
        SetFieldAsInt(form.Master(), "idCausaleGiro", gemella);
        form.actConfermaSchedaExecute();
    }
    std::string Giro(int id) { return Text("select idCausaleGiro from Causali where idCausale=" + std::to_string(id)); }
};

TEST_P(CausaliFormTest, ANewCodeIsAnExpenseAndTwinsPointToEachOtherButNeverToThemselves)
{
    TfrmCausali* form = Apri();
    const int a = Nuova(*form, "Giro uscita");
    const int b = Nuova(*form, "Giro entrata");
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_EQ(Int("select Segno from Causali where idCausale=" + std::to_string(a)), -1);
    EXPECT_EQ(form->rdgSegno->ItemIndex(), 1);

    Gemella(*form, a, b);
    EXPECT_EQ(Giro(a), std::to_string(b));
    // Only a was edited, so the link from b back to a comes from confirming a's card.
    EXPECT_EQ(Giro(b), std::to_string(a));

    // A code given as its own twin ends up with a null link, not with its own id.
    Gemella(*form, a, a);
    EXPECT_EQ(Giro(a), "<null>");
    support::Grab(form, QStringLiteral("frmCausali"));
}

TEST_P(CausaliFormTest, ACodeUsedByARegistrationIsKeptAndAnUnusedOneGoes)
{
    TfrmCausali* form = Apri();
    const int usata = Nuova(*form, "Usata una volta");
    const int libera = Nuova(*form, "Mai usata");
    // One MovCC row naming the code is enough to make its deletion refused.
    Exec("insert into MovCC(idCondominio,idCausale,Data,Importo) values(" + std::to_string(idCondominio) + "," +
         std::to_string(usata) + ",'2024-03-01',10)");

    ASSERT_TRUE(LocateId(form->Master(), "idCausale", usata));
    support::AnswerWith(vcl::IDYES, "domanda");
    contesto::test::RispondiMessaggio(Messaggi);
    form->actDeleteSchedaExecute();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Si \xC3\xA8 verificato questo errore:\n\nNon puoi cancellare questa causale "
                           "perch\xC3\xA9 \xC3\xA8 gi\xC3\xA0 stata usata in alcune registrazioni!");
    EXPECT_EQ(Int("select count(*) from Causali where idCausale=" + std::to_string(usata)), 1);

    form->actCancelSchedaExecute();
    ASSERT_TRUE(LocateId(form->Master(), "idCausale", libera));
    // The second deletion gets its own Yes.
    support::AnswerWith(vcl::IDYES, "domanda");
    form->actDeleteSchedaExecute();
    EXPECT_EQ(Int("select count(*) from Causali where idCausale=" + std::to_string(libera)), 0);
}

INSTANTIATE_TEST_SUITE_P(Database, CausaliFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test
