#pragma once
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TDataSource.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace db {

class TCustomADODataSet;

enum class TCursorType { ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic };
enum class TCursorLocation { clUseServer, clUseClient };
enum class TLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };
enum class TIsolationLevel { ilUnspecified, ilReadUncommitted, ilReadCommitted, ilRepeatableRead, ilSerializable };

// The one connection to a database, chosen by the connection string (see OpenDriver).
class TADOConnection {
public:
    TADOConnection() = default;
    explicit TADOConnection(std::string connectionString) : ConnectionString(std::move(connectionString)) {}
    TADOConnection(const TADOConnection&) = delete;
    TADOConnection& operator=(const TADOConnection&) = delete;
    ~TADOConnection();

    void Open();
    // Closes the data sets bound to it, then the connection.
    void Close();
    bool Connected() const { return driver_ != nullptr; }
    void SetConnected(bool connected);

    // Runs a statement that returns no rows; the number of rows it changed.
    std::int64_t Execute(const std::string& sql, const Params& params = {});
    ResultSet Query(const std::string& sql, const Params& params = {});
    // Driver::QueryAndCommit: the statement, then the commit of the open transaction.
    ResultSet QueryAndCommit(const std::string& sql, const Params& params = {});
    // A transaction that only reads (`writes` false) does not run BeginStatement.
    void BeginTrans(bool writes = true);
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;
    // Driver::TransactionSpoilt of the open connection.
    bool TransactionSpoilt() const;
    // Driver::Conflicts of the open connection; 0 when closed.
    std::uint64_t Conflicts() const;
    // How many statements run through Execute or Query have failed on the connection, and the database's text of
    // the last; a unit of work that saw one fail does not commit. A unit undone forgets those made inside it.
    std::uint64_t Failures() const { return failures_; }
    const std::string& LastFailure() const { return lastFailure_; }
    void ForgetFailuresSince(std::uint64_t count)
    {
        if (count < failures_)
            failures_ = count;
    }
    // The identity value the last insert made.
    std::int64_t LastInsertId();
    void GetTableNames(std::vector<std::string>& names, bool systemTables = false);
    // "SQLite" or "PostgreSQL".
    std::string ProviderName() const;
    // Opens on first use; raises when it cannot.
    Driver& GetDriver();

    std::string ConnectionString;
    int Tag = 0;
    // When the string gives no user or no password, the open asks them through OnLogin (PostgreSQL); a cancel
    // fails the open. The answer is used for this open only.
    bool LoginPrompt = false;
    std::function<bool(std::string& user, std::string& password)> OnLogin;
    // The database when the string names none (PostgreSQL); kept only on SQLite.
    std::string DefaultDatabase;
    // Of every transaction of the session (PostgreSQL); kept only on SQLite.
    TIsolationLevel IsolationLevel = TIsolationLevel::ilUnspecified;
    // Seconds (0: no limit; negative: the database's own). The connection's: how long the open may take
    // (PostgreSQL). The command's: how long a statement of the connection and its data sets may run (see
    // Driver::SetCommandTimeout).
    int ConnectionTimeout = -1;
    int CommandTimeout = -1;
    // When set, the first statement of every transaction, run as it begins (a lock its writes take); a failure
    // undoes the transaction begun.
    std::string BeginStatement;
    // When set, every post and delete of the data sets on the connection runs in the scope it gives.
    std::function<std::unique_ptr<TWorkScope>(TADOConnection&)> WorkScope;
    // When set, each data field of the data sets read on the connection passes through it once bound: the program
    // gives there the display format of the columns it knows (its amounts).
    std::function<void(TField&)> OnFieldBound;

private:
    friend class TCustomADODataSet;
    friend class TCommandTimeoutScope;

    // The driver, its command time-out set to the seconds given (none when negative).
    Driver& DriverFor(int commandTimeout);

    void NoteFailure(const std::exception& error);

    std::unique_ptr<Driver> driver_;
    std::uint64_t failures_ = 0;
    std::string lastFailure_;
    // The command time-out of the statements the connection runs itself, while a scope holds it.
    int scopeTimeout_ = -1;
    std::vector<TCustomADODataSet*> dataSets_;
};

struct TParameter {
    std::string Name;
    db::Value Value;
};

// The parameters named in a command text (":name"), in order of first appearance.
class TParameters {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TParameter& Items(int index);
    TParameter* FindParam(const std::string& name);
    // Raises when the command text names no such parameter.
    TParameter& ParamByName(const std::string& name);
    // Keeps the values of the parameters that the new text names again.
    void ParseFrom(const std::string& sql);
    Params ToParams() const;

private:
    std::vector<TParameter> items_;
};

// The ADO data set over a connection: a query (command text is SQL) or a table (command text is its name).
class TCustomADODataSet : public TDataSet {
public:
    ~TCustomADODataSet() override;

    TADOConnection* Connection() const { return connection_; }
    void SetConnection(TADOConnection* connection);
    const std::string& CommandText() const { return commandText_; }
    // Re-points the data set: an open one is closed and opened again on the new text.
    void SetCommandText(const std::string& text);

    // Master-detail: a table follows its master's rows through MasterFields (the detail fields are the first ones
    // of IndexFieldNames, or the same names); a query takes its parameters by name from the master's row.
    TDataSource* MasterSource() const { return masterLink_.DataSource(); }
    void SetMasterSource(TDataSource* source);
    std::string MasterFields;
    // While held, a browsing detail does not read its rows again when the master moves (one being edited still
    // follows, posting first). Released, it reads the rows of the master's current row if the master moved.
    void HoldMaster(bool hold);
    bool MasterHeld() const { return masterHeld_; }

    TParameters Parameters;
    bool ReadOnly = false;
    // Seconds its statements may run (0: no limit); negative takes the connection's.
    int CommandTimeout = -1;
    // A forward-only data set reads the rows as it moves and keeps none behind it.
    TCursorType CursorType = TCursorType::ctKeyset;
    TCursorLocation CursorLocation = TCursorLocation::clUseServer;
    // With ltBatchOptimistic posts and deletions stay in the rows held until UpdateBatch writes them.
    TLockType LockType = TLockType::ltOptimistic;
    bool CanModify() const override { return !ReadOnly; }

    // Writes the changes held back, in the order they were made, in one transaction, and reads the rows again;
    // when one fails none is written and all stay held.
    void UpdateBatch();
    // Drops the changes held back and reads the rows again.
    void CancelBatch();
    // The rows whose changes are held back.
    int PendingUpdates() const { return static_cast<int>(pending_.size()); }

protected:
    explicit TCustomADODataSet(bool isTable);
    void InternalFetch(RowStore& rows) override;
    bool ForwardOnly() const override { return CursorType == TCursorType::ctOpenForwardOnly; }
    std::unique_ptr<Cursor> InternalOpenCursor() override;
    void InternalInsertRow(const db::Value* values, const std::vector<bool>& assigned, RowStore& rows) override;
    void InternalUpdateRow(const RowStore& rows, std::size_t row, const db::Value* values,
                           const std::vector<bool>& changed) override;
    void InternalDeleteRow(const RowStore& rows, std::size_t row) override;
    std::string_view WrittenTable() const override { return updateTable_; }
    std::vector<int> KeySlots() const override { return KeySlotsRead(); }
    void DoOnNewRecord() override;
    std::unique_ptr<TWorkScope> BeginWork() override;
    void FieldsBound() override;

private:
    friend class TADOConnection;

    class MasterLink : public TDataLink {
    public:
        explicit MasterLink(TCustomADODataSet& owner) : owner_(owner) {}

    protected:
        void DataEvent(TDataEvent event, TField* field) override;

    private:
        TCustomADODataSet& owner_;
    };

    Driver& Connected();
    std::vector<std::string> DetailFieldNames() const;
    std::vector<db::Value> MasterValues();
    // The master's fields named by MasterFields, found again only when the master, its fields or the names change.
    const std::vector<TField*>& MasterKeyFields(const TDataSet& master);
    void BuildStatement(std::string& sql, Params& params);
    const std::string& WriteName(int slot) const;
    // The condition that finds a stored row again: its key, and the values it was read with in `slots`.
    std::string RowCondition(const RowStore& rows, std::size_t row, const std::vector<int>& slots,
                             Params& params) const;
    void MasterChanged();
    const std::vector<int>& KeySlotsRead() const;
    void WriteInsert(const db::Value* values, const std::vector<bool>& assigned, RowStore& rows);
    void WriteUpdate(const RowStore& rows, std::size_t row, const db::Value* values, const std::vector<bool>& changed);
    void WriteDelete(const RowStore& rows, std::size_t row);

    // A row of the store whose change waits for UpdateBatch: a new row with its values, or a stored row known by
    // its cells as read (Original, a row of originals_) with the values to write.
    struct PendingRow {
        enum class Change { Insert, Update, Delete };
        Change What;
        std::size_t Row;
        std::size_t Original;
        std::vector<db::Value> Values;
        std::vector<bool> Mask;
    };
    bool Batched() const { return LockType == TLockType::ltBatchOptimistic; }
    PendingRow* PendingFor(std::size_t row);
    std::size_t KeepOriginal(const RowStore& rows, std::size_t row);
    void DropPending();

    bool isTable_;
    TADOConnection* connection_ = nullptr;
    std::string commandText_;
    MasterLink masterLink_{*this};
    std::vector<db::Value> lastMasterValues_;
    std::vector<TField*> masterKeyFields_;
    std::uint64_t masterKeysVersion_ = 0;
    std::string masterKeysNames_;
    bool masterHeld_ = false;
    std::string updateTable_;
    std::vector<int> writableSlots_;
    // The columns and command the table and slots above were worked out from.
    std::vector<ColumnInfo> analysedColumns_;
    std::string analysedCommand_;
    mutable std::vector<int> keySlots_;
    mutable bool keysRead_ = true;
    std::string insertSql_;
    std::vector<bool> insertAssigned_;
    Params insertParams_;
    RowStore inserted_;
    std::vector<PendingRow> pending_;
    std::unique_ptr<RowStore> originals_;
};

class TADOQuery : public TCustomADODataSet {
public:
    TADOQuery() : TCustomADODataSet(false) {}
    const std::string& SQL() const { return CommandText(); }
    void SetSQL(const std::string& sql) { SetCommandText(sql); }
    // The data source whose row gives the parameters.
    TDataSource* DataSource() const { return MasterSource(); }
    void SetDataSource(TDataSource* source) { SetMasterSource(source); }
    // Runs the text as a statement that returns no rows; the number of rows it changed.
    std::int64_t ExecSQL();
};

// A data set on a command text that is a query.
class TADODataSet : public TCustomADODataSet {
public:
    TADODataSet() : TCustomADODataSet(false) {}
};

class TADOTable : public TCustomADODataSet {
public:
    TADOTable() : TCustomADODataSet(true) {}
    const std::string& TableName() const { return CommandText(); }
    void SetTableName(const std::string& name) { SetCommandText(name); }
};

// While it lives, the statements the connection runs itself (Execute, Query) take this command time-out, in
// seconds, instead of the connection's; its data sets keep theirs.
class TCommandTimeoutScope {
public:
    TCommandTimeoutScope(TADOConnection* connection, int seconds);
    TCommandTimeoutScope(const TCommandTimeoutScope&) = delete;
    TCommandTimeoutScope& operator=(const TCommandTimeoutScope&) = delete;
    ~TCommandTimeoutScope();

private:
    TADOConnection* connection_;
    int previous_ = -1;
};

class TADOCommand {
public:
    TADOConnection* Connection = nullptr;
    const std::string& CommandText() const { return commandText_; }
    void SetCommandText(const std::string& text);
    std::int64_t Execute();
    TParameters Parameters;

private:
    std::string commandText_;
};

}  // namespace db
