#include "SchemaFixture.h"

#include "data/SchemaEdit.h"
#include "data/clsEngine.h"
#include "data/clsEngineADO.h"
#include "platform/db/Driver.h"
#include "schema/Archive.h"

#include "VornBase/clsString.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace schema::test {

namespace {

std::string Std(const vornbase::clsString& text)
{
    return std::string(text.Text(), static_cast<std::size_t>(text.Length()));
}

std::string WithCatalog(const std::string& connectionString, const std::string& catalog)
{
    std::string out;
    for (const auto& [name, value] : db::SplitConnectionString(connectionString))
        if (name != "Initial Catalog")
            out += name + "=" + value + ";";
    return out + "Initial Catalog=" + catalog;
}

// Makes a new archive over the connection string given with an engine of its own; the global engine is put back.
bool CreateArchiveIn(const std::string& connectionString)
{
    clsEngine* const saved = sqlEngine;
    db::TADOConnection connection(connectionString);
    connection.Open();
    const std::unique_ptr<clsEngineADO> engine = NewEngineADO(connectionString);
    engine->SetConnection(&connection);
    sqlEngine = engine.get();
    const bool made = schema::CreaArchivio();
    sqlEngine = saved;
    return made;
}

std::string ModelName()
{
    return "schema_modello_" + std::to_string(getpid());
}

std::string ModelFile()
{
    return (std::filesystem::temp_directory_path() / (ModelName() + ".db")).string();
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
    if (!copyDatabase_.empty()) {
        Engine.reset();
        Connection.Close();
        db::TADOConnection admin(std::getenv("CONDAVERO_PG"));
        admin.Open();
        admin.Execute("drop database if exists " + copyDatabase_ + " with (force)");
    }
    if (!copyFile_.empty()) {
        Engine.reset();
        Connection.Close();
        std::remove(copyFile_.c_str());
    }
    DbTest::TearDown();
}

void SchemaTest::Riapri(const std::string& connectionString)
{
    Engine.reset();
    Connection.Close();
    Connection.ConnectionString = connectionString;
    Connection.Open();
    Engine = NewEngineADO(Connection.ConnectionString);
    Engine->SetConnection(&Connection);
    sqlEngine = Engine.get();
}

void SchemaTest::ApriCopiaArchivio()
{
    static int counter = 0;
    const std::string copy = ModelName() + "_" + std::to_string(++counter);
    if (IsPostgres()) {
        const std::string pg = std::getenv("CONDAVERO_PG");
        static const bool made = [&pg] {
            db::TADOConnection admin(pg);
            admin.Open();
            admin.Execute("create database " + ModelName());
            db::TADOConnection model(WithCatalog(pg, ModelName()));
            model.Open();
            model.Execute("create extension if not exists citext");
            std::atexit([] {
                try {
                    db::TADOConnection admin(std::getenv("CONDAVERO_PG"));
                    admin.Open();
                    admin.Execute("drop database if exists " + ModelName() + " with (force)");
                } catch (const std::exception&) {
                    // The cluster is thrown away after the run.
                }
            });
            return CreateArchiveIn(model.ConnectionString);
        }();
        ASSERT_TRUE(made) << (Host.Errors.empty() ? "" : Host.Errors.front());
        // The test's own schema is not needed any more: the copy is a database of its own.
        Connection.Execute("drop schema " + Schema + " cascade");
        Schema.clear();
        db::TADOConnection admin(pg);
        admin.Open();
        admin.Execute("create database " + copy + " template " + ModelName());
        copyDatabase_ = copy;
        Riapri(WithCatalog(pg, copy));
    } else {
        static const bool made = [] {
            std::remove(ModelFile().c_str());
            std::atexit([] { std::remove(ModelFile().c_str()); });
            return CreateArchiveIn("Provider=SQLite;Data Source=" + ModelFile());
        }();
        ASSERT_TRUE(made) << (Host.Errors.empty() ? "" : Host.Errors.front());
        copyFile_ = (std::filesystem::temp_directory_path() / (copy + ".db")).string();
        std::filesystem::copy_file(ModelFile(), copyFile_, std::filesystem::copy_options::overwrite_existing);
        Riapri("Provider=SQLite;Data Source=" + copyFile_);
    }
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
