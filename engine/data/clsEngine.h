#pragma once
// The SQL engine: the one object through which every composed statement reaches the database. Its dialect
// operations write the literals, types and expressions of the database in use; nothing else writes them by hand.
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/clsTimer.h"
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/Value.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace db {
class TADOConnection;
class TDataSet;
}  // namespace db

class clsParQuery;

// One index of a table as the engine reads it: the logical name, the columns joined by ";" and its flags.
struct TIndexDef {
    std::string Name;
    std::string Fields;
    bool Primary = false;
    bool Unique = false;
};

class clsEngine {
public:
    clsEngine();
    clsEngine(const clsEngine&) = delete;
    clsEngine& operator=(const clsEngine&) = delete;
    virtual ~clsEngine();

    // The engine's own kind of parametrised query; the caller owns it.
    virtual std::unique_ptr<clsParQuery> NewParQuery(const vornbase::clsString& sql) = 0;
    // Empties the query cache, then disconnects.
    virtual void Disconnect() = 0;
    virtual void Connect() = 0;
    virtual std::string GetEngineName() const = 0;
    virtual void SetConnection(db::TADOConnection* connection) { connection_ = connection; }
    db::TADOConnection* GetConnection() const { return connection_; }

    // Dialect: the texts are Windows-1252, arguments that are expressions are inserted as they are.
    virtual std::string SqlInt(int value) = 0;
    virtual std::string SqlDateTime(db::TDateTime date) = 0;
    virtual std::string SqlNumeric(const std::string& expression, bool numeric) = 0;
    // "null" for 0.
    virtual std::string SqlId(int id) = 0;
    virtual std::string SqlCurrency(db::Currency amount);
    // The empty text for the date 0, "null" for a year outside 1800 to 9999.
    virtual std::string SqlDate(db::TDateTime date, bool withTime) = 0;
    // Days from the first date to the second, both included.
    virtual std::string SqlDayCount(const std::string& from, const std::string& to) = 0;
    // The expression rounded to that many decimals as an exact number, so that every database stores the same
    // value.
    virtual std::string SqlRound(const std::string& expression, int decimals);
    // An ascending sort key of "order by" whose nulls come before every value.
    virtual std::string SqlNullsFirst(const std::string& expression);
    // A sort key of ASCII text compared byte by byte, the two cases of a letter alike, as SQLite compares it,
    // whatever the database's locale: for the paths a tree rests on (a locale may pass over their points).
    virtual std::string SqlBinaryOrder(const std::string& expression);

    // The date (without its time) moved by a whole number of days, which may be negative.
    virtual std::string SqlAddDays(const std::string& date, const std::string& days) = 0;
    // An integer as text padded with blanks on the right to the width (longer numbers kept whole); null stays null.
    virtual std::string SqlIntToText(const std::string& expression, int width) = 0;
    // An amount as text with two decimals and a point ("1234.50", "-0.05"); null stays null.
    virtual std::string SqlAmountToText(const std::string& expression) = 0;
    virtual std::string SqlTrue() = 0;
    virtual std::string SqlFalse() = 0;
    virtual std::string SqlAddColumnPrefix() = 0;
    virtual std::string SqlDropColumnPrefix() = 0;
    // Year first when iso (date only), else day first with the time.
    virtual std::string SqlDateToText(const std::string& date, bool iso) = 0;
    virtual std::string SqlConcat(const vornbase::clsCStrings& items) = 0;
    // Part names: year, month, day, hour, minute, second, weekday, dayofyear (and their usual short forms).
    virtual std::string SqlDatePart(const std::string& part, const std::string& date) = 0;
    // The literal of a text: quoted, quotes doubled, every other byte kept.
    virtual std::string SqlString(const vornbase::clsString& text) = 0;
    virtual std::string TypeText() = 0;
    virtual std::string TypeBlob() = 0;
    virtual std::string TypeMoney() = 0;
    virtual std::string TypeFloat() = 0;
    virtual std::string TypeBool() = 0;
    virtual std::string TypeAutoInc() = 0;
    virtual std::string TypeDate() = 0;
    virtual std::string TypeDateTime() = 0;
    virtual std::string TypeTimestamp() = 0;
    virtual std::string TypeMemoBlob() = 0;
    // Makes the next key the identity column gives above the value (a counter never goes down, so that no key is
    // given twice); false when the column keeps no counter or the database refuses.
    [[nodiscard]] virtual bool RaiseIdentity(const std::string& table, const std::string& column, int value) = 0;

    // The current condominium, financial year and management account, kept on the connection for the context
    // views; false when there is no connection or the database refuses it.
    [[nodiscard]] virtual bool SetContext(int idCondominio, int idEsercizio, int idGestione) = 0;
    // Creates what the context views read on this database (the reader of the context).
    [[nodiscard]] virtual bool PrepareContextViews() = 0;

    virtual bool ResetEngineFiles() { return true; }
    // The caller owns the data set; null on failure.
    [[nodiscard]] virtual db::TDataSet* OpenQuery(const std::string& sql, bool forwardOnly) = 0;
    [[nodiscard]] virtual db::TDataSet* OpenTable(const std::string& table, bool open) = 0;
    // Closes and deletes the data set; false for null.
    virtual bool CloseDataSet(db::TDataSet* dataSet);
    // The longest batch of statements; 0 runs every statement alone.
    virtual int GetBatchSize() = 0;
    // The statement with its values bound to the names its text gives (":id"): the text is prepared once,
    // whatever the values. Texts bound go to the database as they stand. Same results as OpenQuery and ExecuteCount.
    using Valori = std::vector<std::pair<std::string, db::Value>>;
    [[nodiscard]] virtual db::TDataSet* OpenBoundQuery(const std::string& sql, const Valori& valori) = 0;
    [[nodiscard]] virtual int ExecuteBound(const std::string& sql, const Valori& valori) = 0;
    // The number of rows affected, -1 on failure.
    [[nodiscard]] virtual int ExecuteCount(const std::string& sql) = 0;
    // 1 on success, -1 on failure.
    [[nodiscard]] virtual int Execute(const std::string& sql) = 0;
    // Runs the list in batches; the sum of the results of the executions.
    [[nodiscard]] virtual int QueryExecuteStrings(const vornbase::clsCStrings& statements);
    virtual void GetTableNames(std::vector<std::string>& names, bool systemTables) = 0;
    // Tells how far a table's rebuild has gone (position of maximum); false asks it to stop before it starts.
    using RebuildProgress = bool (*)(void* userData, int position, int maximum);
    // Rewrites the table in place with its rows, indexes, triggers and key counter: 1, or -1 with the table as it
    // was and the database's text kept as the last error. A name that is no table of the database answers -1.
    [[nodiscard]] virtual int RebuildTable(const std::string&, RebuildProgress = nullptr, void* = nullptr)
    {
        return -1;
    }
    // Rebuilds every index of the database: 1, or -1 with the database's text kept as the last error. It opens no
    // transaction of its own (inside a caller's, a failed table is undone alone).
    [[nodiscard]] virtual int RebuildIndexes() { return -1; }
    [[nodiscard]] virtual int CopyTable(const std::string&, const std::string&) { return -1; }
    // Case and bytes must match.
    virtual bool TableExists(const std::string& table);
    virtual int GetTableList(vornbase::clsCStrings& list, bool systemTables);
    // The primary key first (named as the database keeps it, else "idxKey" and the table; primary and unique),
    // then the other indexes under their logical names; empty for a missing table or on failure.
    std::vector<TIndexDef> GetIndexDefs(const std::string& table);
    // Null when the engine cannot prepare the text.
    [[nodiscard]] virtual clsParQuery* GetParQuery(const vornbase::clsString& sql);
    [[nodiscard]] virtual clsParQuery* GetInsertQuery(const vornbase::clsString& table,
                                                      const vornbase::clsString& fields);
    virtual int ClearParQueries();

    // Backups go into the private folder's "Copie/<stamp>/"; results are package file names, empty on failure.
    using BackupProgress = void (*)(void* userData, int index, int count);
    // A failure is told to the user here.
    [[nodiscard]] vornbase::clsString BackupArchives(bool sendToSupport, bool keepClosed,
                                                     const vornbase::clsString& password, BackupProgress progress,
                                                     void* userData);
    [[nodiscard]] virtual vornbase::clsString BackupDatabase(const vornbase::clsString& namePart,
                                                             const vornbase::clsString& password,
                                                             BackupProgress progress, void* userData);
    [[nodiscard]] vornbase::clsString BackupDossiers(const vornbase::clsString& namePart, BackupProgress progress,
                                                     void* userData);
    // Restores the database from a package, a zip or 7-Zip file or a backup file; the password opens a protected
    // package. The connection is left disconnected. With textOnly nothing runs: the text of what would run goes to
    // the clipboard and the result is false.
    [[nodiscard]] virtual bool RestoreDatabase(const vornbase::clsString& package, const vornbase::clsString& database,
                                               const vornbase::clsString& password, bool textOnly = false);
    // RestoreDatabase without a password first; a package that it does not open asks the user for its password
    // (tried as typed and in capitals, as the backups write it); a cancel of the question is the outcome Annullato.
    [[nodiscard]] bool RestoreAskingPassword(const vornbase::clsString& package, const vornbase::clsString& database,
                                             bool textOnly = false);
    // What the last restore met; the message the user reads for each outcome but success.
    enum class EsitoRipristino {
        Riuscito,
        PasswordErrata,
        PacchettoDanneggiato,
        NonBackup,
        Annullato,
        NonRiuscito,
        AltrePostazioni
    };
    EsitoRipristino LastRestoreOutcome() const { return restoreOutcome_; }
    static vornbase::clsString RestoreMessage(EsitoRipristino outcome);
    // The message of the last outcome, with the other workstations found when they stopped it.
    vornbase::clsString LastRestoreMessage() const;
    // Removes what a backup or restore killed midway left in the temporary, archive, backups' and private folders.
    void RemoveInterruptedWork() const;

    bool LoadSettings();
    // False when a folder could not be made or kept private.
    [[nodiscard]] bool CreateFolders();
    void TraceSql(const vornbase::clsString& text);
    vornbase::clsString UniqueName(const vornbase::clsString& prefix, const vornbase::clsString& extension);

    // The database's text (Windows-1252) of the last statement that failed, and that statement; the failed
    // operation itself still answers null or -1.
    const std::string& LastError() const { return lastError_; }
    const std::string& LastErrorSql() const { return lastErrorSql_; }

    // Seconds a statement of the engine may run (0: no limit); the data sets of the connection keep its own.
    int GetCommandTimeout() const { return commandTimeout_; }
    void SetCommandTimeout(int seconds) { commandTimeout_ = seconds; }

    void SetTrace(bool on) { trace_ = on; }
    bool GetTrace() const { return trace_; }
    const vornbase::clsCStrings& TraceLines() const { return traceLines_; }

    const vornbase::clsString& ArchiveFolder() const { return archiveFolder_; }
    const vornbase::clsString& NetFolder() const { return netFolder_; }
    const vornbase::clsString& PrivateFolder() const { return privateFolder_; }
    const vornbase::clsString& LogFolder() const { return logFolder_; }
    const vornbase::clsString& BackupFolder() const { return backupFolder_; }
    const vornbase::clsString& BackupTime() const { return backupTime_; }
    const vornbase::clsString& BackupCode() const { return backupCode_; }
    const vornbase::clsString& OperatorCode() const { return operatorCode_; }
    const vornbase::clsString& ModuleFolder() const { return moduleFolder_; }
    const vornbase::clsString& FlowsFolder() const { return flowsFolder_; }
    const vornbase::clsString& DossiersFolder() const { return dossiersFolder_; }
    const vornbase::clsString& ConnectionString() const { return connectionString_; }
    const vornbase::clsStrings& Connections() const { return connections_; }
    bool CopyBackup() const { return copyBackup_; }

protected:
    // Restarts the statement timer: a statement begins.
    void StartStatement();
    // Keeps the failure as the last error and traces it (kind "query", "table" or "execute").
    void StatementFailed(const std::string& kind, const std::string& sql, const std::string& error);

    vornbase::clsTimer timer_;
    db::TADOConnection* connection_ = nullptr;
    EsitoRipristino restoreOutcome_ = EsitoRipristino::Riuscito;
    // What the last restore found holding the archive open.
    std::string restoreHolders_;
    // Why the last backup failed, when the cause is known (a full disk), as the text that follows the message.
    vornbase::clsString backupFailure_;

private:
    // Under the 16-byte digest of their text; texts that share a digest keep a query each.
    std::map<std::string, std::vector<std::unique_ptr<clsParQuery>>> queries_;
    vornbase::clsString archiveFolder_;
    vornbase::clsString netFolder_;
    vornbase::clsString privateFolder_;
    vornbase::clsString logFolder_;
    vornbase::clsString backupFolder_;
    vornbase::clsString backupTime_;
    vornbase::clsString backupCode_;
    vornbase::clsString operatorCode_;
    vornbase::clsString moduleFolder_;
    vornbase::clsString flowsFolder_;
    vornbase::clsString dossiersFolder_;
    vornbase::clsString connectionString_;
    vornbase::clsStrings connections_;
    vornbase::clsCStrings traceLines_;
    std::string lastError_;
    std::string lastErrorSql_;
    int commandTimeout_ = 600;
    bool trace_ = false;
    bool copyBackup_ = false;
};

// The global engine; null before the entry routine creates it and after the main window deletes it.
extern clsEngine* sqlEngine;
