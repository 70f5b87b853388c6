/*
 * Exercises the component container and DbOpenDataModule, which opens or closes a module's
 * components in one pass. The plain tests check order, names, tags, destruction, a null module and
 * a connection that fails. The parameterised ones run once per backend: they create a table with
 * Ddl, hand each data set the fixture's Connection, then run the pass. The tag given to Add
 * decides who takes part: here components tagged 1 or 3 are opened and tables tagged 2 stay
 * closed.
 */
#include "DbFixture.h"
#include "engine/data/DataModules.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataModule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using db::test::DbTest;

// Records the order in which components are destroyed.
struct Probe {
    // A probe with no Log attached dies silently.
    ~Probe()
    {
        if (Log != nullptr)
            Log->push_back(Name);
    }
    // The test never assigns Name itself, so the expected log also relies on Add filling it in.
    std::string Name;
    int Tag = 0;
    // Borrowed pointer: the vector must outlive the probe, since the destructor writes to it.
    std::vector<std::string>* Log = nullptr;
};

TEST(DataModuleTest, ComponentsKeepDeclarationOrderNamesAndTags)
{
    db::TDataModule module("damProva");
    auto* connection = module.Add<db::TADOConnection>("dbProva", 1);
    auto* table = module.Add<db::TADOTable>("tblA", 1);
    // No tag is given here, which is why index 2 must read back 0.
    auto* query = module.Add<db::TADOQuery>("sqlB");
    auto* source = module.Add<db::TDataSource>("datA");
    ASSERT_EQ(module.ComponentCount(), 4);
    EXPECT_EQ(module.ComponentName(0), "dbProva");
    EXPECT_EQ(module.ComponentClassName(0), "TADOConnection");
    EXPECT_EQ(module.ComponentClassName(1), "TADOTable");
    EXPECT_EQ(module.ComponentClassName(2), "TADOQuery");
    EXPECT_EQ(module.ComponentClassName(3), "TDataSource");
    EXPECT_EQ(module.ComponentTag(1), 1);
    EXPECT_EQ(module.ComponentTag(2), 0);
    EXPECT_EQ(table->Name, "tblA");
    EXPECT_EQ(module.FindComponent<db::TADOTable>("tblA"), table);
    // A lookup must match both name and type, so a table's name asked for as a query gives null.
    EXPECT_EQ(module.FindComponent<db::TADOQuery>("tblA"), nullptr);
    EXPECT_EQ(module.FindComponent<db::TADOQuery>("sqlB"), query);
    EXPECT_EQ(module.FindComponent<db::TDataSource>("datA"), source);
    EXPECT_EQ(module.Component<db::TADOConnection>(0), connection);
    // A name can be used once per module; adding it again throws.
    EXPECT_THROW(module.Add<db::TADOTable>("tblA"), std::invalid_argument);
}

TEST(DataModuleTest, DestroysInReverseOrder)
{
    // Declared outside the inner block so that it is still alive when the module destroys its
    // probes at the closing brace.
    std::vector<std::string> log;
    {
        db::TDataModule module;
        for (const char* name : {"a", "b", "c"})
            module.Add<Probe>(name)->Log = &log;
    }
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"}));
}

TEST(DataModuleTest, NullModuleOpensAsTrue)
{
    // With no module there is nothing to open, and that counts as success.
    EXPECT_TRUE(DbOpenDataModule(nullptr, true));
}

// Adds nothing to DbTest but a suite name of its own, because GoogleTest does not let TEST and
// TEST_P share one suite.
class OpenDataModuleTest : public DbTest {};

TEST_P(OpenDataModuleTest, OpensOnlyMarkedTablesAfterTheConnection)
{
    Ddl("create table Prova (idProva %ID%, Nome %TEXT%)");
    Connection.Execute("insert into Prova(Nome) values('uno')");
    db::TDataModule module;
    auto* marked = module.Add<db::TADOTable>("tblSegnata", 1);
    auto* other = module.Add<db::TADOTable>("tblAltra", 2);
    auto* query = module.Add<db::TADOQuery>("sqlTre", 3);
    // The element type is spelled out because tables and a query are different classes and a bare
    // braced list could not deduce a common one.
    for (auto* set : std::vector<db::TCustomADODataSet*>{marked, other, query})
        set->SetConnection(&Connection);
    marked->SetTableName("Prova");
    other->SetTableName("Prova");
    query->SetSQL("select * from Prova");
    // A filter switched on without a handler is switched off by the opening, so the row is still
    // counted below.
    marked->SetFiltered(true);

    ASSERT_TRUE(DbOpenDataModule(&module, true));
    EXPECT_TRUE(marked->Active());
    EXPECT_FALSE(marked->Filtered());
    EXPECT_FALSE(other->Active());
    EXPECT_TRUE(query->Active());
    EXPECT_EQ(marked->RecordCount(), 1);

    ASSERT_TRUE(DbOpenDataModule(&module, false));
    EXPECT_FALSE(marked->Active());
    EXPECT_FALSE(query->Active());
}

TEST_P(OpenDataModuleTest, KeepsAFilterWithAHandler)
{
    Ddl("create table Prova (idProva %ID%, Nome %TEXT%)");
    db::TDataModule module;
    auto* table = module.Add<db::TADOTable>("tblProva", 1);
    table->SetConnection(&Connection);
    table->SetTableName("Prova");
    // What the handler answers is irrelevant; its presence alone makes the filter survive the
    // opening.
    table->OnFilterRecord = [](db::TDataSet*, bool& accept) { accept = true; };
    table->SetFiltered(true);
    ASSERT_TRUE(DbOpenDataModule(&module, true));
    EXPECT_TRUE(table->Filtered());
}

TEST_P(OpenDataModuleTest, AFailureStopsThePassAndSaysWhy)
{
    Ddl("create table Prova (idProva %ID%, Nome %TEXT%)");
    db::TDataModule module;
    auto* first = module.Add<db::TADOTable>("tblPrima", 1);
    auto* missing = module.Add<db::TADOTable>("tblMancante", 1);
    auto* after = module.Add<db::TADOTable>("tblDopo", 1);
    // Add order is pass order: the first table opens and stays open, the second names no existing
    // table, and the third is never reached.
    for (auto* set : {first, missing, after})
        set->SetConnection(&Connection);
    first->SetTableName("Prova");
    missing->SetTableName("TabellaCheNonCe");
    after->SetTableName("Prova");
    std::string error;
    EXPECT_FALSE(DbOpenDataModule(&module, true, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(first->Active());
    EXPECT_FALSE(after->Active());
}

TEST_P(OpenDataModuleTest, TheProgressHearsEachMarkedDataSetAndCanStop)
{
    Ddl("create table Prova (idProva %ID%, Nome %TEXT%)");
    db::TDataModule module;
    auto* first = module.Add<db::TADOTable>("tblPrima", 1);
    auto* other = module.Add<db::TADOTable>("tblAltra", 2);
    auto* query = module.Add<db::TADOQuery>("sqlTerza", 1);
    for (auto* set : std::vector<db::TCustomADODataSet*>{first, other, query})
        set->SetConnection(&Connection);
    first->SetTableName("Prova");
    other->SetTableName("Prova");
    query->SetSQL("select * from Prova");

    std::vector<std::string> heard;
    // Position and count cover only the sets to be opened: the table tagged 2 is skipped, so the
    // query is heard as 2/2, not 3/3.
    const auto listen = [&heard](const std::string& name, int position, int count) {
        heard.push_back(std::to_string(position) + "/" + std::to_string(count) + " " + name);
        return true;
    };
    ASSERT_TRUE(DbOpenDataModule(&module, true, nullptr, listen));
    EXPECT_EQ(heard, (std::vector<std::string>{"1/2 tblPrima", "2/2 sqlTerza"}));
    // Closes everything so that the Active checks after the second pass reflect that pass alone.
    ASSERT_TRUE(DbOpenDataModule(&module, false));

    std::string error;
    // The callback is asked before a set is opened: refusing sqlTerza leaves it closed, while
    // tblPrima, already accepted, stays open.
    EXPECT_FALSE(DbOpenDataModule(&module, true, &error,
                                  [](const std::string& name, int, int) { return name != "sqlTerza"; }));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(first->Active());
    EXPECT_FALSE(query->Active());
}

TEST(DataModuleTest, AConnectionThatCannotOpenFails)
{
    db::TDataModule module;
    auto* connection = module.Add<db::TADOConnection>("dbProva", 1);
    // SQLite can create a missing file but not a missing folder, so this connection cannot open.
    connection->ConnectionString = "Provider=SQLite;Data Source=/nessuna/cartella/archivio.db";
    std::string error;
    EXPECT_FALSE(DbOpenDataModule(&module, true, &error));
    EXPECT_FALSE(connection->Connected());
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(Databases, OpenDataModuleTest, ::testing::Values("SQLite", "PostgreSQL"),
                         db::test::BackendName);

}  // namespace
