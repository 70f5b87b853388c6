/*
 * Pins down how clsTableInfo turns definition text into columns and keeps its lists in step
 * afterwards. The Table helper builds a definition from names, type letters and widths, and the
 * tests read the result back through the getters as joined text. The first tests cover parsing,
 * lookup and widths; the later ones edit a definition and check that names, types, widths, sort
 * order and autoincrement index still describe the same columns. The last two check which
 * definitions count as loadable and that name=value pairs survive repeated joining and splitting.
 */
#include "engine/VornFerrolo/values/clsTableInfo.h"

#include "ValuesTestSupport.h"

#include <gtest/gtest.h>

using ferrolo::clsTableInfo;
using vornbase::clsString;
using valuestest::Str;

namespace {

// With an empty types text the letters are taken from the parentheses in names, so a test picks
// one form or the other. Null widths leave the columns without widths of their own.
clsTableInfo Table(const char* names, const char* types, const int* widths = nullptr)
{
    return clsTableInfo(nullptr, "T", names, types, "", "", "", false, widths, 0, -1, -1, false, "", false, "", "",
                        "", "");
}

TEST(TableInfoTest, InlineDefinitions)
{
    // The letter follows the name in parentheses, and a link follows the letter after '='. The '+'
    // of b is stored as L and sets AutoIncIndex to 1, so FieldTypes reads "LLT" and holds no '+'.
    const clsTableInfo info = Table("a(L),b(+),c(T=ZSYSX.k:d)", "");
    EXPECT_EQ(Str(info.FieldTypes), "LLT");
    EXPECT_EQ(info.AutoIncIndex, 1);
    EXPECT_EQ(info.AutoIncValue, 0);
    EXPECT_EQ(Str(info.GetFieldNames()), "a,b,c");
    EXPECT_EQ(info.LinkFields.Count(), 1);
    EXPECT_EQ(Str(info.LinkFields.GetValue("c")), "ZSYSX.k:d");
    EXPECT_EQ(Str(info.GetLinkedFields()), "c=ZSYSX.k:d");
}

TEST(TableInfoTest, PlusAmongTheTypeLettersIsTheAutoincrementColumn)
{
    const clsTableInfo info = Table("id,nome", "+T");
    EXPECT_EQ(Str(info.FieldTypes), "LT");
    EXPECT_EQ(info.AutoIncIndex, 0);
    EXPECT_EQ(info.AutoIncValue, 0);
}

TEST(TableInfoTest, MismatchedTypesGiveTheEmptyDefinition)
{
    // Two names against one letter reject the whole definition: even the table name "T" is
    // dropped, so no half-filled object remains.
    const clsTableInfo info = Table("x,y", "L");
    EXPECT_EQ(info.GetFieldCount(), 0);
    EXPECT_EQ(info.AutoIncIndex, -1);
    EXPECT_TRUE(info.TableName.IsEmpty());
}

TEST(TableInfoTest, SystemTableDefinition)
{
    const clsTableInfo info(nullptr, "ZSYST_SHEETS", "idSheet,idStyle,Name,Code,Order,ColumnWidths,RowWidths",
                            "LLTTLll", "idSheet", "Order,Name", "", false, nullptr, 0, -1, -1, false, "", false, "",
                            "idStyle=ZSYST_STYLES.idStyle:Name", "", "");
    EXPECT_EQ(info.GetFieldCount(), 7);
    // Column 5 has the small letter 'l', which marks an array; column 4 has a capital. Index 9
    // lies past the seven columns and answers false.
    EXPECT_TRUE(info.IsArray(5));
    EXPECT_FALSE(info.IsArray(4));
    EXPECT_FALSE(info.IsArray(9));
    // Names are matched without regard to case, so "order" finds Order. An unknown name gives the
    // zero character.
    EXPECT_EQ(info.GetFieldType("order"), 'L');
    EXPECT_EQ(info.GetFieldType("nothing"), '\0');
    EXPECT_EQ(Str(info.LinkFields.GetValue("idStyle")), "ZSYST_STYLES.idStyle:Name");
}

TEST(TableInfoTest, AliasRule)
{
    // "@1" prefers NuovoValore and falls back to Valore when that is the one present. "@x" also
    // ends at Valore, but a table without such a column gives -1.
    EXPECT_EQ(Table("Valore,NuovoValore", "TT").GetFieldIndex("@1"), 1);
    EXPECT_EQ(Table("Valore", "T").GetFieldIndex("@1"), 0);
    EXPECT_EQ(Table("Valore", "T").GetFieldIndex("@x"), 0);
    EXPECT_EQ(Table("Nome", "T").GetFieldIndex("@x"), -1);
    EXPECT_EQ(Table("Nome", "T").GetFieldIndex("NOME"), 0);
    // A column really called "@x" wins over the alias, so the result is 1 and not the 0 of Valore.
    EXPECT_EQ(Table("Valore,@x", "TT").GetFieldIndex("@x"), 1);
}

TEST(TableInfoTest, Widths)
{
    // Widths of zero or below are kept as stored but read as 80. GetDisplayWidths shows the raw
    // "0,-4,120", while GetColWidth gives 80, 80 and 120, and 80 again for column 3, which does
    // not exist.
    const int widths[] = {0, -4, 120};
    clsTableInfo info = Table("a,b,c", "LLL", widths);
    EXPECT_EQ(info.GetColWidth(0), 80);
    EXPECT_EQ(info.GetColWidth(1), 80);
    EXPECT_EQ(info.GetColWidth(2), 120);
    EXPECT_EQ(info.GetColWidth(3), 80);
    // Two widths for three columns are refused and the old list stays. An empty item counts as
    // present and becomes 0, so "10,,30" is accepted.
    EXPECT_FALSE(info.SetDisplayWidths("10,20"));
    EXPECT_EQ(Str(info.GetDisplayWidths()), "0,-4,120");
    EXPECT_TRUE(info.SetDisplayWidths("10,,30"));
    EXPECT_EQ(Str(info.GetDisplayWidths()), "10,0,30");
    // For a column out of range the given width is returned, yet nothing is stored.
    EXPECT_EQ(info.SetColWidth(5, 44), 44);
    EXPECT_EQ(Str(info.GetDisplayWidths()), "10,0,30");
}

TEST(TableInfoTest, RenameField)
{
    // The name "pid" ends in "id", so a plain text replacement would spoil OrderBy. Renaming works
    // on whole names and ignores case, which is why the key "ID" follows too.
    clsTableInfo info = Table("pid,id", "LL");
    info.OrderBy = "pid,id";
    info.PrimaryKey = "ID";
    EXPECT_TRUE(info.RenameField("id", "cod"));
    EXPECT_EQ(Str(info.OrderBy), "pid,cod");
    EXPECT_EQ(Str(info.PrimaryKey), "cod");
    // A new name that differs just in case from the old one is no rename and gives false, as does
    // an unknown field.
    EXPECT_FALSE(info.RenameField("cod", "COD"));
    EXPECT_FALSE(info.RenameField("none", "x"));
}

TEST(TableInfoTest, MoveFieldCarriesTypesWidthsAndAutoincrement)
{
    const int widths[] = {10, 20, 30};
    clsTableInfo info = Table("a,b,c", "LTD", widths);
    // The index must follow its column. With c marked at 2, moving a from 0 to 2 shifts c to 1;
    // with b marked at 0, moving a back to the front pushes b to 1.
    info.AutoIncIndex = 2;
    EXPECT_TRUE(info.MoveField(0, 2));
    EXPECT_EQ(Str(info.GetFieldNames()), "b,c,a");
    EXPECT_EQ(Str(info.FieldTypes), "TDL");
    EXPECT_EQ(Str(info.GetDisplayWidths()), "20,30,10");
    EXPECT_EQ(info.AutoIncIndex, 1);
    info.AutoIncIndex = 0;
    EXPECT_TRUE(info.MoveField(2, 0));
    EXPECT_EQ(Str(info.GetFieldNames()), "a,b,c");
    EXPECT_EQ(info.AutoIncIndex, 1);
    EXPECT_FALSE(info.MoveField(1, 1));
    EXPECT_FALSE(info.MoveField(0, 3));
}

TEST(TableInfoTest, ExchangeFields)
{
    clsTableInfo info = Table("a(+),b(T)", "");
    EXPECT_TRUE(info.ExchangeFields(0, 1));
    EXPECT_EQ(Str(info.GetFieldNames()), "b,a");
    EXPECT_EQ(Str(info.FieldTypes), "TL");
    EXPECT_EQ(info.AutoIncIndex, 1);
}

TEST(TableInfoTest, AddAndRemoveFields)
{
    // Columns a and c have no letter here, and that is enough to give the empty definition.
    clsTableInfo info = Table("a,b(+),c", "");
    EXPECT_EQ(info.GetFieldCount(), 0);
    info = Table("a(T),b(+),c(L)", "");
    info.OrderBy = "c,a";
    // AddField returns the index of the new column, or -1 when the name exists in any case. The
    // true flag also lists it among the temporary fields.
    EXPECT_EQ(info.AddField("d", 'C', true), 3);
    EXPECT_EQ(info.AddField("D", 'C', false), -1);
    EXPECT_EQ(info.GetColWidth(3), 80);
    EXPECT_EQ(Str(info.GetTempFields()), "d");
    // Removing a column before the autoincrement one lowers AutoIncIndex from 1 to 0 and takes the
    // name out of OrderBy. Removing the autoincrement column itself sets index and value to -1.
    info.RemoveField("a");
    EXPECT_EQ(Str(info.GetFieldNames()), "b,c,d");
    EXPECT_EQ(Str(info.FieldTypes), "LLC");
    EXPECT_EQ(Str(info.OrderBy), "c");
    EXPECT_EQ(info.AutoIncIndex, 0);
    info.RemoveField("b");
    EXPECT_EQ(info.AutoIncIndex, -1);
    EXPECT_EQ(info.AutoIncValue, -1);
    info.RemoveField("d");
    EXPECT_EQ(Str(info.GetTempFields()), "");
    info.RemoveField("none");
    EXPECT_EQ(info.GetFieldCount(), 1);
}

TEST(TableInfoTest, FormulasText)
{
    clsTableInfo info = Table("a,b", "==");
    // Pairs are parted by a carriage return and split at the first '=', so "a==1+2" gives the name
    // a and the value "=1+2".
    info.SetFormulas("a==1+2\rb==a");
    EXPECT_EQ(Str(info.Formulas.GetValue("a")), "=1+2");
    EXPECT_EQ(Str(info.GetFormulas()), "a==1+2\rb==a");
    const clsTableInfo defined(nullptr, "F", "a,b", "==", "", "", "", false, nullptr, 0, -1, -1, false, "", false,
                               "", "", "", "a==1+2\rb==a");
    EXPECT_EQ(Str(defined.Formulas.GetValue("b")), "=a");
}

TEST(TableInfoTest, PrefixAndClear)
{
    clsTableInfo info = Table("x.a,b", "TT");
    info.PrimaryKey = "a";
    info.OrderBy = "a,b";
    // With false the prefix replaces one already there, so "x.a" becomes "T.a"; with true it is
    // put in front of the whole name, giving "P.T.a".
    info.SetPrefix("T.", false);
    EXPECT_EQ(Str(info.GetFieldNames()), "T.a,T.b");
    EXPECT_EQ(Str(info.OrderBy), "T.a,T.b");
    info.SetPrefix("P.", true);
    EXPECT_EQ(Str(info.GetFieldNames()), "P.T.a,P.T.b");
    // This is not the address of a row set; the check needs just a non-null value that Clear has
    // to reset.
    info.Owner = reinterpret_cast<ferrolo::clsRowSet*>(&info);
    info.Clear();
    EXPECT_EQ(info.Owner, nullptr);
    EXPECT_EQ(info.GetFieldCount(), 0);
}

TEST(TableInfoTest, OnlyADefinitionTheLoaderReadsBackIsLoadable)
{
    struct {
        const char* names;
        const char* types;
        bool loadable;
    } const cases[] = {
        {"a,b,c", "LTD", true}, {"a,b", "Cu", true},  {"a,b", "LQ", false},
        {"a,b", "L1", false},   {"a,b", "L", false},  {"a,,b", "LLL", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.names) + " " + each.types);
        clsTableInfo info;
        // The members are set one by one because the constructor would already turn a mismatch
        // such as "a,b" with "L" into the empty definition.
        info.TableName = clsString("T");
        info.SetFieldNames(clsString(each.names));
        info.FieldTypes = clsString(each.types);
        EXPECT_EQ(info.IsLoadable(), each.loadable);
    }
}

TEST(TableInfoTest, PairsKeepTheirBytesThroughJoinAndSplit)
{
    // The name of the pair holds a zero byte, added with AppendChar since a C string literal would
    // end there. Code that measures the text up to the first zero would lose "x=a+b".
    clsString formula("tot");
    formula.AppendChar('\0');
    formula.Append(clsString("x=a+b"));
    clsTableInfo info = Table("a,b,tot", "LLL");
    info.SetFormulas(formula);
    info.SetLinkedFields(formula);
    // Each round joins the pairs and splits them again, so a byte lost or added in one pass would
    // show in the final comparison.
    for (int round = 0; round < 3; ++round) {
        info.SetFormulas(info.GetFormulas());
        info.SetLinkedFields(info.GetLinkedFields());
    }
    EXPECT_EQ(info.GetFormulas().ToStdString(), formula.ToStdString());
    EXPECT_EQ(info.GetLinkedFields().ToStdString(), formula.ToStdString());
    ASSERT_EQ(info.Formulas.Count(), 1);
    EXPECT_EQ(Str(info.Formulas.GetValueAt(0)), "a+b");
}

} // namespace
