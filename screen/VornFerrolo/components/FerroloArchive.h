#pragma once
// The component face of one open engine archive: the file's name, its loading when connected, saves with retries
// (a bad file put aside, a notice), the users logged into it, log lines to an optional log client, and the
// notifications to the components bound to it.
#include "engine/VornBase/clsString.h"
#include "screen/VornFerrolo/components/ComponentNotify.h"
#include "engine/VornFerrolo/net/TcpLogTarget.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vornbase {
class clsCStrings;
class clsCurrency;
class clsDateTime;
class clsStrings;
}  // namespace vornbase

namespace ferrolo {

class clsArchivio;
class clsMaster;
class clsParser;
class clsRowSet;
class clsTableInfo;

enum TFerroloArchiveOption {
    foLogExecute,
    foLogUpdate,
    foLogInsert,
    foLogDelete,
    foLogAlter,
    foLogSelect,
    foNotifyBadArchive,
};

// The notice of a failed save: recipients, subject and body.
struct clsAvvisoArchivio {
    std::string To;
    std::string CC;
    std::string HiddenCC;
    std::string Subject;
    std::string Body;
};

class TFerroloArchive : public TNotifyComponent {
public:
    explicit TFerroloArchive(std::string name = std::string());
    // Disconnects without saving, then the hub tells its clients and sources.
    ~TFerroloArchive() override;

    // How a failed save's notice is sent (the application installs its mail); 1 when sent.
    static void SetBadArchiveNotice(std::function<int(const clsAvvisoArchivio&)> send);

    // The file and the connection.
    const std::string& GetArchive() const { return archive_; }
    // Saves pending changes when AutoSave asks, disconnects, and only stores the new name.
    void SetArchive(const std::string& fileName);
    bool GetConnected() const { return connected_; }
    // Broadcasts nmConnected or nmDisconnected (also after a failed connect); drops every exception.
    void SetConnected(bool value);
    // The engine's load of Archive with the component's options; true when the engine loaded it.
    bool LoadArchive();

    // The modified mark and the releases (defaults when not connected).
    bool GetModified() const;
    // Only sets the mark: the engine clears it when it loads or saves.
    void SetModified(bool value);
    int GetUserRelease() const;
    void SetUserRelease(int release);
    int GetFerroloRelease() const;
    int GetIncrementalRelease() const;
    void SetIncrementalRelease(int release);
    bool HasOption(TFerroloArchiveOption option) const { return (Options & (1u << option)) != 0; }
    void SetOption(TFerroloArchiveOption option, bool on)
    {
        Options = static_cast<std::uint8_t>(on ? Options | (1u << option) : Options & ~(1u << option));
    }

    // Users.
    int GetUserId() const { return userId_; }
    void SetUserId(int index);
    // The index recorded by the first login under the name; -1 when none.
    int GetPeerUserID(const std::string& user) const;
    bool IsLogged(const std::string& user, int index) const;

    void Log2Tcp(const std::string& text);
    // Kept for the programs that set it; nothing here reads it. It reads none once that component is gone.
    TFerroloArchive* GetSyncArchive() const { return syncAlive_.expired() ? nullptr : syncArchive_; }
    void SetSyncArchive(TFerroloArchive* archive)
    {
        syncArchive_ = archive;
        syncAlive_ = archive != nullptr ? archive->AliveToken() : std::weak_ptr<const int>();
    }
    clsArchivio& Engine() { return *engine_; }
    const clsArchivio& Engine() const { return *engine_; }

    // The operations that a remote client replaces, in the order that numbers its commands (FerroloSlots.h).
    // Not connected, each gives its fixed answer without calling the engine.
    virtual bool Reload(bool bSetConnected);
    // The engine's row set of the table; it stays the engine's.
    virtual clsRowSet* FindRowSet(const vornbase::clsString& table);
    virtual int DiscardChanges();
    // A new empty archive made, saved and connected; false leaves Archive "BadArchive.qfa".
    virtual bool New(const std::string& fileName, const std::string& blobFolder);
    // Up to three attempts; each failure copies the file named by Archive to "<Archive>.<n>.bad" and may send the
    // notice. On success Archive becomes the given name.
    virtual bool SaveAs(const std::string& fileName, bool bFlag1, bool bFlag2);
    virtual int CopyToQfa(const std::string& fileName, bool bFlag);
    virtual int AddRow(const vornbase::clsString& table, const char* row);
    // Raises with bVirtual; the tables list restricts the merge (empty: every table).
    virtual int MergeArchive(const std::string& fileName, const std::string& tables, bool bVirtual);
    // Copies tables of the source ("table,key field,unique field" per line, parents first) and renumbers their
    // keys so that the rows that refer to each other still do. False when a row could not be added.
    virtual bool ImportArchive(TFerroloArchive* source, const vornbase::clsCStrings& specifications);
    virtual int SetVariables(const vornbase::clsStrings& pairs);
    virtual int AddRecord(const vornbase::clsString& table, const vornbase::clsString& fields,
                          const vornbase::clsString& values);
    virtual int AddRecordFromStrings(const vornbase::clsString& table, const vornbase::clsString& fields,
                                     const vornbase::clsCStrings& lines);
    virtual int AddRecords(const vornbase::clsString& table, const vornbase::clsString& fields,
                           const vornbase::clsCStrings& lines);
    virtual bool PushVariables();
    virtual bool PopVariables();
    virtual bool AddVariable(const vornbase::clsString& text);
    virtual int AddVariables(const vornbase::clsStrings& texts);
    virtual bool AddVariable2(const vornbase::clsString& name, const vornbase::clsString& value);
    virtual int SetConstantsFromTable(const vornbase::clsString& table);
    virtual void ClearVariables();
    virtual int SqlAddVariables(int query, const vornbase::clsString& prefix);
    virtual void EnableDebugLog(int flags);
    virtual int Login(const std::string& user, const std::string& text1, const std::string& text2);
    virtual bool Save(bool bFlag);
    virtual bool ExportArchive(const std::string& fileName, const std::string& tables);
    // Saves once, quietly, when connected, modified and AutoSave is set; true when it saved.
    virtual bool TestForSave();
    virtual int LinkODBC();
    virtual bool GetTableInfo(const vornbase::clsString& table, clsTableInfo& definition);
    virtual bool SetTableInfo(const clsTableInfo& definition);
    virtual bool CreateTable(const clsTableInfo& definition);
    virtual bool CreateUserTables(const vornbase::clsString& tables);
    virtual bool DeleteUserTables();
    virtual bool RemoveUser(int index);
    // "*" removes every user but the owner.
    virtual bool RemovePeerUser(const std::string& user);
    // Seven texts per table.
    virtual bool CreateTables(const vornbase::clsCStrings& texts);
    virtual bool CreateTablesFromStrings(const char* const* texts, int count);
    // The new mail's idMail (0 when it cannot be stored); attachments are file names joined by '|', a missing one
    // is skipped.
    virtual int StoreMail(const vornbase::clsString& to, const vornbase::clsString& cc, const vornbase::clsString& ccn,
                          const vornbase::clsString& subject, const vornbase::clsString& text,
                          const vornbase::clsString& attachments, const vornbase::clsString& extra, int type,
                          int cryptCode);
    virtual bool SqlGetTableInfo(int query, clsTableInfo& definition);
    virtual bool SqlSetTableInfo(int query, const clsTableInfo& definition);
    virtual bool SqlGetSourceTableInfo(int query, clsTableInfo& definition);
    virtual bool SqlSetSourceTableInfo(int query, const clsTableInfo& definition);
    virtual bool SqlSetPrefix(int query, const vornbase::clsString& prefix, bool keep);
    // The searches give the first matching row, -2 when none; bNext starts after the current row, bMove makes
    // the result current.
    virtual int SqlFindRowByIntColumn(int query, int column, int value, bool bNext, bool bMove);
    virtual int SqlFindRowByStrColumn(int query, int column, const vornbase::clsString& value, bool bNext, bool bMove);
    virtual int SqlFindRowByIntName(int query, const vornbase::clsString& field, int value, bool bNext, bool bMove);
    virtual int SqlFindRowByStrName(int query, const vornbase::clsString& field, const vornbase::clsString& value,
                                    bool bNext, bool bMove);
    virtual int SqlFindRowByColumns(int query, const std::vector<int>& columns, const std::vector<int>& values,
                                    bool bNext, bool bMove);
    virtual bool IsCorrupted();
    virtual int NewAutoincValue(const vornbase::clsString& table);
    virtual bool FoldersContains(const vornbase::clsString& folders, const vornbase::clsString& table);
    virtual int ListTables(vornbase::clsStrings& names, int folder, bool damagedOnly, bool subFolders);
    virtual int SearchTablesByValues(const vornbase::clsString& fields, const vornbase::clsCStrings& values,
                                     vornbase::clsStrings& tables, std::vector<int>& matches, int compareMode);
    virtual int RenameTable(const vornbase::clsString& table, const vornbase::clsString& newName);
    virtual int RemoveTable(const vornbase::clsString& table, bool ownOnly);
    virtual bool DuplicateTable(const vornbase::clsString& table, const vornbase::clsString& newName, bool create);
    virtual int MoveTable(const vornbase::clsString& table, const vornbase::clsString& folder);
    virtual int MoveTables(const vornbase::clsString& from, const vornbase::clsString& to);
    virtual int GetFolderId(const vornbase::clsString& folder);
    virtual int GetTableId(const vornbase::clsString& table);
    virtual int SqlClose(int query);
    virtual int SqlReload(int query);
    virtual int SqlReloadFromMasterSources(int query, const vornbase::clsString& select,
                                           const vornbase::clsString& where);
    virtual int SqlGetFields(int query, vornbase::clsCStrings& names, vornbase::clsString& types);
    virtual int SqlGetLinkedFields(int query, vornbase::clsCStrings& definitions);
    virtual vornbase::clsString SqlGetLinkedFields(int query);
    virtual void SqlSetLinkedFields(int query, const vornbase::clsString& definitions);
    virtual vornbase::clsString GetLinkedFields(const vornbase::clsString& table);
    virtual void SetLinkedFields(const vornbase::clsString& table, const vornbase::clsString& definitions);
    virtual void SetOrderBy(const vornbase::clsString& table, const vornbase::clsString& order);
    virtual vornbase::clsString SqlGetLinkedFieldValue(int query, const vornbase::clsString& field,
                                                       const vornbase::clsString& key);
    virtual vornbase::clsString SqlGetLinkedFieldKey(int query, const vornbase::clsString& field,
                                                     const vornbase::clsString& shown);
    virtual vornbase::clsString SqlGetQuery(int query);
    virtual vornbase::clsString SqlGetQueryWhere(int query);
    virtual int SqlReloadLinkedField(int query, const vornbase::clsString& field, int option);
    virtual int SqlGetLinkedFieldValues(int query, const vornbase::clsString& field, vornbase::clsCStrings& values);
    virtual int SqlMergeLinkedFields(int query, const vornbase::clsString& text);
    // 1 when the statement ran, 0 when it failed.
    virtual int SqlExecute(const vornbase::clsString& statement);
    // The rows of the result; -2 when the statement failed.
    virtual int SqlExecuteCount(const vornbase::clsString& statement);
    virtual int ExecuteScript(const vornbase::clsStrings& lines, vornbase::clsStrings& output);
    // The new query's id; -1 when the select fails.
    virtual int SqlQuery(const vornbase::clsString& select, const vornbase::clsString& name);
    virtual int QueryInt(const vornbase::clsString& select, int value, bool bStore);
    virtual double QueryDouble(const vornbase::clsString& select, double value, bool bStore);
    virtual vornbase::clsString QueryStr(const vornbase::clsString& select, const vornbase::clsString& value,
                                         bool bStore);
    virtual int SqlGetRowIdObj(int query, int row);
    virtual int SqlFindRowByIdObj(int query, unsigned objectId);
    virtual int SqlSetCurrentRow(int query, int row);
    virtual int SqlGetCurrentRow(int query);
    // The field setters never raise: a failed write is dropped.
    virtual void SqlSetTextFieldByColumn(int query, int column, const vornbase::clsString& value, int element);
    virtual void SqlSetTextFieldByName(int query, const vornbase::clsString& field, const vornbase::clsString& value,
                                       int element);
    virtual void SqlSetIntFieldByColumn(int query, int column, int value, int element);
    virtual void SqlSetIntFieldByName(int query, const vornbase::clsString& field, int value, int element);
    virtual void SqlSetU64FieldByColumn(int query, int column, std::uint64_t value, int element);
    virtual void SqlSetU64FieldByName(int query, const vornbase::clsString& field, std::uint64_t value, int element);
    virtual void SqlSetDoubleFieldByColumn(int query, int column, double value, int element);
    virtual void SqlSetDoubleFieldByName(int query, const vornbase::clsString& field, double value, int element);
    virtual void SqlSetCurrFieldByColumn(int query, int column, const vornbase::clsCurrency& value, int element);
    virtual void SqlSetCurrFieldByName(int query, const vornbase::clsString& field, const vornbase::clsCurrency& value,
                                       int element);
    virtual void SqlSetDateFieldByColumn(int query, int column, const vornbase::clsDateTime& value, int element);
    virtual void SqlSetDateFieldByName(int query, const vornbase::clsString& field, const vornbase::clsDateTime& value,
                                       int element);
    virtual void SqlSetIntFieldByNameRow(int query, int row, const vornbase::clsString& field, int value, int element);
    virtual void SetIntFields(const vornbase::clsString& table, const vornbase::clsString& fields,
                              const vornbase::clsString& where, int value);
    virtual void SetTextFields(const vornbase::clsString& table, const vornbase::clsString& fields,
                               const vornbase::clsString& where, const vornbase::clsString& value);
    virtual void SetTextFieldsByPrimaryKey(const vornbase::clsString& table, const vornbase::clsString& fields,
                                           const vornbase::clsCStrings& keys, const vornbase::clsString& value);
    virtual int SqlNewDataRow(int query, bool hidden);
    virtual bool SqlDeleteRow(int query, int row);
    virtual bool SqlDeleteRows(int query, const std::vector<int>& rows);
    virtual int SqlFilterRows(int query, const vornbase::clsString& filter);
    virtual int SqlDistinctRows(int query, const vornbase::clsString& fields, bool allRows,
                                const std::vector<int>& rows);
    virtual bool SqlGetDeleted(int query, int row);
    virtual int SqlCopyRow(int query, int from, int to);
    virtual int ListRecords(const vornbase::clsString& table, const vornbase::clsString& field, int value,
                            const vornbase::clsString& idField, std::vector<int>& ids,
                            const vornbase::clsString& order);
    virtual int SqlDuplicateRow(int query, int row, bool hidden);
    // The key of the first copy; -1 when nothing was copied.
    virtual int DuplicateRecord(const vornbase::clsString& table, const vornbase::clsString& keyField, int keyValue,
                                const vornbase::clsString& furtherField, int furtherValue, bool hidden);
    virtual int DuplicateRecords(const vornbase::clsString& table, const vornbase::clsString& field, int value,
                                 int newValue, const vornbase::clsString& idField, std::vector<int>& ids,
                                 const vornbase::clsString& furtherField, int furtherValue, bool hidden);
    virtual int SqlSort(int query, const vornbase::clsString& order);
    // The query id; -1 on failure (a query opened for it is closed again).
    virtual int SqlJoin(const vornbase::clsString& name, int kind, const vornbase::clsString& fields,
                        const vornbase::clsString& keys, const vornbase::clsString& joinKeys,
                        const vornbase::clsString& joinTable, int query);
    virtual int SqlAddField(int query, const vornbase::clsString& field, char type, const vornbase::clsString& formula,
                            bool temporary);
    // AddField, RemoveField and RenameField tell the clients nmStructureChanged, whatever the result.
    virtual int AddField(const vornbase::clsString& table, const vornbase::clsString& field, char type,
                         const vornbase::clsString& formula);
    virtual int SqlUpdateField(int query, const vornbase::clsString& field, const vornbase::clsString& value,
                               bool allRows, bool quote, bool numbering, const std::vector<int>& rows);
    virtual int SqlSplitColumn(int query, const vornbase::clsString& field, char separator, bool allRows,
                               const std::vector<int>& rows);
    virtual int SqlMergeColumn(int query, const vornbase::clsString& field, char separator, bool allRows,
                               const std::vector<int>& rows);
    virtual int UpdateField(const vornbase::clsString& table, const vornbase::clsString& field,
                            const vornbase::clsString& value, bool allRows, bool quote, bool numbering,
                            const std::vector<int>& rows);
    virtual int SplitColumn(const vornbase::clsString& table, const vornbase::clsString& field, char separator,
                            bool allRows, const std::vector<int>& rows);
    virtual int MergeColumn(const vornbase::clsString& table, const vornbase::clsString& field, char separator,
                            bool allRows, const std::vector<int>& rows);
    virtual int RemoveField(const vornbase::clsString& table, const vornbase::clsString& field);
    virtual int RenameField(const vornbase::clsString& table, const vornbase::clsString& field,
                            const vornbase::clsString& newName);
    virtual bool SetAutoInc(const vornbase::clsString& table, int index, int value);
    virtual bool SetAutoIncIndex(const vornbase::clsString& table, int index);
    virtual bool SetAutoIncValue(const vornbase::clsString& table, int value);
    // Tells the clients nmDataChanged.
    virtual bool MoveRow(const vornbase::clsString& table, int row, int position, const vornbase::clsString& field);
    virtual bool SqlMoveRow(int query, int row, int position, const vornbase::clsString& field);
    // The text getters never raise: any failure reads as an empty text.
    virtual vornbase::clsString SqlGetTextFieldByColumnRow(int query, int row, int column, int element);
    virtual vornbase::clsString SqlGetTextFieldByColumn(int query, int column, int element);
    virtual vornbase::clsString SqlGetTextFieldByNameRow(int query, int row, const vornbase::clsString& field,
                                                         int element);
    virtual vornbase::clsString SqlGetTextFieldByName(int query, const vornbase::clsString& field, int element);
    virtual int SqlGetIntFieldByColumn(int query, int column, int element);
    virtual int SqlGetIntFieldByName(int query, const vornbase::clsString& field, int element);
    virtual int SqlGetIntFieldByNameRow(int query, int row, const vornbase::clsString& field, int element);
    virtual std::uint64_t SqlGetU64FieldByColumn(int query, int column, int element);
    virtual std::uint64_t SqlGetU64FieldByName(int query, const vornbase::clsString& field, int element);
    virtual double SqlGetDoubleFieldByColumn(int query, int column, int element);
    virtual double SqlGetDoubleFieldByName(int query, const vornbase::clsString& field, int element);
    virtual vornbase::clsCurrency SqlGetCurrFieldByColumn(int query, int column, int element);
    virtual vornbase::clsCurrency SqlGetCurrFieldByName(int query, const vornbase::clsString& field, int element);
    virtual vornbase::clsDateTime SqlGetDateFieldByColumn(int query, int column, int element);
    virtual vornbase::clsDateTime SqlGetDateFieldByName(int query, const vornbase::clsString& field, int element);
    virtual int SqlGetMaxColumnWidth(int query, int column);
    virtual char SqlGetFieldTypeByColumn(int query, int column);
    virtual vornbase::clsString SqlGetFieldName(int query, int column);
    virtual int SqlGetFieldColumn(int query, const vornbase::clsString& field);
    virtual int SqlGetRowCount(int query);
    virtual int SqlGetColCount(int query);
    virtual int SqlGetColWidth(int query, int column);
    virtual int SqlSetColWidth(int query, int column, int width);
    virtual int SqlGetRowHeight(int query, int row);
    // The code; a code below 0 takes the highest plus one. -1 on failure.
    virtual int AddFolder(const vornbase::clsString& folder, int code, int parent);
    virtual void SqlSetRowHeight(int query, int row, int height);
    virtual void SetSmartExpression(bool on);
    // The formula's result; empty when it fails (GetError then tells why).
    virtual vornbase::clsString Compute(const vornbase::clsString& formula);
    // The parser's error code, 0 for none.
    virtual int Solve(const vornbase::clsString& formula, vornbase::clsString& result, bool substitute);
    virtual bool ComputeSheets();
    virtual int FillSheet(int sheet, int rows, int columns);
    virtual void DefaultSheetColRowDim(int sheet, bool columns, int size);
    virtual bool InsertSheetElements(int sheet, int row, int rowCount, int column, int columnCount, int height,
                                     int width);
    virtual bool RemoveSheetElements(int sheet, int row, int rowCount, int column, int columnCount);
    virtual bool MergeSheetFromCSV(int sheet, int row, int column, const vornbase::clsCStrings& lines, char separator,
                                   char quote);
    virtual vornbase::clsString UpdateSheetFormula(const vornbase::clsString& formula,
                                                   const vornbase::clsString& prefix,
                                                   int row, int rowDelta, int column, int columnDelta);
    virtual void SetSheetColRowDims(int sheet, const std::vector<int>& sizes, bool columns);
    virtual int GetSheetColRowDims(int sheet, std::vector<int>& sizes, bool columns, int defaultSize);
    virtual bool HideShowSheetElements(int sheet, int row, int rowCount, int column, int columnCount);
    virtual int SheetImportXML(const vornbase::clsString& xml);
    virtual int GetSheetFontStyles(int style);
    virtual int SqlGetSheetFontStyles(int query);
    virtual int GetError(vornbase::clsString& message);
    virtual vornbase::clsString GetOption(const vornbase::clsString& name);
    virtual void SetOption(const vornbase::clsString& name, const vornbase::clsString& value, bool bNoStore);
    virtual bool SqlIsArray(int query, int column);
    virtual void SqlClearMasterSources(int query);
    virtual int SqlAddMasterSource(int query, const clsMaster& master);
    virtual int SqlSetFieldArrayIndex(int query, int column, int element);
    virtual int SqlGetFieldArrayIndex(int query, int column);
    virtual int SqlGetFieldArrayCount(int query, int column, int row);
    // Tab-separated lines merged into the query's rows; a key column matches the rows to overwrite.
    virtual bool SqlMergeFromTxt(int query, const vornbase::clsString& fileName, bool header, bool trim,
                                 bool emptyFirst, bool spread);
    virtual bool SqlMergeFromList(int query, const vornbase::clsCStrings& lines, bool header, bool trim,
                                  bool emptyFirst, bool spread);
    virtual bool SqlSaveToTxt(int query, const vornbase::clsString& fileName, bool format, int mode, bool listedOnly,
                              const std::vector<int>& rows, bool header);
    virtual bool SqlSaveToList(int query, vornbase::clsCStrings& lines, bool format, int mode, bool listedOnly,
                               const std::vector<int>& rows, bool header);
    virtual int SqlGetFieldValues(int query, const vornbase::clsString& fields, vornbase::clsStrings& values);
    virtual int SqlGetRecords(int query, const vornbase::clsString& fields, std::vector<vornbase::clsStrings>& records);
    virtual int SqlGetMasterDestFields(int query, std::vector<int>& columns);
    virtual void SqlSetAllFieldValues(int query, const vornbase::clsCStrings& values);
    virtual void SqlGetAllFieldValues(int query, vornbase::clsCStrings& values);
    virtual bool SqlBof(int query);
    virtual bool SqlEof(int query);
    virtual int SqlLast(int query);
    virtual int SqlFirst(int query);
    virtual int SqlNext(int query);
    virtual int SqlPrevious(int query);
    virtual bool TrimAll();
    virtual bool ExchangeFields(const vornbase::clsString& table, int column, int other);
    virtual bool SqlExchangeFields(int query, int column, int other);
    virtual bool SqlMoveField(int query, int column, int newColumn);
    // Adds "name=value" per variable of every scope, outermost first; the list's count (it is not emptied).
    virtual int ListVariables(vornbase::clsCStrings& list);
    virtual void CleanDeletedObjectsList();
    virtual vornbase::clsString GetBlob(int blob);
    virtual vornbase::clsString GetBlobFileName(int blob);
    // The blob's id; 0 or below asks for a new blob.
    virtual int SetBlob(int blob, const vornbase::clsString& content, const vornbase::clsString& fileName, int mark);
    virtual bool DeleteBlob(int blob);
    // Kind 0 the number of tables, 1 the total of their rows.
    virtual int GetStatistic(int kind);

    bool AutoSave = false;
    bool BackupOnSaving = false;
    bool Recover = false;
    bool UseSysTrash = false;
    bool VerifyOnSave = false;
    std::uint8_t Options = 0;
    std::string BlobFolder;
    std::string NotifyMail;
    std::string NotifySubject;
    std::string NotifyCC;
    std::string NotifyHiddenCC;
    // "#ARCHIVE#" stands for the bad file's name.
    std::string NotifyBody;
    // Scrambles the texts the archive stores; it does not protect them. 0: no key.
    std::int32_t Key;
    TcpLogTarget* TcpLog = nullptr;

protected:
    void NotifyMe(const clsNotifyMessage& message) override;
    bool Connesso() const { return engine_ != nullptr && connected_; }
    // The current user's parser when connected; null otherwise.
    clsParser* Parser() const;
    // "split column X by 59": the action, the field and the separator's decimal code.
    void LogColonna(const char* action, const vornbase::clsString& field, char separator);

private:
    std::unique_ptr<clsArchivio> engine_;
    std::string archive_;
    bool connected_ = false;
    int userId_ = 0;
    std::vector<std::pair<std::string, int>> peerUsers_;
    TFerroloArchive* syncArchive_ = nullptr;
    std::weak_ptr<const int> syncAlive_;
};

}  // namespace ferrolo
