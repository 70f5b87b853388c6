/*
 * Drives the operators form against an archive, once for SQLite and once for PostgreSQL, and
 * checks what its list of rights, its tool buttons and its password command leave in the Operatori
 * table. SetUp inserts two operators, mario without rights and anna with four scrambled ones. Most
 * tests open the form with Apri, act on it through simulated keys, clicks and queued dialog
 * answers, then read the row back with SQL or Registrati. The state shown in the list and the
 * letter stored for it are thus checked separately.
 */
#include "ArchivioFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/Operatori.h"
#include "screen/app/shell/Registrazioni.h"
#include "engine/state/Operatori.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include "engine/VornBase/clsStrings.h"

#include <QListWidget>
#include <QSignalBlocker>

#include <string>
#include <vector>

namespace shell::test {
namespace {

using contesto::test::ArchivioTest;
using contesto::test::BackendName;
using vornbase::clsString;

class OperatoriTest : public ArchivioTest {
protected:
    // Set in the constructor so that it already holds when the base SetUp runs.
    OperatoriTest() { ArchivioSubito = true; }
    void SetUp() override
    {
        ArchivioTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the rest
        // would run on an archive that may not be there.
        if (IsSkipped())
            return;
        PreparaArchivio();
        Start();
        vornbase::clsStrings diritti;
        // One value for each case: full right, reading only, denied and wildcard. The other 60
        // keywords get no line.
        for (const auto& [parola, valore] :
             {std::pair{"Apertura", "w"}, {"Assemblee", "r"}, {"Capitoli", "N"}, {"Causali", "*"}})
            diritti.AddEntry(clsString(parola), clsString(valore));
        // Permessi is left out on purpose: mario stands for an operator whose rights were never
        // stored.
        Exec("insert into Operatori(Nome,email,Tipo) values('mario','mario@example.org',0)");
        Exec("insert into Operatori(Nome,email,Tipo,Permessi) values('anna','',0,'" +
             Gestione.ScrambleLines(diritti).ToStdString() + "')");
        // The database assigns the ids, so they are read back by name.
        idMario = static_cast<int>(Int("select idOperatore from Operatori where Nome='mario'"));
        idAnna = static_cast<int>(Int("select idOperatore from Operatori where Nome='anna'"));
    }
    void TearDown() override
    {
        // The form works on the archive's datasets, so it goes before the base class tears them
        // down. Deleting a null pointer does nothing, which covers tests that leave no form
        // behind.
        delete frmOperatori;
        Gestione.Rights.Clear();
        AzzeraRegistroForm();
        ArchivioTest::TearDown();
    }

    // Opens the form on the given operator. The caller does not delete it: TearDown does so
    // through frmOperatori.
    TfrmOperatori* Apri(int id)
    {
        // The rows were written with plain SQL, so the dataset has to be read again to contain
        // them.
        RefreshDataSet(damCondavero->tblOperatori);
        auto* form = static_cast<TfrmOperatori*>(NuovoOperatori());
        form->AfterConstruction();
        support::Activate(form);
        Vai(*form, id);
        return form;
    }
    // Steps through the form's own dataset, so the form follows the move as it would follow a
    // user. An id that is not found leaves the dataset at its end. The events are processed last,
    // to let the form react before the test looks at it.
    static void Vai(TfrmOperatori& form, int id)
    {
        db::TDataSet* operatori = form.Master();
        for (operatori->First(); !operatori->Eof(); operatori->Next())
            if (GetFieldAsInt(operatori, "idOperatore") == id)
                break;
        support::ProcessEvents();
    }
    // Position i in the result belongs to keyword i of ParoleChiaveOperatori.
    static std::vector<Qt::CheckState> Stati(const TfrmOperatori& form)
    {
        std::vector<Qt::CheckState> stati;
        for (int i = 0; i < form.lstPermessi->count(); ++i)
            stati.push_back(form.lstPermessi->item(i)->checkState());
        return stati;
    }
    // The rights stored for the operator, unscrambled.
    vornbase::clsStrings Registrati(int id)
    {
        vornbase::clsStrings righe;
        Gestione.UnscrambleToLines(
            clsString(Text("select Permessi from Operatori where idOperatore=" + std::to_string(id)).c_str()), righe);
        return righe;
    }
    // Presses the space bar on the item, as the user ticks it.
    static void Spunta(TfrmOperatori& form, int riga)
    {
        // The key acts on the current row, so the row has to be chosen first.
        form.lstPermessi->setCurrentRow(riga);
        support::Key(form.lstPermessi, Qt::Key_Space);
    }

    int idMario = 0;
    int idAnna = 0;
};

// What the program lets an operator open with this right (clsVCLApplication::ShowForm).
bool Consentito(const clsString& diritto)
{
    // Lowering makes the stored "W" and "R" count like "w" and "r". "N" and an empty text contain
    // neither letter and are refused.
    const std::string testo = diritto.Lower().ToStdString();
    return testo == "*" || testo.find('w') != std::string::npos || testo.find('r') != std::string::npos;
}

TEST_P(OperatoriTest, TheFactoryBuildsTheFormUnderItsKeyword)
{
    // The form has to be registered before it can be opened by name.
    RegistraFormShell();
    ASSERT_TRUE(FormRegistrata(clsString("frmOperatori")));
    ASSERT_TRUE(ApriForm(clsString("frmOperatori")));
    auto* form = dynamic_cast<TfrmOperatori*>(IstanzaForm(clsString("frmOperatori")));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->HelpKeyword.toStdString(), "Operatori");
    EXPECT_EQ(form->lstPermessi->count(), 64);
    EXPECT_EQ(ParoleChiaveOperatori().size(), 64u);
    // The apostrophe is part of the keyword and so also of the line stored for it.
    EXPECT_EQ(std::string(ParoleChiaveOperatori()[59]), "TipiUnita'");
    EXPECT_EQ(std::string(ParoleChiaveOperatori()[60]), "Unita'");
    ChiudiTutteLeForm();
    // The forms are already closed; clearing the pointer keeps TearDown from deleting this one
    // again.
    frmOperatori = nullptr;
}

TEST_P(OperatoriTest, StoredRightsShowInTheirStatesAMissingLineAsEveryRight)
{
    TfrmOperatori* form = Apri(idAnna);
    ASSERT_EQ(form->OperatoreCaricato(), idAnna);
    const std::vector<Qt::CheckState> stati = Stati(*form);
    ASSERT_EQ(stati.size(), 64u);
    // "w", "r", "N", "*", then lines that are missing.
    EXPECT_EQ(stati[0], Qt::Checked);
    EXPECT_EQ(stati[1], Qt::PartiallyChecked);
    EXPECT_EQ(stati[2], Qt::Unchecked);
    EXPECT_EQ(stati[3], Qt::Checked);
    EXPECT_EQ(stati[4], Qt::Checked);
    EXPECT_EQ(stati[63], Qt::Checked);
}

TEST_P(OperatoriTest, TheFirstChangeOfAnOperatorWithoutRightsKeepsEveryOtherRight)
{
    TfrmOperatori* form = Apri(idMario);
    EXPECT_EQ(Stati(*form), std::vector<Qt::CheckState>(64, Qt::Checked));
    // All the items start checked, so this press clears the first one and makes the form save the
    // complete list.
    Spunta(*form, 0);
    EXPECT_EQ(form->lstPermessi->item(0)->checkState(), Qt::Unchecked);

    const vornbase::clsStrings righe = Registrati(idMario);
    // 64 keywords plus three bracketed lines: operator, email and password digest.
    ASSERT_EQ(righe.Count(), 67);
    EXPECT_EQ(righe.GetValue(clsString("[operatore]")).ToStdString(), "mario");
    EXPECT_EQ(righe.GetValue(clsString("[email]")).ToStdString(), "mario@example.org");
    EXPECT_EQ(righe.GetValue(clsString("Apertura")).ToStdString(), "");
    // The saved lines become the current rights, so the loop tests their effect on the program and
    // not just their text. One bare form is enough, because only its HelpKeyword changes from one
    // right to the next.
    Gestione.Rights = righe;
    vcl::TForm prova;
    for (const char* parola : ParoleChiaveOperatori()) {
        prova.HelpKeyword = QString::fromLatin1(parola);
        EXPECT_EQ(Consentito(Gestione.GetFormRight(&prova)), std::string(parola) != "Apertura") << parola;
    }
}

TEST_P(OperatoriTest, ToolButtonsChangeEveryItemAndSave)
{
    struct Caso {
        const char* Nome;
        // The state expected after the click for an item that was off, on or grey.
        Qt::CheckState DaSpento, DaAcceso, DaGrigio;
    };
    // cmdLimita and cmdAmplia leave an item that is off as it is; cmdInverti turns a grey one off.
    const Caso casi[] = {
        {"cmdAttivaTutti", Qt::Checked, Qt::Checked, Qt::Checked},
        {"cmdDisattiva", Qt::Unchecked, Qt::Unchecked, Qt::Unchecked},
        {"cmdInverti", Qt::Checked, Qt::Unchecked, Qt::Unchecked},
        {"cmdLimita", Qt::Unchecked, Qt::PartiallyChecked, Qt::PartiallyChecked},
        {"cmdAmplia", Qt::Unchecked, Qt::Checked, Qt::Checked},
    };
    const Qt::CheckState partenza[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    TfrmOperatori* form = Apri(idAnna);
    for (const Caso& caso : casi) {
        {
            // With the list's signals blocked, this preparation does not trigger a save, so the
            // rights read below come from the click. The inner braces end the blocking before the
            // button is pressed.
            const QSignalBlocker fermo(form->lstPermessi);
            for (int i = 0; i < form->lstPermessi->count(); ++i)
                form->lstPermessi->item(i)->setCheckState(partenza[i % 3]);
        }
        support::Click(support::Find<vcl::TButton>(form, QString::fromLatin1(caso.Nome)));
        const vornbase::clsStrings righe = Registrati(idAnna);
        for (int i = 0; i < form->lstPermessi->count(); ++i) {
            // Item 4 starts checked, since 4 % 3 is 1; cmdLimita turns it grey and "R" is stored.
            const Qt::CheckState atteso = i % 3 == 0 ? caso.DaSpento : i % 3 == 1 ? caso.DaAcceso : caso.DaGrigio;
            EXPECT_EQ(form->lstPermessi->item(i)->checkState(), atteso) << caso.Nome << " " << i;
            const char* lettera = atteso == Qt::Checked ? "W" : atteso == Qt::PartiallyChecked ? "R" : "";
            EXPECT_EQ(righe.GetValue(clsString(ParoleChiaveOperatori()[static_cast<std::size_t>(i)])).ToStdString(),
                      lettera)
                << caso.Nome << " " << i;
        }
    }
}

TEST_P(OperatoriTest, GreyingByTheUserOnlyInAdvancedModeLimitaAlways)
{
    TfrmOperatori* form = Apri(idMario);
    // Three presses are enough to pass through all the states of a three-state item, so grey would
    // turn up here if it were allowed.
    for (int volta = 0; volta < 3; ++volta) {
        Spunta(*form, 5);
        EXPECT_NE(form->lstPermessi->item(5)->checkState(), Qt::PartiallyChecked) << volta;
    }
    support::Click(form->cmdLimita);
    EXPECT_EQ(form->lstPermessi->item(6)->checkState(), Qt::PartiallyChecked);
    support::Click(form->cmdAttivaTutti);
    // The point near the left edge hits the box itself, however wide the control is.
    support::Click(form->ckAvanzato, QPoint(8, form->ckAvanzato->height() / 2));
    ASSERT_TRUE(form->ckAvanzato->Checked());
    bool grigio = false;
    for (int volta = 0; volta < 3; ++volta) {
        Spunta(*form, 5);
        grigio = grigio || form->lstPermessi->item(5)->checkState() == Qt::PartiallyChecked;
    }
    EXPECT_TRUE(grigio);
    // Compared with whatever state the last press left, so the test does not depend on the order
    // of the states.
    EXPECT_EQ(Registrati(idMario).GetValue(clsString(ParoleChiaveOperatori()[5])).ToStdString(),
              form->lstPermessi->item(5)->checkState() == Qt::Checked
                  ? "W"
                  : form->lstPermessi->item(5)->checkState() == Qt::PartiallyChecked ? "R" : "");
}

TEST_P(OperatoriTest, MovingToAnotherOperatorReloadsStayingDoesNot)
{
    TfrmOperatori* form = Apri(idAnna);
    {
        const QSignalBlocker fermo(form->lstPermessi);
        // The stored right is "N", so this unsaved tick is a marker that a reload would wipe out.
        form->lstPermessi->item(2)->setCheckState(Qt::Checked);
    }
    // A change of a field of the same record does not reload the list.
    form->Master()->Edit();
    SetFieldAsString(form->Master(), "email", "anna@example.org");
    support::ProcessEvents();
    EXPECT_EQ(form->lstPermessi->item(2)->checkState(), Qt::Checked);
    form->Master()->Post();
    Vai(*form, idMario);
    EXPECT_EQ(form->OperatoreCaricato(), idMario);
    EXPECT_EQ(form->lstPermessi->item(2)->checkState(), Qt::Checked);
    // This item proves the reload: it was grey for anna, while item 2 was already checked.
    EXPECT_EQ(form->lstPermessi->item(1)->checkState(), Qt::Checked);
    Vai(*form, idAnna);
    EXPECT_EQ(form->OperatoreCaricato(), idAnna);
    EXPECT_EQ(form->lstPermessi->item(1)->checkState(), Qt::PartiallyChecked);
    // The marker is gone, so posting the email did not store the tick and the return read "N"
    // again.
    EXPECT_EQ(form->lstPermessi->item(2)->checkState(), Qt::Unchecked);
}

TEST_P(OperatoriTest, TheDeleteKeyEmptiesTheAdministrator)
{
    Exec("insert into Fornitori(Ditta) values('Studio Neri')");
    const int fornitore = static_cast<int>(Int("select IdFornitore from Fornitori where Ditta='Studio Neri'"));
    // Written before Apri, whose refresh brings the link into the form's dataset.
    Exec("update Operatori set idAmministratoreOp=" + std::to_string(fornitore) + " where idOperatore=" +
         std::to_string(idMario));
    RefreshDataSet(damCondavero->tblFornitori);
    TfrmOperatori* form = Apri(idMario);
    ASSERT_EQ(GetFieldAsInt(form->Master(), "idAmministratoreOp"), fornitore);
    support::Key(form->lkcmbAmministratore, Qt::Key_Delete);
    form->actConfermaExecute();
    // The emptied link must be stored as null, not as 0.
    EXPECT_EQ(Text("select idAmministratoreOp from Operatori where idOperatore=" + std::to_string(idMario)), "<null>");
}

TEST_P(OperatoriTest, AnEmptyPasswordIsRefusedANewOneChangesOnlyTheDigest)
{
    TfrmOperatori* form = Apri(idMario);
    const std::string permessi = Text("select Permessi from Operatori where idOperatore=" + std::to_string(idMario));
    // With an empty value both dialog results lead to the same refusal.
    for (const int risposta : {1, 2}) {
        support::Answer([risposta](vcl::TModalCall& call) {
            EXPECT_EQ(call.Caption.toStdString(), "Operatori");
            EXPECT_EQ(call.Text.toStdString(), "Password");
            call.Value = QString();
            return risposta;
        });
        // Queued after the password answer, because the message appears after that dialog.
        contesto::test::RispondiMessaggio(Messaggi);
        support::Click(form->cmdPasswordOperatore);
    }
    EXPECT_EQ(Messaggi, std::vector<std::string>(2, "La password non pu\u00f2 essere vuota!"));
    EXPECT_EQ(Text("select MD5 from Operatori where idOperatore=" + std::to_string(idMario)), "<null>");

    support::Answer([](vcl::TModalCall& call) {
        call.Value = QStringLiteral("Nuova-77");
        return 1;
    });
    support::Click(form->cmdPasswordOperatore);
    const clsString md5(Text("select MD5 from Operatori where idOperatore=" + std::to_string(idMario)).c_str());
    bool riscrivere = false;
    EXPECT_TRUE(VerificaPasswordOperatore(md5, clsString("mario"), clsString("Nuova-77"), riscrivere));
    // Differs only in the case of the first letter, which must be enough to fail.
    EXPECT_FALSE(VerificaPasswordOperatore(md5, clsString("mario"), clsString("nuova-77"), riscrivere));
    EXPECT_EQ(Text("select Permessi from Operatori where idOperatore=" + std::to_string(idMario)), permessi);
    // The digest inside the rights follows at the next change of a right.
    Spunta(*form, 3);
    EXPECT_EQ(Registrati(idMario).GetValue(clsString("[md5]")).ToStdString(), clsString(md5).Trim().ToStdString());
}

TEST_P(OperatoriTest, AFailedPasswordStoreIsShownAndChangesNothing)
{
    // This name is reserved, so its password cannot be changed. The renaming comes before Apri so
    // that the form loads the new name.
    Exec("update Operatori set Nome='vorn' where idOperatore=" + std::to_string(idMario));
    TfrmOperatori* form = Apri(idMario);
    support::Answer([](vcl::TModalCall& call) {
        call.Value = QStringLiteral("Nuova-77");
        return 1;
    });
    // Two answers are needed: the reason for the failure and the refusal are shown one after the
    // other.
    contesto::test::RispondiMessaggio(Messaggi);
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdPasswordOperatore);
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_NE(Messaggi[0].find("riservato"), std::string::npos) << Messaggi[0];
    EXPECT_NE(Messaggi[1].find("Non puoi modificare questo utente!"), std::string::npos) << Messaggi[1];
    // After the failure the record must not be left open for editing.
    EXPECT_EQ(form->Master()->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(Text("select MD5 from Operatori where idOperatore=" + std::to_string(idMario)), "<null>");
}

INSTANTIATE_TEST_SUITE_P(Databases, OperatoriTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace shell::test
