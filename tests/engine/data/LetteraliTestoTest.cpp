// The engines' literal of a text: quoted, every single quote doubled, every other byte kept, on both databases.
#include "EngineFixture.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/EngineDialects.h"

#include <gtest/gtest.h>

#include <string>

namespace data::test {
namespace {

struct TestoLetterale {
    std::string Testo;
    const char* Letterale;
};

const TestoLetterale kTesti[] = {
    {"", "''"},
    {"'", "''''"},
    {"l'anno", "'l''anno'"},
    {"''x''", "'''''x'''''"},
    {"a\\'b", "'a\\''b'"},
    {"x' or '1'='1", "'x'' or ''1''=''1'"},
    {"a\"b;--", "'a\"b;--'"},
    {"riga\r\nl'altra\t\xE8", "'riga\r\nl''altra\t\xE8'"},
};

TEST(EngineLiterals, TextsDoubleTheirSingleQuotesOnBothEngines)
{
    clsEngineSQLite sqlite;
    clsEnginePostgreSQL postgres;
    for (const TestoLetterale& t : kTesti) {
        EXPECT_EQ(sqlite.SqlString(Bytes(t.Testo)), t.Letterale) << t.Testo;
        EXPECT_EQ(postgres.SqlString(Bytes(t.Testo)), t.Letterale) << t.Testo;
    }
    // A zero byte cannot be stored in a text: it is left out.
    EXPECT_EQ(sqlite.SqlString(Bytes(std::string("a\0'b", 4))), "'a''b'");
}

class LetteraliTestoTest : public EngineTest {};

// The database gives texts back in UTF-8: the one accented letter of the table as it reads there.
std::string Utf8(std::string testo)
{
    for (std::size_t at = testo.find('\xE8'); at != std::string::npos; at = testo.find('\xE8', at + 2))
        testo.replace(at, 1, "\xC3\xA8");
    return testo;
}

TEST_P(LetteraliTestoTest, EachLiteralReadsBackAsItsText)
{
    for (const TestoLetterale& t : kTesti)
        EXPECT_EQ(Scalar("select " + DbString(Bytes(t.Testo)) + " as t"), Utf8(t.Testo)) << t.Letterale;
}

INSTANTIATE_TEST_SUITE_P(Db, LetteraliTestoTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace
}  // namespace data::test
