#pragma once
#include "engine/VornBase/clsString.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class clsEngineADO;
class clsModuliDati;

namespace db {
class TADOConnection;
class TDataSet;
}  // namespace db

namespace contesto::test {

// An empty database of its own for each test (an SQLite file, or a database of the PostgreSQL cluster named by
// CONDAVERO_PG), the setting "SQL-Server" pointing at it and the global engine over it. Start() creates the three
// data modules as the program does.
class ArchivioTest : public ::testing::TestWithParam<std::string> {
protected:
    ArchivioTest();
    ~ArchivioTest() override;
    void SetUp() override;
    void TearDown() override;
    bool IsPostgres() const { return GetParam() == "PostgreSQL"; }
    // The data modules, as the program's start creates them; the dialogs of the start must be answered before.
    void Start();
    // The whole archive in the test's database, made once per run and copied (a file, or a template database);
    // `poi` runs on it before the start.
    void PreparaArchivio(const std::function<void(db::TADOConnection&)>& poi = {});
    // The archive as `crea` leaves it after PreparaArchivio and Start, made once per process, database and name and
    // copied into each test's database; on return the modules are stopped.
    void PreparaModello(const std::string& nome, const std::function<void()>& crea);
    void Stop();
    // First column of the first row as text; "<none>" without a row.
    std::string Text(const std::string& sql);
    long long Int(const std::string& sql);
    // Every row as the user reads it: the columns' shown texts (flags as 0 or 1) joined by " | ".
    std::vector<std::string> RigheMostrate(const std::string& sql);
    void Exec(const std::string& sql);

    // Set by a fixture whose SetUp calls PreparaArchivio at once: the empty database is then not made before.
    bool ArchivioSubito = false;
    std::string ConnectionString;
    std::string Database;
    std::string File;
    std::unique_ptr<clsEngineADO> Engine;
    std::unique_ptr<clsModuliDati> Moduli;
    // The texts of the message dialogs shown, in order; each answered with OK unless Risposte says otherwise.
    std::vector<std::string> Messaggi;
    int SetupAvviato = 0;

private:
    // The test's database made a copy of the model database or file.
    void CopiaModello(const std::string& modello);
};

// Answers the next message dialog with OK (or the result given) and records its text into the list.
void RispondiMessaggio(std::vector<std::string>& messaggi, int risultato = 1);
// As RispondiMessaggio, a warning's text recorded after "(!) ": a failure is told as one, a plain notice is not.
void RispondiAvviso(std::vector<std::string>& messaggi);
std::string Utf8(const vornbase::clsString& text);
std::string BackendName(const ::testing::TestParamInfo<std::string>& info);

}  // namespace contesto::test
