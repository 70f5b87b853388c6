/*
 * Drives the units form the way a user does, with clicks, keys and navigator buttons, and checks
 * both the stored rows and what the list shows. The tests share one pattern: change the fixture's
 * rows by statement, open the form with Apri, act, then query the database or read the form's
 * datasets. Setup usually comes before Apri so that the form loads it; a statement run afterwards
 * stands for a write the form did not make. Unlike the fixture's idUnita units, idAltraUnita
 * belongs to another condominium and shows whether an action stays within its own.
 */
#include "AnagraficaFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/routines/Subentri.h"
#include "screen/controls/Navigatore.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/registry/Unita.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Ridipinto.h"

#include <QTest>

#include <string>
#include <utility>
#include <vector>

namespace anagrafica::test {
namespace {

using contesto::test::BackendName;

class UnitaTest : public AnagraficaTest {
protected:
    // Returns a plain pointer that no test here deletes. AfterConstruction has to run before the
    // form is activated and used.
    TfrmUnita* Apri()
    {
        auto* form = static_cast<TfrmUnita*>(NuovoUnita());
        form->AfterConstruction();
        support::Activate(form);
        return form;
    }
    // Walks the dataset from the first row, so the result is in the order the form lists the
    // units. The cursor is left at the end, and a test that needs a current row has to locate it
    // again.
    std::vector<std::string> Interni(db::TDataSet* righe)
    {
        std::vector<std::string> interni;
        for (righe->First(); !righe->Eof(); righe->Next())
            interni.push_back(contesto::test::Utf8(GetFieldAsString(righe, "Interno")));
        return interni;
    }
    // Reads the stored value and not the form's dataset, so it sees only what has been written.
    long long Ordine(int unita) { return Int("select Ordine from Unita where idUnita=" + std::to_string(unita)); }
    // A group under the given one, holding the units.
    int Gruppo(const std::string& nome, int base, std::initializer_list<int> unita)
    {
        // The new group is flagged as derived from the main tree but not as the main group itself.
        // The name goes into the statement as it is, so it must not contain a quote.
        Exec("insert into Gruppi(idCondominio,idBase,Nome,Ordine,bPrincipale,bDerivatoPrincipale) values(" +
             std::to_string(idCondominio) + "," + std::to_string(base) + ",'" + nome + "',9,0,1)");
        // The new id is taken as the highest one, which holds as long as ids grow and nothing else
        // inserts groups in between.
        const int id = static_cast<int>(Int("select max(idGruppo) from Gruppi"));
        // The path is the parent's path plus a dot and the name, so under a parent stored as "A"
        // the group "Z" gets "A.Z". The parent's own path must therefore be up to date before this
        // is called.
        const std::string percorso = Text("select Path from Gruppi where idGruppo=" + std::to_string(base));
        Exec("update Gruppi set Path='" + percorso + "." + nome + "' where idGruppo=" + std::to_string(id));
        for (const int u : unita)
            Exec("insert into GruppiUnita(idGruppo,idUnita) values(" + std::to_string(id) + "," + std::to_string(u) +
                 ")");
        return id;
    }
};

TEST_P(UnitaTest, ReorderingByInternalNumberZeroesEveryOrder)
{
    // The values 10 and 2 tell text order from numeric order: the list is expected as 1, 10, 2, 3,
    // where sorting by number would give 1, 2, 3, 10.
    Exec("update Unita set Interno='10' where idUnita=" + std::to_string(idUnita[3]));
    Exec("update Unita set Interno='2' where idUnita=" + std::to_string(idUnita[1]));
    TfrmUnita* form = Apri();
    Scegli("per interno");
    support::Click(form->cmdRiordina);
    // This choice assigns no positions: it sets them all to zero, and the list then falls into the
    // order of Interno.
    EXPECT_EQ(Int("select count(*) from Unita where Ordine<>0 and idCondominio=" + std::to_string(idCondominio)), 0);
    EXPECT_EQ(Interni(form->Master()), std::vector<std::string>({"1", "10", "2", "3"}));
    // The unit of the other condominium keeps its position, so the update must be limited to the
    // current one.
    EXPECT_EQ(Ordine(idAltraUnita), 1);
    support::Grab(form, QStringLiteral("frmUnita"));
}

TEST_P(UnitaTest, ReorderingByGroupFollowsTheMainTreeAndTheLaterMembership)
{
    TfrmUnita* form = Apri();
    // Without a main group nothing is renumbered.
    Exec("update Gruppi set bPrincipale=0 where idCondominio=" + std::to_string(idCondominio));
    // Gives each unit a distinct value far from the small numbers a renumbering would assign, so
    // an untouched unit can be recognised afterwards.
    Exec("update Unita set Ordine=40+idUnita where idCondominio=" + std::to_string(idCondominio));
    Scegli("per Gruppo");
    support::Click(form->cmdRiordina);
    for (const int u : idUnita)
        EXPECT_EQ(Ordine(u), 40 + u);
    Exec("update Gruppi set bPrincipale=1 where idBase is null and idCondominio=" + std::to_string(idCondominio));
    // Has to come before the call to Gruppo below, which builds the new group's path from the one
    // stored for its parent.
    AggiornaPercorsiGruppi(idCondominio);
    // The units sit in the leaf group; unit 3 is also in a later group of the tree; unit 4 is in none.
    Exec("delete from GruppiUnita where idUnita=" + std::to_string(idUnita[3]));
    Gruppo("Z", idGruppo, {idUnita[2]});
    Scegli("per Gruppo");
    support::Click(form->cmdRiordina);
    // Only the relations are checked, not exact positions. The third unit must come after the
    // second with a gap: if the second is at 2, a plain sequence would put the third at 3, while
    // its place in the later group puts it at 4 or beyond.
    EXPECT_LT(Ordine(idUnita[0]), Ordine(idUnita[1]));
    EXPECT_GT(Ordine(idUnita[2]), Ordine(idUnita[1]) + 1);
    // A unit in no group is not renumbered, so it still has the value set at the start.
    EXPECT_EQ(Ordine(idUnita[3]), 40 + idUnita[3]);
}

TEST_P(UnitaTest, ReorderingByOwnerPutsTheUnitsWithoutOwnerFirst)
{
    // With the same order on every person, that field cannot decide the sequence of the owners.
    Exec("update Persone set Ordine=0 where idCondominio=" + std::to_string(idCondominio));
    Exec("update Unita set idProprietarioUni=null where idUnita=" + std::to_string(idUnita[3]));
    TfrmUnita* form = Apri();
    Scegli("per Proprietario attuale");
    support::Click(form->cmdRiordina);
    // The unit without an owner takes position 1 although it is the last of the four, and the
    // others follow from 2 without gaps.
    EXPECT_EQ(Ordine(idUnita[3]), 1);
    EXPECT_EQ(Ordine(idUnita[0]), 2);
    EXPECT_EQ(Ordine(idUnita[1]), 3);
    EXPECT_EQ(Ordine(idUnita[2]), 4);
}

TEST_P(UnitaTest, ThePersonSearchListsAUnitOnceForEachPeriod)
{
    TfrmUnita* form = Apri();
    form->pag->SetActivePage(form->tbsCerca);
    support::Type(form->txtCercaPersona, QStringLiteral("zeta"));
    // The Return key starts the search here; further down the button does the same job, so both
    // ways are covered.
    support::Key(form->txtCercaPersona, Qt::Key_Return);
    // Three rows for a single unit: the result has one line per matching period, and the loop
    // checks that they all carry the same unit.
    ASSERT_EQ(form->sqlCerca->RecordCount(), 3);
    for (form->sqlCerca->First(); !form->sqlCerca->Eof(); form->sqlCerca->Next())
        EXPECT_EQ(GetFieldAsInt(form->sqlCerca.get(), "idUnita"), idUnita[0]);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idUnita"), idUnita[0]);
    // Nobody by that name: nothing.
    form->txtCercaPersona->SetText(QStringLiteral("nessuno"));
    support::Click(form->cmdCercaPersona);
    EXPECT_EQ(form->sqlCerca->RecordCount(), 0);
    // An accented unit name is found as typed.
    Exec("update Unita set Interno='Attivit\xE0 1' where idUnita=" + std::to_string(idUnita[1]));
    form->txtCercaInterno->SetText(QStringLiteral("attivit\u00e0"));
    support::Click(form->cmdCercaInterno);
    ASSERT_EQ(form->sqlCerca->RecordCount(), 1);
    EXPECT_EQ(GetFieldAsInt(form->sqlCerca.get(), "idUnita"), idUnita[1]);
    // In every condominium, a double click goes to the other condominium's unit.
    form->ckTuttiCondomini->SetChecked(true);
    form->txtCercaInterno->SetText(QStringLiteral("G1"));
    support::Click(form->cmdCercaInterno);
    ASSERT_EQ(form->sqlCerca->RecordCount(), 1);
    // The handler is called directly on the row found. It has to switch the condominium held in
    // Gestione, shared by the program, before the form can stand on a unit that belongs to it.
    form->dbgCercaDblClick();
    EXPECT_EQ(Gestione.idCondominio, idAltroCondominio);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idUnita"), idAltraUnita);
}

TEST_P(UnitaTest, ANewCadastralRowRepeatsTheSheetAndASecondPrincipalClearsTheFirst)
{
    TfrmUnita* form = Apri();
    ASSERT_TRUE(LocateId(form->Master(), "idUnita", idUnita[0]));
    form->pag->SetActivePage(form->tbsCatasto);
    // Inserting through the navigator button follows the user's path, and the new row must arrive
    // already filled in.
    form->dbnavSubalterni->Esegui(condavero::TNavigateBtn::nbInsert);
    db::TDataSet* righe = form->tblSubalterni.get();
    // Sheet, parcel and category are repeated from the row the unit already has. The principal
    // flag is not, because that row holds it.
    EXPECT_EQ(GetFieldAsInt(righe, "Foglio"), 12);
    EXPECT_EQ(GetFieldAsInt(righe, "Mappale"), 345);
    EXPECT_EQ(contesto::test::Utf8(GetFieldAsString(righe, "Categoria")), "A2");
    EXPECT_FALSE(GetFieldAsBool(righe, "bPrincipale"));
    SetFieldAsInt(righe, "Subalterno", 2);
    SetFieldAsBool(righe, "bPrincipale", true);
    form->dbnavSubalterni->Esegui(condavero::TNavigateBtn::nbPost);
    // Exactly one principal row, and it is number 2: posting the new one must have cleared the
    // flag on the first.
    EXPECT_EQ(Int("select count(*) from Subalterni where bPrincipale=1 and idUnita=" + std::to_string(idUnita[0])), 1);
    EXPECT_EQ(Int("select Subalterno from Subalterni where bPrincipale=1 and idUnita=" + std::to_string(idUnita[0])), 2);
    // The first row of a unit is its principal one; without a sub-unit number the user may drop it.
    ASSERT_TRUE(LocateId(form->Master(), "idUnita", idUnita[1]));
    form->dbnavSubalterni->Esegui(condavero::TNavigateBtn::nbInsert);
    // This unit has no rows yet, so its first one starts as principal instead of plain.
    EXPECT_TRUE(GetFieldAsBool(righe, "bPrincipale"));
    Rispondi(vcl::IDYES);
    form->dbnavSubalterni->Esegui(condavero::TNavigateBtn::nbPost);
    ASSERT_EQ(Domande.size(), 1u);
    EXPECT_EQ(Domande[0], "Manca il subalterno!\n\nAnnullo l'inserimento?");
    EXPECT_EQ(Int("select count(*) from Subalterni where idUnita=" + std::to_string(idUnita[1])), 0);
    // A deletion not confirmed leaves the row.
    ASSERT_TRUE(LocateId(form->Master(), "idUnita", idUnita[0]));
    // The refusal is followed by a message, so both answers are arranged. The two rows still there
    // are the original and the one posted above.
    Rispondi(vcl::IDNO);
    Messaggio();
    form->dbnavSubalterni->Esegui(condavero::TNavigateBtn::nbDelete);
    EXPECT_EQ(Int("select count(*) from Subalterni where idUnita=" + std::to_string(idUnita[0])), 2);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find("L'utente ha annullato l'eliminazione della scheda."), std::string::npos) << Messaggi[0];
}

TEST_P(UnitaTest, TheListShowsAHoldersNewNameAfterAWrite)
{
    TfrmUnita* form = Apri();
    db::TDataSet* unita = form->Master();
    ASSERT_NE(unita, nullptr);
    // While record is alive, reading a field through unita gives the values of row riga instead of
    // the current row. The pair is built before record is destroyed, and it holds copies, so the
    // result stays valid afterwards.
    const auto proprietario = [&](int riga) {
        const db::TDisplayRecord record(*unita, riga);
        return std::pair(GetFieldAsInt(unita, "idProprietarioUni"),
                         contesto::test::Utf8(GetFieldAsString(unita, "calProprietario")));
    };
    // Looks for the first row that has an owner and is not the current one. Rows count from 1, so
    // 0 means none was found.
    int riga = 0;
    for (int r = 1; r <= unita->RecordCount() && riga == 0; ++r)
        if (r != unita->RecNo() && proprietario(r).first != 0)
            riga = r;
    ASSERT_NE(riga, 0);
    const auto [persona, nome] = proprietario(riga);
    EXPECT_FALSE(nome.empty());
    // Written by another workstation: the row's calculated cells are worked out again, and with the names kept in
    // memory emptied (the main window's command) the new name shows.
    Exec("update Persone set Nominativo='VERDI ANNA' where idPersona=" + std::to_string(persona));
    CacheCondavero.Aggiorna(true);
    // The list is not refreshed in between: the new name has to come from working out the
    // calculated field again.
    EXPECT_EQ(proprietario(riga).second, "VERDI ANNA");
}

// A holder's or a group's name written by a statement shows in the list at once, as a paint of the whole window
// shows it, for a unit other than the current one.
TEST_P(UnitaTest, TheListPaintsTheNamesAStatementWritesAsAWholePaintDoes)
{
    const std::string condominio = std::to_string(idCondominio);
    const int persona = static_cast<int>(Int("select min(idPersona) from Persone where idCondominio=" + condominio));
    const int gruppo = static_cast<int>(Int("select min(idGruppo) from Gruppi where idCondominio=" + condominio));
    ASSERT_NE(persona, 0);
    ASSERT_NE(gruppo, 0);
    // Ties a known person and a known group to the second unit before the form opens, so the
    // statements below change names this row really shows.
    Exec("update Unita set idProprietarioUni=" + std::to_string(persona) + ",idGruppoUni=" + std::to_string(gruppo) +
         " where idUnita=" + std::to_string(idUnita[1]));
    TfrmUnita* form = Apri();
    form->resize(1280, 760);
    db::TDataSet* unita = form->Master();
    ASSERT_NE(unita, nullptr);
    // Puts the form on the first unit, so the row under test is not the current one; the assertion
    // on RecNo below confirms it.
    ASSERT_TRUE(LocateId(unita, "idUnita", idUnita[0]));
    int riga = 0;
    for (int r = 1; r <= unita->RecordCount() && riga == 0; ++r) {
        const db::TDisplayRecord record(*unita, r);
        if (GetFieldAsInt(unita, "idUnita") == idUnita[1])
            riga = r;
    }
    ASSERT_NE(riga, 0);
    ASSERT_NE(riga, unita->RecNo());
    // The window is painted once before any write, so the old names have already been drawn and
    // the later paints have something to replace.
    ASSERT_FALSE(support::Dipinto(form).isNull());
    const struct {
        const char* Campo;
        std::string Scrittura;
        const char* Dopo;
    } casi[] = {
        {"calProprietario", "update Persone set Nominativo='VERDI ANNA' where idPersona=" + std::to_string(persona),
         "VERDI ANNA"},
        {"calGruppoUni", "update Gruppi set Nome='SCALA Z' where idGruppo=" + std::to_string(gruppo), "SCALA Z"},
    };
    for (const auto& caso : casi) {
        Exec(caso.Scrittura);
        // The ordinary picture has to be taken first. Repainting the whole window beforehand would
        // refresh any stale cell and the comparison could never fail.
        const QImage dipinto = support::Dipinto(form);
        EXPECT_EQ(support::PixelDiversi(dipinto, support::RidipintoTutto(form)), 0) << caso.Campo;
        // Equal pictures alone would also result if both still showed the old name, so the field's
        // value is checked as well.
        const db::TDisplayRecord record(*unita, riga);
        EXPECT_EQ(contesto::test::Utf8(GetFieldAsString(unita, caso.Campo)), caso.Dopo);
    }
}

TEST_P(UnitaTest, TheDeleteKeyEmptiesALookupBox)
{
    Exec("insert into TipoUnita(Descrizione) values('Box')");
    const std::string tipo = Text("select idTipologia from TipoUnita where Descrizione='Box'");
    // Every unit of the condominium gets the type, so the test does not depend on which one the
    // form opens on.
    Exec("update Unita set IdTipoUnita=" + tipo + " where idCondominio=" + std::to_string(idCondominio));
    TfrmUnita* form = Apri();
    db::TDataSet* unita = form->Master();
    ASSERT_NE(unita, nullptr);
    RefreshDataSet(unita);
    // Makes sure the field is filled before the key is pressed; otherwise the null check at the
    // end would prove nothing.
    ASSERT_EQ(std::to_string(GetFieldAsInt(unita, "IdTipoUnita")), tipo);
    auto* box = support::Find<vcl::TDBLookupComboBox>(form, QStringLiteral("lkcmbTipo"));
    // The key goes to the box as a user's would, so the box takes the focus first.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Delete);
    // The emptied field must be null, not a zero id.
    EXPECT_TRUE(IsFieldNull(unita, "IdTipoUnita"));
}

TEST_P(UnitaTest, TheCountOfGroupsFollowsTheMembershipsPostedAndDeletedOnTheCard)
{
    const int altro = Gruppo("Y", idGruppo, {});
    const int unita = idUnita[0];
    // Both helpers query the database on each call, so they can be compared before and after every
    // change.
    const auto numGruppi = [&] { return Int("select NumGruppi from Unita where idUnita=" + std::to_string(unita)); };
    const auto iscrizioni = [&] {
        return Int("select count(*) from GruppiUnita where idUnita=" + std::to_string(unita));
    };
    TfrmUnita* form = Apri();
    ASSERT_TRUE(LocateId(form->Master(), "idUnita", unita));
    // A deliberately wrong count. If posting merely added one, the result would be 8; only
    // counting the memberships again gives the right number.
    Exec("update Unita set NumGruppi=7 where idUnita=" + std::to_string(unita));
    db::TDataSet* gruppi = form->tblGruppiUnita.get();
    gruppi->Append();
    SetFieldAsInt(gruppi, "idGruppo", altro);
    gruppi->Post();
    // At least two memberships, the fixture's and the new one, so the comparison below is not
    // between trivial values.
    ASSERT_GE(iscrizioni(), 2);
    EXPECT_EQ(numGruppi(), iscrizioni());

    const long long prima = iscrizioni();
    ASSERT_TRUE(LocateId(gruppi, "idGruppo", altro));
    gruppi->Delete();
    EXPECT_EQ(iscrizioni(), prima - 1);
    EXPECT_EQ(numGruppi(), prima - 1);
    // Delete leaves the dataset on a remaining row, so the loop needs no move of its own. It also
    // covers the last case, where the count has to reach zero.
    while (!gruppi->IsEmpty())
        gruppi->Delete();
    EXPECT_EQ(numGruppi(), 0);
}

TEST_P(UnitaTest, AMembershipPostedOnTheCardMovesTheUnitIntoItsGroupOfTheMainTree)
{
    const int unita = idUnita[0];
    const std::string u = std::to_string(unita);
    // With its old memberships gone, the unit's group can only come from the one posted below.
    Exec("delete from GruppiUnita where idUnita=" + u);
    const int nuovo = Gruppo("Z", idGruppo, {});
    // Gruppo creates groups with this flag set. It is cleared here so that finding it set
    // afterwards proves the post did it.
    Exec("update Gruppi set bDerivatoPrincipale=0 where idGruppo=" + std::to_string(nuovo));
    TfrmUnita* form = Apri();
    ASSERT_TRUE(LocateId(form->Master(), "idUnita", unita));
    db::TDataSet* gruppi = form->tblGruppiUnita.get();
    gruppi->Append();
    SetFieldAsInt(gruppi, "idGruppo", nuovo);
    gruppi->Post();
    // The post writes to more than its own row: the unit now names the group, and the group is
    // marked as part of the main tree.
    EXPECT_EQ(Int("select idGruppoUni from Unita where idUnita=" + u), nuovo);
    EXPECT_EQ(Int("select count(*) from Gruppi where bDerivatoPrincipale=1 and idGruppo=" + std::to_string(nuovo)), 1);
    // The expanded memberships hold the new group and its ancestor.
    EXPECT_EQ(Int("select count(*) from GruppiUnitaExp where idUnita=" + u + " and idGruppoExp in(" +
                  std::to_string(nuovo) + "," + std::to_string(idGruppo) + ")"),
              2);
}

// Every test runs once on each database, so the statements written in them have to be valid on
// both.
INSTANTIATE_TEST_SUITE_P(Database, UnitaTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace anagrafica::test
