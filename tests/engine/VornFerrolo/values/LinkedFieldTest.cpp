#include "engine/VornFerrolo/values/clsLinkedField.h"
#include "engine/VornFerrolo/values/clsRowSet.h"

#include "ValuesTestSupport.h"

#include "engine/VornBase/clsCStrings.h"

#include <gtest/gtest.h>

using namespace ferrolo;
using valuestest::FakeArchive;
using valuestest::Str;

namespace {

TEST(LinkedFieldTest, FixedList)
{
    clsLinkedField align(nullptr, "Align=|'0':'predefined'|'1':'left'");
    EXPECT_EQ(Str(align.GetFieldName()), "Align");
    EXPECT_EQ(Str(align.GetValue("1")), "left");
    EXPECT_EQ(Str(align.GetKey("LEFT")), "1");
    EXPECT_EQ(Str(align.GetValue("2")), "");
    EXPECT_EQ(align.GetValues().Count(), 2);
    clsLinkedField bare(nullptr, "X=|a:b");
    EXPECT_EQ(bare.Reload(-2), 1);
    EXPECT_EQ(Str(bare.GetValue("")), "");
}

TEST(LinkedFieldTest, QueryForm)
{
    FakeArchive archive;
    clsRowSet table(&archive, clsRowSet::KindTable);
    table.TableInfo().Define(&table, "Tab", "idX,idY", "LL", "", "", "", false, nullptr, 0, -1, -1, false, "", false,
                             "", "", "", "");
    for (int i = 0; i < 5; ++i)
        table.NewDataRow(false);
    table.SetIntFieldByName("idY", 4, 7, 0);
    clsLinkedField field(&table, "idX=T.id?idY=#idY#:Name");
    EXPECT_EQ(Str(field.BuildStatement(-2)), "select id,Name from T where idY==0 order by Name");
    EXPECT_EQ(Str(field.BuildStatement(4)), "select id,Name from T where idY=7 order by Name");
    EXPECT_EQ(Str(clsLinkedField(&table, "a=T.k?x=1:n").BuildStatement(4)),
              "select k,n from T where x=1 order by n");
    EXPECT_EQ(Str(clsLinkedField(&table, "a=T.k:n").BuildStatement(4)), "select k,n from T order by n");

    archive.queryRows = {{"1", "Uno"}, {"2", "Due"}};
    EXPECT_EQ(Str(field.GetValue("2")), "Due");
    EXPECT_EQ(Str(field.GetKey("uno")), "1");
    EXPECT_EQ(archive.statements.size(), 1u);
    EXPECT_EQ(archive.closed, 1);
}

TEST(LinkedFieldTest, AFailedQueryIsTriedAgain)
{
    FakeArchive archive;
    clsRowSet table(&archive, clsRowSet::KindTable);
    clsLinkedField field(&table, "a=Nothing.k:n");
    archive.refuseQueries = true;
    EXPECT_EQ(Str(field.GetValue("1")), "");
    archive.refuseQueries = false;
    archive.queryRows = {{"1", "Uno"}};
    EXPECT_EQ(Str(field.GetValue("1")), "");
    EXPECT_EQ(archive.statements.size(), 2u);
}

TEST(LinkedFieldTest, RowSetLookups)
{
    FakeArchive archive;
    clsRowSet table(&archive, clsRowSet::KindTable);
    table.TableInfo().Define(&table, "Tab", "a,b", "LL", "", "", "", false, nullptr, 0, -1, -1, false, "", false, "",
                             "a=|'1':'uno'|'2':'due'", "", "");
    table.ReloadLinkedFields();
    EXPECT_EQ(Str(table.GetLinkedFieldValue("A", "2")), "due");
    EXPECT_EQ(Str(table.GetLinkedFieldKey("a", "UNO")), "1");
    EXPECT_EQ(Str(table.GetLinkedFieldValue("b", "1")), "");
    EXPECT_EQ(table.MergeLinkedFields("b=|'x':'ics'"), 0);
    EXPECT_EQ(Str(table.GetLinkedFieldValue("b", "x")), "ics");
    vornbase::clsCStrings values;
    EXPECT_EQ(table.GetLinkedFieldValues("a", values), 0);
    EXPECT_EQ(table.ReloadLinkedField("a", -2), 2);
    EXPECT_EQ(table.GetLinkedFieldValues("a", values), 2);
    EXPECT_EQ(Str(values.GetText(",")), "uno,due");
    EXPECT_EQ(table.ReloadLinkedField("none", -2), 0);
}

} // namespace
