/*
 * Checks two database combo boxes: one whose list is filled from a data set and that moves the set
 * to the chosen record, and a lookup combo that edits a key field. The fixture holds buildings and
 * their staircases, with the buildings opened as a data set. Combos can be chained, so that a
 * choice in the first refills those after it from queries that depend on the current record. Typed
 * keys go through the form, which is therefore activated before a test sends any.
 */
#include "DbFixture.h"

#include "screen/controls/VornDbComboBox.h"
#include "engine/platform/db/TField.h"
#include "screen/platform/vcl/Forms.h"
#include "tests/support/GuiTest.h"

#include <QLineEdit>

using condavero::TDBVornLookupComboBox;
using condavero::TVornDbComboBox;

namespace db::test {
namespace {

class ComboBoxTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Ddl("create table Scale (idScala %ID%, Nome %TEXT%, idEdificio integer)");
        Ddl("create table Edifici (idEdificio %ID%, Nome %TEXT%)");
        for (const char* nome : {"Palazzo A", "Palazzo B", "Villetta"})
            Connection.Execute("insert into Edifici (Nome) values (:n)", {{"n", Value(nome)}});
        // The keys are given in order of insertion and tests rely on that: staircases 1 and 2
        // belong to building 1, number 3 to building 2, and building 3 has none.
        for (const char* nome : {"Scala 1", "Scala 2"})
            Connection.Execute("insert into Scale (Nome, idEdificio) values (:n, 1)", {{"n", Value(nome)}});
        Connection.Execute("insert into Scale (Nome, idEdificio) values ('Scala unica', 2)");
        Edifici.SetConnection(&Connection);
        Edifici.SetSQL("select * from Edifici order by idEdificio");
        Edifici.Open();
        EdificiSource.SetDataSet(&Edifici);
        Form.resize(300, 200);
    }

    // Only connects the combo; its list is filled by RefreshList, which a test calls when its data
    // is ready.
    TVornDbComboBox* Combo(TDataSource* source, const char* list, const char* key)
    {
        auto* combo = new TVornDbComboBox(&Form);
        combo->SetDataSource(source);
        combo->SetListField(QString::fromLatin1(list));
        combo->SetKeyField(QString::fromLatin1(key));
        return combo;
    }

    static QStringList Items(const TVornDbComboBox* combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    TADOQuery Edifici;
    TDataSource EdificiSource;
    vcl::TForm Form;
};

TEST_P(ComboBoxTest, BackspaceInTheLookupComboPutsTheRecordInEditWithTheKeyNull)
{
    Ddl("create table Unita (idUnita %ID%, idEdificio integer)");
    Connection.Execute("insert into Unita (idEdificio) values (2)");
    TADOQuery unita;
    unita.SetConnection(&Connection);
    unita.SetSQL("select * from Unita");
    unita.Open();
    TDataSource source;
    source.SetDataSet(&unita);
    auto* combo = new TDBVornLookupComboBox(&Form);
    combo->SetListSource(&EdificiSource);
    combo->SetKeyField(QStringLiteral("idEdificio"));
    combo->SetListField(QStringLiteral("Nome"));
    combo->SetDataSource(&source);
    combo->SetDataField(QStringLiteral("idEdificio"));
    support::Activate(&Form);
    // The record holds the key 2, and the combo shows the name that goes with it from the list
    // source.
    ASSERT_EQ(combo->Text().toStdString(), "Palazzo B");
    ASSERT_EQ(unita.State(), TDataSetState::dsBrowse);

    support::Key(combo, Qt::Key_Backspace);

    // The key press itself opens the edit, so the record is changed but not yet posted.
    EXPECT_EQ(unita.State(), TDataSetState::dsEdit);
    EXPECT_TRUE(unita.FieldByName("idEdificio")->IsNull());
    EXPECT_EQ(combo->currentIndex(), -1);
    // Undoes the first edit, so that Space starts from a record in browse state with its key back
    // in place.
    unita.Cancel();
    support::Key(combo, Qt::Key_Space);
    EXPECT_EQ(unita.State(), TDataSetState::dsEdit);
    EXPECT_TRUE(unita.FieldByName("idEdificio")->IsNull());
    EXPECT_FALSE(combo->view()->isVisible()) << "the list closes without taking an item";
}

TEST_P(ComboBoxTest, AnyOtherKeyOrADisabledComboLeavesTheRecordAlone)
{
    Ddl("create table Unita (idUnita %ID%, idEdificio integer)");
    Connection.Execute("insert into Unita (idEdificio) values (2)");
    TADOQuery unita;
    unita.SetConnection(&Connection);
    unita.SetSQL("select * from Unita");
    unita.Open();
    TDataSource source;
    source.SetDataSet(&unita);
    auto* combo = new TDBVornLookupComboBox(&Form);
    combo->SetListSource(&EdificiSource);
    combo->SetKeyField(QStringLiteral("idEdificio"));
    combo->SetListField(QStringLiteral("Nome"));
    combo->SetDataSource(&source);
    combo->SetDataField(QStringLiteral("idEdificio"));
    support::Activate(&Form);
    // An arrow key must not start an edit, otherwise just moving about would leave a pending
    // change.
    support::Key(combo, Qt::Key_Left);
    EXPECT_EQ(unita.State(), TDataSetState::dsBrowse);
    combo->setEnabled(false);
    // Backspace would clear the key on an enabled combo, so only the disabled state keeps it here.
    support::Key(combo, Qt::Key_Backspace);
    EXPECT_EQ(unita.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(unita.FieldByName("idEdificio")->AsInteger(), 2);
}

TEST_P(ComboBoxTest, TheListShowsOneFieldAndCarriesTheKeys)
{
    TVornDbComboBox* combo = Combo(&EdificiSource, "Nome", "idEdificio");
    combo->RefreshList();
    EXPECT_EQ(Items(combo), (QStringList{"Palazzo A", "Palazzo B", "Villetta"}));
    // The third item is Villetta, whose record has the key 3.
    EXPECT_EQ(combo->ItemKey(2), 3);
    EXPECT_EQ(combo->currentIndex(), 0) << "with nothing chosen before, the first item";
    // Filling the list walks through the set with its controls disabled, and they have to be
    // enabled again afterwards.
    EXPECT_FALSE(Edifici.ControlsDisabled());
}

TEST_P(ComboBoxTest, TheWholeTextOfAnItemSelectsItAPrefixNothing)
{
    TVornDbComboBox* combo = Combo(&EdificiSource, "Nome", "idEdificio");
    combo->RefreshList();
    support::Activate(&Form);
    // Refreshing has chosen the first item, so the choice is removed to show that typing alone
    // makes the new one.
    combo->setCurrentIndex(-1);
    // Upper case on purpose: the match ignores case but needs the whole name.
    support::Type(combo, QStringLiteral("VILLETTA"));
    EXPECT_EQ(combo->currentIndex(), 2);
    combo->setCurrentIndex(-1);
    // Removes the text of the last match, or the new characters would be added to it.
    combo->lineEdit()->clear();
    support::Type(combo, QStringLiteral("Palazzo"));
    // Two items begin with this word, and the combo picks neither of them.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->count(), 3) << "typed text is never added to the list";
}

TEST_P(ComboBoxTest, RefreshingKeepsTheChosenKeyOrFallsBackOnTheFirstItem)
{
    TVornDbComboBox* combo = Combo(&EdificiSource, "Nome", "idEdificio");
    combo->RefreshList();
    combo->setCurrentIndex(1);
    // Adds a row behind the set's back, with trailing blanks, so the refresh has to read the table
    // again and not just its rows in memory.
    Connection.Execute("insert into Edifici (Nome) values ('Attico  ')");
    combo->RefreshList();
    EXPECT_EQ(combo->count(), 4);
    // The choice is kept by key, so it would survive even if the item moved to another place in
    // the list.
    EXPECT_EQ(combo->currentText().toStdString(), "Palazzo B");
    EXPECT_EQ(Edifici.FieldByName("idEdificio")->AsInteger(), 2) << "the set follows the choice";

    // Takes away the record that is chosen. Key 2 cannot be found again, so the refresh falls back
    // on Palazzo A.
    Connection.Execute("delete from Edifici where idEdificio = 2");
    combo->RefreshList();
    EXPECT_EQ(Items(combo), (QStringList{"Palazzo A", "Villetta", "Attico"})) << "a name shows without its blanks";
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_P(ComboBoxTest, AnEmptySetLeavesTheListEmpty)
{
    Connection.Execute("delete from Edifici");
    TVornDbComboBox* combo = Combo(&EdificiSource, "Nome", "idEdificio");
    combo->RefreshList();
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(combo->currentIndex(), -1);
}

TEST_P(ComboBoxTest, AChoiceRefillsTheChainInOrder)
{
    TADOQuery scale;
    scale.SetConnection(&Connection);
    // The parameter has the name of a field in the master set and takes its value from the current
    // building, so moving that set changes which staircases are read.
    scale.SetSQL("select * from Scale where idEdificio = :idEdificio order by idScala");
    scale.SetDataSource(&EdificiSource);
    scale.Open();
    TDataSource scaleSource;
    scaleSource.SetDataSet(&scale);
    Ddl("create table Piani (idPiano %ID%, Nome %TEXT%, idScala integer)");
    // The only floor belongs to staircase 3, so the last combo stays empty until that staircase is
    // current.
    Connection.Execute("insert into Piani (Nome, idScala) values ('Terra', 3)");
    TADOQuery piani;
    piani.SetConnection(&Connection);
    piani.SetSQL("select * from Piani where idScala = :idScala order by idPiano");
    piani.SetDataSource(&scaleSource);
    piani.Open();
    TDataSource pianiSource;
    pianiSource.SetDataSet(&piani);

    TVornDbComboBox* a = Combo(&EdificiSource, "Nome", "idEdificio");
    TVornDbComboBox* b = Combo(&scaleSource, "Nome", "idScala");
    TVornDbComboBox* c = Combo(&pianiSource, "Nome", "idPiano");
    a->SetLinkedTo(b);
    b->SetLinkedTo(c);
    // One call fills the chain: building 1 is chosen, which gives staircases 1 and 2; staircase 1
    // becomes current and has no floors.
    a->RefreshList();
    EXPECT_EQ(Items(b), (QStringList{"Scala 1", "Scala 2"}));
    EXPECT_EQ(c->count(), 0);

    a->setCurrentIndex(1);
    // Palazzo B has the key 2, which leads to staircase 3 and from there to its floor. The order
    // counts: the floors can be read only after the staircases have moved.
    a->Click();
    EXPECT_EQ(Items(b), (QStringList{"Scala unica"}));
    EXPECT_EQ(Items(c), (QStringList{"Terra"}));
}

TEST_P(ComboBoxTest, ChoosingAKeyNoLongerThereLeavesTheSetAtItsEnd)
{
    TVornDbComboBox* combo = Combo(&EdificiSource, "Nome", "idEdificio");
    combo->RefreshList();
    // Adds an item with a key that no record has, as if the row had been deleted after the list
    // was filled. It becomes the fourth item, index 3.
    combo->addItem(QStringLiteral("Demolito"), 99);
    combo->setCurrentIndex(3);
    combo->Click();
    // The search runs through the set without a match and stays at the end; the combo then drops
    // its choice, so it does not show a record that is not there.
    EXPECT_TRUE(Edifici.Eof());
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_FALSE(Edifici.ControlsDisabled());
}

INSTANTIATE_TEST_SUITE_P(Db, ComboBoxTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace db::test
