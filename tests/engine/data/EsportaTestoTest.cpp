/*
 * Checks the line of text TestoRecord makes from the current record, on SQLite and PostgreSQL,
 * with its separator, quotes and text mark.
 */
#include "tests/engine/data/PersoneEsportate.h"

#include "engine/data/EsportaTesto.h"

#include "engine/VornBase/clsCStrings.h"

namespace db::test {
namespace {

using EsportaTestoTest = PersoneEsportateTest;

TEST_P(EsportaTestoTest, ARecordIsQuotedTrimmedAndMarkedAsText)
{
    // The quote inside the city is doubled, so Milano;" ends in three quotes: two for the one,
    // then the closing one.
    EXPECT_EQ(Std(TestoRecord(&Persone, ';', vornbase::clsString("Nome,Citta"), '"', false)),
              "\"Rossi\";\"Milano;\"\"\"");
    EXPECT_EQ(Std(TestoRecord(&Persone, ';', vornbase::clsString("Nome"), '"', true)), "\"'Rossi\"");
    // Every field as it is, the numeric ones without the apostrophe.
    TADOQuery senzaBooleano;
    senzaBooleano.SetConnection(&Connection);
    senzaBooleano.SetSQL("select idPersona,Nome,Citta,Anni,Nascita from Persone");
    senzaBooleano.Open();
    // An empty list takes every field; here the blanks around Rossi stay.
    EXPECT_EQ(Std(TestoRecord(&senzaBooleano, '\t', vornbase::clsString(), 0, true)),
              "1\t' Rossi \t'Milano;\"\t40\t'");
    EXPECT_THROW(TestoRecord(&Persone, ';', vornbase::clsString("Nessuno"), 0, false), std::exception);
}

INSTANTIATE_TEST_SUITE_P(Database, EsportaTestoTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace db::test
