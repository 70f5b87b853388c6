#include "SqlTestSupport.h"

#include <functional>
#include <utility>
#include <vector>

#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

namespace formulatables {

using namespace sqltest;

struct Row {
    std::string formula;
    std::string result;
};

// Formulas computed by the archive's current user; a failure reads "error N" (14 is the error result of a lookup).
class FormulaTablesTest : public ::testing::Test {
protected:
    std::string Run(const std::string& formula)
    {
        clsString result;
        const int code = archive.GetParser()->Solve(clsString(formula.c_str()), result, false, false);
        return code == 0 ? Str(result) : "error " + std::to_string(code);
    }

    void Check(std::initializer_list<Row> rows)
    {
        for (const Row& row : rows) {
            EXPECT_EQ(Run(row.formula), row.result) << row.formula;
        }
    }

    int Count(const char* select)
    {
        const int id = archive.SqlQuery(clsString(select), false, clsString());
        const int rows = archive.SqlGetRowCount(id);
        archive.SqlClose(id);
        return rows;
    }

    clsArchivio archive;
};

TEST_F(FormulaTablesTest, LookupsComposeTheirSelectsAndReadTheFirstRow)
{
    AddTable(archive, "T", "X,Y,Valore,A,B,C", "LLTTLT",
             {"1|1|v1|1|2|c12", "5|2|v5|1|3|c13", "9|3|v9|2|2|c22", "5|7|v57|3|1|c31"});
    archive.SetDebugLogMode(clsArchivio::LogSelects);
    EXPECT_EQ(Run("FT('T?',5)"), "select @0,X from T where X='5'");
    EXPECT_TRUE(archive.DebugLogTexts().empty());
    archive.SetDebugLogMode(0);
    Check({
        {"FT('T?',5,2)", "select @0,X,Y from T where X='5' and Y='2'"},
        {"FTY('T?',2,5)", "select @0[2],X from T where X='5'"},
        {"FMIN('T?',7,1)", "select @0,X,Y from T where X<='7' and Y<='1' order by X desc,Y desc"},
        {"FMAX('T?',7)", "select @0,X from T where X>='7' order by X asc"},
        {"FGETX('T?','C','A=',\"'1'\",'B>',2)", "select C from T where A='1' and B>2"},
        {"FGETX('T?','C')", "select C from T"},
        {"FGETX('T?','C','X<=',\"'5'\",'_<=Y')", "select C from T where X<='5' and '5'<=Y"},
        {"FGET('T?','C','A=1')", "select C from T where A=1"},
        {"FGET('T?','C','A=1','ignored','B')", "select C,B from T where A=1"},
        {"FLIST('T?','A,B','A=1',';')", "select A,B from T where A=1"},
        {"FT('T',5)", "v5"},
        {"FT('T',5,7)", "v57"},
        {"FT('T',4)", "error 14"},
        {"FLEN(FT('T',4))&'|'&FT('T',1)", "0|v1"},
        {"FMIN('T',7)", "v5"},
        {"FMAX('T',7)", "v9"},
        {"FMIN('T',0)", "error 14"},
        {"FGETX('T','C','A=',\"'1'\",'B>',2)", "c13"},
        {"FGET('T','C','A=2')", "c22"},
        {"FGET('select B from T where A=3')", "1"},
        {"FGET('T','C')", "error 14"},
        {"FGET('T')", "error 14"},
        {"FT('',1)", "error 14"},
        {"FT('T')", "error 14"},
        {"FTY('T',5)", "error 14"},
        {"FLIST('T','A,B','A=1',';')", "1;2;1;3"},
        {"FLIST('T','A','A=4',';')", "error 14"},
        {"FLIST('T','A,B','A=1',';','X')", "error 14"},
        {"FLIST('T','A,B','A=1',';','X','R')", "error 14"},
    });
}

TEST_F(FormulaTablesTest, TheDialectReadsTheSelectsTheLookupsCompose)
{
    AddTable(archive, "T", "X,Y,Valore,Nome", "LLTT", {"5|2|v52|O'Neil", "5|7|v57|Rossi"});
    const struct {
        const char* select;
        int rows;
    } cases[] = {
        {"select @0,X from T where X='5'", 2},
        {"select @0,X,Y from T where X='5' and Y='7'", 1},
        {"select Valore from T where Nome='O''Neil' and X=5", 1},
        {"select Valore from T where Nome='Rossi'or Y=2", 2},
        {"select Valore from T where Nome='x''y'", 0},
        {"select @0 from T where @0='v57' order by @0", 1},
        {"select Valore from T where Nome='a@b'", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Count(c.select), c.rows) << c.select;
    }
}

TEST_F(FormulaTablesTest, ValuesQuotedByTheFunctionCannotRewriteTheCondition)
{
    AddTable(archive, "T", "X,Valore", "TT", {"5|five", "x|other"});
    AddTable(archive, "P", "Nome,Citta", "TT", {"O'Neil|Dublino", "Rossi|Roma"});
    Check({
        {"FT('T',\"5' or X#'\")", "error 14"},
        {"FT('T?',\"5' or X#'\")", "select @0,X from T where X='5'' or X#'''"},
        {"FGETV('P?',\"O'Neil\")", "select Citta from P where Nome='O''Neil'"},
        {"FGETV('P',\"O'Neil\")", "Dublino"},
        {"FGETV('P','Rossi','Roma')", "error 14"},
        {"FGETV('Missing','x')", "error 14"},
    });
}

TEST_F(FormulaTablesTest, WholeStatementsRunOnlyWhenTheyAreSelects)
{
    AddTable(archive, "T", "A,B", "LT", {"1|x", "2|y"});
    AddTable(archive, "Patch", "Tipo,Testo", "LT", {"2|a", "2|b"});
    Check({
        {"FGET('delete from T')", "error 14"},
        {"FEXECUTE('1'&FCHAR(10)&'2','patch','delete from T')", "1\n2"},
        {"FEXECUTE('1'&FCHAR(10)&'2','patch','select * from Patch')", "1\n2\xA6" "a\xA6" "b"},
        {"FEXECUTE('1'&FCHAR(10)&'foo(2)','PATCH','select * from Patch')", "1\xA6" "a\xA6" "b"},
        {"FEXECUTE('1'&FCHAR(10)&'foo(2)','PATCH','select * from Missing')", "error 18"},
    });
    EXPECT_EQ(Count("select * from T"), 2);
    AddTable(archive, "Restart", "Tipo,Testo", "LT", {"0|z", "2|a", "1|", "2|b", "5|ignored"});
    EXPECT_EQ(Run("FEXECUTE('1','PATCH','select * from Restart')"), "1\xA6" "b");
    AddTable(archive, "Start", "Tipo,Testo", "LT", {"0|z", "2|a", "2|b"});
    EXPECT_EQ(Run("FEXECUTE('1','PATCH','select * from Start')"), "z\xA6" "a\xA6" "b");
}

TEST_F(FormulaTablesTest, FastGetPrefixesStopAtTheLastValue)
{
    clsRowSet* table = AddTable(archive, "F", "A,B,C", "TTT", {"1|2|x", "1|3|y"});
    table->TableInfo().FastGet = clsString("A=, B=");
    Check({
        {"FGETF('F?','C',\"'1'\",\"'3'\")", "select C from F where A='1' and B='3'"},
        {"FGETF('F?','C',\"'1'\")", "select C from F where A='1'"},
        {"FGETF('F','C',\"'1'\",\"'3'\")", "y"},
        {"FGETV('F?',1,2)", "select C from F where A='1' and B='2'"},
        {"FGETV('F',1,3)", "y"},
        {"FGETV('F',1,2,'x')", "error 14"},
    });
}

TEST_F(FormulaTablesTest, ListsFilteredByRanges)
{
    AddTable(archive, "M", "Nome,Cod", "TT", {"a|5", "b|15", "c|", "d|7"});
    AddTable(archive, "R", "Valore,X,Y", "TTT", {"k|10|20", "k|1|6", "other|20|30"});
    Check({
        {"FLIST('M','Nome',\"Nome>' '\",',','Cod','R','k')", "a,b,c"},
        {"FLIST('M','Nome',\"Nome>' '\",',','Cod','Missing','k')", "a,b,c,d"},
        {"FLIST('M','Nome',\"Nome>' '\",',','Cod','R',\"k' or Valore#'\")", "c"},
    });
}

TEST_F(FormulaTablesTest, InterpolationAndSearches)
{
    AddTable(archive, "Scale", "X,Valore", "FF", {"10|100", "20|200"});
    AddTable(archive, "Empty", "X,Valore", "FF", {});
    AddTable(archive, "Big", "X,Valore", "FF", {"0|0", "1|10000000000"});
    Check({
        {"FINTER('Scale',15)", "150"},
        {"FINTER('Scale',12.5)", "125"},
        {"FINTER('Scale',10.95)", "109"},
        {"FINTER('Scale',10)", "100"},
        {"FINTER('Scale',5)", "100"},
        {"FINTER('Scale',25)", "200"},
        {"FINTER('Empty',15)", "0"},
        {"FINTER('Missing',15)", "error 15"},
        {"FINTER('Scale')", "error 8"},
        {"FINTER('Big',0.5)", "5000000000"},
        {"FINTER('Big',-0.00000001)", "0"},
    });

    const int main = archive.AddFolder(clsString("Main"), -1, 0);
    const int sub = archive.AddFolder(clsString("Sub"), -1, main);
    clsRowSet* inSub = AddTable(archive, "InSub", "Nome", "T", {"abc"});
    inSub->TableInfo().FolderId = sub;
    AddTable(archive, "Other", "Nome,Codice", "TT", {"x|ABC", "y|z"});
    AddTable(archive, "Piccoli", "Importo", "F", {"9.5"});
    AddTable(archive, "Grandi", "Importo", "L", {"100"});
    vornbase::clsStrings names;
    archive.ListTables(names, -1, false, false);
    std::string all;
    for (int i = 0; i < names.Count(); ++i) {
        all += (i > 0 ? "," : "") + Str(names.GetValueAt(i));
    }
    Check({
        {"FSEARCH('TABLES')", all},
        {"FSEARCH('tables',1,2)", all},
        {"FSEARCH('Folder')", "#Folder#"},
        {"FSEARCH('table','InSub')", "Main.Sub"},
        {"FSEARCH('table','Other')", ""},
        {"FSEARCH('table','Missing')", ""},
        {"FSEARCH('value','','abc')", "InSub,Other"},
        {"FSEARCH('value','Nome','ABC')", "InSub"},
        {"FSEARCH('value','Nome','y')", "Other"},
        {"FSEARCH('value','Codice','z')", "Other"},
        {"FSEARCH('value','Nome','nessuno','ABC')", "InSub"},
        {"FSEARCH('value','','y','abc')", "InSub,Other"},
        {"FSEARCH('value','F')", "error 8"},
        {"FSEARCH('table')", "error 8"},
        {"FSEARCH('nothing')", "error 8"},
        {"FSEARCH()", "error 8"},
        {"FSEARCH('tables formula','Other.Codice=\"z\"')", "Other"},
        {"FSEARCH('tables formula','Piccoli.Importo>10')", ""},
        {"FSEARCH('tables formula','Grandi.Importo>20')", "Grandi"},
        {"FSEARCH('tables formula','Grandi.Importo=100')", "Grandi"},
        {"FSETOPT('FT_FIELD','Nome')&FTSEARCH('ABC')", "NomeInSub"},
        {"FTSEARCH()", "error 8"},
    });
}

TEST_F(FormulaTablesTest, SheetRangesAndRowCounts)
{
    AddTable(archive, "Clienti", "Nome,Tipo", "TL", {"a|1", "b|2", "c|2"});
    clsRowSet* sheets = archive.FindRowSet(clsString("ZSYST_SHEETS"));
    clsRowSet* cells = archive.FindRowSet(clsString("ZSYST_CELLS"));
    ASSERT_NE(sheets, nullptr);
    ASSERT_NE(cells, nullptr);
    for (const auto& [id, code] : {std::pair<int, const char*>{1, "Budget"}, {2, "Other"}}) {
        const int row = sheets->NewDataRow(false);
        sheets->SetIntFieldByName(clsString("idSheet"), row, id, 0);
        sheets->SetTextFieldByName(clsString("Code"), row, clsString(code), 0);
    }
    const struct {
        int sheet;
        const char* cell;
        const char* value;
    } filled[] = {{1, "B2", "10"}, {1, "C3", "5"}, {1, "E2", "7"}, {1, "Z1", "1000"}, {1, "AA1", "2000"},
                  {1, "C2", "text"}, {2, "B2", "99"}};
    for (const auto& cell : filled) {
        int rowNumber = 0;
        int columnNumber = 0;
        clsString(cell.cell).ParseCellReference(rowNumber, columnNumber);
        const int row = cells->NewDataRow(false);
        cells->SetIntFieldByName(clsString("idSheet"), row, cell.sheet, 0);
        cells->SetIntFieldByName(clsString("Row"), row, rowNumber, 0);
        cells->SetIntFieldByName(clsString("Column"), row, columnNumber, 0);
        cells->SetTextFieldByName(clsString("Value"), row, clsString(cell.value), 0);
    }
    cells->SetCurrentRow(2);
    Check({
        {"SUM($Budget$.B2:D3)", "15"},
        {"SUM(Budget.B2:B2)", "10"},
        {"SUM(Budget.D3:B2)", "15"},
        {"SUM(Budget.B3:D2)", "15"},
        {"SUM(Budget.Z1:Z1,Budget.AA1:AA1,1)", "3001"},
        {"SUM(Nowhere.B2:D3)", "0"},
        {"SUM(B2:D3)", "0"},
        {"SUM(1,'2',3.5)", "6.5"},
        {"SUM('Budget.B2:D3')", "0"},
        {"SUM(Other.A1:C3)+1", "100"},
        {"FRCOUNT('Clienti','')", "3"},
        {"FRCOUNT('Clienti','Tipo=2')", "2"},
        {"FRCOUNT('Missing','')", "error 8"},
        {"FRCOUNT('Clienti')", "error 8"},
        {"FRADD(1,2,3)", "1"},
    });
    EXPECT_EQ(cells->GetCurrentRow(), 2);
}

} // namespace formulatables

namespace formulatables {

TEST_F(FormulaTablesTest, NoNameOfTheFunctionTableIsLeftUncomputed)
{
    AddTable(archive, "T", "X,Y,Valore", "TTT", {"1|1|a"});
    const char* const names[] = {
        "FT", "FTY", "FMIN", "FMAX", "FINTER", "FP", "FN", "FE", "FQ", "FS", "FSS", "FGET", "FGETX", "FGETF",
        "FGETV", "FLIST", "FSORT", "FSEARCH", "FTSEARCH", "FSUBST", "FMID", "FMUL", "FSUM", "FNOREP", "FANY",
        "FONLYONE", "FMIX", "FTRIM", "FTRIML", "FTRIMR", "IF", "AND", "OR", "NOT", "NEG", "MIN", "MAX", "AVG",
        "FLEN", "FCASE", "FTEXT", "FCHAR", "FMD5", "FHEX", "FBIN", "F64", "FREVERSE", "FNOTA", "FV", "FVAR",
        "FVARN", "FVARNAMES", "FVAROK", "FVARKO", "FSET", "FSETVARS", "FSWAP", "FSETOPT", "FGETOPT", "FPARSE",
        "FINSTR", "FNE", "FSELECT", "FVALIDATE", "FEQ", "FTOKEN", "FTOKENL", "FTOKENR", "FTOKENLW", "FTOKENRW",
        "FABS", "FSIN", "FCOS", "FTAN", "FASIN", "FACOS", "FATAN", "FRAD", "FDEG", "FSQR", "FINT", "FMOD",
        "FROUND", "FDIST", "FFILL", "FMACRO", "FMACROGET", "FMACROADD", "FMACRODEL", "FMACROCLEAR", "FEXECUTE",
        "FSCRIPT", "FDPIC", "FCURR", "FRADD", "FRADDM", "FRADDM2", "FRMAX", "FRMIN", "FRMED", "FRCOUNT",
        "FRNOZERO", "FRZERO", "SUM", "ROUND", "ROUNDUP", "ROUNDDOWN"};
    ASSERT_EQ(static_cast<int>(std::size(names)), ferrolo::clsParser::FunctionCount());
    for (const char* name : names) {
        std::string arguments;
        for (int n = 0; n <= 7; ++n) {
            const std::string formula = std::string(name) + "(" + arguments + ")";
            EXPECT_NE(Run(formula), "error 1") << formula;
            arguments += (n > 0 ? ",'T'" : "'T'");
        }
    }
}

// Lookups asked again and again read the table as it is at each one: after its values change, rows come and go, are
// hidden or reordered, by the row set's calls and by statements; among rows of one key the first in order answers.
TEST_F(FormulaTablesTest, RepeatedLookupsFollowEveryChangeOfTheTable)
{
    clsRowSet* t = AddTable(archive, "T", "X,Y,Valore,R", "LLTF", {"1|1|a|0.5", "2|1|b|-0", "2|2|c|2.5", "3|1|d|3"});
    const auto edits = std::initializer_list<std::pair<std::function<void()>, std::vector<Row>>>{
        {[] {}, {{"FT('T',2)", "b"}, {"FT('T',2,2)", "c"}, {"FT('T',4)", "error 14"}}},
        {[&] { t->SetIntFieldByColumn(0, 1, 4, 0); }, {{"FT('T',2)", "c"}, {"FT('T',4)", "b"}}},
        {[&] { t->SetTextFieldByColumn(0, 2, clsString("7"), 0); }, {{"FT('T',2)", "error 14"}, {"FT('T',7)", "c"}}},
        {[&] {
             const int row = t->NewDataRow(false);
             t->SetIntFieldByColumn(0, row, 1, 0);
             t->SetTextFieldByColumn(2, row, clsString("e"), 0);
         },
         {{"FT('T',1)", "a"}, {"FLIST('T','Valore','X=1',';')", "a;e"}}},
        {[&] { EXPECT_TRUE(t->DeleteRow(0, false)); }, {{"FT('T',1)", "e"}}},
        {[&] { EXPECT_TRUE(t->DeleteRow(4, true)); }, {{"FT('T',1)", "error 14"}, {"FT('T',3)", "d"}}},
        {[&] { EXPECT_TRUE(archive.SqlExecute(clsString("update T set X=3 where Valore='b'"), false)); },
         {{"FT('T',3)", "b"}, {"FT('T',4)", "error 14"}}},
        {[&] { EXPECT_NE(t->Sort(clsString("Valore desc")), 0); }, {{"FT('T',3)", "d"}}},
        {[&] { EXPECT_TRUE(archive.SqlExecute(clsString("insert into T(X,Valore) values(9,'f')"), false)); },
         {{"FT('T',9)", "f"}}},
        {[&] { EXPECT_TRUE(archive.SqlExecute(clsString("delete from T where X=9"), false)); },
         {{"FT('T',9)", "error 14"}}},
        {[] {}, {{"FGETX('T','Valore','R=',0)", "b"}, {"FGETX('T','Valore','R=',2.5)", "c"}}},
    };
    for (const auto& [edit, lookups] : edits) {
        edit();
        for (int round = 0; round < 3; ++round) {
            for (const Row& row : lookups)
                EXPECT_EQ(Run(row.formula), row.result) << row.formula << " round " << round;
        }
    }
}

} // namespace formulatables

namespace formulatables {

// A lookup of its keys read straight from the table answers as the select of the same lookup, which runs while
// selects are logged: the same text or the same error, for every kind of key, table and field.
TEST_F(FormulaTablesTest, LookupsOfTheirKeysAnswerAsTheirSelect)
{
    AddTable(archive, "T", "X,Valore,Nome", "LTT", {"1|a|uno", "5|b|cinque", "9|c|nove", "5|d|altro", "0|z|zero"});
    AddTable(archive, "Corti", "X,Valore", "IT", {"-3|meno tre", "300|trecento"});
    AddTable(archive, "Byte", "X,Valore", "HT", {"7|sette", "-1|meno uno"});
    AddTable(archive, "Grandi", "X,Valore", "UT", {"18446744073709551615|massimo", "2|due"});
    AddTable(archive, "Reali", "X,Valore", "FT", {"2.5|due e mezzo", "-0|zero", "1e300|enorme"});
    AddTable(archive, "Singoli", "X,Valore", "ST", {"0.1|un decimo", "3|tre"});
    AddTable(archive, "Testi", "X,Valore", "TT", {"abc|minuscolo", "ABC|maiuscolo"});
    AddTable(archive, "Vuota", "X,Valore", "LT", {});
    AddTable(archive, "Nuovi", "X,Valore,NuovoValore", "LTT", {"1|vecchio|nuovo"});
    AddTable(archive, "Elsewhere", "X,Valore", "LT", {"1|altrove"});
    AddTable(archive, "Else", "X,Valore", "LT", {"1|altro"});
    AddTable(archive, "Due", "X,Y,Valore", "LFT", {"5|2|v52", "5|7|v57", "6|7|v67", "5|7|v57bis", "5|0.5|mezzo"});
    AddTable(archive, "Misti", "X,Y,Valore", "LTT", {"1|a|prima a", "1|b|prima b"});
    AddTable(archive, "_Nascosta", "X,Valore,_Nota,Nota_", "LTTT", {"1|sotto|nota sotto|nota dopo"});
    AddTable(archive, "Coda_", "X,Valore", "LT", {"1|in coda"});
    AddTable(archive, "Note", "X,Valore,_Nota,Nota_", "LTTT", {"1|valore|nota sotto|nota dopo"});
    clsRowSet* hidden = AddTable(archive, "Nascoste", "X,Valore", "LT", {"4|nascosta", "4|visibile", "6|cancellata"});
    hidden->GetRow(0)->SetHidden();
    EXPECT_TRUE(hidden->DeleteRow(2, false));
    clsRowSet* filtered = AddTable(archive, "Filtrata", "X,Valore", "LT", {"1|uno", "2|due"});
    filtered->TableInfo().Filtered = true;
    filtered->TableInfo().Filter = clsString("'X>1'");
    ASSERT_GE(archive.SqlQuery(clsString("select X,Valore from T where X>1"), false, clsString("Sopra")), 0);

    const struct {
        const char* field;
        const char* formula;
        const char* result;
    } cases[] = {
        {"@0", "FT('T',5)", "b"},
        {"@0", "FT('T','5')", "b"},
        {"@0", "FT('T',9)", "c"},
        {"@0", "FT('T',4)", "error 14"},
        {"@0", "FT('T',0)", "z"},
        {"@0", "FT('T',-0)", "z"},
        {"@0", "FT('T',5.0)", "b"},
        {"@0", "FT('T','abc')", "z"},
        {"@0", "FT('T',' 5')", "b"},
        {"@0", "FT('T','')", "z"},
        {"@0", "FT('t',1)", "a"},
        {"Nome", "FT('T',9)", "nove"},
        {"nome", "FT('T',9)", "nove"},
        {"X", "FT('T',9)", "9"},
        {"Manca", "FT('T',9)", "error 14"},
        {"@1", "FT('Nuovi',1)", "nuovo"},
        {"@1", "FT('T',1)", "a"},
        {"@0", "FT('Nuovi',1)", "vecchio"},
        {"@0", "FT('Corti',-3)", "meno tre"},
        {"@0", "FT('Corti',300)", "trecento"},
        {"@0", "FT('Byte',-1)", "meno uno"},
        {"@0", "FT('Byte',7)", "sette"},
        {"@0", "FT('Grandi','18446744073709551615')", "massimo"},
        {"@0", "FT('Grandi',2)", "due"},
        {"@0", "FT('Reali',2.5)", "due e mezzo"},
        {"@0", "FT('Reali',0)", "zero"},
        {"@0", "FT('Reali','1e300')", "enorme"},
        {"@0", "FT('Reali',3)", "error 14"},
        {"@0", "FT('Singoli',0.1)", "un decimo"},
        {"@0", "FT('Singoli',3)", "tre"},
        {"@0", "FT('Testi','ABC')", "minuscolo"},
        {"@0", "FT('Testi','abd')", "error 14"},
        {"@0", "FT('Vuota',1)", "error 14"},
        {"@0", "FT('Manca',1)", "error 14"},
        {"@0", "FT('Elsewhere',1)", "altrove"},
        {"@0", "FT('Else',1)", "altro"},
        {"@0", "FT('Nascoste',4)", "visibile"},
        {"@0", "FT('Nascoste',6)", "error 14"},
        {"@0", "FT('Due',5,7)", "v57"},
        {"@0", "FT('Due','5','7.0')", "v57"},
        {"@0", "FT('Due',5,2)", "v52"},
        {"@0", "FT('Due',6,7)", "v67"},
        {"@0", "FT('Due',5,3)", "error 14"},
        {"@0", "FT('Due',7,7)", "error 14"},
        {"@0", "FT('Due',5,0.5)", "mezzo"},
        {"@0", "FT('Due',5,' 2')", "v52"},
        {"@0", "FT('Due',5)", "v52"},
        {"@0", "FT('Misti',1,'B')", "prima b"},
        {"@0", "FT('Misti',1,'c')", "error 14"},
        {"@0", "FT('T',5,1)", "error 14"},
        {"@0", "FT('_Nascosta',1)", "sotto"},
        {"_Nota", "FT('_Nascosta',1)", "nota sotto"},
        {"@0", "FT('Coda_',1)", "in coda"},
        {"_Nota", "FT('Note',1)", "nota sotto"},
        {"Nota_", "FT('Note',1)", "nota dopo"},
        {"@0", "FT('Filtrata',2)", "due"},
        {"@0", "FT('Filtrata',1)", "error 14"},
        {"Valore", "FT('Filtrata',2)&'/'&FT('Filtrata',2)", "due/due"},
        {"@0", "FT('Sopra',5)", "b"},
        {"@0", "FT('Sopra',1)", "error 14"},
    };
    ferrolo::clsParser& parser = *archive.GetParser();
    for (int round = 0; round < 3; ++round) {
        for (const auto& c : cases) {
            parser.SetOption(clsString("FT_FIELD"), clsString(c.field));
            EXPECT_EQ(Run(c.formula), c.result) << c.field << " " << c.formula << " round " << round;
            archive.SetDebugLogMode(clsArchivio::LogSelects);
            EXPECT_EQ(Run(c.formula), c.result) << c.field << " " << c.formula << " through the select, round " << round;
            archive.SetDebugLogMode(0);
        }
    }
    // A filtered table and a query are read by the select only.
    clsString value;
    const ferrolo::KeyEqual two[] = {{clsString("X"), clsString("2")}};
    for (const char* table : {"Filtrata", "Sopra"}) {
        EXPECT_EQ(archive.LookupByKey(clsString(table), two, clsString("Valore"), value), ferrolo::KeyLookup::Unsure)
            << table;
    }
    EXPECT_EQ(Count("select Valore from Filtrata where X=1"), 0);
    const ferrolo::KeyEqual nine[] = {{clsString("X"), clsString("9")}};
    EXPECT_EQ(archive.LookupByKey(clsString("T"), nine, clsString("Valore"), value), ferrolo::KeyLookup::Found);
    EXPECT_EQ(Str(value), "c");
    EXPECT_FALSE(archive.DebugLogTexts().empty());
}

// The rows of one key after each change: the kept index made by earlier lookups gives way to the rows as they are.
TEST_F(FormulaTablesTest, LookupsOfOneKeyAfterEachChangeAnswerAsTheirSelect)
{
    clsRowSet* t = AddTable(archive, "T", "X,Valore", "LT", {"5|primo", "5|secondo", "7|terzo"});
    const auto edits = std::initializer_list<std::pair<std::function<void()>, std::vector<Row>>>{
        {[] {}, {{"FT('T',5)", "primo"}, {"FT('T',7)", "terzo"}}},
        {[&] { t->SetTextFieldByColumn(1, 0, clsString("primo bis"), 0); }, {{"FT('T',5)", "primo bis"}}},
        {[&] { t->SetIntFieldByColumn(0, 0, 7, 0); }, {{"FT('T',5)", "secondo"}, {"FT('T',7)", "primo bis"}}},
        {[&] { EXPECT_NE(t->Sort(clsString("Valore desc")), 0); }, {{"FT('T',7)", "terzo"}, {"FT('T',5)", "secondo"}}},
        {[&] { t->GetRow(0)->SetHidden(); }, {{"FT('T',7)", "primo bis"}}},
        {[&] { EXPECT_TRUE(archive.SqlExecute(clsString("delete from T where X=5"), false)); },
         {{"FT('T',5)", "error 14"}}},
        {[&] { EXPECT_TRUE(t->ClearRows()); }, {{"FT('T',7)", "error 14"}}},
    };
    for (const auto& [edit, lookups] : edits) {
        edit();
        for (int round = 0; round < 3; ++round) {
            for (const Row& row : lookups) {
                EXPECT_EQ(Run(row.formula), row.result) << row.formula << " round " << round;
                archive.SetDebugLogMode(clsArchivio::LogSelects);
                EXPECT_EQ(Run(row.formula), row.result) << row.formula << " through the select, round " << round;
                archive.SetDebugLogMode(0);
            }
        }
    }
}

} // namespace formulatables
