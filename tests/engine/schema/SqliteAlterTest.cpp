// The texts written for SQLite's ALTER TABLE are the ones SQLite itself leaves, byte for byte, or none at all.
#include "SchemaFixture.h"

#include "engine/data/SqliteAlter.h"

#include <optional>
#include <string>
#include <vector>

namespace schema::test {

namespace {

// What SQLite's own ALTER leaves for the table T of the text; nothing when SQLite refuses it.
std::optional<std::string> AlteredBySqlite(const std::string& create, const std::string& alter)
{
    // Each call gets a private database in memory, so a table T left by an earlier case cannot
    // interfere.
    db::TADOConnection scratch("Provider=SQLite;Data Source=:memory:");
    scratch.Open();
    try {
        scratch.Execute(create);
        scratch.Execute("alter table T " + alter);
    } catch (const std::exception&) {
        // A refused CREATE ends here as well, so an invalid text in a case also reads as nothing.
        return std::nullopt;
    }
    return scratch.Query("select sql from sqlite_master where name='T'").Cells.at(0).ToString();
}

std::vector<std::string> ColumnsOf(const std::string& create)
{
    db::TADOConnection scratch("Provider=SQLite;Data Source=:memory:");
    scratch.Open();
    scratch.Execute(create);
    const db::ResultSet rs = scratch.Query("select name from pragma_table_info('T')");
    std::vector<std::string> names;
    for (const db::Value& name : rs.Cells)
        names.push_back(name.ToString());
    return names;
}

struct Case {
    const char* Create;
    const char* Alter;  // "add column <definition>" or "drop column <name>"
    // False covers two situations: SQLite refuses the edit too, as when the column to drop does
    // not exist, or SQLite accepts it but the direct writer leaves it alone, as with a column that
    // is not null default 0.
    bool Direct;        // whether the text is written without SQLite
};

// Splits the text after its fixed beginning: "add column c Float" passes on "c Float". Anything
// that does not begin with the add words is taken as a drop, so a case must use exactly one of the
// two forms in lower case.
std::optional<std::string> Direct(const std::string& create, const std::string& alter)
{
    const std::string add = "add column ";
    const std::string drop = "drop column ";
    if (alter.rfind(add, 0) == 0)
        return SqliteTextAddColumn(create, alter.substr(add.size()));
    return SqliteTextDropColumn(create, alter.substr(drop.size()));
}

}  // namespace

TEST(SqliteAlterTest, TheTextIsSqlitesOwnOrNone)
{
    // The odd texts are there for the places where a simple split goes wrong: a comma, a
    // parenthesis and a doubled quote inside a default, line breaks and tabs around the commas, a
    // column name that begins another one, and comments or checks that must be left to SQLite.
    const Case cases[] = {
        {"CREATE TABLE T (a integer,b varchar(10) COLLATE NOCASE)", "add column c decimal(19,2)", true},
        {"CREATE TABLE T (a integer,b integer,constraint T__k primary key (a,b))", "add column c Float", true},
        {"CREATE TABLE \"T\" (a INTEGER PRIMARY KEY AUTOINCREMENT, b integer)", "add column C char(5) COLLATE NOCASE",
         true},
        {"CREATE TABLE T (a integer DEFAULT 'x,)''y', b integer)", "add column c integer;  ", true},
        {"CREATE TABLE T (a integer DEFAULT 'x,)''y', b integer)", "drop column b", true},
        {"CREATE TABLE T (a integer DEFAULT 'x,)''y', b integer)", "drop column a", false},
        {"CREATE TABLE T (\n a integer ,\n\tb integer\n)", "add column c integer", true},
        {"CREATE TABLE T (\n a integer ,\n\tb integer\n)", "drop column a", true},
        {"CREATE TABLE T (\n a integer ,\n\tb integer\n)", "drop column b", true},
        {"CREATE TABLE T (a integer,b integer)", "add column A integer", false},
        {"CREATE TABLE T (a integer,b integer)", "add column c integer primary key", false},
        {"CREATE TABLE T (a integer,b integer)", "add column c integer not null default 0", false},
        {"CREATE TABLE T (a integer,b integer)", "add column c integer unique", false},
        {"CREATE TABLE T (a integer,b integer, c integer,constraint T__k primary key (a))", "drop column b", true},
        {"CREATE TABLE T (a integer,b integer, c integer,constraint T__k primary key (a))", "drop column c", true},
        {"CREATE TABLE T (a integer,b integer, c integer,constraint T__k primary key (a))", "drop column a", false},
        {"CREATE TABLE T (Nome integer,NomeBreve integer)", "drop column Nome", true},
        {"CREATE TABLE T (Nome integer,NomeBreve integer)", "drop column NOMEBREVE", true},
        {"CREATE TABLE T (a integer)", "drop column a", false},
        {"CREATE TABLE T (a integer,b integer)", "drop column z", false},
        {"CREATE TABLE T (a integer, -- nota\n b integer)", "add column c integer", false},
        {"CREATE TABLE T (a integer,b integer,check (b>0))", "drop column b", false},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> sqlite = AlteredBySqlite(c.Create, c.Alter);
        const std::optional<std::string> direct = Direct(c.Create, c.Alter);
        EXPECT_EQ(direct.has_value(), c.Direct) << c.Create << " / " << c.Alter;
        // Where text was written directly it must equal SQLite's. If SQLite refused the edit, its
        // side is empty and the comparison fails, so the direct way may never accept more than
        // SQLite does.
        if (direct) {
            EXPECT_EQ(direct, sqlite) << c.Create << " / " << c.Alter;
        }
    }
}

class SqliteAlterArchiveTest : public SchemaTest {};

// Every table of a new archive: a column added, and each of its columns dropped, as SQLite would.
TEST_P(SqliteAlterArchiveTest, EveryTableOfANewArchiveIsEditedAsSqliteDoes)
{
    // Must come before the query: until then the connection is on the fixture's own database,
    // without the archive's tables.
    ApriCopiaArchivio();
    const db::ResultSet tables =
        Connection.Query("select sql from sqlite_master where type='table' and name not like 'sqlite%'");
    // Keeps the loop from passing on an archive that came out nearly empty.
    ASSERT_GT(tables.RowCount(), 100u);
    int drops = 0;
    for (std::size_t row = 0; row < tables.RowCount(); ++row) {
        std::string create = tables.Cells[row].ToString();
        // The same table under the name the comparison gives it.
        const std::size_t open = create.find(" (");
        ASSERT_NE(open, std::string::npos) << create;
        // Everything before the first blank and parenthesis is replaced, so "CREATE TABLE Persone
        // (idPersona" becomes "CREATE TABLE T (idPersona". The columns keep their exact spelling
        // and spacing, which is what the comparison is about.
        create = "CREATE TABLE T" + create.substr(open);
        const std::string add = "add column Zz_Nuova varchar(20) COLLATE NOCASE";
        // No exception is made here: where SQLite adds the column, a missing direct text counts as
        // a failure.
        EXPECT_EQ(Direct(create, add), AlteredBySqlite(create, add)) << create;
        for (const std::string& column : ColumnsOf(create)) {
            const std::string drop = "drop column " + column;
            const std::optional<std::string> direct = Direct(create, drop);
            // A drop may be left to SQLite, for example that of a key column, so only the texts
            // actually written are compared.
            if (direct) {
                EXPECT_EQ(direct, AlteredBySqlite(create, drop)) << create << " / " << drop;
                ++drops;
            }
        }
    }
    // Without this the test would also pass if the direct way declined every single drop.
    EXPECT_GT(drops, 0);
}

// SQLite only, since the test reads sqlite_master and compares SQLite's stored texts.
INSTANTIATE_TEST_SUITE_P(Db, SqliteAlterArchiveTest, ::testing::Values("SQLite"), db::test::BackendName);

}  // namespace schema::test
