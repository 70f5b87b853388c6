/*
 * Exercises the ownership periods (Subentri) on the unit form: adding and saving them, marking
 * them as ignored, restoring them, and the whole path of a new user from condominium to first
 * period. The form's buttons act on the same tblSubentri dataset that the tests watch, so its
 * state shows whether a click left a record pending, while SQL counts show what was really stored.
 * Expected confirmations, messages and choices are queued before the click that raises them. The
 * clock is fixed to 15 January 2025, so the dates written do not depend on the day of the run. The
 * suite runs on SQLite and on PostgreSQL.
 */
#include "AnagraficaFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "screen/controls/Navigatore.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/registry/Persone.h"
#include "screen/forms/registry/Unita.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/OrologioFisso.h"
#include "tests/support/GuiTest.h"

#include <cmath>
#include <string>
#include <vector>

namespace anagrafica::test {
namespace {

using contesto::test::BackendName;

class SubentriTest : public AnagraficaTest {
protected:
    // Opens the form on the given unit with the periods page in front, so that what the tests
    // click concerns that unit. The cast is unchecked and relies on NuovoUnita creating a
    // TfrmUnita.
    TfrmUnita* Apri(int unita)
    {
        auto* form = static_cast<TfrmUnita*>(NuovoUnita());
        form->AfterConstruction();
        support::Activate(form);
        // A unit not found is reported, but the helper still returns the form; ASSERT cannot be
        // used here, as it needs a function returning void.
        EXPECT_TRUE(LocateId(form->Master(), "idUnita", unita));
        form->pag->SetActivePage(form->tbsSubentri);
        return form;
    }
    db::TDataSet* Periodi() { return Modulo("tblSubentri"); }
    // The program's today, whatever the machine's.
    const support::OrologioFisso Orologio{2025, 1, 15};
    // Must name the same day as Orologio above: the two are written separately and have to be
    // changed together. The result goes into the SQL text as it is, with no quotes added by the
    // tests.
    std::string Oggi() { return DbDate(db::EncodeDateTime({2025, 1, 15}), false); }
    // Counts stored rows, so a mark still pending in the dataset is not included.
    long long Ignorati(int unita)
    {
        return Int("select count(*) from Subentri where bIgnoraSubentro=1 and idUnita=" + std::to_string(unita));
    }
};

TEST_P(SubentriTest, ANewPeriodStartsTodayWithTheLastOwnerAndClosesThePreviousOne)
{
    TfrmUnita* form = Apri(idUnita[0]);
    support::Click(form->cmdAggiungiSubentro);
    // The button only starts the insertion; nothing is stored until cmdSalvaSubentro is clicked.
    ASSERT_EQ(Periodi()->State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(GetFieldAsInt(Periodi(), "idProprietario"), idPersona[2]);
    support::Click(form->cmdSalvaSubentro);
    EXPECT_EQ(Periodi()->State(), db::TDataSetState::dsBrowse);
    // The unit starts with three periods, so the saved one makes four.
    EXPECT_EQ(Int("select count(*) from Subentri where idUnita=" + std::to_string(idUnita[0])), 4);
    // On a year's first day the other units' periods from the year's start begin today too.
    EXPECT_EQ(Int("select count(*) from Subentri where UniDal=" + Oggi() + " and idProprietario=" +
                  std::to_string(idPersona[2]) + " and idUnita=" + std::to_string(idUnita[0])),
              1);
    // Checks that the formerly last period has received an end date, not which day it is.
    EXPECT_EQ(Int("select count(*) from Subentri where idSubentro=" + std::to_string(idSubentri[2]) +
                  " and UniAl is not null"),
              1);
}

TEST_P(SubentriTest, SavingAPeriodWithoutOwnerSaysSoAndStaysInEdit)
{
    TfrmUnita* form = Apri(idUnita[0]);
    // Inserts through the navigator instead of cmdAggiungiSubentro, which would propose the last
    // owner and leave nothing to complain about.
    form->dbnavProAff->Esegui(condavero::TNavigateBtn::nbInsert);
    ASSERT_EQ(Periodi()->State(), db::TDataSetState::dsInsert);
    for (int volta = 0; volta < 3; ++volta)
        Scegli("");
    Messaggio();
    support::Click(form->cmdSalvaSubentro);
    // Stops here if no message came, because back() on an empty vector is undefined.
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_NE(Messaggi.back().find("Devi inserire il Proprietario nel subentro."), std::string::npos) << Messaggi.back();
    // The refused save must neither lose the record nor store it: the dataset is still inserting
    // and the table still has three rows.
    EXPECT_EQ(Periodi()->State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(Int("select count(*) from Subentri where idUnita=" + std::to_string(idUnita[0])), 3);
    // Drops the pending period, so that the dataset is not left in insertion when the test ends.
    Periodi()->Cancel();
}

TEST_P(SubentriTest, IgnoringThePreviousPeriodsMarksEveryOtherPeriodOfTheUnit)
{
    TfrmUnita* form = Apri(idUnita[0]);
    // The current period is the one to spare. With three periods on the unit the other two are
    // marked, hence the 2 expected below.
    ASSERT_TRUE(LocateId(Periodi(), "idSubentro", idSubentri[0]));
    Rispondi(vcl::IDYES);
    Messaggio();
    support::Click(form->cmdIgnoraPrecedenti);
    EXPECT_EQ(Ignorati(idUnita[0]), 2);
    EXPECT_EQ(Int("select bIgnoraSubentro from Subentri where idSubentro=" + std::to_string(idSubentri[0])), 0);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Fatto!");
    EXPECT_TRUE(Periodi()->Active());
    // The update goes through the whole unit, yet the dataset must still stand on the period that
    // was selected before.
    EXPECT_EQ(GetFieldAsInt(Periodi(), "idSubentro"), idSubentri[0]);
}

TEST_P(SubentriTest, IgnoringCeasedPersonsRunsInChunksOfFiftyAndNothingWithoutAny)
{
    const std::string fiore = std::to_string(idCondominio);
    // These 58, stored with Residente=2, join two persons the fixture already counts as ceased:
    // the message below reports 60.
    for (int i = 0; i < 58; ++i)
        Exec("insert into Persone(idCondominio,Nominativo,Tipo,Residente) values(" + fiore + ",'CESSATO " +
             std::to_string(i) + "',1,2)");
    TfrmUnita* form = Apri(idUnita[1]);
    Rispondi(vcl::IDYES);
    Messaggio();
    // Collects the SQL statements run during the click, so that the split into chunks can be seen
    // as well as its result.
    const std::vector<std::string> eseguite = Tracciate([&] { support::Click(form->cmdIgnoraCessati); });
    // Sixty ids in chunks of fifty make two statements, 50 and 10, for each of the three columns
    // that can refer to a person.
    for (const char* colonna : {"idProprietario", "idAffittuario", "idUsufruttuario"}) {
        int volte = 0;
        // The comparison yields a bool that adds 1 for each statement filtering on this column.
        for (const std::string& testo : eseguite)
            volte += testo.find(std::string("where ") + colonna + " in(") != std::string::npos;
        EXPECT_EQ(volte, 2) << colonna;
    }
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Ho impostato come \"da ignorare\" i Subentri di N.60 Persone");
    EXPECT_EQ(Ignorati(idUnita[1]), 2);

    // Nobody is ceased any more. The confirmation is still asked, but no message is queued,
    // because none is expected.
    Exec("update Persone set Residente=1 where idCondominio=" + fiore);
    Rispondi(vcl::IDYES);
    const std::vector<std::string> nessuna = Tracciate([&] { support::Click(form->cmdIgnoraCessati); });
    for (const std::string& testo : nessuna)
        EXPECT_EQ(testo.find("update Subentri"), std::string::npos) << testo;
    // Still the single message of the first run: with nobody to process, the form says nothing.
    EXPECT_EQ(Messaggi.size(), 1u);
}

TEST_P(SubentriTest, RestoringAllSparesTheOtherCondominium)
{
    Exec("update Subentri set bIgnoraSubentro=1 where idUnita in(" + std::to_string(idUnita[0]) + "," +
         std::to_string(idUnita[2]) + ")");
    TfrmUnita* form = Apri(idUnita[0]);
    // Answering no must leave the marks alone, so the three periods of the unit are still ignored.
    Rispondi(vcl::IDNO);
    support::Click(form->cmdRipristinaTutti);
    EXPECT_EQ(Ignorati(idUnita[0]), 3);
    Rispondi(vcl::IDYES);
    support::Click(form->cmdRipristinaTutti);
    // The condominium is reached through Unita, to count over all of its units and not just the
    // one shown in the form.
    EXPECT_EQ(Int("select count(*) from Subentri left join Unita on Subentri.idUnita=Unita.idUnita where "
                  "bIgnoraSubentro=1 and Unita.idCondominio=" + std::to_string(idCondominio)),
              0);
    // This unit's ignored period must survive; an update not limited to the current condominium
    // would bring it to 0.
    EXPECT_EQ(Ignorati(idAltraUnita), 1);
}

// The main road of a new user: a person, a unit and its first period, all still there after a restart.
TEST_P(SubentriTest, ANewUserEntersAnOwnerAndHisUnit)
{
    db::TDataSet* condomini = damCondavero->tblCondomini;
    condomini->Append();
    SetFieldAsString(condomini, "Nome", "Condominio Nuovo");
    SetFieldAsString(condomini, "Indirizzo", "Via Verdi 3");
    SetFieldAsString(condomini, "Comune", "Torino");
    condomini->Post();
    const int nuovo = GetFieldAsInt(condomini, "idCondominio");
    // Saving the new condominium also makes it the current one; the forms opened below depend on
    // that to store their rows under it.
    ASSERT_EQ(Gestione.idCondominio, nuovo);

    auto* persone = static_cast<TfrmPersone*>(NuovoPersone());
    persone->AfterConstruction();
    support::Activate(persone);
    persone->actInserisciSchedaExecute();
    support::Type(persone->txtNome, QStringLiteral("Rossi Mario"));
    persone->actConfermaSchedaExecute();
    ASSERT_EQ(persone->Master()->State(), db::TDataSetState::dsBrowse);
    const std::string idRossi =
        Text("select idPersona from Persone where Nominativo='Rossi Mario' and idCondominio=" + std::to_string(nuovo));
    // Only the name was typed: the type is a default, and the address and town below are taken
    // from the condominium.
    EXPECT_EQ(Text("select Tipo from Persone where idPersona=" + idRossi), "1");
    EXPECT_EQ(Text("select Indirizzo from Persone where idPersona=" + idRossi), "Via Verdi 3");
    EXPECT_EQ(Text("select Comune from Persone where idPersona=" + idRossi), "Torino");
    delete persone;

    auto* unita = static_cast<TfrmUnita*>(NuovoUnita());
    unita->AfterConstruction();
    support::Activate(unita);
    unita->actInserisciSchedaExecute();
    // The first unit of the condominium is proposed as number 1, so it can be confirmed with
    // nothing typed.
    EXPECT_EQ(unita->txtInterno->Text().toStdString(), "1");
    unita->actConfermaSchedaExecute();
    unita->pag->SetActivePage(unita->tbsSubentri);
    support::Click(unita->cmdAggiungiSubentro);
    // The only person of the condominium is taken without showing the picker.
    support::Click(unita->cmdPro);
    // There was no click on the save button: choosing the owner is enough to post the new period.
    EXPECT_EQ(Periodi()->State(), db::TDataSetState::dsBrowse);
    // The condominium has just this unit, so the query needs no further condition.
    const std::string idUnitaNuova = Text("select idUnita from Unita where idCondominio=" + std::to_string(nuovo));
    EXPECT_EQ(Text("select count(*) from Subentri where UniDal=" + Oggi() + " and idProprietario=" + idRossi +
                   " and idUnita=" + idUnitaNuova),
              "1");
    // The label joins the unit's number and its owner, "1" and "Rossi Mario", so it has to be
    // rewritten once the period gives the unit an owner.
    EXPECT_EQ(Text("select Sigla from Unita where idUnita=" + idUnitaNuova), "1:Rossi Mario");
    EXPECT_EQ(contesto::test::Utf8(GetFieldAsString(unita->Master(), "calProprietario")), "Rossi Mario");
    support::Grab(unita, QStringLiteral("frmUnita-subentri"));
    delete unita;

    // Both forms are deleted before the stop. The cache is refreshed between stop and start, and
    // the checks that follow show that person, unit and period were stored and not merely held in
    // memory.
    Stop();
    CacheCondavero.Aggiorna(true);
    Start();
    EXPECT_EQ(Text("select Sigla from Unita where idUnita=" + idUnitaNuova), "1:Rossi Mario");
    EXPECT_EQ(Text("select Nominativo || '|' || Tipo from Persone where idPersona=" + idRossi), "Rossi Mario|1");
    EXPECT_EQ(Text("select count(*) from Subentri where idUnita=" + idUnitaNuova), "1");
}

INSTANTIATE_TEST_SUITE_P(Database, SubentriTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace anagrafica::test
