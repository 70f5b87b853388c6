#pragma once
#include "DbFixture.h"
#include "engine/schema/UpgradeHost.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/data/clsEngineADO.h"

namespace schema::test {

// Answers the upgrade's questions as a test sets them and keeps every text shown.
class RecordingHost : public clsUpgradeHost {
public:
    void ShowError(const vornbase::clsString& text) override;
    bool Confirm(const vornbase::clsString& text) override;
    Answer Ask(const vornbase::clsString& text) override;
    void CloseMainWindow() override { ++Closed; }
    void CreateContextViews() override { ++ViewsCreated; }
    std::string ProgramFolder() override { return Folder; }

    std::vector<std::string> Errors;
    std::vector<std::string> Questions;
    std::vector<Answer> Answers;
    bool ConfirmAnswer = true;
    int Closed = 0;
    int ViewsCreated = 0;
    std::string Folder;
};

// A database with the global engine over it, on SQLite in memory or on the PostgreSQL cluster, and the recording
// host installed.
class SchemaTest : public db::test::DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::int64_t Scalar(const std::string& sql);
    std::string Text(const std::string& sql);
    std::vector<std::string> SchemaColumnsOf(const std::string& table);
    // Moves the connection and the engine to a copy of a new archive that CreaArchivio makes once per run.
    void ApriCopiaArchivio();

    std::unique_ptr<clsEngineADO> Engine;
    RecordingHost Host;
};

}  // namespace schema::test
