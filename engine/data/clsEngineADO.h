#pragma once
// The engine of the main program over the data-set layer's connection. Which database stands behind it comes
// from the connection string: each database has its own engine class, with its own dialect.
#include "engine/data/clsEngine.h"

class clsEngineADO : public clsEngine {
public:
    std::unique_ptr<clsParQuery> NewParQuery(const vornbase::clsString& sql) override;
    void Disconnect() override;
    void Connect() override;
    std::string GetEngineName() const override { return "ADO"; }

    std::string SqlInt(int value) override;
    std::string SqlDateTime(db::TDateTime date) override { return SqlDate(date, true); }
    std::string SqlNumeric(const std::string& expression, bool numeric) override;
    std::string SqlId(int id) override;
    std::string SqlTrue() override { return "1"; }
    std::string SqlFalse() override { return "0"; }
    std::string SqlAddColumnPrefix() override { return "ADD "; }
    std::string SqlDropColumnPrefix() override { return "DROP COLUMN "; }
    std::string SqlString(const vornbase::clsString& text) override;

    [[nodiscard]] db::TDataSet* OpenQuery(const std::string& sql, bool forwardOnly) override;
    [[nodiscard]] db::TDataSet* OpenTable(const std::string& table, bool open) override;
    int GetBatchSize() override { return 65536; }
    [[nodiscard]] int ExecuteCount(const std::string& sql) override;
    [[nodiscard]] db::TDataSet* OpenBoundQuery(const std::string& sql, const Valori& valori) override;
    [[nodiscard]] int ExecuteBound(const std::string& sql, const Valori& valori) override;
    [[nodiscard]] int Execute(const std::string& sql) override;
    void GetTableNames(std::vector<std::string>& names, bool systemTables) override;
    // The database named by the connection string's "Initial Catalog" entry (the exact name).
    virtual std::string GetDatabaseName();
    // SQLite: the online backup of the archive file; PostgreSQL: pg_dump's custom format.
    [[nodiscard]] vornbase::clsString BackupDatabase(const vornbase::clsString& namePart,
                                                     const vornbase::clsString& password, BackupProgress progress,
                                                     void* userData) override;
    // Each backup file is restored aside and swapped in whole: a failed restore leaves the database as it was.
    [[nodiscard]] bool RestoreDatabase(const vornbase::clsString& package, const vornbase::clsString& database,
                                       const vornbase::clsString& password, bool textOnly = false) override;

protected:
    // Called before each statement with a connection: an engine registers what its connection must offer.
    virtual void BeforeStatement() {}
    // Runs the statements of a text one after another: the rows they changed; a text of several statements runs
    // whole or not at all. Raises what the database raises.
    std::int64_t RunStatements(const std::string& sql);
};

// The engine for the connection string: PostgreSQL for its provider, else the embedded SQLite database.
std::unique_ptr<clsEngineADO> NewEngineADO(const std::string& connectionString);

// The statements of a text separated by semicolons outside quotes, comments and dollar-quoted bodies; empty pieces
// are left out.
std::vector<std::string> SplitSqlStatements(const std::string& sql);
