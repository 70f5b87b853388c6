#pragma once
#include "engine/platform/db/ADO.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace db::test {

// One connection per test, on SQLite in memory or on the throw-away PostgreSQL cluster named by CONDAVERO_PG
// (each test in a schema of its own, so that tests may run side by side).
class DbTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;
    bool IsPostgres() const { return GetParam() == "PostgreSQL"; }
    // The column types differ by database: %ID% identity key, %TEXT% case-insensitive text, %BOOL%, %DATE%,
    // %DATETIME%, %BLOB%.
    void Ddl(std::string sql);
    std::int64_t Count(const std::string& sql, const Params& params = {});
    // Moves the connection to a copy of the model database `model`, which `make` fills over a connection of its
    // own the first time a test of the run asks for it: a copy of a file on SQLite, a database made with the model
    // as its template on PostgreSQL. False when the model could not be made.
    bool OpenCopy(const std::string& model, const std::function<bool(TADOConnection&)>& make);

    TADOConnection Connection;
    std::string Schema;

private:
    std::string copyFile_;
    std::string copyDatabase_;
};

std::string BackendName(const ::testing::TestParamInfo<std::string>& info);

}  // namespace db::test
