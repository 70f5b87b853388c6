/*
 * Drives the condominium form and the deletion routine against a real database, with modal dialogs
 * answered by the tests. Replies are prepared with Rispondi, Messaggio or support::Answer before
 * the action that opens the dialog, because the dialog opens and closes inside that action.
 * Results are then read from three places: the form's datasets, the fixture's Messaggi and Domande
 * lists, and direct SQL counts. Two condominiums recur throughout: Condominio Fiore
 * (idCondominio), the current one at the start, and Residenza Gemma (idAltroCondominio), which
 * mostly serves to show that an action did not reach too far.
 */
#include "AnagraficaFixture.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/routines/EliminaCondominio.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/forms/registry/Condomini.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <string>
#include <vector>

namespace anagrafica::test {
namespace {

using contesto::test::BackendName;
using vornbase::clsString;

// Adds to the shared fixture a way to open the form, a way to count what a condominium owns, and a
// way to make the database refuse deletions.
class CondominiTest : public AnagraficaTest {
protected:
    // The factory's result is cast without a check, so it must really be a TfrmCondomini.
    // AfterConstruction is called by hand before the form is shown. Callers get a bare pointer,
    // and no test in this class deletes it.
    TfrmCondomini* Apri()
    {
        auto* form = static_cast<TfrmCondomini*>(NuovoCondomini());
        form->AfterConstruction();
        support::Activate(form);
        return form;
    }
    std::vector<std::string> Nomi(db::TDataSet* righe)
    {
        // Starts from the first row, so the result does not depend on where the cursor was, but
        // leaves the dataset past its last row. A test that needs a current row afterwards must
        // position it again.
        std::vector<std::string> nomi;
        for (righe->First(); !righe->Eof(); righe->Next())
            nomi.push_back(contesto::test::Utf8(GetFieldAsString(righe, "Nome")));
        return nomi;
    }
    // Every row of the condominium, in every table that has the column.
    long long RigheDelCondominio(int id)
    {
        vornbase::clsCStrings tabelle;
        // The tables are taken from the database itself, so a table added later with an
        // idCondominio column is counted without touching this code.
        sqlEngine->GetTableList(tabelle, false);
        long long righe = 0;
        for (int i = 0; i < tabelle.Count(); ++i) {
            const std::string tabella = tabelle.GetValue(i).ToStdString();
            // A table without the column must be skipped, since the count below would fail on it.
            if (FieldExistsInTable(tabella, "idCondominio")) {
                const long long n = Int("select count(*) from " + tabella + " where idCondominio=" + std::to_string(id));
                if (n != 0)
                    Rimaste.push_back(tabella);
                righe += n;
            }
        }
        return righe;
    }
    // Names of the tables where RigheDelCondominio found rows, for failure messages. It grows with
    // each call and is not emptied there, so clear it before a count whose leftovers matter.
    std::vector<std::string> Rimaste;
    // Installs a trigger that makes deletes on the table fail. It fires per row, so the table must
    // hold at least one row to be deleted. The name goes into the SQL unquoted and must be a plain
    // identifier.
    void RifiutaCancellazioni(const std::string& tabella)
    {
        // PostgreSQL needs a separate trigger function, while SQLite takes the body inline. The
        // effect differs too: SQLite's abort undoes only the failing statement, while PostgreSQL
        // refuses further work until a rollback. Under SQLite, then, earlier deletes vanish only
        // if the routine itself rolls back.
        if (IsPostgres()) {
            Exec("create function rifiuta() returns trigger as $$ begin raise exception 'rifiutato'; end $$ "
                 "language plpgsql");
            Exec("create trigger rifiuta before delete on " + tabella + " for each row execute function rifiuta()");
        } else {
            sqlEngine->GetConnection()->Execute("create trigger rifiuta before delete on " + tabella + " begin select raise(abort,\'rifiutato\'); end");
        }
    }
};

TEST_P(CondominiTest, TheFilterNarrowsTheListAndAllBringsEveryCondominiumBack)
{
    TfrmCondomini* form = Apri();
    support::Type(form->txtFiltraCondominio, QStringLiteral("fiore"));
    // The text alone is not enough here: the Return key applies the filter. Typing "fiore" in
    // lower case must still match "Condominio Fiore".
    support::Key(form->txtFiltraCondominio, Qt::Key_Return);
    EXPECT_EQ(Nomi(form->Master()), std::vector<std::string>({"Condominio Fiore"}));
    support::Click(form->cmdTutti);
    // The current condominium is compared before Nomi walks the full list, because that walk moves
    // the master's cursor.
    EXPECT_EQ(Gestione.idCondominio, idCondominio);
    EXPECT_TRUE(form->txtFiltraCondominio->Text().isEmpty());
    EXPECT_EQ(Nomi(form->Master()).size(), 2u);
}

TEST_P(CondominiTest, TheSearchListsEveryCondominiumByNameAndFindsAQuotedAddress)
{
    // The accented letter is stored as the single byte EC, while the search box below receives the
    // Unicode character U+00EC. The search has to bring the two together.
    Exec("update Condomini set Comune='Forl\xEC' where Nome='Condominio Fiore'");
    TfrmCondomini* form = Apri();
    form->pag->SetActivePage(form->tbsCerca);
    support::Click(form->cmdCerca);
    // With empty criteria the search returns both rows, and the vector comparison also fixes their
    // order by name.
    EXPECT_EQ(Nomi(form->sqlCerca.get()), std::vector<std::string>({"Condominio Fiore", "Residenza Gemma"}));
    // The apostrophe would end an SQL text literal early if it were pasted in as it is.
    support::Type(form->txtCercaIndirizzo, QStringLiteral("L'Aquila"));
    support::Key(form->txtCercaIndirizzo, Qt::Key_Return);
    EXPECT_EQ(Nomi(form->sqlCerca.get()), std::vector<std::string>({"Residenza Gemma"}));
    // Differs from the stored value in the case of its first letter, so this checks case and
    // accent together.
    form->txtCercaIndirizzo->SetText(QStringLiteral("forl\u00ec"));
    support::Click(form->cmdCerca);
    EXPECT_EQ(Nomi(form->sqlCerca.get()), std::vector<std::string>({"Condominio Fiore"}));
    // The search is run again because the last one found Fiore. It leaves only Residenza Gemma,
    // the row the double click must act on.
    form->txtCercaIndirizzo->SetText(QStringLiteral("L'Aquila"));
    support::Click(form->cmdCerca);
    // A double click makes the condominium found the current one.
    form->dbgCercaDblClick();
    EXPECT_EQ(Gestione.idCondominio, idAltroCondominio);
    support::Grab(form, QStringLiteral("frmCondomini-cerca"));
}

TEST_P(CondominiTest, TheServicesButtonOpensTheDispatchFormToRegisterTheCurrentCondominium)
{
    TfrmCondomini* form = Apri();
    const int corrente = GetFieldAsInt(form->Master(), "idCondominio");
    // A zero id would mean there is no current row, and the comparison at the end would then prove
    // nothing.
    ASSERT_NE(corrente, 0);
    // The starting values differ from the expected ones, so the test fails if the dialog never
    // opens.
    std::string titolo;
    char modo = 0;
    int secondo = -1;
    support::Answer(
        [&](vcl::TModalCall& call) {
            auto* invio = dynamic_cast<TfrmPasswordFascicolo*>(call.Window);
            // EXPECT rather than ASSERT: ASSERT returns without a value, which a lambda returning
            // int does not allow. The null check below is therefore still needed.
            EXPECT_NE(invio, nullptr) << call.Caption.toStdString();
            if (invio != nullptr) {
                titolo = invio->Caption().toStdString();
                modo = invio->Modo;
                secondo = invio->idRiferimento;
            }
            // The values are copied out while the window is open; cancelling then ends the dialog
            // without confirming it.
            return static_cast<int>(vcl::mrCancel);
        },
        "invio");
    support::Click(form->cmdRegistraServizi);
    EXPECT_EQ(titolo, "Registra Condominio");
    EXPECT_EQ(modo, '^');
    EXPECT_EQ(secondo, corrente);
}

TEST_P(CondominiTest, BalancesWithoutAccountsShowZeroEuro)
{
    // With no accounts there is nothing to add up, and the label must still show a formatted zero
    // with a decimal comma instead of staying blank.
    Exec("delete from Conti where idCondominio=" + std::to_string(idCondominio));
    TfrmCondomini* form = Apri();
    support::Click(form->cmdAggiornaSaldi);
    EXPECT_EQ(form->txtLiquidita->Caption().toStdString(), "0,00 €");
}

TEST_P(CondominiTest, TheCertificateExclusionTouchesOnlyTheAdministratorsChosen)
{
    // Both suppliers will be ticked, but only Studio Alfa administers a condominium. Studio Beta
    // is there to give the statement a second id.
    Exec("insert into Fornitori(Ditta) values('Studio Alfa')");
    Exec("insert into Fornitori(Ditta) values('Studio Beta')");
    // The database assigns the ids, so they are read back by name.
    const long long alfa = Int("select idFornitore from Fornitori where Ditta='Studio Alfa'");
    const long long beta = Int("select idFornitore from Fornitori where Ditta='Studio Beta'");
    // Both flags start at zero, so a flag found set at the end can only come from the command.
    Exec("update Condomini set bProva=0,idAmministratore=" + std::to_string(alfa) + " where idCondominio=" +
         std::to_string(idCondominio));
    // This condominium has administrator 0, which is not among the choices, so it must stay
    // unmarked.
    Exec("update Condomini set bProva=0,idAmministratore=0 where idCondominio=" + std::to_string(idAltroCondominio));
    // The updates went straight to the database, and the table opened by the fixture would
    // otherwise still show the old values.
    RefreshDataSet(damCondavero->tblCondomini);
    TfrmCondomini* form = Apri();
    Messaggio();
    support::Answer(
        [](vcl::TModalCall& call) {
            auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (scelta == nullptr)
                return static_cast<int>(vcl::mrCancel);
            // Ticks rows by their text, not their position, so other suppliers in the list stay
            // unticked.
            for (int riga = 0; riga < scelta->Elencate(); ++riga)
                if (scelta->TestoElencata(riga).contains(QStringLiteral("Studio")))
                    scelta->Spunta(riga, true);
            scelta->cmdTlbConfermaClick();
            return static_cast<int>(vcl::mrOk);
        },
        "amministratori");
    // Tracciate collects the statements run during the click. The last one must be the update,
    // restricted to the chosen ids: with ids 5 and 6 it would contain "where idAmministratore
    // in(5,6)".
    const std::vector<std::string> eseguite = Tracciate([&] { support::Click(form->cmdEscludiCU); });
    ASSERT_FALSE(eseguite.empty());

    EXPECT_NE(eseguite.back().find("where idAmministratore in(" + std::to_string(alfa) + "," + std::to_string(beta) +
                                   ")"),
              std::string::npos)
        << eseguite.back();
    // An unfinished query: each use appends an id, so the count is 1 when that condominium is
    // excluded and 0 when it is not.
    const std::string esclusi = "select count(*) from Condomini where bProva=" + sqlEngine->SqlTrue() + " and idCondominio=";
    EXPECT_EQ(Int(esclusi + std::to_string(idCondominio)), 1);
    EXPECT_EQ(Int(esclusi + std::to_string(idAltroCondominio)), 0);
    EXPECT_TRUE(form->Master()->Active());
}

// Answers the next picker: the row showing the text chosen, or a cancel when no text is given.
void ScegliComuneDaElenco(const QString& testo)
{
    // The text is captured by value because the answer runs later, when this function has already
    // returned.
    support::Answer(
        [testo](vcl::TModalCall& call) {
            auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (scelta == nullptr)
                return static_cast<int>(vcl::mrCancel);
            EXPECT_EQ(call.Caption.toStdString(), "Seleziona il Comune");
            // An empty text skips the loop and goes straight to the cancel button. A text that
            // matches no row ends there too, and the caller then notices that the code was not
            // written.
            for (int riga = 0; !testo.isEmpty() && riga < scelta->Elencate(); ++riga) {
                if (scelta->TestoElencata(riga) == testo) {
                    scelta->Seleziona(riga);
                    support::Click(scelta->cmdTlbConferma);
                    // Returns the result the form set for itself when its button was clicked, so
                    // the confirm path is exercised and not merely assumed.
                    return scelta->ModalResult();
                }
            }
            support::Click(scelta->cmdTlbAnnulla);
            return static_cast<int>(vcl::mrCancel);
        },
        "comune");
}

TEST_P(CondominiTest, TheMunicipalityPickerWritesTheCadastralCodeAndACancelChangesNothing)
{
    const std::string condominio = std::to_string(idCondominio);
    Exec("update Condomini set Comune='Roma',CodComune='H501' where idCondominio=" + condominio);
    RefreshDataSet(damCondavero->tblCondomini);
    TfrmCondomini* form = Apri();
    // The button works on the master's current row, so Fiore has to be that row before the click.
    ASSERT_TRUE(LocateId(form->Master(), "idCondominio", idCondominio));
    form->pag->SetActivePage(form->tbs770);
    ASSERT_TRUE(form->cmdCodiceComune->isEnabled());

    ScegliComuneDaElenco(QString());
    support::Click(form->cmdCodiceComune);
    EXPECT_EQ(Text("select CodComune from Condomini where idCondominio=" + condominio), "H501");
    // Browse state shows that the cancelled choice left no edit pending on the row.
    EXPECT_EQ(form->Master()->State(), db::TDataSetState::dsBrowse);

    ScegliComuneDaElenco(QStringLiteral("L'AQUILA (AQ)"));
    support::Click(form->cmdCodiceComune);
    EXPECT_EQ(Text("select CodComune from Condomini where idCondominio=" + condominio), "A345");
    // Choosing L'Aquila replaces the code H501 with A345 but leaves the town name as typed.
    EXPECT_EQ(Text("select Comune from Condomini where idCondominio=" + condominio), "Roma");
    EXPECT_EQ(form->Master()->State(), db::TDataSetState::dsBrowse);
    // Exactly one row carries the new code, so the other condominium was not changed.
    EXPECT_EQ(Int("select count(*) from Condomini where CodComune='A345'"), 1);
}

TEST_P(CondominiTest, TheAlphabeticalOrderNumbersEveryCondominiumAndSaysOkAlsoWhenDeclined)
{
    TfrmCondomini* form = Apri();
    // Declining still produces the closing "Ok", which is why a message is expected after a No as
    // well.
    Rispondi(vcl::IDNO);
    Messaggio();
    support::Click(form->cmdRiordina);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Ok");
    Rispondi(vcl::IDYES);
    Messaggio();
    support::Click(form->cmdRiordina);
    // Numbering starts at 1 and follows the names: Condominio Fiore gets 1 and Residenza Gemma
    // gets 2.
    EXPECT_EQ(Int("select Ordine from Condomini where idCondominio=" + std::to_string(idCondominio)), 1);
    EXPECT_EQ(Int("select Ordine from Condomini where idCondominio=" + std::to_string(idAltroCondominio)), 2);
}

TEST_P(CondominiTest, CreazioneFacilitataLeavesNoMdiChildAndAsksForTheWizard)
{
    auto* principale = new TfrmMain();
    principale->AfterConstruction();
    // The main window must be registered before the form is opened, since the form is expected
    // among its MDI children.
    vcl::Application()->SetMainForm(principale);
    support::Activate(principale);
    // ApriForm finds a form by its name, so the factory has to be registered first.
    RegistraForm(clsString("frmCondomini"), NuovoCondomini);
    ASSERT_TRUE(ApriForm(clsString("frmCondomini")));
    support::ProcessEvents();
    ASSERT_EQ(principale->MDIChildren().size(), 1u);
    // Stops the timer from firing while the test processes events.
    principale->timNews->SetEnabled(false);
    support::Click(frmCondomini->cmdWizardCondominio);
    // The button closes the very form it sits on. Pending events are run before checking that the
    // form is gone and its global pointer is null.
    support::ProcessEvents();
    EXPECT_TRUE(principale->MDIChildren().empty());
    EXPECT_EQ(frmCondomini, nullptr);
    EXPECT_TRUE(principale->bNuovoCondominio);
    EXPECT_TRUE(principale->bCreazioneFacilitata);
    EXPECT_EQ(Gestione.idCondominio, idCondominio);
    principale->bNuovoCondominio = false;
    // Withdrawn before the window is deleted, so the application does not keep a pointer to a
    // destroyed form.
    vcl::Application()->SetMainForm(nullptr);
    // The main window ends the engine with itself; the test's engine is the fixture's.
    clsEngine* motore = sqlEngine;
    sqlEngine = nullptr;
    delete principale;
    // Put back before the fixture's TearDown, which still needs its engine.
    sqlEngine = motore;
}

// On an empty list "creazione facilitata" asks for a new condominium and the wizard opens only on one.
TEST_P(CondominiTest, CreazioneFacilitataOnAnEmptyListAsksForANewCondominium)
{
    auto* principale = new TfrmMain();
    principale->AfterConstruction();
    vcl::Application()->SetMainForm(principale);
    principale->timNews->SetEnabled(false);
    int aperte = 0;
    // Stands in for the wizard: it counts the attempts to open it and creates no window.
    RegistraForm(clsString("frmWizardCondominioNew"), [&aperte]() -> vcl::TForm* {
        ++aperte;
        return nullptr;
    });
    damCondavero->tblCondomini->SetFiltered(false);
    // Rejecting every record makes the dataset look empty while the rows stay in the table, which
    // is why the SQL counts below can be compared with the starting number.
    damCondavero->tblCondomini->OnFilterRecord = [](db::TDataSet*, bool& accetta) { accetta = false; };
    damCondavero->tblCondomini->SetFiltered(true);
    ASSERT_TRUE(damCondavero->tblCondomini->IsEmpty());
    const long long prima = Int("select count(*) from Condomini");
    Rispondi(vcl::IDNO);
    // Set by hand, as the form's button does, and set again before the second call.
    principale->bCreazioneFacilitata = true;
    principale->NuovoCondominioExecute();
    EXPECT_EQ(Domande, (std::vector<std::string>{"Vuoi creare un nuovo Condominio?"}));
    EXPECT_EQ(aperte, 0) << "no wizard without a condominium";
    EXPECT_EQ(Int("select count(*) from Condomini"), prima);
    damCondavero->tblCondomini->SetFiltered(false);
    damCondavero->tblCondomini->OnFilterRecord = nullptr;
    principale->bCreazioneFacilitata = true;
    principale->NuovoCondominioExecute();
    // Domande still holds the question from the first call, so a size of 1 means the second call
    // asked nothing.
    EXPECT_EQ(Domande.size(), 1u) << "with a condominium the wizard opens on it, unasked";
    EXPECT_EQ(aperte, 1);
    EXPECT_EQ(Int("select count(*) from Condomini"), prima);
    vcl::Application()->SetMainForm(nullptr);
    clsEngine* motore = sqlEngine;
    sqlEngine = nullptr;
    delete principale;
    sqlEngine = motore;
}

// ---------------------------------------------------------------------------------------------------------------

TEST_P(CondominiTest, ADeletionNotConfirmedExactlyDeletesNothingAndSaysOk)
{
    const long long righe = RigheDelCondominio(idCondominio);
    struct Caso {
        int Risposta;
        const char* Digitato;
    };
    // The first case stops at the question, so no typed reply is prepared. The second says Yes but
    // types the phrase in lower case, which must not count as a match.
    for (const Caso& caso : {Caso{vcl::IDNO, nullptr}, Caso{vcl::IDYES, "elimina il condominio"}}) {
        Rispondi(caso.Risposta);
        if (caso.Digitato != nullptr)
            Rispondi(vcl::IDOK, QString::fromUtf8(caso.Digitato));
        // The list keeps growing across rounds, and the size check below needs it empty.
        Messaggi.clear();
        Messaggio();
        EliminaCondominio(false);
        ASSERT_EQ(Messaggi.size(), 1u);
        EXPECT_EQ(Messaggi[0], "Ok");
        EXPECT_EQ(RigheDelCondominio(idCondominio), righe);
        EXPECT_TRUE(damCondavero->tblCondomini->Active());
    }
}

TEST_P(CondominiTest, TheExactPhraseLeavesNoRowOfTheCondominium)
{
    // A full deletion takes three replies in this order: Yes, the phrase in capitals, and a final
    // Yes.
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDOK, QStringLiteral("ELIMINA IL CONDOMINIO"));
    Rispondi(vcl::IDYES);
    Messaggio();
    EliminaCondominio(false);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Ok");
    Rimaste.clear();
    EXPECT_EQ(RigheDelCondominio(idCondominio), 0) << (Rimaste.empty() ? std::string() : Rimaste[0]);
    // Subentri rows are looked up by unit, because the count above only covers tables that have an
    // idCondominio column.
    for (const int unita : idUnita)
        EXPECT_EQ(Int("select count(*) from Subentri where idUnita=" + std::to_string(unita)), 0);
    EXPECT_EQ(Int("select count(*) from Condomini where idCondominio=" + std::to_string(idAltroCondominio)), 1);
    EXPECT_EQ(Int("select count(*) from Subentri where idUnita=" + std::to_string(idAltraUnita)), 1);
    // The deleted condominium was the current one, so the remaining one has to take its place.
    EXPECT_EQ(Gestione.idCondominio, idAltroCondominio);
}

TEST_P(CondominiTest, EveryCondominiumIsAskedForInTheOrderOfTheNames)
{
    const long long righe = RigheDelCondominio(idCondominio);
    // The No belongs to Fiore, the first name in order; the next three replies confirm the
    // deletion of Gemma. A different order would delete the wrong one and fail the counts below.
    Rispondi(vcl::IDNO);
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDOK, QStringLiteral("ELIMINA IL CONDOMINIO"));
    Rispondi(vcl::IDYES);
    Messaggio();
    EliminaCondominio(true);
    // At least two, since the confirmed deletion may add questions of its own. Both entries are
    // read below, so a shorter list must stop the test here.
    ASSERT_GE(Domande.size(), 2u);
    EXPECT_NE(Domande[0].find("IL CONDOMINIO Condominio Fiore."), std::string::npos) << Domande[0];
    EXPECT_NE(Domande[1].find("IL CONDOMINIO Residenza Gemma."), std::string::npos) << Domande[1];
    EXPECT_EQ(RigheDelCondominio(idCondominio), righe);
    EXPECT_EQ(RigheDelCondominio(idAltroCondominio), 0);
    EXPECT_EQ(Int("select count(*) from Subentri where idUnita=" + std::to_string(idAltraUnita)), 0);
    // One closing message covers the whole run, not one per condominium.
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Ok");
}

TEST_P(CondominiTest, AFailingDeletionLeavesTheCondominiumWholeAndSaysWhy)
{
    const long long righe = RigheDelCondominio(idCondominio);
    // Refusing deletes on Unita makes the routine fail partway. Rows already removed from other
    // tables must come back, which the unchanged total below verifies.
    RifiutaCancellazioni("Unita");
    Rispondi(vcl::IDYES);
    Rispondi(vcl::IDOK, QStringLiteral("ELIMINA IL CONDOMINIO"));
    Rispondi(vcl::IDYES);
    Messaggio();
    EliminaCondominio(false);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0], "Ok");
    EXPECT_NE(Messaggi[0].find("Condominio Fiore"), std::string::npos) << Messaggi[0];
    EXPECT_EQ(RigheDelCondominio(idCondominio), righe);
    EXPECT_EQ(Int("select count(*) from Condomini where idCondominio=" + std::to_string(idCondominio)), 1);
}

// Runs each test once per database; the parameter decides which branch IsPostgres selects, and
// BackendName supplies the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Database, CondominiTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace anagrafica::test
