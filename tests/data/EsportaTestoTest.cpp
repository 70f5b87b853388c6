#include "DbFixture.h"

#include "data/EsportaTesto.h"

#include "VornBase/clsCStrings.h"

namespace db::test {
namespace {

std::string Std(const vornbase::clsString& testo)
{
    return testo.IsEmpty() ? std::string() : std::string(testo.Buffer(), static_cast<std::size_t>(testo.Length()));
}

class EsportaTestoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // A true boolean column on both databases, so that its field is a boolean one.
        Ddl(std::string("create table Persone (idPersona %ID%, Nome varchar(40), Citta varchar(40), Anni integer, "
                        "bAttivo ") + (IsPostgres() ? "boolean" : "%BOOL%") + ", Nascita %DATE%)");
        Connection.Execute("insert into Persone (Nome, Citta, Anni, bAttivo) values (' Rossi ', 'Milano;\"', 40, :b)",
                           {{"b", Value(true)}});
        Persone.SetConnection(&Connection);
        Persone.SetSQL("select * from Persone order by idPersona");
        Persone.Open();
    }
    TADOQuery Persone;
};

TEST_P(EsportaTestoTest, ARecordIsQuotedTrimmedAndMarkedAsText)
{
    EXPECT_EQ(Std(TestoRecord(&Persone, ';', vornbase::clsString("Nome,Citta"), '"', false)),
              "\"Rossi\";\"Milano;\"\"\"");
    EXPECT_EQ(Std(TestoRecord(&Persone, ';', vornbase::clsString("Nome"), '"', true)), "\"'Rossi\"");
    // Every field as it is, the numeric ones without the apostrophe.
    TADOQuery senzaBooleano;
    senzaBooleano.SetConnection(&Connection);
    senzaBooleano.SetSQL("select idPersona,Nome,Citta,Anni,Nascita from Persone");
    senzaBooleano.Open();
    EXPECT_EQ(Std(TestoRecord(&senzaBooleano, '\t', vornbase::clsString(), 0, true)),
              "1\t' Rossi \t'Milano;\"\t40\t'");
    EXPECT_THROW(TestoRecord(&Persone, ';', vornbase::clsString("Nessuno"), 0, false), std::exception);
}

INSTANTIATE_TEST_SUITE_P(Database, EsportaTestoTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace db::test
