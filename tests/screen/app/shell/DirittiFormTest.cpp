/*
 * Checks that the operators' and the settings form obey the rights held in Gestione, on a real
 * archive in SQLite and in PostgreSQL. The fixture prepares one operator and one settings row,
 * then registers the shell's forms so that ApriForm can build them. The first test runs the table
 * of writing actions under reading only and compares a text snapshot of the database before and
 * after each one; the second grants writing and expects the database to change. Rights, datasets
 * and the two form pointers are globals, so both tests and TearDown close the forms and reset the
 * pointers.
 */
#include "ArchivioFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Configurazione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/Operatori.h"
#include "screen/app/shell/Registrazioni.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include "engine/VornBase/clsStrings.h"

#include <QListWidget>

#include <string>
#include <vector>

namespace shell::test {
namespace {

using contesto::test::ArchivioTest;
using contesto::test::BackendName;
using vornbase::clsString;

// A writing action of the operators' or the settings form, as the user reaches it.
struct AzioneForm {
    const char* Form;
    const char* Nome;
    // A plain function pointer: an entry must be a free function such as Spunta or a lambda
    // without captures.
    void (*Esegui)(vcl::TForm&);
};

// The cast to a reference throws std::bad_cast when the form is of another class, so a wrong form
// name in kAzioni fails the test at once instead of being used as the wrong type.
TfrmOperatori& Operatori(vcl::TForm& form)
{
    return dynamic_cast<TfrmOperatori&>(form);
}

TfrmConfigurazione& Configurazione(vcl::TForm& form)
{
    return dynamic_cast<TfrmConfigurazione&>(form);
}

// A writing button shows disabled under reading only: what its click runs is refused all the same.
void Premi(vcl::TButton* pulsante)
{
    // The handler is called directly because a disabled button sends no click of its own; this
    // proves that the handler refuses by itself and does not rely on the button's look.
    EXPECT_FALSE(pulsante->Enabled()) << pulsante->Name().toStdString();
    pulsante->OnClick(pulsante);
}

// Flips the first right in the list. Changing the state makes QListWidget signal the change as a
// user's tick does, so the form gets its chance to refuse it.
void Spunta(vcl::TForm& form)
{
    QListWidgetItem* voce = Operatori(form).lstPermessi->item(0);
    voce->setCheckState(voce->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}

// The form's name goes to ApriForm, the second text serves the failure trace. Actions of the
// toolbar are called through their Execute methods, buttons through Premi, which also expects them
// to be disabled.
const AzioneForm kAzioni[] = {
    {"frmOperatori", "inserisci", [](vcl::TForm& f) { Operatori(f).actInserisciSchedaExecute(); }},
    {"frmOperatori", "elimina", [](vcl::TForm& f) { Operatori(f).actDeleteSchedaExecute(); }},
    {"frmOperatori", "conferma", [](vcl::TForm& f) { Operatori(f).actConfermaSchedaExecute(); }},
    {"frmOperatori", "password", [](vcl::TForm& f) { Premi(Operatori(f).cmdPasswordOperatore); }},
    {"frmOperatori", "disattiva tutti", [](vcl::TForm& f) { Premi(Operatori(f).cmdDisattiva); }},
    {"frmOperatori", "amplia", [](vcl::TForm& f) { Premi(Operatori(f).cmdAmplia); }},
    {"frmOperatori", "spunta un diritto", Spunta},
    {"frmConfigurazione", "inserisci", [](vcl::TForm& f) { Configurazione(f).actInserisciSchedaExecute(); }},
    {"frmConfigurazione", "elimina", [](vcl::TForm& f) { Configurazione(f).actDeleteSchedaExecute(); }},
    {"frmConfigurazione", "password tabelle", [](vcl::TForm& f) { Premi(Configurazione(f).cmdPasswordTabelle); }},
    {"frmConfigurazione", "ricrea viste", [](vcl::TForm& f) { Premi(Configurazione(f).cmdRicreaViste); }},
    {"frmConfigurazione", "logo", [](vcl::TForm& f) { Premi(Configurazione(f).cmdLogo); }},
    {"frmConfigurazione", "firma", [](vcl::TForm& f) { Premi(Configurazione(f).cmdFirma); }},
    {"frmConfigurazione", "cancella testo", [](vcl::TForm& f) { Premi(Configurazione(f).cmdCancellaTesto); }},
    {"frmConfigurazione", "testo predefinito",
     [](vcl::TForm& f) { Premi(Configurazione(f).cmdRipristinaTesto); }},
};

class DirittiFormTest : public ArchivioTest {
protected:
    // Set in the constructor because the base SetUp, which runs later, is what can read it.
    DirittiFormTest() { ArchivioSubito = true; }
    void SetUp() override
    {
        ArchivioTest::SetUp();
        // The base SetUp may skip the test; the rest would then work on an archive that was not
        // prepared.
        if (IsSkipped())
            return;
        PreparaArchivio();
        Start();
        // The update below changes existing rows only, so with an empty table the known starting
        // values would be lost without an error.
        if (Int("select count(*) from Defaults") == 0)
            Exec("insert into Defaults(MargineSuperiore) values(10)");
        Exec("update Defaults set TabellePassword=null, SfondoHeader=null, FirmaLogo=null, TestoHeader='intestazione'");
        // The row was changed by SQL behind the dataset's back; without the refresh the form would
        // start from the old values.
        RefreshDataSet(damCondavero->tblDefaults);
        vornbase::clsStrings diritti;
        diritti.AddEntry(clsString("Capitoli"), clsString("N"));
        // The rights are stored scrambled, as one text made from the list of names and values, so
        // the form can read them back.
        Exec("insert into Operatori(Nome,email,Tipo,Permessi) values('anna','',0,'" +
             Gestione.ScrambleLines(diritti).ToStdString() + "')");
        RefreshDataSet(damCondavero->tblOperatori);
        RegistraFormShell();
    }
    void TearDown() override
    {
        // The forms go first, while the registry, the rights and the archive they use are still
        // there; then the pointers are cleared so that the next test finds no stale form.
        ChiudiTutteLeForm();
        frmOperatori = nullptr;
        frmConfigurazione = nullptr;
        Gestione.Rights.Clear();
        AzzeraRegistroForm();
        ArchivioTest::TearDown();
    }

    // Gives both forms the same right. The old entries are cleared first, so a second call
    // replaces the value instead of adding to it.
    static void Diritti(const char* diritto)
    {
        Gestione.Rights.Clear();
        for (const char* parola : {"Operatori", "Configurazione"})
            Gestione.Rights.AddEntry(clsString(parola), clsString(diritto));
    }

    vcl::TForm& Apri(const char* nome)
    {
        EXPECT_TRUE(ApriForm(clsString(nome)));
        vcl::TForm* form = IstanzaForm(clsString(nome));
        EXPECT_NE(form, nullptr);
        return *form;
    }

    // What both forms write: the operators and the settings.
    std::string Dati()
    {
        // Joins the watched values with a bar, so one comparison covers them all; coalesce turns
        // null into an empty text. With anna as the sole operator and no MD5 the result reads
        // "1|<her rights>||intestazione||".
        return std::to_string(Int("select count(*) from Operatori")) + "|" +
               Text("select coalesce(Permessi,'') from Operatori where Nome='anna'") + "|" +
               Text("select coalesce(MD5,'') from Operatori where Nome='anna'") + "|" +
               Text("select coalesce(TestoHeader,'') from Defaults") + "|" +
               Text("select coalesce(TabellePassword,'') from Defaults") + "|" +
               Text("select coalesce(SfondoHeader,'') || coalesce(FirmaLogo,'') from Defaults");
    }
};

TEST_P(DirittiFormTest, UnderReadingOnlyTheOperatorsAndSettingsFormsOpenButWriteNothing)
{
    const std::string prima = Dati();
    // The right's letter must work in both cases, so the whole table of actions is run twice.
    for (const char* diritto : {"R", "r"}) {
        Diritti(diritto);
        for (const AzioneForm& azione : kAzioni) {
            SCOPED_TRACE(std::string(azione.Form) + " " + azione.Nome + " with \"" + diritto + "\"");
            vcl::TForm& form = Apri(azione.Form);
            // Cleared after the form is open, so that the count below concerns the action alone.
            Messaggi.clear();
            contesto::test::RispondiMessaggio(Messaggi);
            azione.Esegui(form);
            support::ProcessEvents();
            // Fatal on failure, because the next line reads the first message. Exactly one is
            // expected: none would mean a silent refusal, two a repeated one.
            ASSERT_EQ(Messaggi.size(), 1u);
            EXPECT_EQ(Messaggi[0], "Non sei abilitato all'uso di \"" + form.HelpKeyword.toStdString() + "\"");
            EXPECT_EQ(Dati(), prima);
        }
        if (frmOperatori != nullptr) {
            const QListWidgetItem* voce = frmOperatori->lstPermessi->item(0);
            EXPECT_EQ(voce->checkState(), Qt::Checked) << "the box shows the stored right again";
        }
        // The next letter must meet newly built forms, not the ones opened under the previous
        // right.
        ChiudiTutteLeForm();
        frmOperatori = nullptr;
        frmConfigurazione = nullptr;
        // The datasets belong to the data module and outlive the forms, so a read-only state set
        // for a form must not stay behind on them.
        EXPECT_FALSE(damCondavero->tblOperatori->ReadOnly);
        EXPECT_FALSE(damCondavero->tblDefaults->ReadOnly);
    }
}

TEST_P(DirittiFormTest, WithTheRightToWriteBothFormsStoreTheirChanges)
{
    for (const char* diritto : {"W", "*"}) {
        SCOPED_TRACE(diritto);
        // The first round leaves the header empty; without putting a text back, the second round
        // would pass even if nothing were written.
        Exec("update Defaults set TestoHeader='intestazione'");
        RefreshDataSet(damCondavero->tblDefaults);
        Diritti(diritto);
        auto& configurazione = Configurazione(Apri("frmConfigurazione"));
        support::Click(configurazione.cmdCancellaTesto);
        configurazione.actConfermaExecute();
        EXPECT_EQ(Text("select coalesce(TestoHeader,'') from Defaults"), "");

        auto& operatori = Operatori(Apri("frmOperatori"));
        db::TDataSet* elenco = operatori.Master();
        // The loop has its work in the condition and stops on anna or at the end. The inversion is
        // checked on her row, so she must be the current operator when the button is clicked.
        for (elenco->First(); !elenco->Eof() && GetFieldAsString(elenco, "Nome").ToStdString() != "anna";)
            elenco->Next();
        support::ProcessEvents();
        // Read anew in each round, since the first inversion has already changed the stored
        // rights.
        const std::string prima = Text("select Permessi from Operatori where Nome='anna'");
        support::Click(operatori.cmdInverti);
        EXPECT_NE(Text("select Permessi from Operatori where Nome='anna'"), prima);
        ChiudiTutteLeForm();
        frmOperatori = nullptr;
        frmConfigurazione = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, DirittiFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace shell::test
