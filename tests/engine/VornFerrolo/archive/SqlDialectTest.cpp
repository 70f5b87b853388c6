/*
 * Runs statements as text through clsSqlRowSet::Execute and checks both the number it returns and
 * the rows left behind. Each test fills its own clsArchivio with small tables first, because a
 * query looks up its tables in the archive it was built on. A select fills the query object, while
 * update, insert and delete change the archive's tables, which the tests read back through the
 * table pointer or a new select. In these tests a successful select, update or insert returns a
 * row count, a successful delete returns 0, and a refused statement returns a negative number.
 * Steps within a test build on each other, so their order matters.
 */
#include "SqlTestSupport.h"

#include "engine/VornFerrolo/values/clsSqlRowSet.h"

using namespace sqltest;
using ferrolo::clsSqlRowSet;

namespace {

// The Ids a select gives, or its result when it fails.
std::string SelectIds(clsArchivio& archive, const char* statement, bool firstOnly = false)
{
    // A new query for each call, so no rows or text from an earlier statement can show in the
    // answer.
    clsSqlRowSet query(&archive);
    const int result = query.Execute(clsString(statement), 0, firstOnly);
    // Turning a failure into text lets one expected string cover both outcomes: "result -1" means
    // refused, while an empty string means the select ran and matched nothing.
    if (result < 0) {
        return "result " + std::to_string(result);
    }
    return Column(query, "Id");
}

} // namespace

TEST(SqlDialect, ExecuteChoosesTheStatementByItsWholeFirstWord)
{
    clsArchivio archive;
    clsRowSet* t = AddT(archive);
    clsSqlRowSet query(&archive);
    // No blank is needed between the word and the star; the stored query text shows the blanks put
    // in.
    EXPECT_EQ(query.Execute(clsString("SELECT*FROM T"), 0, false), 6);
    EXPECT_EQ(Str(query.GetQuery()), "SELECT * FROM T");
    // Leading blanks are skipped before the first word is read, and with no condition all six rows
    // are updated.
    EXPECT_EQ(query.Execute(clsString("  update T set Tipo=7"), 0, false), 6);
    EXPECT_EQ(Column(*t, "Tipo"), "7,7,7,7,7,7");
    // These come close to real statements: "dselect" holds select but starts with another letter,
    // "selection" starts with select but goes on, and the empty text has no word at all.
    for (const char* refused : {"x", "drop T", "dselect * from T where Id=1", "", "selection * from T"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(query.Execute(clsString(refused), 0, false), -1);
    }
    // "dselect" and "delete" share their first letter, and that refused text names Id 1. Row 0
    // must still be there, which shows that it was not run as a delete.
    EXPECT_FALSE(t->GetDeleted(0));
}

TEST(SqlDialect, WhereConditions)
{
    clsArchivio archive;
    AddT(archive);
    struct Case {
        const char* condition;
        const char* ids;
    };
    // The # forms look for a text inside the field: # anywhere, #< at its start, #> at its end.
    // Conditions joined by words are taken from left to right, with no precedence for "and": "Id=1
    // or Tipo=2 and Nome='Ferro'" first gathers Ids 1, 2 and 5, then keeps only Id 2, whereas
    // "and" binding first would also have kept Id 1. With xor, Id 1 meets both sides and drops
    // out, leaving Id 4. Semicolons list alternative values, and braces hold an expression worked
    // out for each row.
    const Case cases[] = {
        {"Nome#'ro'", "1,2,3,5"},
        {"Nome#<'ro'", "1,3"},
        {"Nome#>'ro'", "2"},
        {"Nome!='Rossi'", "2,3,4,5,6"},
        {"Nome#%/'r%o'", "3"},
        {"Tipo=1;2;3", "1,2,3,4,5"},
        {"Importo>10 and Importo<20", "2,4"},
        {"Importo>10:20", "3,5"},
        {"Importo>10:<20", "result -1"},
        {"Importo", "result -1"},
        {"Tipo=1 and", "result -1"},
        {"Nome#='x'", "result -1"},
        {"Colore=1", "result -1"},
        {"Id=1 or Tipo=2 and Nome='Ferro'", "2"},
        {"Id=1 xor Tipo=1", "4"},
        {"Totale<{Importo*2}", "1,3,5,6"},
        {"Tipo==9", "1,2,3,4,5,6"},
        // A constant before any field is a text: values of two types are never equal.
        {"1=Tipo", ""},
        {"1!=Tipo", "1,2,3,4,5,6"},
    };
    // "Importo>10:20" is not the band between 10 and 20: Ids 2 and 4, which the "and" form finds
    // in that band, are missing from its result. "Tipo==9" lets all six rows through, so == does
    // not act as = here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        EXPECT_EQ(SelectIds(archive, (std::string("select * from T where ") + c.condition).c_str()), c.ids);
    }
}

TEST(SqlDialect, FirstOnlyStopsAtTheFirstMatchUnlessTheSelectIsOrdered)
{
    clsArchivio archive;
    AddT(archive);
    EXPECT_EQ(SelectIds(archive, "select * from T where Tipo=1", true), "1");
    // The sort puts Id 4 before Id 1, so the first match in table order would be the wrong first
    // row. Both matches are therefore returned although only the first was asked for.
    EXPECT_EQ(SelectIds(archive, "select * from T where Tipo=1 order by Nome", true), "4,1");
    // Without a condition the flag has no effect either, and all rows come back.
    EXPECT_EQ(SelectIds(archive, "select * from T", true), "1,2,3,4,5,6");
}

TEST(SqlDialect, SelectListsElementsAndUnknownFields)
{
    clsArchivio archive;
    AddT(archive);
    clsSqlRowSet query(&archive);
    // A number in brackets picks one element of a field that holds several. ASSERT is used because
    // the next checks read row 0, which must exist.
    ASSERT_EQ(query.Execute(clsString("select Nome,Voci[2] from T where Id=2"), 0, false), 1);
    EXPECT_EQ(query.GetFieldCount(), 2);
    EXPECT_EQ(Str(query.GetTextFieldByColumn(1, 0, -1)), "v2-2");
    // count(*) does not fold the table into one total here: the result has a row for each of the
    // six rows of T, under the name given after "as".
    ASSERT_EQ(query.Execute(clsString("select count(*)as Nome from T"), 0, false), 6);
    EXPECT_EQ(Str(query.GetFieldNames()), "Nome");
    EXPECT_EQ(query.Execute(clsString("select Nome,Colore from T"), 0, false), -1);
    EXPECT_EQ(query.Execute(clsString("select * from Missing"), 0, false), -1);
}

TEST(SqlDialect, OrderBySortsStablyAndDescending)
{
    clsArchivio archive;
    AddT(archive);
    // Rows with the same Tipo keep their table order: 1 before 4, and 2 before 5.
    EXPECT_EQ(SelectIds(archive, "select * from T order by Tipo"), "1,4,2,5,3,6");
    // "desc" covers only the field it follows. Tipo runs downwards, but within one Tipo the rows
    // go upwards by Nome, so 5 comes before 2 and 4 before 1.
    EXPECT_EQ(SelectIds(archive, "select * from T order by Tipo desc,Nome"), "6,3,5,2,4,1");
}

TEST(SqlDialect, UpdateComputesEachRowAndLaterAssignmentsSeeEarlierOnes)
{
    clsArchivio archive;
    clsRowSet* t = AddT(archive);
    clsSqlRowSet query(&archive);
    // Only rows 0 and 3 have Tipo 1: their Importo of 5 and 12 gives 10 and 24, and the other four
    // keep their Totale.
    EXPECT_EQ(query.Execute(clsString("update T set Totale=Importo*2 where Tipo=1"), 0, false), 2);
    EXPECT_EQ(Column(*t, "Totale"), "10,40,49,24,0,1");
    // Importo is 15 and Totale 40 before this. The first assignment makes Totale 30, and the
    // second reads that new value, giving 31; reading the old Totale would give 41.
    EXPECT_EQ(query.Execute(clsString("update T set Totale=Importo*2, Importo=Totale+1 where Id=2"), 0, false), 1);
    EXPECT_EQ(Str(t->GetTextFieldByName(clsString("Importo"), 1, 0)), "31");
    // $ROW_INDEX counts from 0 over the matching rows in sorted order, not by their place in the
    // table. Row 4 comes first by Nome and gets 0, and row 1 gets 1. The order clause may stand
    // before the condition.
    EXPECT_EQ(query.Execute(clsString("update T set Totale=$ROW_INDEX order by Nome where Tipo=2"), 0, false), 2);
    EXPECT_EQ(Str(t->GetTextFieldByName(clsString("Totale"), 4, 0)), "0");
    EXPECT_EQ(Str(t->GetTextFieldByName(clsString("Totale"), 1, 0)), "1");
    EXPECT_EQ(query.Execute(clsString("update Missing set A=1"), 0, false), -1);
    EXPECT_TRUE(archive.GetModified());
}

TEST(SqlDialect, InsertFillsFieldsInOrderOrByName)
{
    clsArchivio archive;
    clsRowSet* t = AddT(archive);
    // The arguments are the field names, one type letter for each field, and the starting rows,
    // here none.
    clsRowSet* u = AddTable(archive, "U", "Code,Name,Note", "LTT", {});
    clsSqlRowSet query(&archive);
    // Empty brackets after the table name mean that values go to the fields in table order; Note
    // gets no value, and that is accepted.
    EXPECT_EQ(query.Execute(clsString("insert into U()values(1,'x')"), 0, false), 1);
    // The names are in another order than the table's, so values must follow the names. Inside
    // quotes a doubled quote stands for one quote, and a comma does not end the value.
    EXPECT_EQ(query.Execute(clsString("insert into U(Name,Code)values('O''Neil, Jr', 2)"), 0, false), 1);
    EXPECT_EQ(Column(*u, "Code"), "1,2");
    EXPECT_EQ(Column(*u, "Name"), "x,O'Neil, Jr");
    // T already has a row with Id 5, and a second one is accepted. The new row is at index 6,
    // after the six existing ones, and NULL reads back as empty text.
    EXPECT_EQ(query.Execute(clsString("insert into T(Id,Nome)values(5,NULL)"), 0, false), 1);
    EXPECT_EQ(Str(t->GetTextFieldByName(clsString("Nome"), 6, 0)), "");
    EXPECT_EQ(Str(t->GetTextFieldByName(clsString("Id"), 6, 0)), "5");
    EXPECT_EQ(query.Execute(clsString("insert into Missing()values(1)"), 0, false), -1);
}

TEST(SqlDialect, DeleteMarksTheMatchingRowsDeleted)
{
    clsArchivio archive;
    clsRowSet* t = AddT(archive);
    clsSqlRowSet query(&archive);
    // A delete answers 0 even though it removed a row, so its result can't be used as a count.
    EXPECT_EQ(query.Execute(clsString("delete from T where Id=3"), 0, false), 0);
    EXPECT_TRUE(t->GetDeleted(2));
    EXPECT_FALSE(t->GetDeleted(1));
    // The deleted row keeps its place, so the indexes of later rows don't move; selects leave it
    // out.
    EXPECT_EQ(t->GetRowCount(), 6);
    EXPECT_EQ(SelectIds(archive, "select * from T"), "1,2,4,5,6");
}

TEST(SqlDialect, JoinsKeepTheDocumentedOrder)
{
    clsArchivio archive;
    AddTable(archive, "A", "Id,K,Name", "LLT", {"1|1|a1", "2|2|a2", "3|2|a3", "4|3|a4"});
    AddTable(archive, "B", "K,Val", "LT", {"2|b1", "2|b2", "4|b4"});
    struct Case {
        const char* statement;
        const char* pairs;
    };
    // Key 2 is held by two rows on each side, so it gives four pairs. Keys 1 and 3 exist only in A
    // and key 4 only in B, so left and right joins keep them with the other side empty. A right
    // join goes through B first: b1 meets a2 and a3 before b2 does.
    const Case cases[] = {
        {"select * from A left join B on A.K = B.K", "a1:,a2:b1,a2:b2,a3:b1,a3:b2,a4:"},
        {"select * from A inner join B on A.K=B.K", "a2:b1,a2:b2,a3:b1,a3:b2"},
        {"select * from A right join B on A.K=B.K", "a2:b1,a3:b1,a2:b2,a3:b2,:b4"},
        {"select * from A left join B on A.K=B.K where B.Val='b2' order by A.Name desc", "a3:b2,a2:b2"},
        {"select * from A left join B on A.K=B.K having K=2", "a2:b1,a2:b2,a3:b1,a3:b2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        clsSqlRowSet query(&archive);
        const int rows = query.Execute(clsString(c.statement), 0, false);
        // A fatal check in the loop ends the whole test, so later statements are not tried after a
        // failure.
        ASSERT_GE(rows, 0);
        std::string pairs;
        for (int row = 0; row < rows; ++row) {
            pairs += (row ? "," : "") + Str(query.GetTextFieldByName(clsString("A.Name"), row, -1)) + ":"
                     + Str(query.GetTextFieldByName(clsString("B.Val"), row, -1));
        }
        EXPECT_EQ(pairs, c.pairs);
        // Columns carry their table's name, and both key columns stay, so the two K fields remain
        // distinct.
        EXPECT_EQ(Str(query.GetFieldNames()), "A.Id,A.K,A.Name,B.K,B.Val");
    }
    clsSqlRowSet query(&archive);
    // A join without its "on" part has its own result, -3, and leaves the four rows of A in the
    // query.
    EXPECT_EQ(query.Execute(clsString("select * from A left join B"), 0, false), -3);
    EXPECT_EQ(query.GetRowCount(), 4);
    // The same query object held four rows a moment ago; a missing table must empty it as well as
    // return -1.
    EXPECT_EQ(query.Execute(clsString("select * from A left join Missing on A.K=Missing.K"), 0, false), -1);
    EXPECT_EQ(query.GetRowCount(), 0);
}

// The name pairs of a join's rows, read in row order.
std::string JoinPairs(const clsRowSet& query, const char* left, const char* right)
{
    // A side with no partner reads as empty text, so an unmatched left row shows as "a1:" and an
    // unmatched right one as ":b4".
    std::string pairs;
    for (int row = 0; row < query.GetRowCount(); ++row) {
        pairs += (row ? "," : "") + Str(query.GetTextFieldByName(clsString(left), row, -1)) + ":"
                 + Str(query.GetTextFieldByName(clsString(right), row, -1));
    }
    return pairs;
}

TEST(SqlDialect, JoinsOrderUnsortedRowsByKeyAndKeepTheOrderOfEqualKeys)
{
    clsArchivio archive;
    AddTable(archive, "A", "Id,K,Name", "LLT", {"1|3|a1", "2|2|a2", "3|1|a3", "4|2|a4"});
    AddTable(archive, "B", "K,Val", "LT", {"2|b1", "4|b4", "2|b2"});
    AddTable(archive, "C", "Code,Name", "TT", {"y|c1", "X|c2", "x|c3"});
    AddTable(archive, "D", "Code,Val", "TT", {"Y|d1", "x|d2"});
    struct Case {
        const char* statement;
        const char* left;
        const char* right;
        const char* pairs;
    };
    // Left rows come out by key, not by table order: a3 has key 1, a2 and a4 share key 2, and a1
    // has key 3. Equal keys keep table order, so a2 comes before a4 and b1 before b2. In the text
    // case "X" and "x" count as one key, so c2 and c3 stay in that order and both meet d2.
    const Case cases[] = {
        {"select * from A left join B on A.K=B.K", "A.Name", "B.Val", "a3:,a2:b1,a2:b2,a4:b1,a4:b2,a1:"},
        {"select * from A inner join B on A.K=B.K", "A.Name", "B.Val", "a2:b1,a2:b2,a4:b1,a4:b2"},
        {"select * from A right join B on A.K=B.K", "A.Name", "B.Val", "a2:b1,a4:b1,a2:b2,a4:b2,:b4"},
        // Text keys meet without regard to case.
        {"select * from C left join D on C.Code=D.Code", "C.Name", "D.Val", "c2:d2,c3:d2,c1:d1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        clsSqlRowSet query(&archive);
        ASSERT_GE(query.Execute(clsString(c.statement), 0, false), 0);
        EXPECT_EQ(JoinPairs(query, c.left, c.right), c.pairs);
    }
    clsSqlRowSet query(&archive);
    EXPECT_EQ(query.Execute(clsString("select * from A left join B on A.K=B.Missing"), 0, false), -1);
    EXPECT_EQ(query.GetRowCount(), 0);
    EXPECT_EQ(query.Execute(clsString("select * from A left join B on A.Missing=B.K"), 0, false), -1);
    EXPECT_EQ(query.GetRowCount(), 0);
}

TEST(SqlDialect, LongJoinsAndSortedSelectsReadEveryRowInOrder)
{
    clsArchivio archive;
    clsRowSet* a = AddTable(archive, "A", "K,Name", "LT", {});
    clsRowSet* b = AddTable(archive, "B", "K,Val", "LT", {});
    std::string expected;
    std::string names;
    for (int i = 0; i < 50; ++i) {
        // A is filled from key 49 down to 0, the reverse of the expected order.
        const int row = a->NewDataRow(false);
        a->SetIntFieldByColumn(0, row, 49 - i, 0);
        a->SetTextFieldByColumn(1, row, clsString("a") + (49 - i), 0);
        const int other = b->NewDataRow(false);
        // 7 and 50 share no factor, so this visits each key from 0 to 49 once in a scattered
        // order: 0, 7, 14 and so on, with 6 following 49. Each row of A thus has exactly one
        // partner.
        b->SetIntFieldByColumn(0, other, (i * 7) % 50, 0);
        b->SetTextFieldByColumn(1, other, clsString("b") + ((i * 7) % 50), 0);
        expected += (i ? "," : "") + std::string("a") + std::to_string(i) + ":b" + std::to_string(i);
        names += (i ? "," : "") + std::string("a") + std::to_string(i);
    }
    clsSqlRowSet join(&archive);
    ASSERT_EQ(join.Execute(clsString("select * from A left join B on A.K=B.K"), 0, false), 50);
    EXPECT_EQ(JoinPairs(join, "A.Name", "B.Val"), expected);
    clsSqlRowSet sorted(&archive);
    ASSERT_EQ(sorted.Execute(clsString("select * from A order by K"), 0, false), 50);
    EXPECT_EQ(Column(sorted, "Name"), names);
}

TEST(SqlDialect, ReloadRunsTheQueryTextAgain)
{
    clsArchivio archive;
    clsRowSet* t = AddT(archive);
    clsSqlRowSet query(&archive);
    ASSERT_EQ(query.Execute(clsString("select * from T where Tipo=2"), 0, false), 2);
    // Changes Tipo of the first row from 1 to 2 in the table itself. The query still holds its two
    // old rows until Reload runs the text again and finds three.
    t->SetTextFieldByColumn(1, 0, clsString("2"), 0);
    EXPECT_EQ(query.Reload(), 3);
    ASSERT_EQ(query.Execute(clsString("SELECT * FROM T WHERE Tipo=2"), 0, false), 3);
    EXPECT_EQ(query.Reload(), 3);
    // A row set built directly as a table, not by a query, answers -1 to Reload.
    clsRowSet table(&archive, clsRowSet::KindTable);
    EXPECT_EQ(table.Reload(), -1);
}

TEST(SqlDialect, AFilteredTableAddsItsFilterToTheCondition)
{
    clsArchivio archive;
    clsRowSet* t = AddT(archive);
    // The single quotes are part of the stored filter text. The filter applies once Filtered is
    // set to 1 on the next line.
    t->TableInfo().Filter = clsString("'Tipo=1'");
    t->TableInfo().Filtered = 1;
    EXPECT_EQ(SelectIds(archive, "select * from T"), "1,4");
    // Both conditions must hold: of the filtered Ids 1 and 4, with Importo 5 and 12, only 4
    // passes.
    EXPECT_EQ(SelectIds(archive, "select * from T where Importo>10"), "4");
}

TEST(SqlDialect, ATableLinkedToAnOutsideDatabaseIsRefused)
{
    clsArchivio archive;
    clsRowSet* t = AddT(archive);
    t->TableInfo().ExternalDB = clsString("Conti");
    clsSqlRowSet query(&archive);
    // All four kinds of statement are tried, as each must refuse the linked table. The checks
    // after the loop show that no row was added and that the first was not deleted.
    for (const char* statement : {"select * from T", "delete from T where Id=1", "insert into T(Id)values(9)",
                                  "update T set Tipo=1"}) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(query.Execute(clsString(statement), 0, false), -1);
    }
    EXPECT_EQ(t->GetRowCount(), 6);
    EXPECT_FALSE(t->GetDeleted(0));
}

// Names that end in a word of the statement, or begin with '_' or an accented letter, are read as the names they
// are; a table whose shorter name ends where the word begins is never read in their place.
TEST(SqlDialect, NamesHoldingTheStatementsWordsAreReadWhole)
{
    clsArchivio archive;
    // Elsewhere and Else have the same fields and the same X values, so cutting the longer name at
    // "where" would still find rows. Only the Valore texts, such as "altrove" against "altro",
    // tell which table was read.
    AddTable(archive, "Elsewhere", "X,Valore", "LT", {"1|altrove", "2|lontano"});
    AddTable(archive, "Else", "X,Valore", "LT", {"1|altro", "2|ancora"});
    AddTable(archive, "Reset", "X,Valore", "LT", {"1|prima", "2|seconda"});
    // The field names end in "from" and "order", begin with '_' or end in an accented letter, each
    // a place where a name could be cut short.
    AddTable(archive, "Orari", "X,Datefrom,Neworder,_Nota,Città", "LTTTT",
             {"1|lunedì|2|nota uno|Roma", "2|martedì|1|nota due|Milano"});
    AddTable(archive, "_Note", "X,Valore", "LT", {"1|sotto"});
    struct Case {
        const char* statement;
        const char* field;
        const char* values;
    };
    // Table names match without regard to case, and line breaks separate words as blanks do.
    const Case cases[] = {
        {"select * from Elsewhere where X=1", "Valore", "altrove"},
        {"select * from Elsewhere", "Valore", "altrove,lontano"},
        {"select * from Else where X=1", "Valore", "altro"},
        {"select Valore from Elsewhere where X>0 order by Valore desc", "Valore", "lontano,altrove"},
        {"SELECT * FROM ELSEWHERE WHERE X=2", "Valore", "lontano"},
        {"select X,Datefrom from Orari where Datefrom='martedì'", "X", "2"},
        {"select Neworder,Datefrom from Orari order by Neworder", "Datefrom", "martedì,lunedì"},
        {"select _Nota from Orari where X=2", "_Nota", "nota due"},
        {"select X, _Nota from Orari where _Nota='nota uno'", "X", "1"},
        {"select X from Orari where X=1 and _Nota='nota uno'", "X", "1"},
        {"select Città from Orari where X=2", "Città", "Milano"},
        {"select Città ,X from Orari where Città='Roma'", "X", "1"},
        {"select * from _Note where X=1", "Valore", "sotto"},
        {"select\nValore\nfrom\nElsewhere\nwhere\nX=2", "Valore", "lontano"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        clsSqlRowSet query(&archive);
        EXPECT_GE(query.Execute(clsString(c.statement), 0, false), 0);
        EXPECT_EQ(Column(query, c.field), c.values);
    }
    clsSqlRowSet query(&archive);
    // Reset ends in the word that follows it in the statement, so the name must be read whole
    // before "set" is looked for.
    EXPECT_EQ(query.Execute(clsString("update Reset set Valore='nuova' where X=2"), 0, false), 1);
    EXPECT_EQ(Column(*archive.FindRowSet(clsString("Reset")), "Valore"), "prima,nuova");
    EXPECT_EQ(query.Execute(clsString("delete from Elsewhere where X=1"), 0, false), 0);
    clsSqlRowSet left(&archive);
    ASSERT_EQ(left.Execute(clsString("select * from Elsewhere"), 0, false), 1);
    EXPECT_EQ(Column(left, "Valore"), "lontano");
    // Had the delete been read as one on Else, "altro" would be gone; both rows must still be
    // there.
    EXPECT_EQ(Column(*archive.FindRowSet(clsString("Else")), "Valore"), "altro,ancora");
    EXPECT_EQ(query.Execute(clsString("insert into Elsewhere(X,Valore)values(3,'nuovo')"), 0, false), 1);
    ASSERT_EQ(left.Execute(clsString("select Valore from Elsewhere where X=3"), 0, false), 1);
    EXPECT_EQ(Column(left, "Valore"), "nuovo");
    EXPECT_EQ(query.Execute(clsString("insert into _Note(X,Valore)values(2,'nuova')"), 0, false), 1);
    EXPECT_EQ(query.Execute(clsString("update _Note set Valore='prima' where X=1"), 0, false), 1);
    EXPECT_EQ(Column(*archive.FindRowSet(clsString("_Note")), "Valore"), "prima,nuova");
}
