/*
 * Checks the functions that read one field of a data set by its name, as a number, text, amount,
 * date or flag, on SQLite and PostgreSQL. The fixture fills a table with one complete record and
 * one of nulls but leaves it closed. Whether a test opens it decides the path taken: a closed or
 * null set gives fixed answers, while an open one looks the field up and may raise.
 */
#include "DbFixture.h"

#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"
#include "engine/data/FieldReaders.h"
#include "engine/platform/db/DbError.h"

#include <gtest/gtest.h>

#include <ctime>

namespace db::test {
namespace {

class FieldReadersTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it is asked about again
        // before any table is made.
        if (IsSkipped())
            return;
        Ddl("create table Letture (idLettura %ID%, Numero integer, Nome %TEXT%, Importo numeric(19,4), "
            "Data %DATE%, Ora %DATETIME%, bFlag %BOOL%, Testo %TEXT%)");
        Connection.Execute("insert into Letture (Numero, Nome, Importo, Data, Ora, bFlag, Testo) values "
                           "(7, '  Città  ', 12.3456, '2024-03-05', '2024-03-05 14:07:09.250', 1, '1e3')");
        Connection.Execute("insert into Letture (Numero) values (null)");
        Letture.SetConnection(&Connection);
        Letture.SetTableName("Letture");
        // Ordering by the key puts the complete record first and the one of nulls last, which is
        // where the tests look for them.
        Letture.SetIndexFieldNames("idLettura");
    }

    TADOTable Letture;
};

TEST_P(FieldReadersTest, ClosedOrMissingDataSetGivesTheFixedAnswers)
{
    for (TDataSet* set : {static_cast<TDataSet*>(&Letture), static_cast<TDataSet*>(nullptr)}) {
        // A known, an unknown and an empty name answer alike: without an open set no name is
        // looked up, so none can raise.
        for (const char* name : {"Numero", "Inesistente", ""}) {
            EXPECT_EQ(GetFieldAsInt(set, name), 0);
            EXPECT_TRUE(GetFieldAsString(set, name).IsEmpty());
            EXPECT_EQ(GetFieldAsCurrency(set, name).Val, 0);
            // The 1 asks for the current time in place of a null, but not even that applies while
            // the set is closed.
            EXPECT_TRUE(GetFieldAsDateTime(set, name, 1).IsEmpty());
            EXPECT_FALSE(GetFieldAsBool(set, name));
            EXPECT_TRUE(IsFieldNull(set, name));
        }
    }
    EXPECT_EQ(DbFieldCurrency(nullptr).Val, 0);
}

TEST_P(FieldReadersTest, ReadsTheCurrentRecord)
{
    Letture.Open();
    EXPECT_EQ(GetFieldAsInt(&Letture, "Numero"), 7);
    EXPECT_STREQ(GetFieldAsString(&Letture, "Nome").Text(), "Citt\xe0") << "trimmed, in Windows-1252";
    // The name is written in lower case here: the lookup ignores case.
    EXPECT_STREQ(vornbase::clsString::InitFromField(&Letture, "nome").Text(), "Citt\xe0");
    // Val counts ten-thousandths, so 12.3456 is held as 123456.
    EXPECT_EQ(GetFieldAsCurrency(&Letture, "Importo").Val, 123456);
    const vornbase::clsDateTime date = GetFieldAsDateTime(&Letture, "Data", 0);
    EXPECT_EQ(date.GetYear(), 2024);
    EXPECT_EQ(date.GetMonth(), 3);
    EXPECT_EQ(date.GetDay(), 5);
    const vornbase::clsDateTime time = GetFieldAsDateTime(&Letture, "Ora", 0);
    EXPECT_EQ(time.GetHour(), 14);
    EXPECT_EQ(time.GetMinute(), 7);
    EXPECT_EQ(time.GetSecond(), 9);
    // The seconds are included: 9 * 1000 + 250.
    EXPECT_EQ(time.GetMilliseconds(), 9250) << "to the millisecond";
    EXPECT_TRUE(GetFieldAsBool(&Letture, "bFlag"));
    EXPECT_FALSE(IsFieldNull(&Letture, "Numero"));
    // "1e3" is 1000, and 1000 * 10000 gives this value.
    EXPECT_EQ(GetFieldAsCurrency(&Letture, "Testo").Val, 10000000) << "a text amount read through its float value";
    EXPECT_THROW(GetFieldAsInt(&Letture, "Nome"), EDatabaseError) << "conversion errors reach the caller";
}

TEST_P(FieldReadersTest, NullValues)
{
    Letture.Open();
    Letture.Last();
    EXPECT_EQ(GetFieldAsInt(&Letture, "Numero"), 0);
    EXPECT_TRUE(GetFieldAsString(&Letture, "Nome").IsEmpty());
    EXPECT_EQ(GetFieldAsCurrency(&Letture, "Importo").Val, 0);
    EXPECT_FALSE(GetFieldAsBool(&Letture, "bFlag"));
    EXPECT_TRUE(GetFieldAsDateTime(&Letture, "Data", 0).IsEmpty());
    // The last argument chooses what a null date becomes: empty with 0, as above, or the current
    // time with 1.
    const vornbase::clsDateTime now = GetFieldAsDateTime(&Letture, "Data", 1);
    ASSERT_FALSE(now.IsEmpty());
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // One year of tolerance, since the year may turn between the two readings of the clock.
    EXPECT_NEAR(now.GetYear(), local.tm_year + 1900, 1);
    EXPECT_TRUE(IsFieldNull(&Letture, "Importo"));
}

TEST_P(FieldReadersTest, UnknownFieldRaisesFromEveryReader)
{
    // The table has to be open, or the fixed answers would come back and nothing would raise.
    Letture.Open();
    EXPECT_THROW(GetFieldAsInt(&Letture, "Nessuno"), EDatabaseError);
    EXPECT_THROW(GetFieldAsString(&Letture, "Nessuno"), EDatabaseError);
    EXPECT_THROW(GetFieldAsCurrency(&Letture, "Nessuno"), EDatabaseError);
    EXPECT_THROW(GetFieldAsDateTime(&Letture, "Nessuno", 0), EDatabaseError);
    EXPECT_THROW(GetFieldAsBool(&Letture, "Nessuno"), EDatabaseError);
    EXPECT_THROW(IsFieldNull(&Letture, "Nessuno"), EDatabaseError);
    EXPECT_TRUE(IsFieldNull(&Letture, "")) << "an empty name is null without a lookup";
    // EXPECT_THROW sees the type alone, so the call is repeated to compare the message.
    try {
        GetFieldAsInt(&Letture, "Nessuno");
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Campo 'Nessuno' non trovato");
    }
}

INSTANTIATE_TEST_SUITE_P(Db, FieldReadersTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace db::test
