/*
 * Puts an engine of the right dialect on the fixture's connection, publishes it as the global
 * engine for the length of a test and undoes this in reverse order, so that the global pointer
 * does not outlive the engine, nor the engine the connection.
 */
#include "EngineFixture.h"

#include "engine/data/DbFunctions.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"

namespace data::test {

void EngineTest::SetUp()
{
    DbTest::SetUp();
    if (IsSkipped())
        return;
    Engine = NewEngineADO(Connection.ConnectionString);
    Engine->SetConnection(&Connection);
    sqlEngine = Engine.get();
}

void EngineTest::TearDown()
{
    sqlEngine = nullptr;
    Engine.reset();
    DbTest::TearDown();
}

std::string EngineTest::Scalar(const std::string& sql)
{
    db::TDataSet* data = DbQuery(sql, true);
    if (data == nullptr || data->Eof()) {
        // The query may have failed, leaving a null pointer, or returned no row; this close
        // accepts both.
        DbCloseTollerato(data, "Scalar");
        return "<none>";
    }
    const db::TField* field = data->Fields(0);
    // The text is copied out here because the field belongs to the data set that is closed next.
    const std::string text = field->IsNull() ? "<null>" : field->AsString();
    EXPECT_EQ(DbClose(data), 1);
    return text;
}

vornbase::clsString Bytes(const std::string& text)
{
    vornbase::clsString s;
    s.AssignBytes(text.data(), static_cast<int>(text.size()));
    return s;
}

std::string Std(const vornbase::clsString& text)
{
    return std::string(text.Text(), static_cast<std::size_t>(text.Length()));
}

}  // namespace data::test
