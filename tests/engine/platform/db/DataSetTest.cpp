/*
 * Exercises the data set classes (TADOTable, TADOQuery and the TDataSource links between them)
 * against real databases, once per backend named at the end. The fixture creates and fills a small
 * table, and each test then moves, edits, filters or links data sets over it. Results are usually
 * checked twice: once through the rows the data set holds, and once through Count, which asks the
 * database directly, so a change that stays only in memory or only in the table shows up. Many
 * tests run as a table of steps in which a step starts from the state the one before it left, so
 * the order of the entries matters.
 */
#include "DbFixture.h"

#include "engine/platform/db/DbError.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <stdexcept>

namespace db::test {
namespace {

// Gives each test a fresh Persone table with five rows and a closed table set pointed at it. The
// expected ids throughout the tests come from these rows: 1 (Tipo 1, Rossi), 2 (1, null), 3 (2,
// Rossi), 4 (1, Bianchi), 5 (1, rossi). Changing or reordering them breaks most expectations.
class DataSetTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one must look
        // for it and leave before it touches the connection.
        if (IsSkipped())
            return;
        // The inserts below never give idPersona, so the column has to number the rows itself,
        // starting from 1. Importo, Nato, Visto, bAttivo and Foto stay null in the seeded rows,
        // and tests that need a value there write it themselves.
        Ddl("create table Persone (idPersona %ID%, Tipo integer, Nome %TEXT%, Importo numeric(19,4), Nato %DATE%, "
            "Visto %DATETIME%, bAttivo %BOOL%, Foto %BLOB%)");
        // The insertion order decides the ids. The null name and the lower case 'rossi' are
        // deliberate material: they separate null from text and exact matches from those that
        // ignore case.
        const char* rows[][2] = {{"1", "Rossi"}, {"1", nullptr}, {"2", "Rossi"}, {"1", "Bianchi"}, {"1", "rossi"}};
        for (const auto& row : rows)
            Connection.Execute("insert into Persone (Tipo, Nome) values (:t, :n)",
                               {{"t", Value(std::stoi(row[0]))}, {"n", row[1] ? Value(row[1]) : Value()}});
        Persone.SetConnection(&Connection);
        Persone.SetTableName("Persone");
        // Ordering by the key makes the record number equal to the id while no row is deleted,
        // filtered out or sorted otherwise, and several tests count on that.
        Persone.SetIndexFieldNames("idPersona");
    }

    // Walks the whole set and returns its first column, which must therefore be the id. It moves
    // the cursor and leaves it on the last row with Eof true, so a caller that needs its old
    // position has to go back to it.
    std::vector<int> Ids(TDataSet& set)
    {
        std::vector<int> ids;
        for (set.First(); !set.Eof(); set.Next())
            ids.push_back(set.Fields(0)->AsInteger());
        return ids;
    }

    // As a member of the derived class it is destroyed before the members of DbTest. It also
    // outlives the body of the test, while the hooks set on it often capture that body's locals by
    // reference, so nothing may fire such a hook after the body has returned.
    TADOTable Persone;
};

TEST_P(DataSetTest, EventsFollowTheClassLibraryOrder)
{
    std::vector<std::string> events;
    // Builds one hook per event. The inner function holds a reference to the test's own vector and
    // a copy of the name pointer, which stays valid because the names are string literals.
    const auto log = [&events](const char* name) { return [&events, name](TDataSet*) { events.push_back(name); }; };
    Persone.BeforeOpen = log("BeforeOpen");
    Persone.AfterOpen = log("AfterOpen");
    Persone.BeforeInsert = log("BeforeInsert");
    Persone.OnNewRecord = log("OnNewRecord");
    Persone.AfterInsert = log("AfterInsert");
    Persone.BeforeEdit = log("BeforeEdit");
    Persone.AfterEdit = log("AfterEdit");
    Persone.BeforePost = log("BeforePost");
    Persone.AfterPost = log("AfterPost");
    Persone.BeforeCancel = log("BeforeCancel");
    Persone.AfterCancel = log("AfterCancel");
    Persone.BeforeDelete = log("BeforeDelete");
    Persone.AfterDelete = log("AfterDelete");
    Persone.BeforeScroll = log("BeforeScroll");
    Persone.AfterScroll = log("AfterScroll");
    Persone.BeforeClose = log("BeforeClose");
    Persone.AfterClose = log("AfterClose");

    // One action and the exact list of events it must raise, in order. The action is text so that
    // a failure can print it.
    struct Step {
        const char* Action;
        std::vector<std::string> Events;
    };
    // The steps form one session. Append and post create row 6, edit and post change it, insert
    // and cancel return to it, and delete removes it. The last moves then work on the seeded rows,
    // so a step can't be moved or dropped without checking those after it.
    const std::vector<Step> steps = {
        {"open", {"BeforeOpen", "AfterOpen", "AfterScroll"}},
        {"append", {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"post", {"BeforePost", "AfterPost"}},
        {"edit", {"BeforeEdit", "AfterEdit"}},
        {"post", {"BeforePost", "AfterPost"}},
        {"insert", {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"cancel", {"BeforeCancel", "AfterCancel"}},
        {"delete", {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"next", {"BeforeScroll", "AfterScroll"}},
        {"edit-then-next", {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
        {"close", {"BeforeClose", "AfterClose"}},
    };
    for (const Step& step : steps) {
        events.clear();
        const std::string action = step.Action;
        if (action == "open") {
            Persone.Open();
        } else if (action == "append") {
            Persone.Append();
            // Assigning a field raises none of the logged events, which is why the expected list
            // for append ends with AfterScroll.
            Persone.FieldByName("Nome")->SetAsString("Verdi");
        } else if (action == "post") {
            Persone.Post();
        } else if (action == "edit") {
            Persone.Edit();
            Persone.FieldByName("Tipo")->SetAsInteger(3);
        } else if (action == "insert") {
            Persone.Insert();
        } else if (action == "cancel") {
            Persone.Cancel();
        } else if (action == "delete") {
            Persone.Delete();
        } else if (action == "next") {
            // First brings the cursor to a known row but raises scroll events of its own, so the
            // log is emptied again before the move under test.
            Persone.First();
            events.clear();
            Persone.Next();
        } else if (action == "edit-then-next") {
            // Moving off a row in edit posts it first: the edit and post events must come before
            // the scroll events. The row is number 2, reached by the step before, and it receives
            // Tipo 4.
            Persone.Edit();
            Persone.FieldByName("Tipo")->SetAsInteger(4);
            Persone.Next();
        } else if (action == "close") {
            Persone.Close();
        }
        EXPECT_EQ(events, step.Events) << action;
    }
    // The events alone don't prove that anything was stored, so the database is asked too: the row
    // named Verdi was posted and then deleted, and exactly one row took Tipo 4 through the
    // implicit post.
    EXPECT_EQ(Count("select count(*) from Persone where Nome = 'Verdi'"), 0) << "the appended row was deleted";
    EXPECT_EQ(Count("select count(*) from Persone where Tipo = 4"), 1);
}

TEST_P(DataSetTest, ExceptionInBeforePostKeepsTheRowUnpostedAndInEdit)
{
    Persone.Open();
    // BeforePost runs before anything is written, so an exception thrown there must reach the
    // caller unchanged, leave the record in insert and store no row.
    Persone.BeforePost = [](TDataSet*) { throw std::runtime_error("Nome obbligatorio"); };
    Persone.Append();
    Persone.FieldByName("Nome")->SetAsString("Neri");
    EXPECT_THROW(Persone.Post(), std::runtime_error);
    EXPECT_EQ(Persone.State(), TDataSetState::dsInsert);
    EXPECT_EQ(Count("select count(*) from Persone where Nome = 'Neri'"), 0);

    Persone.Cancel();
    Persone.First();
    Persone.Edit();
    Persone.FieldByName("Nome")->SetAsString("Neri");
    // Abort raises EAbort instead of an ordinary error. It must stop the post in the same way,
    // this time for an existing row, which keeps both its dsEdit state and the typed value.
    Persone.BeforePost = [](TDataSet*) { Abort(); };
    EXPECT_THROW(Persone.Post(), EAbort);
    EXPECT_EQ(Persone.State(), TDataSetState::dsEdit);
    EXPECT_EQ(Persone.FieldByName("Nome")->AsString(), "Neri");
    EXPECT_EQ(Count("select count(*) from Persone where Nome = 'Neri'"), 0);

    // Assigning nullptr removes the hook. The edit is still pending, so the same record can now be
    // posted without typing the value again.
    Persone.BeforePost = nullptr;
    Persone.Post();
    EXPECT_EQ(Count("select count(*) from Persone where Nome = 'Neri'"), 1);
}

TEST_P(DataSetTest, PostOfAnAppendedRowExposesItsIdentity)
{
    Persone.Open();
    Persone.Append();
    // The id is assigned by the database, so it is null until Post stores the row and reads the
    // new number back into the current record.
    EXPECT_TRUE(Persone.FieldByName("idPersona")->IsNull());
    Persone.FieldByName("Nome")->SetAsString("Verdi");
    // The currency is scaled by four decimals, so 25000 stands for 2.5.
    Persone.FieldByName("Importo")->SetAsCurrency(Currency::FromScaled(25000));
    Persone.Post();
    const int id = Persone.FieldByName("idPersona")->AsInteger();
    EXPECT_EQ(id, 6);
    // Count returns the integer of a single cell, so it also serves to read one id. Comparing it
    // with the field shows that the data set took the number of its own row.
    EXPECT_EQ(Count("select idPersona from Persone where Nome = 'Verdi'"), id);
    EXPECT_EQ(Persone.RecordCount(), 6);
    EXPECT_EQ(Persone.FieldByName("Nome")->AsString(), "Verdi");

    // A second append checks that the next id is read afresh and isn't left over from the first
    // one.
    Persone.Append();
    Persone.FieldByName("Nome")->SetAsString("Gialli");
    Persone.Post();
    EXPECT_EQ(Persone.FieldByName("idPersona")->AsInteger(), 7);
}

TEST_P(DataSetTest, LocateAndLookupOnTwoFields)
{
    Persone.Open();
    Persone.Last();
    // One search and the id it must find. An Id of 0 means no row matches, and a null Nome is
    // searched as a null value, not as empty text.
    struct Case {
        int Tipo;
        const char* Nome;
        TLocateOptions Options;
        int Id;
    };
    // With no options the text must match exactly: 'rossi' skips rows 1 and 2 and finds 5.
    // Ignoring case, 'ROSSI' with Tipo 2 finds 3, and a partial key lets 'Bia' find Bianchi. Both
    // fields must match in the same row, so Bianchi with Tipo 2 finds nothing.
    const Case cases[] = {
        {1, "Rossi", 0, 1},
        {2, "Rossi", 0, 3},
        {1, "rossi", 0, 5},
        {2, "ROSSI", loCaseInsensitive, 3},
        {1, "Bia", loPartialKey, 4},
        {1, "bia", loPartialKey | loCaseInsensitive, 4},
        {2, "Bianchi", 0, 0},
        {1, nullptr, 0, 2},
    };
    for (const Case& c : cases) {
        // Starting from the last row shows that the search covers the whole set and not just the
        // rows after the cursor. It also fixes where a failed search must leave the cursor: still
        // on row 5.
        Persone.Last();
        const bool found =
            Persone.Locate("Tipo;Nome", {Value(c.Tipo), c.Nome ? Value(c.Nome) : Value()}, c.Options);
        // A null Nome can be streamed here because GoogleTest prints a null pointer as "(null)".
        EXPECT_EQ(found, c.Id != 0) << c.Nome;
        EXPECT_EQ(Persone.FieldByName("idPersona")->AsInteger(), c.Id != 0 ? c.Id : 5) << c.Nome;
    }
    // Unlike Locate without options, Lookup ignores case: 'rossi' with Tipo 2 is found in row 3,
    // whose name is Rossi. When nothing matches, it gives a null value and raises no error.
    EXPECT_EQ(Persone.Lookup("Tipo;Nome", {Value(2), Value("rossi")}, "idPersona").ToInt64(), 3);
    EXPECT_TRUE(Persone.Lookup("Tipo", {Value(9)}, "idPersona").IsNull());
}

TEST_P(DataSetTest, FilterKeepsTheRightRows)
{
    // Only row 1 gets an amount and a birth date. In the other rows they stay null, so the
    // comparisons on those columns also show that null is neither greater nor smaller than a
    // constant.
    Connection.Execute("update Persone set Importo = 12.5, Nato = '1970-05-01' where idPersona = 1");
    Persone.Open();
    struct Case {
        const char* Filter;
        std::vector<int> Ids;
    };
    // Text is compared without regard to case, so Nome='Rossi' keeps row 5 as well. "and" binds
    // tighter than "or": the second filter reads as (Tipo 1 and Rossi) or null, giving rows 1 and
    // 5 plus row 2. With = and <> the word null tests for a missing value.
    const Case cases[] = {
        {"Tipo=1 and (Nome='Rossi' or Nome=null)", {1, 2, 5}},
        {"Tipo = 1 and Nome = 'Rossi' or Nome = null", {1, 2, 5}},
        {"Tipo<>1", {3}},
        {"Nome<>null", {1, 3, 4, 5}},
        {"Tipo>=2 or idPersona<2", {1, 3}},
        {"Nome>'C' and Nome<='rossi'", {1, 3, 5}},
        {"Importo>12.25", {1}},
        {"Nato='1970-05-01'", {1}},
        {"Nato=#1970-05-01#", {1}},
        {"Nato<'01/01/1980'", {1}},
        {"not (Tipo=1)", {3}},
        {"[Nome]='bianchi'", {4}},
        {"Nome='O''Brien'", {}},
        {"", {1, 2, 3, 4, 5}},
    };
    // Filtering is switched on before there is a filter text, so each SetFilter below must take
    // effect at once on the open set.
    Persone.SetFiltered(true);
    for (const Case& c : cases) {
        Persone.SetFilter(c.Filter);
        EXPECT_EQ(Ids(Persone), c.Ids) << c.Filter;
    }
    // Switching Filtered off brings all five rows back whatever filter text is set.
    Persone.SetFiltered(false);
    EXPECT_EQ(Ids(Persone).size(), 5u);
}

// SetFilter must check the whole text before it replaces the current one. A refused filter leaves
// both the old text and the rows it selects as they were.
TEST_P(DataSetTest, MalformedFilterIsRefusedAndTheOldOneKept)
{
    Persone.Open();
    Persone.SetFiltered(true);
    Persone.SetFilter("Tipo=2");
    const char* bad[] = {"Tipo=", "Tipo 1", "(Tipo=1", "Nome='Rossi", "Tipo=1 and", "=1", "Tipo=1 xyz", "Nato=#2024#",
                         "Tipo ! 1"};
    for (const char* filter : bad) {
        EXPECT_THROW(Persone.SetFilter(filter), EDatabaseError) << filter;
        EXPECT_EQ(Persone.Filter(), "Tipo=2");
    }
    std::string manyConditions = "Tipo=1";
    // Adds 2000 conditions to the first one, 2001 in all, which is more than the 1000 a filter may
    // hold.
    for (int i = 0; i < 2000; ++i)
        manyConditions += " or Tipo=1";
    for (const std::string& hostile : {std::string(5000, '(') + "Tipo=1", manyConditions}) {
        EXPECT_THROW(Persone.SetFilter(hostile), EDatabaseError) << "deep or huge filters are refused, not run";
    }
    // This text is well formed but names a field the table lacks. It is refused when set, not
    // later while rows are read.
    EXPECT_THROW(Persone.SetFilter("Nessuno=1"), EDatabaseError);
    EXPECT_EQ(Persone.Filter(), "Tipo=2");
    EXPECT_EQ(Ids(Persone), std::vector<int>{3});
}

TEST_P(DataSetTest, FilterConstantsOfEveryKindAndItsLimits)
{
    // Row 6 gets bAttivo false and row 3 gets true, while the others keep null. That lets the
    // filters tell false from a missing value: bAttivo=false must keep row 6 alone.
    Connection.Execute("insert into Persone (Tipo, Nome, bAttivo) values (3, 'O''Brien', :f)", {{"f", Value(false)}});
    Connection.Execute("update Persone set bAttivo = :t where idPersona = 3", {{"t", Value(true)}});
    Persone.Open();
    Persone.SetFiltered(true);
    struct Case {
        std::string Filter;
        std::vector<int> Ids;
    };
    // Both helpers build filters of an exact size that all select row 3. nested wraps one
    // condition in the given number of brackets, and chain joins the given number of conditions,
    // its loop starting at 1 because the first is already in the text.
    const auto nested = [](int depth) { return std::string(depth, '(') + "Tipo=2" + std::string(depth, ')'); };
    const auto chain = [](int conditions) {
        std::string text = "Tipo=2";
        for (int i = 1; i < conditions; ++i)
            text += " or Tipo=2";
        return text;
    };
    // An order comparison with null keeps no row, not even the one whose name is null, unlike =
    // and <> with null. A filter made of spaces acts as an empty one. The last two entries are the
    // largest allowed: 199 nested brackets and 1000 conditions.
    const Case cases[] = {
        {"Nome='O''Brien'", {6}},
        {"Tipo!=1", {3, 6}},
        {"Tipo>-1 and Tipo<2", {1, 2, 4, 5}},
        {"Tipo=-1", {}},
        {"bAttivo=false", {6}},
        {"bAttivo=true", {3}},
        {"Nome<'C'", {4}},
        {"Nome>null", {}},
        {"Nome<=null", {}},
        {"   ", {1, 2, 3, 4, 5, 6}},
        {nested(199), {3}},
        {chain(1000), {3}},
    };
    for (const Case& c : cases) {
        Persone.SetFilter(c.Filter);
        EXPECT_EQ(Ids(Persone), c.Ids) << c.Filter.substr(0, 40);
    }
    // One step beyond each limit is refused. The filter that stays is the last one of the table
    // above, which keeps row 3, so that table must go on ending with a filter that gives this
    // result.
    for (const std::string& tooMuch : {nested(200), chain(1001)}) {
        EXPECT_THROW(Persone.SetFilter(tooMuch), EDatabaseError) << tooMuch.substr(0, 40);
        EXPECT_EQ(Ids(Persone), std::vector<int>{3}) << "the filter before stays";
    }
}

TEST_P(DataSetTest, OnFilterRecordAndCalculatedAndLookupFields)
{
    // The ids that Tipi assigns, 1 and 2, are the Tipo values used in Persone, so the lookup of a
    // row with Tipo 2 gives Inquilino.
    Ddl("create table Tipi (idTipo %ID%, Descrizione %TEXT%)");
    Connection.Execute("insert into Tipi (Descrizione) values ('Proprietario')");
    Connection.Execute("insert into Tipi (Descrizione) values ('Inquilino')");
    TADOTable tipi;
    tipi.SetConnection(&Connection);
    tipi.SetTableName("Tipi");
    // The lookup reads its rows from this set, so it is opened before Persone.
    tipi.Open();

    Persone.AddCalcField("calDoppio", TFieldType::ftInteger);
    Persone.AddLookupField("lkTipo", TFieldType::ftString, "Tipo", &tipi, "idTipo", "Descrizione");
    Persone.OnCalcFields = [](TDataSet* set) {
        set->FieldByName("calDoppio")->SetAsInteger(set->FieldByName("Tipo")->AsInteger() * 2);
    };
    // The hook filters on a calculated field, so the calculated values of a row must be ready
    // before the row is offered to it. Only row 3 passes: its Tipo is 2 and its double is 4.
    Persone.OnFilterRecord = [](TDataSet* set, bool& accept) {
        accept = set->FieldByName("calDoppio")->AsInteger() == 4;
    };
    Persone.Open();
    EXPECT_EQ(Persone.FieldByName("calDoppio")->AsInteger(), 2);
    EXPECT_EQ(Persone.FieldByName("lkTipo")->AsString(), "Proprietario");
    Persone.SetFiltered(true);
    // Ids stops on the last accepted row, so row 3 is current afterwards and the next lines read
    // and edit it.
    EXPECT_EQ(Ids(Persone), std::vector<int>{3});
    EXPECT_EQ(Persone.FieldByName("lkTipo")->AsString(), "Inquilino");
    Persone.Edit();
    // Tipo 1 gives a double of 2, which the filter hook would refuse, yet the record stays current
    // while it is being edited. Both the calculated field and the lookup change at once, before
    // any post.
    Persone.FieldByName("Tipo")->SetAsInteger(1);
    EXPECT_EQ(Persone.FieldByName("calDoppio")->AsInteger(), 2) << "recalculated while editing";
    EXPECT_EQ(Persone.FieldByName("lkTipo")->AsString(), "Proprietario") << "the lookup follows its key";
    Persone.FieldByName("Nome")->SetAsString("Altro");
    EXPECT_EQ(Persone.FieldByName("lkTipo")->AsString(), "Proprietario") << "another field's change keeps it";
    EXPECT_EQ(Persone.FieldByName("calDoppio")->AsInteger(), 2);
    // A calculated field can be written from OnCalcFields but not by ordinary code, even while the
    // record is in edit.
    EXPECT_THROW(Persone.FieldByName("calDoppio")->SetAsInteger(9), EDatabaseError);
    Persone.Cancel();
}

// More rows than one block of calculated values holds, then new ones: each row keeps its own, the new rows too.
TEST_P(DataSetTest, CalculatedValuesFollowTheirRowsPastManyRowsAndNewOnes)
{
    Ddl("create table Numeri (idNumero %ID%, Valore integer)");
    // Fills Valore with the numbers 1 to 2100 in one statement, so each row has a different,
    // predictable double.
    Connection.Execute("insert into Numeri (Valore) with recursive n(i) as (select 1 union all select i+1 from n "
                       "where i<2100) select i from n");
    TADOTable numeri;
    numeri.SetConnection(&Connection);
    numeri.SetTableName("Numeri");
    numeri.SetIndexFieldNames("Valore");
    numeri.AddCalcField("calDoppio", TFieldType::ftInteger);
    numeri.OnCalcFields = [](TDataSet* set) {
        set->FieldByName("calDoppio")->SetAsInteger(set->FieldByName("Valore")->AsInteger() * 2);
    };
    numeri.Open();
    // Both values are larger than any already there, so the new rows sort last under the Valore
    // order. They are added after the first reading, so their calculated cells must be stored for
    // rows that didn't exist at opening.
    for (const int valore : {5000, 5001}) {
        numeri.Append();
        numeri.FieldByName("Valore")->SetAsInteger(valore);
        numeri.Post();
    }
    // The display keeps each row's values: the second pass reads what the first one stored.
    numeri.KeepCalculatedCells = true;
    // Collects the Valore of the wrong rows instead of checking inside the loop, so a failure
    // gives one list and not thousands of messages.
    std::vector<int> sbagliati;
    for (int passata = 0; passata < 2; ++passata)
        for (int riga = 0; riga < numeri.RecordCount(); ++riga) {
            const TDisplayRecord record(numeri, riga);
            if (numeri.FieldByName("calDoppio")->AsInteger() != 2 * numeri.FieldByName("Valore")->AsInteger())
                sbagliati.push_back(numeri.FieldByName("Valore")->AsInteger());
        }
    EXPECT_EQ(numeri.RecordCount(), 2102);
    EXPECT_EQ(sbagliati, std::vector<int>());
    // Going to a new row by its value works its field out through the ordinary cursor, not through
    // a display record: 5000 must give 10000.
    ASSERT_TRUE(numeri.Locate("Valore", {Value(5000)}));
    EXPECT_EQ(numeri.FieldByName("calDoppio")->AsInteger(), 10000);
}

TEST_P(DataSetTest, MasterDetailOnSeveralFieldsFillsTheLinkFields)
{
    Ddl("create table Esercizi (idEsercizio %ID%, idCondominio integer, Anno integer)");
    Ddl("create table Gestioni (idGestione %ID%, idCondominio integer, idEsercizio integer, Descrizione %TEXT%)");
    Connection.Execute("insert into Esercizi (idCondominio, Anno) values (1, 2023)");
    Connection.Execute("insert into Esercizi (idCondominio, Anno) values (2, 2024)");
    Connection.Execute("insert into Gestioni (idCondominio, idEsercizio, Descrizione) values (1, 1, 'Ordinaria')");
    // This row shares idEsercizio 2 with the second master row but has another idCondominio. It
    // would appear in the detail if only one of the two link fields were compared.
    Connection.Execute("insert into Gestioni (idCondominio, idEsercizio, Descrizione) values (1, 2, 'Sbagliata')");
    Connection.Execute("insert into Gestioni (idCondominio, idEsercizio, Descrizione) values (2, 2, 'Riscaldamento')");

    TADOTable esercizi;
    esercizi.SetConnection(&Connection);
    esercizi.SetTableName("Esercizi");
    esercizi.SetIndexFieldNames("idEsercizio");
    TDataSource datEsercizi(&esercizi);
    TADOTable gestioni;
    gestioni.SetConnection(&Connection);
    gestioni.SetTableName("Gestioni");
    // The link fields come first in the index, in the same order as in MasterFields, because the
    // two lists are paired by position. The idGestione at the end only fixes the order of the rows
    // within one master row.
    gestioni.SetIndexFieldNames("idCondominio;idEsercizio;idGestione");
    gestioni.SetMasterSource(&datEsercizi);
    gestioni.MasterFields = "idCondominio;idEsercizio";
    esercizi.Open();
    gestioni.Open();

    const auto descriptions = [&gestioni] {
        std::vector<std::string> out;
        for (gestioni.First(); !gestioni.Eof(); gestioni.Next())
            out.push_back(gestioni.FieldByName("Descrizione")->AsString());
        return out;
    };
    EXPECT_EQ(descriptions(), std::vector<std::string>{"Ordinaria"});
    esercizi.Next();
    EXPECT_EQ(descriptions(), std::vector<std::string>{"Riscaldamento"});

    // A new detail row starts with the link fields of the current master row, here 2 and 2, so the
    // caller types only the description and the row belongs to the right master once posted.
    gestioni.Append();
    EXPECT_EQ(gestioni.FieldByName("idCondominio")->AsInteger(), 2);
    EXPECT_EQ(gestioni.FieldByName("idEsercizio")->AsInteger(), 2);
    gestioni.FieldByName("Descrizione")->SetAsString("Straordinaria");
    gestioni.Post();
    EXPECT_EQ(Count("select count(*) from Gestioni where idCondominio = 2 and idEsercizio = 2"), 2);
    esercizi.First();
    EXPECT_EQ(descriptions(), std::vector<std::string>{"Ordinaria"});
    // Read again for each master row, the detail still writes its own rows.
    gestioni.First();
    gestioni.Edit();
    gestioni.FieldByName("Descrizione")->SetAsString("Ordinaria 2023");
    gestioni.Post();
    EXPECT_EQ(Count("select count(*) from Gestioni where Descrizione = 'Ordinaria 2023' and idEsercizio = 1"), 1);

    // With controls disabled the master can move without the detail being read again.
    // EnableControls then brings the detail to the row where the master stopped, with its two rows
    // in idGestione order.
    esercizi.DisableControls();
    esercizi.Last();
    EXPECT_EQ(descriptions(), std::vector<std::string>{"Ordinaria 2023"}) << "the detail waits while controls are off";
    esercizi.EnableControls();
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"Riscaldamento", "Straordinaria"}));

    // Closing the master leaves no row to follow, so the detail must show nothing and not the rows
    // of the last master row.
    esercizi.Close();
    EXPECT_TRUE(gestioni.IsEmpty());
}

TEST_P(DataSetTest, ADetailFindsItsMasterKeysAgainWhenTheMasterOrTheKeysChange)
{
    Ddl("create table Esercizi (idEsercizio %ID%, idCondominio integer)");
    // Chiusi holds the link fields in other column positions than Esercizi and starts with the
    // year. A detail that remembered the key's position from its first master would read the wrong
    // column here and find no row.
    Ddl("create table Chiusi (Anno integer, idCondominio integer, idEsercizio integer)");
    Ddl("create table Gestioni (idGestione %ID%, idCondominio integer, idEsercizio integer, Descrizione %TEXT%)");
    for (const char* sql : {"insert into Esercizi (idCondominio) values (1)",
                            "insert into Esercizi (idCondominio) values (2)",
                            "insert into Chiusi (Anno, idCondominio, idEsercizio) values (2021, 1, 2)",
                            "insert into Chiusi (Anno, idCondominio, idEsercizio) values (2020, 2, 3)",
                            "insert into Gestioni (idCondominio, idEsercizio, Descrizione) values (1, 1, 'uno')",
                            "insert into Gestioni (idCondominio, idEsercizio, Descrizione) values (2, 2, 'due')",
                            "insert into Gestioni (idCondominio, idEsercizio, Descrizione) values (3, 3, 'tre')"})
        Connection.Execute(sql);
    const auto tabella = [this](TADOTable& t, const char* nome) {
        t.SetConnection(&Connection);
        t.SetTableName(nome);
        t.SetIndexFieldNames("idEsercizio");
    };
    TADOTable esercizi;
    tabella(esercizi, "Esercizi");
    TDataSource datEsercizi(&esercizi);
    TADOTable chiusi;
    tabella(chiusi, "Chiusi");
    TDataSource datChiusi(&chiusi);
    TADOTable gestioni;
    tabella(gestioni, "Gestioni");
    gestioni.SetMasterSource(&datEsercizi);
    gestioni.MasterFields = "idEsercizio";
    esercizi.Open();
    chiusi.Open();
    gestioni.Open();
    // Gives empty text when the detail has no row, so a missing match fails as a plain comparison
    // and doesn't read a field of an empty set.
    const auto descrizione = [&gestioni] {
        return gestioni.IsEmpty() ? std::string() : gestioni.FieldByName("Descrizione")->AsString();
    };
    EXPECT_EQ(descrizione(), "uno");
    esercizi.Next();
    EXPECT_EQ(descrizione(), "due");

    // Another master, its key in another column.
    gestioni.SetMasterSource(&datChiusi);
    chiusi.First();
    EXPECT_EQ(descrizione(), "due");
    chiusi.Next();
    EXPECT_EQ(descrizione(), "tre");

    // Other keys, read at the master's next move.
    gestioni.SetIndexFieldNames("idCondominio;idGestione");
    gestioni.MasterFields = "idCondominio";
    chiusi.First();
    EXPECT_EQ(descrizione(), "uno");
    chiusi.Next();
    EXPECT_EQ(descrizione(), "due");
}

TEST_P(DataSetTest, QueryTakesItsParametersFromTheMasterRow)
{
    TDataSource datPersone(&Persone);
    TADOQuery omonimi;
    omonimi.SetConnection(&Connection);
    // The parameter names are those of the master's fields, and each one takes its value from the
    // current row of Persone. On row 1 the query looks for other people with the same name.
    omonimi.SetSQL("select idPersona from Persone where Nome = :Nome and idPersona <> :idPersona order by idPersona");
    omonimi.SetDataSource(&datPersone);
    Persone.Open();
    omonimi.Open();
    // Row 5 is found although its name is in lower case, so the database compares this column
    // without regard to case.
    EXPECT_EQ(Ids(omonimi), (std::vector<int>{3, 5}));
    ASSERT_TRUE(Persone.Locate("idPersona", {Value(4)}));
    EXPECT_TRUE(omonimi.IsEmpty());
    ASSERT_TRUE(Persone.Locate("idPersona", {Value(3)}));
    EXPECT_EQ(Ids(omonimi), (std::vector<int>{1, 5}));
}

// A value handed out as a save ends reaches the held rows written after the mark, in whatever way they were
// written (appended, edited, read again), and nothing is written to the database.
TEST_P(DataSetTest, AValueGivenAsTheSaveEndsReachesTheRowsWrittenSinceTheMark)
{
    // One way of writing a row after the mark, and the id of the row that must receive the value.
    // scrivi leaves exactly one row with Tipo -9, the provisional value to be replaced.
    struct Caso {
        const char* modo;
        int id;
        std::function<void(TADOTable&, TADOConnection&)> scrivi;
    };
    const std::vector<Caso> casi = {
        {"aggiunta", 6,
         [](TADOTable& t, TADOConnection&) {
             t.Append();
             t.FieldByName("Tipo")->SetAsInteger(-9);
             t.Post();
         }},
        {"modificata", 3,
         [](TADOTable& t, TADOConnection&) {
             t.Edit();
             t.FieldByName("Tipo")->SetAsInteger(-9);
             t.Post();
             // Moves off the edited row, so the replacement must also reach held rows that aren't
             // current.
             t.First();
         }},
        {"riletta", 4,
         [](TADOTable& t, TADOConnection& c) {
             // The statement goes round the data set, which learns of -9 only from Refresh. A row
             // read after the mark counts as written since the mark.
             c.Execute("update Persone set Tipo=-9 where idPersona=4");
             t.Refresh();
         }},
    };
    Persone.Open();
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.modo);
        ASSERT_TRUE(Persone.Locate("idPersona", {Value(3)}));
        // The mark must be taken before the write: it divides the rows held so far from those
        // written later.
        const THeldMark segno = Persone.HeldMark();
        caso.scrivi(Persone, Connection);
        Persone.ReplaceHeldValue("Tipo", Value(-9), Value(40), segno);
        std::vector<int> quaranta;
        for (Persone.First(); !Persone.Eof(); Persone.Next())
            if (Persone.FieldByName("Tipo")->AsInteger() == 40)
                quaranta.push_back(Persone.FieldByName("idPersona")->AsInteger());
        EXPECT_EQ(quaranta, std::vector<int>{caso.id});
        // The replacement touches only the rows in memory, so the table must still hold -9. The
        // update and Refresh that follow remove both -9 and the held 40, so the next case starts
        // without them.
        EXPECT_EQ(Count("select count(*) from Persone where Tipo=-9"), 1);
        Connection.Execute("update Persone set Tipo=1 where Tipo=-9");
        Persone.Refresh();
    }
}

TEST_P(DataSetTest, RefreshKeepsTheCurrentRow)
{
    Persone.Open();
    ASSERT_TRUE(Persone.Locate("idPersona", {Value(3)}));
    Connection.Execute("delete from Persone where idPersona = 1");
    Connection.Execute("update Persone set Nome = 'Verdi' where idPersona = 3");
    // The current row is found again by its key and not by its position: with row 1 gone, id 3
    // moves from record 3 to record 2, and its new name is read.
    Persone.Refresh();
    EXPECT_EQ(Persone.FieldByName("idPersona")->AsInteger(), 3);
    EXPECT_EQ(Persone.FieldByName("Nome")->AsString(), "Verdi");
    EXPECT_EQ(Persone.RecNo(), 2);
    EXPECT_EQ(Persone.RecordCount(), 4);
}

TEST_P(DataSetTest, CursorBookmarksAndOrder)
{
    Persone.Open();
    EXPECT_TRUE(Persone.Bof());
    EXPECT_FALSE(Persone.Eof());
    EXPECT_EQ(Persone.RecNo(), 1);
    // Last sets Eof as soon as it lands. A further Next has nowhere to go and leaves the record
    // number unchanged, and Prior clears Eof.
    Persone.Last();
    EXPECT_TRUE(Persone.Eof());
    EXPECT_EQ(Persone.RecNo(), 5);
    Persone.Next();
    EXPECT_EQ(Persone.RecNo(), 5);
    Persone.Prior();
    EXPECT_FALSE(Persone.Eof());
    const TBookmark mark = Persone.GetBookmark();
    EXPECT_EQ(Persone.FieldByName("idPersona")->AsInteger(), 4);
    // Changing the order of an open set sorts it again but keeps the current row. The missing name
    // sorts first, and idPersona settles the order of equal names.
    Persone.SetIndexFieldNames("Nome;idPersona");
    EXPECT_EQ(Persone.FieldByName("idPersona")->AsInteger(), 4) << "changing the order keeps the row";
    EXPECT_EQ(Ids(Persone), (std::vector<int>{2, 4, 1, 3, 5}));
    Persone.SetIndexFieldNames("Tipo DESC;idPersona");
    EXPECT_EQ(Ids(Persone), (std::vector<int>{3, 1, 2, 4, 5}));
    // The bookmark stands for the row and not for its position, so it survives two changes of
    // order and the moves made by Ids. Refresh ends it, because the rows are then read anew.
    ASSERT_TRUE(Persone.BookmarkValid(mark));
    Persone.GotoBookmark(mark);
    EXPECT_EQ(Persone.FieldByName("idPersona")->AsInteger(), 4);
    // The record number counts in the current order, which here is 3, 1, 2, 4, 5, so record 2 is
    // id 1.
    Persone.SetRecNo(2);
    EXPECT_EQ(Persone.FieldByName("idPersona")->AsInteger(), 1);
    Persone.Refresh();
    EXPECT_FALSE(Persone.BookmarkValid(mark));
    EXPECT_THROW(Persone.GotoBookmark(mark), EDatabaseError);
}

TEST_P(DataSetTest, TheCursorStopsAtItsEndsAndAnInsertIsNoRowYet)
{
    Persone.Open();
    // A requested distance, the distance actually moved, and the resulting position and end flags.
    // Distance and Moved differ when an end stops the move.
    struct Step {
        int Distance;
        int Moved;
        int RecNo;
        bool Bof;
        bool Eof;
    };
    // The moves run one after the other from record 1. Asking for 9 from record 1 moves 4 and sets
    // Eof. Going back exactly 4 reaches record 1 without setting Bof, since the flag is raised by
    // trying to pass the end, not by arriving there.
    const Step steps[] = {
        {-1, 0, 1, true, false}, {3, 3, 4, false, false}, {-2, -2, 2, false, false},
        {-5, -1, 1, true, false}, {9, 4, 5, false, true}, {-4, -4, 1, false, false},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Persone.MoveBy(s.Distance), s.Moved) << s.Distance;
        EXPECT_EQ(Persone.RecNo(), s.RecNo) << s.Distance;
        EXPECT_EQ(Persone.Bof(), s.Bof) << s.Distance;
        EXPECT_EQ(Persone.Eof(), s.Eof) << s.Distance;
    }
    Persone.SetRecNo(3);
    Persone.Insert();
    // A row being inserted has no position yet, so its number is 0 until it is posted.
    EXPECT_EQ(Persone.RecNo(), 0);
    Persone.Cancel();
    EXPECT_EQ(Persone.RecNo(), 3) << "a cancelled insert goes back to the row it started from";
    Persone.SetRecNo(2);
    Persone.Delete();
    EXPECT_EQ(Persone.FieldByName("idPersona")->AsInteger(), 3) << "after a deletion, the row that followed it";
    EXPECT_EQ(Persone.RecNo(), 2);

    Persone.SetFiltered(true);
    Persone.SetFilter("Tipo=9");
    // No row has Tipo 9, so the set is empty: both end flags are true together and Last does
    // nothing harmful.
    Persone.Last();
    EXPECT_TRUE(Persone.Bof());
    EXPECT_TRUE(Persone.Eof());
    EXPECT_TRUE(Persone.IsEmpty());
    EXPECT_THROW(Persone.Delete(), EDatabaseError) << "nothing to delete";
    Persone.Append();
    EXPECT_FALSE(Persone.IsEmpty()) << "a row being inserted is there to edit";
    Persone.Cancel();
    EXPECT_TRUE(Persone.IsEmpty());
}

// Rows past what the first block of memory holds keep every cell of the rows read before them.
TEST_P(DataSetTest, ManyRowsKeepEveryCell)
{
    TADOQuery query;
    query.SetConnection(&Connection);
    // The rows are ordered by i, so the first cell equals the record number and the second its
    // double. A cell overwritten or shifted by a later row is seen at once.
    query.SetSQL("with recursive n(i) as (select 1 union all select i + 1 from n where i < 12000) "
                 "select i, i * 2 as doppio from n order by i");
    query.Open();
    ASSERT_EQ(query.RecordCount(), 12000);
    // The positions are visited out of reading order only after all rows are in, so the early ones
    // are checked after the later ones have been stored.
    for (const int recNo : {1, 2, 4000, 8192, 12000}) {
        query.SetRecNo(recNo);
        EXPECT_EQ(query.Fields(0)->AsInteger(), recNo);
        EXPECT_EQ(query.Fields(1)->AsInteger(), recNo * 2) << recNo;
    }
}

TEST_P(DataSetTest, ReadOnlyRequiredAndTheSetTextHook)
{
    Persone.Open();
    TField* nome = Persone.FieldByName("Nome");
    EXPECT_THROW(nome->SetAsString("x"), EDatabaseError) << "not in edit mode";
    // Required is checked by Post, not on assignment, so the append itself succeeds and the error
    // comes only when the row is posted without a name.
    nome->Required = true;
    Persone.Append();
    // The test compares the text of the message, so the exception is caught by hand: EXPECT_THROW
    // would check only its type.
    try {
        Persone.Post();
        FAIL() << "a required field without value was posted";
    } catch (const EDatabaseError& e) {
        // PostgreSQL gives the names of unquoted columns in small letters.
        EXPECT_EQ(e.what(), "Il campo '" + nome->FieldName() + "' deve avere un valore");
    }
    // SetText passes through the hook, while SetAsString inside it stores the value directly. That
    // keeps the hook from calling itself, and the prefix is added once.
    nome->OnSetText = [](TField* field, const std::string& text) { field->SetAsString("Sig. " + text); };
    nome->SetText("Verdi");
    EXPECT_EQ(nome->AsString(), "Sig. Verdi");
    // A read-only field refuses a value even though the record is in insert, but it doesn't stop
    // the rest of the row from being posted.
    Persone.FieldByName("idPersona")->ReadOnly = true;
    EXPECT_THROW(Persone.FieldByName("idPersona")->SetAsInteger(99), EDatabaseError);
    Persone.Post();
    EXPECT_EQ(Count("select count(*) from Persone where Nome = 'Sig. Verdi'"), 1);

    Persone.Close();
    Persone.ReadOnly = true;
    Persone.Open();
    EXPECT_THROW(Persone.Edit(), EDatabaseError);
    // This also means the Required set on the field before closing is found again on the field
    // looked up after opening.
    EXPECT_TRUE(Persone.FieldByName("Nome")->Required) << "field settings stay from one opening to the next";
}

TEST_P(DataSetTest, UnknownFieldRaisesTheFieldNotFoundError)
{
    Persone.Name = "tblPersone";
    Persone.Open();
    try {
        Persone.FieldByName("Cognome");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "tblPersone: Campo 'Cognome' non trovato");
    }
    // FindField answers a missing name with a null pointer where FieldByName raises an error. Both
    // ignore the case of the name and return the same field object.
    EXPECT_EQ(Persone.FindField("cognome"), nullptr);
    EXPECT_EQ(Persone.FindField("NOME"), Persone.FieldByName("nome"));
}

TEST_P(DataSetTest, FieldsAreFoundByNameInAnyCaseAfterEveryChangeOfTheFields)
{
    Persone.Open();
    ASSERT_NE(Persone.FindField("importo"), nullptr);
    Persone.Close();
    TField* calcolato = Persone.AddCalcField("calTipo", TFieldType::ftString);
    // The accented letter checks that names are matched without regard to case beyond plain ASCII
    // too, while a letter without its accent remains a different name.
    TField* accentato = Persone.AddCalcField("calCittà", TFieldType::ftString);
    EXPECT_EQ(Persone.FindField("CALTIPO"), calcolato);
    EXPECT_EQ(Persone.FindField("CALCITTÀ"), accentato);
    EXPECT_EQ(Persone.FindField("calcitta"), nullptr);
    // Names that differ only in case would be the same for a search, so the second one is refused.
    EXPECT_THROW(Persone.AddCalcField("CalTipo", TFieldType::ftString), EDatabaseError);

    Ddl("create table Archivio (idPersona %ID%, Cognome %TEXT%)");
    // The new table replaces the fields that came from the old one, and the index of names must
    // follow: Importo is gone and Cognome is found. The calculated field belongs to the set and
    // remains the same object.
    Persone.SetTableName("Archivio");
    Persone.Open();
    EXPECT_EQ(Persone.FindField("Importo"), nullptr);
    ASSERT_NE(Persone.FindField("COGNOME"), nullptr);
    EXPECT_EQ(Persone.FindField("cognome")->Index(), 1);
    EXPECT_EQ(Persone.FindField("caltipo"), calcolato);
}

TEST_P(DataSetTest, TypedValuesGoAndComeBack)
{
    Persone.Open();
    Persone.Edit();
    Persone.FieldByName("Importo")->SetAsString("12.3456");
    Persone.FieldByName("Nato")->SetAsString("05/03/1971");
    Persone.FieldByName("Visto")->SetAsDateTime(EncodeDateTime({2024, 3, 5, 14, 7, 9, 0}));
    Persone.FieldByName("bAttivo")->SetAsBoolean(true);
    // The bytes include 0 and 255, so handling that stops at a zero or treats the blob as text
    // would lose or change them.
    Persone.FieldByName("Foto")->SetValue(Value(Blob{{0, 1, 2, 255}}));
    Persone.Post();
    // Closing and opening again forces the values to be read from the database, so the checks
    // don't just return what was typed.
    Persone.Close();
    Persone.Open();
    // With four decimals, 12.3456 is held as the integer 123456, so the amount goes to the
    // database and back without rounding.
    EXPECT_EQ(Persone.FieldByName("Importo")->AsCurrency().Val, 123456);
    EXPECT_EQ(Persone.FieldByName("Importo")->AsFloat(), 12.3456);
    EXPECT_EQ(Persone.FieldByName("Nato")->AsString(), "05/03/1971");
    EXPECT_EQ(FormatIsoDateTime(Persone.FieldByName("Visto")->AsDateTime(), true), "2024-03-05 14:07:09");
    Persone.Edit();
    // The text is read day first, so this is 6 March. The column keeps a time, and a date typed
    // alone must be stored with midnight written out or the comparison below finds no row.
    Persone.FieldByName("Visto")->SetAsString("06/03/2024");
    Persone.Post();
    EXPECT_EQ(Count("select count(*) from Persone where Visto = :v", {{"v", "2024-03-06 00:00:00"}}), 1)
        << "a date-time at midnight keeps its time part";
    EXPECT_TRUE(Persone.FieldByName("bAttivo")->AsBoolean());
    EXPECT_EQ(Persone.FieldByName("Foto")->Value(), Value(Blob{{0, 1, 2, 255}}));
    // On screen a blob shows its mark, not its bytes; its edit text is its bytes.
    EXPECT_EQ(Persone.FieldByName("Foto")->DisplayText(), "(BLOB)");
    // The length is given because the text begins with a zero byte, which would otherwise end the
    // string at once.
    EXPECT_EQ(Persone.FieldByName("Foto")->EditText(), std::string("\0\1\2\xff", 4));
    EXPECT_EQ(Persone.FieldByName("Tipo")->AsString(), "1");
    EXPECT_THROW(Persone.FieldByName("Nome")->AsInteger(), EDatabaseError);
    Persone.Next();
    EXPECT_TRUE(Persone.FieldByName("Importo")->IsNull());
    EXPECT_TRUE(Persone.FieldByName("Nome")->IsNull());
    // A null text field reads as empty text, so only IsNull can tell it from a field that holds an
    // empty string.
    EXPECT_EQ(Persone.FieldByName("Nome")->AsString(), "");
}

TEST_P(DataSetTest, RepointingAnOpenSetKeepsItOpen)
{
    Ddl("create table Archivio (idPersona %ID%, Nome %TEXT%)");
    Connection.Execute("insert into Archivio (Nome) values ('Storico')");
    Persone.Open();
    // Changing the table of an open set reads the new one immediately and replaces the fields,
    // with no need to close it first.
    Persone.SetTableName("Archivio");
    ASSERT_TRUE(Persone.Active());
    EXPECT_EQ(Persone.RecordCount(), 1);
    EXPECT_EQ(Persone.FieldByName("Nome")->AsString(), "Storico");
    EXPECT_EQ(Persone.FindField("Tipo"), nullptr);

    TADOQuery query;
    query.SetConnection(&Connection);
    query.SetSQL("select * from Persone where Tipo = 2");
    query.Open();
    query.SetSQL("select * from Persone where Tipo = :t");
    query.Parameters.ParamByName("t").Value = Value(1);
    // The parameter gets its value after the SQL was changed, so the query is closed and opened
    // again to run with it. Tipo 1 selects four rows.
    query.Close();
    query.Open();
    EXPECT_EQ(query.RecordCount(), 4);
    EXPECT_THROW(query.Parameters.ParamByName("x"), EDatabaseError);
}

TEST_P(DataSetTest, QueryEditsItsBaseTable)
{
    TADOQuery query;
    query.SetConnection(&Connection);
    // The alias, the computed column and the condition check that the query still finds the table
    // and the key of the row to write. Dieci isn't a column of Persone, and an edit of Nome is
    // posted without it.
    query.SetSQL("select p.idPersona, p.Nome, p.Tipo * 10 as Dieci from Persone p where p.Tipo = :t");
    query.Parameters.ParamByName("t").Value = Value(2);
    query.Open();
    ASSERT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.FieldByName("Dieci")->AsInteger(), 20);
    query.Edit();
    query.FieldByName("Nome")->SetAsString("Verdi");
    query.Post();
    EXPECT_EQ(Count("select count(*) from Persone where Nome = 'Verdi' and idPersona = 3"), 1);
    query.Delete();
    EXPECT_EQ(Count("select count(*) from Persone where idPersona = 3"), 0);
    EXPECT_TRUE(query.IsEmpty());
}

TEST_P(DataSetTest, TableSetOverAViewWritesItsTable)
{
    Ddl("create view PersoneUno as select * from Persone where Tipo = 1");
    TADOTable uno;
    uno.SetConnection(&Connection);
    uno.SetTableName("PersoneUno");
    uno.Open();
    ASSERT_EQ(uno.RecordCount(), 4);

    // The row is written through a view, so the set must find the table behind it and also bring
    // back the id which that table assigned.
    uno.Append();
    uno.FieldByName("Tipo")->SetAsInteger(1);
    uno.FieldByName("Nome")->SetAsString("Verdi");
    uno.Post();
    const int nuovo = uno.FieldByName("idPersona")->AsInteger();
    EXPECT_GT(nuovo, 5);
    EXPECT_EQ(Count("select count(*) from Persone where Nome = 'Verdi' and Tipo = 1 and idPersona = :i",
                    {{"i", Value(nuovo)}}),
              1);

    ASSERT_TRUE(uno.Locate("idPersona", {Value(4)}));
    uno.Edit();
    uno.FieldByName("Nome")->SetAsString("Neri");
    uno.Post();
    EXPECT_EQ(Count("select count(*) from Persone where Nome = 'Neri' and idPersona = 4"), 1);

    uno.Delete();
    EXPECT_EQ(Count("select count(*) from Persone where idPersona = 4"), 0);
    // Five rows at the start, one added and one deleted, so five again: neither write touched more
    // than its own row.
    EXPECT_EQ(Count("select count(*) from Persone"), 5);
}

// Readings have no primary key and their first id column is the year, shared by every row: a change to one row
// reaches that row alone, through the table (by every value read) and through a view (by the id column named
// after its table).
TEST_P(DataSetTest, ARowWithoutPrimaryKeyIsChangedAlone)
{
    Ddl("create table Valori (Tipo integer, idAnno integer, idUnita integer, Valore numeric(9,4), idValore integer)");
    Ddl("create view ViewValoriAnno as select * from Valori where idAnno = 7");
    for (int unita = 1; unita <= 3; ++unita)
        Connection.Execute("insert into Valori (Tipo, idAnno, idUnita, Valore, idValore) values (0, 7, " +
                           std::to_string(unita) + ", 0, " + std::to_string(unita + 10) + ")");
    for (const char* nome : {"Valori", "ViewValoriAnno"}) {
        // The second pass works on the same rows, so the value written by the first is cleared
        // before the set is opened.
        Connection.Execute("update Valori set Valore = 0");
        TADOTable valori;
        valori.SetConnection(&Connection);
        valori.SetTableName(nome);
        valori.SetIndexFieldNames("idUnita");
        valori.Open();
        ASSERT_TRUE(valori.Locate("idUnita", {Value(2)})) << nome;
        valori.Edit();
        valori.FieldByName("Valore")->SetAsFloat(1.5);
        valori.Post();
        // The two counts work together: the first shows that no other row was changed, the second
        // that the right one was.
        EXPECT_EQ(Count("select count(*) from Valori where Valore <> 0"), 1) << nome;
        EXPECT_EQ(Count("select count(*) from Valori where idUnita = 2 and Valore = 1.5"), 1) << nome;
    }
}

TEST_P(DataSetTest, DataSourceTellsOfChanges)
{
    TDataSource source(&Persone);
    int changes = 0;
    int states = 0;
    TField* changedField = nullptr;
    // Keeps both the number of notices and the last field reported, so the test can tell which
    // field an assignment announced.
    source.OnDataChange = [&](TDataSource*, TField* field) {
        ++changes;
        changedField = field;
    };
    source.OnStateChange = [&](TDataSource*) { ++states; };
    Persone.Open();
    EXPECT_GT(changes, 0);
    EXPECT_EQ(states, 1);
    changes = 0;
    Persone.Edit();
    Persone.FieldByName("Nome")->SetAsString("x");
    EXPECT_EQ(changedField, Persone.FieldByName("Nome"));
    Persone.Cancel();
    changes = 0;
    // While controls are disabled a full walk sends no notice at all, and EnableControls makes up
    // for it with exactly one, however many moves were made.
    Persone.DisableControls();
    for (Persone.First(); !Persone.Eof(); Persone.Next()) {
    }
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(Persone.ControlsDisabled());
    Persone.EnableControls();
    EXPECT_EQ(changes, 1);
}

TEST_P(DataSetTest, ErrorHookDecidesAfterAFailedPost)
{
    Ddl("create table Unici (idUnico %ID%, Codice integer unique)");
    Connection.Execute("insert into Unici (Codice) values (1)");
    TADOTable unici;
    unici.SetConnection(&Connection);
    unici.SetTableName("Unici");
    unici.Open();
    int calls = 0;
    // The first failure is repaired by changing Codice from 1 to 2 and asking for a retry, which
    // succeeds. On the second failure 2 is already taken, so the hook gives up and Post must end
    // with EAbort, the record still in insert.
    unici.OnPostError = [&calls](TDataSet* set, EDatabaseError&, TDataAction& action) {
        ++calls;
        set->FieldByName("Codice")->SetAsInteger(2);
        action = calls == 1 ? TDataAction::daRetry : TDataAction::daAbort;
    };
    unici.Append();
    unici.FieldByName("Codice")->SetAsInteger(1);
    unici.Post();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Count("select count(*) from Unici"), 2);
    unici.Append();
    unici.FieldByName("Codice")->SetAsInteger(2);
    EXPECT_THROW(unici.Post(), EAbort);
    EXPECT_EQ(unici.State(), TDataSetState::dsInsert);
}

TEST_P(DataSetTest, ForwardOnlyCursorReadsAsItMoves)
{
    TADOQuery query;
    query.SetConnection(&Connection);
    query.CursorType = TCursorType::ctOpenForwardOnly;
    query.SetSQL("select idPersona, Nome from Persone order by idPersona");
    query.Open();
    // Rows are fetched as the cursor moves, so the total isn't known and is reported as -1.
    EXPECT_EQ(query.RecordCount(), -1);
    EXPECT_EQ(Ids(query), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.FieldByName("idPersona")->AsInteger(), 5) << "the last row stays at the end";
    // Going back, jumping to the end, searching and editing would need rows already passed or not
    // yet read, so each is refused with an error.
    EXPECT_THROW(query.Prior(), EDatabaseError);
    EXPECT_THROW(query.Last(), EDatabaseError);
    EXPECT_THROW(query.Edit(), EDatabaseError);
    EXPECT_THROW((void)query.Locate("idPersona", {Value(1)}), EDatabaseError);
    query.SetFilter("Nome='rossi'");
    query.SetFiltered(true);
    // Ids starts with First, so this also shows that a set already read to its end can be read
    // from the beginning again, now through the filter.
    EXPECT_EQ(Ids(query), (std::vector<int>{1, 3, 5}));
    query.SetFiltered(false);
    // Changing the SQL of an open set runs the new query at once. It finds no row, so the set is
    // empty and at its end without any move.
    query.SetSQL("select idPersona from Persone where idPersona > 9");
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_TRUE(query.Eof());
}

TEST_P(DataSetTest, RowGoneUnderTheDataSetIsReportedToTheDeleteHook)
{
    Persone.Open();
    // The row is removed by a direct statement, so the data set still holds it and can't know it
    // is gone until it tries to write.
    Connection.Execute("delete from Persone where idPersona = 1");
    std::string reported;
    Persone.OnDeleteError = [&reported](TDataSet*, EDatabaseError& error, TDataAction& action) {
        reported = error.what();
        action = TDataAction::daAbort;
    };
    // The failed deletion goes to the hook first. Because it chooses daAbort, the caller gets
    // EAbort and the text is seen only by the hook.
    EXPECT_THROW(Persone.Delete(), EAbort);
    EXPECT_EQ(reported, "Il record da cancellare non esiste più: forse un altro utente lo ha cambiato o cancellato");
    EXPECT_EQ(Persone.RecordCount(), 5) << "the row stays until the data set is read again";
    Persone.Edit();
    Persone.FieldByName("Nome")->SetAsString("Verdi");
    // No post hook is set here, so the error itself reaches the caller, and the record stays in
    // edit until it is cancelled.
    EXPECT_THROW(Persone.Post(), EDatabaseError);
    EXPECT_EQ(Persone.State(), TDataSetState::dsEdit);
    Persone.Cancel();
    Persone.Refresh();
    EXPECT_EQ(Persone.RecordCount(), 4);
    // The row that was current no longer exists, so after the new reading the cursor is on the
    // first remaining one.
    EXPECT_EQ(Persone.FieldByName("idPersona")->AsInteger(), 2);
}

TEST_P(DataSetTest, AnUndoneUnitLeavesTheRecordAsItWasBeforeThePostOrTheDeletion)
{
    // The unit: a transaction around the work, rolled back unless committed.
    class Unita : public TWorkScope {
    public:
        explicit Unita(TADOConnection& connection) : connection_(connection) { connection_.BeginTrans(); }
        ~Unita() override
        {
            if (!committed_)
                connection_.RollbackTrans();
        }
        void Commit() override
        {
            // The flag is set only after the commit has succeeded. If CommitTrans throws, the
            // destructor still rolls back.
            connection_.CommitTrans();
            committed_ = true;
        }

    private:
        TADOConnection& connection_;
        bool committed_ = false;
    };
    // Once this is set, posts and deletions run inside such a unit, including their After hooks:
    // the tests below rely on a failure in the hook undoing the write that came before it.
    Connection.WorkScope = [](TADOConnection& c) -> std::unique_ptr<TWorkScope> { return std::make_unique<Unita>(c); };
    bool guasto = true;
    // Makes a second write in the same unit and then fails on demand, so a correct undo has to
    // remove both the posted row and this update. guasto is captured by reference, which lets the
    // test switch the failure off later.
    Persone.AfterPost = [&](TDataSet*) {
        Connection.Execute("update Persone set Tipo=9 where idPersona=1");
        if (guasto)
            throw std::runtime_error("guasto");
    };
    Persone.AfterDelete = Persone.AfterPost;
    Persone.Open();

    // A new row: nothing stored, still in insert with the values typed.
    Persone.Append();
    Persone.FieldByName("Nome")->SetAsString("Verdi");
    EXPECT_THROW(Persone.Post(), std::runtime_error);
    EXPECT_EQ(Persone.State(), TDataSetState::dsInsert);
    EXPECT_EQ(Persone.FieldByName("Nome")->AsString(), "Verdi");
    EXPECT_EQ(Count("select count(*) from Persone"), 5);
    EXPECT_EQ(Count("select count(*) from Persone where Tipo=9"), 0);
    EXPECT_EQ(Persone.RecordCount(), 5);
    Persone.Cancel();

    // An edited row: the database keeps the old value, the record stays in edit with the new one.
    ASSERT_TRUE(Persone.Locate("idPersona", {Value(3)}));
    Persone.Edit();
    Persone.FieldByName("Nome")->SetAsString("Neri");
    EXPECT_THROW(Persone.Post(), std::runtime_error);
    EXPECT_EQ(Persone.State(), TDataSetState::dsEdit);
    EXPECT_EQ(Persone.FieldByName("idPersona")->AsInteger(), 3);
    EXPECT_EQ(Persone.FieldByName("Nome")->AsString(), "Neri");
    EXPECT_EQ(Count("select count(*) from Persone where Nome='Neri'"), 0);
    Persone.Cancel();
    EXPECT_EQ(Persone.FieldByName("Nome")->AsString(), "Rossi");

    // A deleted row comes back, current.
    EXPECT_THROW(Persone.Delete(), std::runtime_error);
    EXPECT_EQ(Persone.RecordCount(), 5);
    EXPECT_EQ(Persone.FieldByName("idPersona")->AsInteger(), 3);
    EXPECT_EQ(Count("select count(*) from Persone"), 5);

    // A unit that succeeds keeps everything.
    guasto = false;
    Persone.Edit();
    Persone.FieldByName("Nome")->SetAsString("Neri");
    Persone.Post();
    // The two rows are number 3 with its new name and number 1, which the hook set to Tipo 9, so
    // both writes of the unit were kept.
    EXPECT_EQ(Count("select count(*) from Persone where Nome='Neri' or Tipo=9"), 2);
}

TEST_P(DataSetTest, AHeldDetailReadsItsMastersRowsWhenReleasedOrRefreshed)
{
    TDataSource datPersone(&Persone);
    TADOQuery omonimi;
    omonimi.SetConnection(&Connection);
    omonimi.SetSQL("select idPersona from Persone where Nome = :Nome and idPersona <> :idPersona order by idPersona");
    omonimi.SetDataSource(&datPersone);
    Persone.Open();
    omonimi.Open();
    // While held, the detail doesn't follow the master's moves. On release it reads once, for the
    // row where the master stopped: Bianchi in row 4 has no namesake, so it is empty.
    omonimi.HoldMaster(true);
    ASSERT_TRUE(Persone.Locate("idPersona", {Value(3)}));
    ASSERT_TRUE(Persone.Locate("idPersona", {Value(4)}));
    omonimi.HoldMaster(false);
    EXPECT_TRUE(omonimi.IsEmpty()) << "released, it reads the rows of the master's current row";
    ASSERT_TRUE(Persone.Locate("idPersona", {Value(3)}));
    EXPECT_EQ(Ids(omonimi), (std::vector<int>{1, 5})) << "released, it follows again";

    omonimi.HoldMaster(true);
    ASSERT_TRUE(Persone.Locate("idPersona", {Value(1)}));
    omonimi.Refresh();
    EXPECT_EQ(Ids(omonimi), (std::vector<int>{3, 5})) << "read again on request, also while held";
    ASSERT_TRUE(Persone.Locate("idPersona", {Value(5)}));
    // The hold is a switch and not a counter: after being set twice, a single release is enough to
    // bring the detail to row 5.
    omonimi.HoldMaster(true);
    omonimi.HoldMaster(false);
    EXPECT_EQ(Ids(omonimi), (std::vector<int>{1, 3}));
}

TEST_P(DataSetTest, AHeldDetailBeingEditedPostsAndFollowsItsMaster)
{
    Ddl("create table Righe (idRiga %ID%, idPersona integer, Testo %TEXT%)");
    for (const char* riga : {"insert into Righe (idPersona, Testo) values (1, 'prima')",
                             "insert into Righe (idPersona, Testo) values (2, 'seconda')"})
        Connection.Execute(riga);
    TDataSource datPersone(&Persone);
    TADOTable righe;
    righe.SetConnection(&Connection);
    righe.SetTableName("Righe");
    righe.SetIndexFieldNames("idPersona;idRiga");
    righe.SetMasterSource(&datPersone);
    righe.MasterFields = "idPersona";
    Persone.Open();
    righe.Open();
    righe.HoldMaster(true);
    righe.Edit();
    righe.FieldByName("Testo")->SetAsString("cambiata");
    // The master moves while the held detail has an open edit. The edit is posted first, under the
    // old master row, and the detail then goes to the new one, so typed work is neither lost nor
    // written to another person's row.
    Persone.Next();
    EXPECT_EQ(righe.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Count("select count(*) from Righe where Testo = 'cambiata' and idPersona = 1"), 1);
    EXPECT_EQ(righe.FieldByName("Testo")->AsString(), "seconda");
}

TEST_P(DataSetTest, DisplayRecordsReuseCalculatedCellsUntilAnyWrite)
{
    Ddl("create table Tipi (idTipo %ID%, Testo %TEXT%)");
    Connection.Execute("insert into Tipi (Testo) values ('Proprietario')");
    Connection.Execute("insert into Tipi (Testo) values ('Inquilino')");
    TADOTable tipi;
    tipi.SetConnection(&Connection);
    tipi.SetTableName("Tipi");
    tipi.SetIndexFieldNames("idTipo");
    Persone.AddCalcField("calTipo", TFieldType::ftString);
    // Counts the calls of OnCalcFields, which is how the test tells a reused value from one worked
    // out again with the same result.
    int calcoli = 0;
    Persone.OnCalcFields = [&](TDataSet* ds) {
        ++calcoli;
        const ResultSet testo = Connection.Query("select Testo from Tipi where idTipo = :t",
                                                 {{"t", ds->FieldByName("Tipo")->Value()}});
        if (testo.RowCount() == 1)
            ds->FieldByName("calTipo")->SetAsString(testo.Cells[0].ToString());
    };
    // TDisplayRecord makes the given row the one that fields read from for as long as it lives.
    // The text is taken before it is destroyed, and the set's own position isn't changed by the
    // caller.
    const auto mostrato = [&](int riga) {
        const TDisplayRecord record(Persone, riga);
        return Persone.FieldByName("calTipo")->AsString();
    };
    Persone.Open();
    tipi.Open();

    // Without the setting every display record works its fields out again.
    EXPECT_EQ(mostrato(3), "Inquilino");
    const int prima = calcoli;
    EXPECT_EQ(mostrato(3), "Inquilino");
    EXPECT_EQ(calcoli, prima + 1);

    Persone.KeepCalculatedCells = true;
    const struct {
        const char* scrittura;
        std::function<void()> scrivi;
        const char* atteso;
    } casi[] = {
        {"post of another data set",
         [&] {
             EXPECT_TRUE(tipi.Locate("idTipo", {Value(2)}));
             tipi.Edit();
             tipi.FieldByName("Testo")->SetAsString("Conduttore");
             tipi.Post();
         },
         "Conduttore"},
        {"statement", [&] { Connection.Execute("update Tipi set Testo = 'Affittuario' where idTipo = 2"); },
         "Affittuario"},
        {"transaction undone",
         [&] {
             Connection.BeginTrans();
             Connection.Execute("update Tipi set Testo = 'Provvisorio' where idTipo = 2");
             EXPECT_EQ(mostrato(3), "Provvisorio");
             Connection.RollbackTrans();
         },
         "Affittuario"},
    };
    for (const auto& caso : casi) {
        // Shows row 3 first so that its cell is kept. Row 2 then costs one calculation and the
        // repeated readings of row 3 cost none. This relies on the write of the previous case
        // having dropped the kept cells, row 2 among them.
        mostrato(3);
        const int calcolati = calcoli;
        mostrato(2);
        EXPECT_EQ(mostrato(3), mostrato(3)) << caso.scrittura;
        EXPECT_EQ(calcoli, calcolati + 1) << caso.scrittura << ": only the row not shown yet is worked out";
        caso.scrivi();
        EXPECT_EQ(mostrato(3), caso.atteso) << caso.scrittura;
    }
    // Moving works the current row out afresh all the same.
    ASSERT_TRUE(Persone.Locate("idPersona", {Value(3)}));
    const int calcolati = calcoli;
    Persone.Next();
    Persone.Prior();
    // One calculation for each of the two moves, although kept cells are on: only display records
    // reuse them.
    EXPECT_EQ(calcoli, calcolati + 2);
}

// Kept cells that name the tables they read are worked out again when one of those changes, by whatever write, or
// when their own row does; a write elsewhere leaves them.
TEST_P(DataSetTest, KeptCalculatedCellsFollowTheTablesTheyReadAndTheirOwnRow)
{
    Ddl("create table Tipi (idTipo %ID%, Testo %TEXT%)");
    Ddl("create table Altri (idAltro %ID%, Testo %TEXT%)");
    Connection.Execute("insert into Tipi (Testo) values ('Proprietario')");
    Connection.Execute("insert into Tipi (Testo) values ('Inquilino')");
    Connection.Execute("insert into Altri (Testo) values ('uno')");
    TADOTable tipi;
    tipi.SetConnection(&Connection);
    tipi.SetTableName("Tipi");
    tipi.SetIndexFieldNames("idTipo");
    Persone.AddCalcField("calTipo", TFieldType::ftString);
    // Records the ids in the order in which they are worked out, so a case can require exactly
    // which rows are calculated and not only how many.
    std::vector<int> calcolate;
    Persone.OnCalcFields = [&](TDataSet* ds) {
        calcolate.push_back(ds->FieldByName("idPersona")->AsInteger());
        const ResultSet testo = Connection.Query("select Testo from Tipi where idTipo = :t",
                                                 {{"t", ds->FieldByName("Tipo")->Value()}});
        ds->FieldByName("calTipo")->SetAsString(testo.RowCount() == 1 ? testo.Cells[0].ToString() : "");
    };
    Persone.KeepCalculatedCells = true;
    // Names the table that the calculation reads. With it, a write to some other table no longer
    // drops the kept cells.
    Persone.CalculatedFrom = {"Tipi"};
    Persone.Open();
    tipi.Open();
    // Each row as a grid shows it, first letter of its type.
    const auto mostrati = [&] {
        std::string testi;
        for (int riga = 1; riga <= Persone.RecordCount(); ++riga) {
            const TDisplayRecord record(Persone, riga);
            testi += Persone.FieldByName("calTipo")->AsString().substr(0, 1);
        }
        return testi;
    };
    EXPECT_EQ(mostrati(), "PPIPP");
    calcolate.clear();
    EXPECT_EQ(mostrati(), "PPIPP");
    EXPECT_EQ(calcolate, std::vector<int>());

    const std::vector<int> tutte = {1, 2, 3, 4, 5};
    const struct {
        const char* scrittura;
        // Returns nothing because ASSERT_TRUE can be used only in a void function. A failed
        // assertion leaves just this function, and the test goes on with its checks.
        std::function<void()> scrivi;
        const char* atteso;
        std::vector<int> calcolate;
    } casi[] = {
        {"post of another data set to the table read",
         [&] {
             ASSERT_TRUE(tipi.Locate("idTipo", {Value(2)}));
             tipi.Edit();
             tipi.FieldByName("Testo")->SetAsString("Conduttore");
             tipi.Post();
         },
         "PPCPP", tutte},
        {"statement on the table read",
         [&] { Connection.Execute("update Tipi set Testo = 'Affittuario' where idTipo = 2"); }, "PPAPP", tutte},
        {"statement on another table", [&] { Connection.Execute("update Altri set Testo = 'due'"); }, "PPAPP", {}},
        {"post of a row of its own",
         [&] {
             ASSERT_TRUE(Persone.Locate("idPersona", {Value(4)}));
             Persone.Edit();
             Persone.FieldByName("Tipo")->SetAsInteger(2);
             Persone.Post();
         },
         "PPAAP", {}},
        {"transaction undone",
         [&] {
             Connection.BeginTrans();
             Connection.Execute("update Tipi set Testo = 'Transitorio' where idTipo = 2");
             EXPECT_EQ(mostrati(), "PPTTP");
             Connection.RollbackTrans();
         },
         "PPAAP", tutte},
        {"statement on its own table, not read again yet",
         [&] { Connection.Execute("update Persone set Tipo = 2 where idPersona = 5"); }, "PPAAP", {}},
        // The current row is worked out as the rows are read again.
        {"rows read again", [&] { Persone.Refresh(); }, "PPAAA", {1, 2, 3, 5}},
        {"value held replaced", [&] { Persone.ReplaceHeldValue("Tipo", Value(1), Value(2)); }, "AAAAA", {1, 2}},
    };
    for (const auto& caso : casi) {
        caso.scrivi();
        // Calculations made during the write itself are dropped from the record. That is why the
        // post of row 4 expects an empty list: its value was already worked out before the rows
        // were shown.
        calcolate.clear();
        EXPECT_EQ(mostrati(), caso.atteso) << caso.scrittura;
        EXPECT_EQ(calcolate, caso.calcolate) << caso.scrittura;
        calcolate.clear();
        EXPECT_EQ(mostrati(), caso.atteso) << caso.scrittura;
        EXPECT_EQ(calcolate, std::vector<int>()) << caso.scrittura << ": shown again, nothing is worked out";
    }
}


TEST_P(DataSetTest, ADisplayPassWorksEachRowOutOnceUntilAWriteOrANewReading)
{
    Persone.AddCalcField("calNome", TFieldType::ftString);
    std::vector<int> calcolate;
    Persone.OnCalcFields = [&](TDataSet* ds) {
        calcolate.push_back(ds->FieldByName("idPersona")->AsInteger());
        // The value is read from the database and not from the held row, so a reused cell and a
        // fresh one can be told apart after a direct update.
        const ResultSet nome = Connection.Query("select Nome from Persone where idPersona = :id",
                                                {{"id", ds->FieldByName("idPersona")->Value()}});
        ds->FieldByName("calNome")->SetAsString(nome.RowCount() == 1 ? nome.Cells[0].ToString() : std::string());
    };
    const auto mostrato = [&](int riga) {
        const TDisplayRecord record(Persone, riga);
        return Persone.FieldByName("calNome")->AsString();
    };
    Persone.Open();
    calcolate.clear();
    {
        // Within a pass the cells are reused although KeepCalculatedCells is off. The end of the
        // inner pass must not discard what the outer one has kept, so row 4 isn't worked out a
        // second time.
        const TDisplayPass passata(&Persone);
        EXPECT_EQ(mostrato(3), "Rossi");
        EXPECT_EQ(mostrato(4), "Bianchi");
        {
            const TDisplayPass interna(&Persone);
            EXPECT_EQ(mostrato(3), "Rossi");
        }
        EXPECT_EQ(mostrato(4), "Bianchi");
        EXPECT_EQ(calcolate, (std::vector<int>{3, 4})) << "each row once, nested passes included";

        Connection.Execute("update Persone set Nome = 'Verdi' where idPersona = 3");
        // The held name is still the old one, and only the calculated cell, worked out afresh, can
        // show the new text.
        EXPECT_EQ(mostrato(3), "Verdi") << "a write ends the reuse";
        EXPECT_EQ(mostrato(3), "Verdi");

        Persone.Refresh();
        calcolate.clear();
        EXPECT_EQ(mostrato(4), "Bianchi");
        EXPECT_EQ(calcolate, (std::vector<int>{4})) << "rows read again are worked out again";
    }
    calcolate.clear();
    mostrato(4);
    mostrato(4);
    EXPECT_EQ(calcolate, (std::vector<int>{4, 4})) << "without a pass every display record works its row out";

    // A pass can be opened over no data set at all, and display records must then go on working as
    // usual.
    const TDisplayPass nessuna(nullptr);
    EXPECT_EQ(mostrato(4), "Bianchi");
}

// Runs each test above once per backend, with the name in the parameter passed to the fixture and
// BackendName forming the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Db, DataSetTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace db::test
