#include "SchemaFixture.h"

#include "data/SchemaEdit.h"
#include "data/clsEngineADO.h"

#include "VornBase/clsString.h"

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
    DbTest::TearDown();
}

std::int64_t SchemaTest::Scalar(const std::string& sql)
{
    const db::ResultSet rs = Connection.Query(sql);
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
