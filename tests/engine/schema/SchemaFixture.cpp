/*
 * Puts a test database, an engine over it and a recording host in place of the program's globals,
 * and takes them away again. SetUp points the global engine and the host at the fixture's own
 * objects, and TearDown clears those pointers before the objects go. ApriCopiaArchivio swaps the
 * empty database for a copy of a full archive and builds a new engine for it.
 */
#include "SchemaFixture.h"

#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsEngineADO.h"
#include "engine/schema/Archive.h"

#include "engine/VornBase/clsString.h"

#include <filesystem>

namespace schema::test {

namespace {

std::string Std(const vornbase::clsString& text)
{
    return std::string(text.Text(), static_cast<std::size_t>(text.Length()));
}

}  // namespace

void RecordingHost::ShowError(const vornbase::clsString& text)
{
    Errors.push_back(Std(text));
}

bool RecordingHost::Confirm(const vornbase::clsString& text)
{
    Questions.push_back(Std(text));
    return ConfirmAnswer;
}

// Answers are used up in the order the test queued them. When none is left the reply is Cancel, so
// an unexpected question stops rather than agrees.
clsUpgradeHost::Answer RecordingHost::Ask(const vornbase::clsString& text)
{
    Questions.push_back(Std(text));
    if (Answers.empty())
        return Answer::Cancel;
    const Answer answer = Answers.front();
    Answers.erase(Answers.begin());
    return answer;
}

void SchemaTest::SetUp()
{
    DbTest::SetUp();
    if (IsSkipped())
        return;
    Engine = NewEngineADO(Connection.ConnectionString);
    Engine->SetConnection(&Connection);
    sqlEngine = Engine.get();
    Host.Folder = (std::filesystem::temp_directory_path() / "condavero-schema-tests").string() + "/";
    SetUpgradeHost(&Host);
    bChiudiProgramma = false;
    bArchiviPiuRecenti = false;
}

void SchemaTest::TearDown()
{
    SetUpgradeHost(nullptr);
    sqlEngine = nullptr;
    Engine.reset();
    DbTest::TearDown();
}

void SchemaTest::ApriCopiaArchivio()
{
    // The old engine holds a pointer to the connection, so it goes before the connection is moved.
    sqlEngine = nullptr;
    Engine.reset();
    const bool opened = OpenCopy("archivio", [](db::TADOConnection& model) {
        const std::unique_ptr<clsEngineADO> engine = NewEngineADO(model.ConnectionString);
        engine->SetConnection(&model);
        clsEngine* const saved = sqlEngine;
        // CreaArchivio takes no engine and works through the global one, which must point at the
        // model meanwhile. It is put back before the local engine is destroyed.
        sqlEngine = engine.get();
        const bool made = schema::CreaArchivio();
        sqlEngine = saved;
        return made;
    });
    ASSERT_TRUE(opened) << (Host.Errors.empty() ? "" : Host.Errors.front());
    Engine = NewEngineADO(Connection.ConnectionString);
    Engine->SetConnection(&Connection);
    sqlEngine = Engine.get();
}

std::int64_t SchemaTest::Scalar(const std::string& sql)
{
    const db::ResultSet rs = Connection.Query(sql);
    // No row and a null both read as -1, so a test cannot tell them from a stored -1.
    return rs.Cells.empty() || rs.Cells[0].IsNull() ? -1 : rs.Cells[0].ToInt64();
}

std::string SchemaTest::Text(const std::string& sql)
{
    const db::ResultSet rs = Connection.Query(sql);
    return rs.Cells.empty() || rs.Cells[0].IsNull() ? std::string("<null>") : rs.Cells[0].ToString();
}

std::vector<std::string> SchemaTest::SchemaColumnsOf(const std::string& table)
{
    return SchemaColumns(*Engine, table);
}

}  // namespace schema::test
