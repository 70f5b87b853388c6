// The program's quoted literals in searches, on a PostgreSQL server set to read backslashes as escapes.
#include "DbFixture.h"

#include "engine/VornBase/clsString.h"
#include "engine/common/Utilitiescomuni.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace data::test {
namespace {

using SqlLiteralTest = db::test::DbTest;

TEST_P(SqlLiteralTest, ABackslashBeforeAQuoteEscapesNothing)
{
    // The quote is doubled inside a literal. If the backslash were read as an escape it would use
    // up the first quote, the second would end the literal, and the rest would match all three
    // rows; the count of 1 rules that out.
    const std::string hostile = "a\\' or 1=1 --";
    Ddl("create table Nomi (idNome %ID%, Nome %TEXT%)");
    for (const std::string& name : {std::string("Rossi"), std::string("Bianchi"), hostile})
        Connection.Execute("insert into Nomi (Nome) values (:n)", {{"n", name}});
    db::TADOConnection misconfigured;
    db::TADOConnection* connection = &Connection;
    if (IsPostgres()) {
        // The connection asks for the setting to be off, yet must report it on once open, so
        // opening it has to set it again.
        misconfigured.ConnectionString =
            std::string(std::getenv("CONDAVERO_PG")) + ";options=-c standard_conforming_strings=off";
        misconfigured.Open();
        // This second connection must be pointed at the test's own schema to find Nomi.
        misconfigured.Execute("set search_path to " + Schema + ",public");
        EXPECT_EQ(misconfigured.Query("show standard_conforming_strings").Cells.at(0).ToString(), "on");
        connection = &misconfigured;
    }
    const auto count = [&](const std::string& condition) {
        return connection->Query("select count(*) from Nomi where Nome " + condition).Cells.at(0).ToInt64();
    };
    const vornbase::clsString quoted =
        vornbase::clsString::FromStdString(hostile).ToSqlLiteral(0, vornbase::clsString::SqlLiteralForm::Quoted);
    for (const std::string& literal : {condavero::StringaSql(hostile, 0), std::string(quoted.Text())})
        EXPECT_EQ(count("= " + literal), 1) << literal;
    // No name contains a z before this text, so a search that stays one literal finds 0 rows.
    for (const int mode : {1, 2})
        EXPECT_EQ(count("like " + condavero::StringaSql("z" + hostile, mode)), 0) << mode;
}

INSTANTIATE_TEST_SUITE_P(Db, SqlLiteralTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace
}  // namespace data::test
