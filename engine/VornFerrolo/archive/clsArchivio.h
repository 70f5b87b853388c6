#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/VornBase/Scrambler.h"
#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornFerrolo/archive/FileMark.h"
#include "engine/VornFerrolo/formula/clsParserArchive.h"
#include "engine/VornFerrolo/values/EngineServices.h"

namespace vornbase {
class clsCStrings;
class clsFerrBlob;
class clsFile;
class clsStrings;
} // namespace vornbase

namespace vornplev {
class clsPlev;
} // namespace vornplev

namespace kvodbc {
class clsOdbcDatabase;
} // namespace kvodbc

namespace vornbase {
template <class V, class K>
class clsCollection;
} // namespace vornbase

namespace ferrolo {

class clsField;
class clsMaster;
class clsRow;
class clsRowSet;
class clsTableInfo;
class clsUser;

// An engine archive in memory: its users (each a formula parser), the row sets it owns, object ids, options and
// the debug log. User 0 is the system user, which holds the archive's own tables.
class clsArchivio : public ArchiveServices, public clsParserArchive {
public:
    // The query log drops its oldest text when it holds more than this many.
    static constexpr int DebugLogLimit = 100;
    // Debug-log bits: every select, every formula.
    static constexpr int LogSelects = 1;
    static constexpr int LogFormulas = 2;

    // The format version written by this engine.
    static constexpr int FormatVersion = 38;
    // The folder of removed tables.
    static constexpr int TrashFolder = 6;
    // Markers of the archive file.
    static constexpr std::uint32_t FileMagic = 0x11AA22BB;
    static constexpr std::uint32_t FileEnd = 0x33774400;

    // Options of a load; the text itself is the blob folder.
    class clsLoadArchive : public vornbase::clsString {
    public:
        using TableHook = void (*)(clsRowSet* rowSet, bool& veto, void* userData);
        int key = 0;
        bool recover = false;
        bool createSystemTables = false;
        bool useSystemTrash = false;
        TableHook tableHook = nullptr;
        void* userData = nullptr;
    };

    // While it lives, the thread that made it works on the archive as the user given (none for an id without one),
    // whatever user other threads and the archive's own current user are; SetUserId and Login on that thread
    // change its user only.
    class clsThreadUser {
    public:
        clsThreadUser(const clsArchivio& archive, int id);
        ~clsThreadUser();
        clsThreadUser(const clsThreadUser&) = delete;
        clsThreadUser& operator=(const clsThreadUser&) = delete;

    private:
        const clsArchivio* previousArchive_;
        clsUser* previousUser_;
    };

    // Raised where a peer's request resolves a table out of its reach.
    class clsOutOfReach : public std::runtime_error {
    public:
        clsOutOfReach() : std::runtime_error("tabella non raggiungibile") {}
    };

    // While it lives, the thread that made it works for a peer: resolving the table of the linked databases (with
    // their users and passwords), by any name or id, or a table another user made raises clsOutOfReach, and
    // Reached tells afterwards that it happened. A scope of false lifts it for the archive's own reading. The
    // account is the peer's: a table owned by another account is out of its reach too.
    class clsPeerScope {
    public:
        explicit clsPeerScope(bool on = true, const vornbase::clsString& account = vornbase::clsString());
        ~clsPeerScope();
        clsPeerScope(const clsPeerScope&) = delete;
        clsPeerScope& operator=(const clsPeerScope&) = delete;
        bool Reached() const noexcept;

    private:
        bool previousOn_;
        bool previousReached_;
        vornbase::clsString previousAccount_;
    };

    // The account that owns a table, kept in its definition's properties, so in the archive's file; empty for
    // the archive's own tables.
    static vornbase::clsString TableOwner(const clsTableInfo& definition);
    static void SetTableOwner(clsTableInfo& definition, const vornbase::clsString& account);

    // An empty archive: system user 0 and current user 1.
    clsArchivio();
    clsArchivio(const clsArchivio&) = delete;
    clsArchivio& operator=(const clsArchivio&) = delete;
    ~clsArchivio() override;

    // Users: user 0 is the system user; a removed user leaves its slot empty.
    int Reset();
    void ClearUsers();
    // Frees every user and every row set, then resets.
    void Clear();
    [[nodiscard]] int Login();
    bool SetUserId(int id);
    // -2 removes every user but the system user; the system user and -1 are refused.
    bool RemoveUser(int id);
    clsUser* GetCurrentUser() const noexcept { return CurrentSlot(); }
    clsUser* GetSystemUser() const noexcept { return systemUser_; }
    int GetUserCount() const noexcept { return static_cast<int>(users_.size()); }
    // The current user's parser; none without a current user.
    clsParser* GetParser() const noexcept;
    ParserServices* CurrentParser() override;
    bool IsCurrentParser(const clsParser* parser) const override;

    // Row sets: the archive owns them; a row set's index is its id.
    int AddRowSet(const vornbase::clsString& name, std::unique_ptr<clsRowSet> rowSet);
    clsRowSet* FindRowSet(const vornbase::clsString& name, bool ownOnly = false) const override;
    // None inside a peer scope for a table another account owns, as for a number never given.
    clsRowSet* GetRowSet(int id) const;
    clsRowSet* GetQueryRowSet(int queryId) const override;
    int GetRowSetCount() const noexcept { return static_cast<int>(rowSets_.size()); }
    clsRowSet* FindRowSetById(unsigned objectId) const;
    // Whether the current user reaches the row set: always outside a peer scope; inside one, not the table of
    // the linked databases, a table another user made nor one another account owns.
    bool Reaches(const clsRowSet* rowSet) const;
    // Whether, inside a peer scope, the table belongs to an account other than the peer's.
    bool OwnedByAnother(const clsRowSet* rowSet) const;
    // Inside a peer scope, a definition given out loses the owners' entries naming other accounts.
    static void HideOtherOwners(clsTableInfo& definition);
    // The table's object id, 0 when absent.
    unsigned GetTableId(const vornbase::clsString& name) const;

    // Object ids; the last one given, so a row made later has a greater one.
    std::uint32_t LastObjectId() const noexcept { return objectIdCounter_; }
    // The next id given is the one after `last`, even below those given already.
    void GiveIdsAfter(std::uint32_t last) noexcept { objectIdCounter_ = last; }
    int NextObjectId() override;
    bool ReserveObjectId(int id) override;

    // Identity, releases and flags
    std::uint32_t GetArchiveId() const noexcept { return archiveId_; }
    const vornbase::clsString& GetArchiveIdText() const noexcept { return archiveIdText_; }
    int GetFerroloRelease() const noexcept { return formatVersion_; }
    // The user release; the text receives the engine's build date and time.
    int GetUserRelease(vornbase::clsString& built) const;
    void SetUserRelease(int release) noexcept { userRelease_ = release; }
    int GetIncrementalRelease() const noexcept { return incrementalRelease_; }
    void SetIncrementalRelease(int release) noexcept { incrementalRelease_ = release; }
    bool GetModified() const noexcept { return modified_; }
    void SetModified() override { modified_ = true; }
    bool IsCorrupted() const noexcept { return corrupted_; }
    const std::vector<unsigned>& DeletedObjects() const noexcept { return deletedObjects_; }
    bool UsesSystemTrash() const noexcept { return useSystemTrash_; }
    void SetUseSystemTrash(bool on) noexcept { useSystemTrash_ = on; }
    const vornbase::clsString& GetArraySeparator() const noexcept { return arraySeparator_; }
    void SetArraySeparator(const vornbase::clsString& separator) { arraySeparator_ = separator; }

    // Files: saving, loading and upgrading
    int WriteArchive(bool folderMode, bool changesOnly, const vornbase::clsString& filter);
    [[nodiscard]] int Save(const vornbase::clsString& fileName, int userRelease, int key, bool backup,
                           bool folderMode, bool changesOnly, const vornbase::clsString& filter);
    int CopyToQfa(const vornbase::clsString& fileName, bool changesOnly);
    // A save taken at once and written later, beside other work: the bytes of the archive as it was, its strings
    // not yet scrambled, for the file named, with the number of that save. The file written and not put in place
    // goes with it, and so does the file it replaced (its blocks are freed then).
    class clsSnapshot {
    public:
        clsSnapshot() = default;
        clsSnapshot(const clsSnapshot&) = delete;
        clsSnapshot& operator=(const clsSnapshot&) = delete;
        ~clsSnapshot();
        const std::string& Target() const noexcept { return target_; }
        const filemark::clsNumber& SaveNumber() const noexcept { return save_; }
        // The next CopySnapshot copies from the start again (the tables BeginSnapshot copied as they were).
        void CopyAgain() noexcept { started_ = false; }
        // The file WriteSnapshot wrote beside the target, no more removed with the snapshot: the caller places it.
        std::string TakeWritten() noexcept { return std::exchange(written_, {}); }

    private:
        friend class clsArchivio;
        // A table copied when the snapshot began, its strings not yet scrambled (their places from its start).
        struct clsReady {
            const clsRowSet* table = nullptr;
            std::string bytes;
            std::vector<vornbase::ScrambleLater> later;
            bool placed = false;
            // Listed: only its record's start above and its end here were copied; its rows go with the rest.
            bool listed = false;
            std::vector<const clsRow*> rows;
            std::string tail;
            std::vector<vornbase::ScrambleLater> tailLater;
        };
        // A table of the archive as the copy found it: an equal one has the same rows and values.
        struct clsSeen {
            const clsRowSet* table = nullptr;
            std::uint64_t rowSet = 0;
            std::uint64_t changes = 0;
            int rows = 0;
            bool operator==(const clsSeen&) const = default;
        };
        std::string target_;
        vornbase::clsString filter_;
        std::vector<clsReady> ready_;
        // Where a copy taken a slice at a time stands.
        std::vector<clsSeen> seen_;
        std::size_t deleted_ = 0;
        bool started_ = false;
        std::size_t table_ = 0;
        bool inTable_ = false;
        std::vector<const clsRow*> rows_;
        std::size_t row_ = 0;
        const clsReady* listed_ = nullptr;
        std::string bytes_;
        std::vector<vornbase::ScrambleLater> later_;
        bool backup_ = false;
        bool whole_ = false;
        filemark::clsNumber save_{};
        std::string written_;
        std::string replaced_;
    };
    // The whole archive, or the tables listed as Save takes them, as it is now, for the file (empty: its own);
    // false when it cannot be taken. Nothing of the archive changes but the key it is saved under.
    [[nodiscard]] bool TakeSnapshot(const vornbase::clsString& fileName, int key, bool backup,
                                    const vornbase::clsString& filter, clsSnapshot& snapshot);
    // The same in steps: BeginSnapshot copies the tables `now` as they are now, and of the tables `listed` the
    // start and end of their records and which rows they hold (those rows' values must stay as they are until the
    // copy ends, in the table or set aside); false when one is not the archive's. The tables of either that the filter
    // leaves out are not taken. CopySnapshot then copies the rest as it is when copied, a slice at a time, reading
    // the archive only.
    [[nodiscard]] bool BeginSnapshot(const vornbase::clsString& fileName, int key, bool backup,
                                     const std::vector<const clsRowSet*>& now, clsSnapshot& snapshot,
                                     const std::vector<const clsRowSet*>& listed = {},
                                     const vornbase::clsString& filter = {});
    // CopySnapshot copies on from where it stopped, about `budget` bytes more: 1 when all is copied, 0 when more is
    // left (the lock may be given up meanwhile), -1 when it cannot be taken (a table changed since it began).
    [[nodiscard]] int CopySnapshot(clsSnapshot& snapshot, std::size_t budget) const;
    // Scrambles the snapshot's strings and writes it, synced, beside its file: it reads nothing of an archive.
    [[nodiscard]] static bool WriteSnapshot(clsSnapshot& snapshot);
    // Puts the written snapshot in place of its file, the old one kept as a numbered backup when asked (or when it
    // is the file a damaged load came from).
    [[nodiscard]] bool PlaceSnapshot(clsSnapshot& snapshot);
    int SaveToCurrentFile(bool backup, bool changesOnly);
    // 1 loaded (a missing file loads empty), 7 not an archive file, 0 damaged or of a newer format.
    int LoadArchive(const vornbase::clsString& fileName, clsLoadArchive& options);
    int LoadArchiveFile(const vornbase::clsString& fileName);
    bool ReadChangeBlock();
    bool New(const vornbase::clsString& fileName, const vornbase::clsString& blobFolder, int key, bool backup);
    void CreateSystemTables();
    const vornbase::clsString& GetFileName() const noexcept { return fileName_; }
    // After a save under another name: the archive's own name and modified mark again.
    void RestoreFileName(const vornbase::clsString& fileName, bool modified)
    {
        fileName_ = fileName;
        modified_ = modified;
    }
    int GetKey() const noexcept { return key_; }
    // The number a whole save of the archive's own file writes as the journal whose records it holds; any other
    // save writes a number of its own.
    void SetFoldedMark(const filemark::clsNumber& number) noexcept { folded_ = number; }
    // The number of the last whole save put in place of its own file; zeros before one.
    const filemark::clsNumber& LastSave() const noexcept { return lastSave_; }
    const vornbase::clsString& GetBlobFolder() const noexcept { return blobFolder_; }
    void SetBlobFolder(const vornbase::clsString& folder) { blobFolder_ = folder; }
    // The text of the last load error, or of the last statement that failed to run; empty when none.
    const vornbase::clsString& GetLastError() const noexcept { return lastError_; }
    // Connects every linked database of ZSYSODBC, writing 1 into Status of the rows that connected and 0 into
    // the others; earlier connections stay, disconnected, under "BAD_DB_" and their former position. True when
    // every row connected; each failure is written to the process's sink with the driver's text.
    bool LinkODBC();
    // The connection linked under the name, whatever its state; none when there is none.
    kvodbc::clsOdbcDatabase* FindOdbcDatabase(const vornbase::clsString& name) const override;
    int GetOdbcDatabaseCount() const;
    const vornbase::clsString* GetOdbcDatabaseName(int position) const;

    // Options and folders
    void LoadOptions();
    vornbase::clsString GetOption(const vornbase::clsString& name);
    void SetOption(const vornbase::clsString& name, const vornbase::clsString& value, bool memoryOnly = false);
    int GetOptions(vornbase::clsStrings& options) const;
    int AddFolder(const vornbase::clsString& name, int code, int parent);
    int GetFolderId(const vornbase::clsString& name);
    bool FoldersContains(const vornbase::clsString& folders, const vornbase::clsString& table);
    int ListTables(vornbase::clsStrings& names, int folder, bool onlyCorrupted, bool recursive) override;

    // Substitutions, variables and per-user tables
    int LoadSubstitutions();
    int LoadVariables() override;
    int ListVariables(vornbase::clsCStrings& lines) const;
    // The bytes of the current user's variables, names and values.
    std::int64_t VariableBytes() const;
    [[nodiscard]] int CreateUserTables(const vornbase::clsString& names);
    bool DeleteUserTables();

    // Table maintenance
    int CreateTable(const clsTableInfo& definition);
    bool CreateTables(const vornbase::clsCStrings& texts);
    int DuplicateTable(const vornbase::clsString& source, const vornbase::clsString& name, bool create);
    int MoveTable(const vornbase::clsString& table, const vornbase::clsString& folder);
    int MoveTables(const vornbase::clsString& from, const vornbase::clsString& to);
    bool ReleaseFolderCode();
    bool RemoveTableById(unsigned objectId);
    int SqlSetSourceTableInfo(int id, const clsTableInfo& definition);
    void SetIntFields(const vornbase::clsString& table, const vornbase::clsString& field,
                      const vornbase::clsString& condition, int value);
    void SetTextFields(const vornbase::clsString& table, const vornbase::clsString& field,
                       const vornbase::clsString& condition, const vornbase::clsString& text);
    void SetTextFieldsByPrimaryKey(const vornbase::clsString& table, const vornbase::clsString& field,
                                   const vornbase::clsCStrings& keys, const vornbase::clsString& text);
    int DuplicateRecords(const vornbase::clsString& table, const vornbase::clsString& keyField,
                         const vornbase::clsString& keyValue, const vornbase::clsString& newKeyValue,
                         const vornbase::clsString& idField, std::vector<int>& ids,
                         const vornbase::clsString& extraField, int extraValue, bool hidden);
    int DuplicateRecord(const vornbase::clsString& table, const vornbase::clsString& keyField,
                        const vornbase::clsString& keyValue, const vornbase::clsString& extraField, int extraValue,
                        bool hidden);
    int ListRecords(const vornbase::clsString& table, const vornbase::clsString& field,
                    const vornbase::clsString& value, const vornbase::clsString& idField, std::vector<int>& ids,
                    const vornbase::clsString& order);
    int GetStatistic(int kind) const;
    vornbase::clsString GetTableFolderPath(const vornbase::clsString& table) override;
    // Unsure while selects are logged, so that the log shows every lookup.
    KeyLookup LookupByKey(const vornbase::clsString& table, std::span<const KeyEqual> keys,
                          const vornbase::clsString& readField, vornbase::clsString& value) override;
    int MergeArchive(const vornbase::clsString& fileName, const vornbase::clsString& tables);
    bool RaiseObjectId(int value) { return ReserveObjectId(value); }
    void CleanDeletedObjectsList() { deletedObjects_.clear(); }

    // Blobs: one row of ZSYSBLOBS and one file of the blob folder each.
    int SetBlob(vornbase::clsFerrBlob& blob);
    std::unique_ptr<vornbase::clsFerrBlob> GetBlob(int id);
    vornbase::clsString GetBlobFileName(int id);
    int DeleteBlob(int id);
    vornbase::clsString GetBlobFilePath(int id) const;

    // Query log: the texts stay in memory; with a folder named they are also written to its "ferrolo_log.txt".
    int DebugLogMode() const override { return debugFlags_; }
    void SetDebugLogMode(int flags) noexcept { debugFlags_ = flags; }
    void SetDebugLogFolder(const vornbase::clsString& folder) { debugFolder_ = folder; }
    void LogQuery(const vornbase::clsString& text);
    void DebugLog(const vornbase::clsString& text) override { LogQuery(text); }
    const std::deque<vornbase::clsString>& DebugLogTexts() const noexcept { return debugLog_; }

    // Query lifecycle. A query's id is its index in the row-set list; a name already held is refused.
    int SqlQuery(const vornbase::clsString& select, bool firstMatch, const vornbase::clsString& name) override;
    [[nodiscard]] bool SqlExecute(const vornbase::clsString& statement, bool firstMatch);
    // The rows of the result; -2 when the statement fails.
    int SqlExecuteCount(const vornbase::clsString& statement);
    int SqlClose(int queryId) override;
    int QueryInt(const vornbase::clsString& select, int value, bool store) override;
    double QueryDouble(const vornbase::clsString& select, double value, bool store);
    vornbase::clsString QueryStr(const vornbase::clsString& select, const vornbase::clsString& value, bool store);

    // Records and tables
    bool AddRecord(const vornbase::clsString& table, const vornbase::clsString& fields,
                   const vornbase::clsString& values);
    // Texts quoted, other values with commas read as points, one record per field list; the last insertion's result.
    int AddRecords(const vornbase::clsString& table, const vornbase::clsString& fields,
                   const vornbase::clsCStrings& values);
    int AddRow(const vornbase::clsString& table, const char* values);
    int NewAutoincValue(const vornbase::clsString& table);
    bool RenameTable(const vornbase::clsString& oldName, const vornbase::clsString& newName);
    // With the system trash the table moves to the trash folder under a new name; from there it is deleted.
    int RemoveTable(const vornbase::clsString& name, bool ownOnly);
    // While on, a table removed from the archive is set aside whole: PutBackRemoved brings each back where it was,
    // DropRemoved lets them go; both turn it off.
    void KeepRemoved(bool on) noexcept { keepRemoved_ = on; }
    void PutBackRemoved();
    void DropRemoved();
    int SearchTablesByValues(const vornbase::clsString& field, const vornbase::clsCStrings& values,
                             vornbase::clsStrings& names, std::vector<int>& hits, int flags) override;
    vornbase::clsString GetLinkedFields(const vornbase::clsString& table) const;
    bool SetLinkedFields(const vornbase::clsString& table, const vornbase::clsString& text);
    bool SetOrderBy(const vornbase::clsString& table, const vornbase::clsString& text);

    // Operations on a query by id; each gives its default for a bad id.
    int SqlReload(int id);
    int SqlReloadFromMasterSources(int id, const vornbase::clsString& where, const vornbase::clsString& order);
    vornbase::clsString SqlGetQuery(int id) const;
    vornbase::clsString SqlGetQueryWhere(int id) const;
    vornbase::clsString SqlGetTextFieldByColumnRow(int id, int row, int column, int element) const;
    vornbase::clsString SqlGetTextFieldByColumn(int id, int column, int element) override;
    vornbase::clsString SqlGetTextFieldByNameRow(int id, int row, const vornbase::clsString& name, int element) const;
    vornbase::clsString SqlGetTextFieldByName(int id, const vornbase::clsString& name, int element) override;
    int SqlGetMaxColumnWidth(int id, int column) const;
    int SqlAddVariables(int id, const vornbase::clsString& prefix) override;
    int SqlSetPrefix(int id, const vornbase::clsString& prefix, bool keep);
    int SqlGetRowCount(int id) override;
    int SqlGetColCount(int id) const;
    int SqlGetFieldTypeByColumn(int id, int column) const;
    int SqlGetIntFieldByNameRow(int id, int row, const vornbase::clsString& name, int element);
    int SqlGetIntFieldByName(int id, const vornbase::clsString& name, int element) override;
    int SqlGetIntFieldByColumn(int id, int column, int element) const;
    std::uint64_t SqlGetU64FieldByName(int id, const vornbase::clsString& name, int element) const;
    std::uint64_t SqlGetU64FieldByColumn(int id, int column, int element) const;
    double SqlGetDoubleFieldByName(int id, const vornbase::clsString& name, int element) const;
    double SqlGetDoubleFieldByColumn(int id, int column, int element) const;
    vornbase::clsCurrency SqlGetCurrFieldByName(int id, const vornbase::clsString& name, int element) const;
    vornbase::clsCurrency SqlGetCurrFieldByColumn(int id, int column, int element) const;
    vornbase::clsDateTime SqlGetDateFieldByName(int id, const vornbase::clsString& name, int element) const;
    vornbase::clsDateTime SqlGetDateFieldByColumn(int id, int column, int element) const;
    bool SqlBof(int id) const;
    bool SqlEof(int id) override;
    int SqlNext(int id) override;
    int SqlPrevious(int id);
    void SqlFirst(int id) override;
    int SqlLast(int id);
    int SqlGetCurrentRow(int id) override;
    int SqlSetCurrentRow(int id, int row) override;
    int SqlGetRowIdObj(int id, int row) const;
    int SqlFindRowByIdObj(int id, int objectId) const;
    int SqlSetTextFieldByColumnRow(int id, int row, int column, const vornbase::clsString& text, int element);
    int SqlSetTextFieldByColumn(int id, int column, const vornbase::clsString& text, int element);
    void SqlSetTextFieldByName(int id, const vornbase::clsString& name, const vornbase::clsString& text,
                               int element) override;
    int SqlSetIntFieldByColumn(int id, int column, int value, int element);
    int SqlSetU64FieldByColumn(int id, int column, std::uint64_t value, int element);
    int SqlSetDoubleFieldByColumn(int id, int column, double value, int element);
    int SqlSetCurrFieldByColumn(int id, int column, const vornbase::clsCurrency& value, int element);
    int SqlSetDateFieldByColumn(int id, int column, const vornbase::clsDateTime& value, int element);
    void SqlSetIntFieldByName(int id, const vornbase::clsString& name, int value, int element);
    void SqlSetDoubleFieldByName(int id, const vornbase::clsString& name, double value, int element);
    void SqlSetDateFieldByName(int id, const vornbase::clsString& name, const vornbase::clsDateTime& value,
                               int element);
    int SqlSetU64FieldByName(int id, const vornbase::clsString& name, std::uint64_t value, int element);
    int SqlSetCurrFieldByName(int id, const vornbase::clsString& name, const vornbase::clsCurrency& value,
                              int element);
    int SqlSetIntFieldByNameRow(int id, int row, const vornbase::clsString& name, int value, int element);
    vornbase::clsString SqlGetFieldName(int id, int column) const;
    int SqlGetRowHeight(int id, int row) const;
    int SqlSetRowHeight(int id, int row, int height);
    int SqlGetFieldColumn(int id, const vornbase::clsString& name) override;
    bool SqlIsArray(int id, int column) const;
    int SqlSetFieldArrayIndex(int id, int column, int element);
    int SqlGetFieldArrayIndex(int id, int column) const;
    int SqlGetFieldArrayCount(int id, int column, int row) const;
    int SqlGetFields(int id, vornbase::clsCStrings& names, vornbase::clsString& types) const;
    int SqlGetLinkedFields(int id, vornbase::clsCStrings& definitions) const;
    vornbase::clsString SqlGetLinkedFieldsText(int id) const;
    bool SqlSetLinkedFields(int id, const vornbase::clsString& text);
    vornbase::clsString SqlGetLinkedFieldValue(int id, const vornbase::clsString& field, const vornbase::clsString& key);
    vornbase::clsString SqlGetLinkedFieldKey(int id, const vornbase::clsString& field,
                                             const vornbase::clsString& shown);
    int SqlReloadLinkedField(int id, const vornbase::clsString& field, int option);
    int SqlGetLinkedFieldValues(int id, const vornbase::clsString& field, vornbase::clsCStrings& values);
    int SqlMergeLinkedFields(int id, const vornbase::clsString& text);
    int SqlGetColWidth(int id, int column) const;
    int SqlSetColWidth(int id, int column, int width);
    int SqlNewDataRow(int id, bool hidden) override;
    int SqlCopyRow(int id, int from, int to);
    int SqlDuplicateRow(int id, int row, bool hidden) override;
    bool SqlDeleteRow(int id, int row);
    int SqlFilterRows(int id, const vornbase::clsString& condition);
    int SqlDistinctRows(int id, const vornbase::clsString& keys, const vornbase::clsString& mergeField,
                        const vornbase::clsString& separator, bool allRows, const std::vector<int>& rows);
    bool SqlDeleteRows(int id, const std::vector<int>& rows);
    bool SqlGetDeleted(int id, int row) const;

    // Field, search and transfer operations on a query by id or a table by name.
    int SqlFindRowByIntColumn(int id, int column, int value, bool fromCurrent, bool move);
    int SqlFindRowByStrColumn(int id, int column, const vornbase::clsString& text, bool fromCurrent, bool move);
    int SqlFindRowByIntName(int id, const vornbase::clsString& name, int value, bool fromCurrent, bool move);
    int SqlFindRowByStrName(int id, const vornbase::clsString& name, const vornbase::clsString& text,
                            bool fromCurrent, bool move);
    int SqlFindRowByColumns(int id, const std::vector<int>& columns, const std::vector<int>& values,
                            bool fromCurrent, bool move);
    int SqlFindRowByRange(int id, const vornbase::clsString& low, const vornbase::clsString& high,
                          const clsField& value, bool move) override;
    int SqlFindRowInRange(int id, const vornbase::clsString& low, const vornbase::clsString& high,
                          const clsField& value, bool unused, bool move);
    bool SqlMergeFromTxt(int id, const vornbase::clsString& file, bool header, bool trim, bool replace, bool cross);
    bool SqlMergeFromList(int id, const vornbase::clsCStrings& lines, bool header, bool trim, bool replace,
                          bool cross);
    bool SqlSaveToTxt(int id, const vornbase::clsString& file, bool header, int mode, bool chosen,
                      const std::vector<int>& rows, bool trim);
    bool SqlSaveToList(int id, vornbase::clsCStrings& lines, bool trim, int mode, bool chosen,
                       const std::vector<int>& rows, bool header);
    int SqlGetFieldValues(int id, const vornbase::clsString& names, vornbase::clsStrings& pairs) const;
    int SqlGetRecords(int id, const vornbase::clsString& names, std::vector<vornbase::clsStrings>& records);
    int SqlGetMasterDestFields(int id, std::vector<int>& fields) const;
    void SqlSetAllFieldValues(int id, const vornbase::clsCStrings& values);
    int SqlGetAllFieldValues(int id, vornbase::clsCStrings& values) const;
    int SqlSort(int id, const vornbase::clsString& fields);
    // Fills the target (a new query under the result name when the target is negative) with the join of the
    // left table with the right one; the target's id, -1 when the join fails (a new target is then closed).
    int SqlJoin(const vornbase::clsString& resultName, int mode, const vornbase::clsString& leftTable,
                const vornbase::clsString& rightTable, const vornbase::clsString& leftKeys,
                const vornbase::clsString& rightKeys, int target);
    bool TrimAll();
    int SqlAddField(int id, const vornbase::clsString& name, char type, const vornbase::clsString& formula,
                    bool temporary);
    int AddField(const vornbase::clsString& table, const vornbase::clsString& name, char type,
                 const vornbase::clsString& formula);
    int SqlUpdateField(int id, const vornbase::clsString& name, const vornbase::clsString& formula, bool allRows,
                       bool quote, bool numbering, const std::vector<int>& rows);
    int UpdateField(const vornbase::clsString& table, const vornbase::clsString& name,
                    const vornbase::clsString& formula, bool allRows, bool quote, bool numbering,
                    const std::vector<int>& rows);
    int SqlSplitColumn(int id, const vornbase::clsString& name, char separator, bool allRows,
                       const std::vector<int>& rows);
    int SplitColumn(const vornbase::clsString& table, const vornbase::clsString& name, char separator, bool allRows,
                    const std::vector<int>& rows);
    int SqlMergeColumn(int id, const vornbase::clsString& name, char separator, bool allRows,
                       const std::vector<int>& rows);
    int MergeColumn(const vornbase::clsString& table, const vornbase::clsString& name, char separator, bool allRows,
                    const std::vector<int>& rows);
    int RemoveField(const vornbase::clsString& table, const vornbase::clsString& name);
    int RenameField(const vornbase::clsString& table, const vornbase::clsString& oldName,
                    const vornbase::clsString& newName);
    int SetAutoInc(const vornbase::clsString& table, int index, int value);
    int SetAutoIncIndex(const vornbase::clsString& table, int index);
    int SetAutoIncValue(const vornbase::clsString& table, int value);
    void SqlClearMasterSources(int id);
    int SqlAddMasterSource(int id, const clsMaster& master);
    int GetTableInfo(const vornbase::clsString& table, clsTableInfo& definition) const;
    int SetTableInfo(const clsTableInfo& definition);
    int SqlGetTableInfo(int id, clsTableInfo& definition) const;
    int SqlSetTableInfo(int id, const clsTableInfo& definition);
    int SqlGetSourceTableInfo(int id, clsTableInfo& definition) const;
    int ExchangeFields(const vornbase::clsString& table, int a, int b);
    int SqlExchangeFields(int id, int a, int b);
    int SqlMoveField(int id, int from, int to);
    int SqlMoveRow(int id, int row, int position, const vornbase::clsString& field);
    int MoveRow(const vornbase::clsString& table, int row, int position, const vornbase::clsString& field);

    // Sheets: their formulas computed, values imported from XML, rows and columns edited. Each needs the current
    // user (0 or false without it, except MergeSheetFromCSV, which then answers true).
    // Recomputes every formula cell until no value changes; cells that never settle get Error "Circular reference".
    int ComputeSheets();
    // Defines the document's elements as variables name:contextRef and computes every cell's Reference into Value.
    int SheetImportXML(const vornbase::clsString& xml);
    // The formula computed by the current user; empty without one or when it fails.
    vornbase::clsString Solve(const vornbase::clsString& formula);
    int InsertSheetElements(int sheet, int firstRow, int rowCount, int firstColumn, int columnCount, int height,
                            int width);
    // Deletes the cells inside the removed rows or columns, moves the others and turns references into them to #REF!.
    int RemoveSheetElements(int sheet, int firstRow, int rowCount, int firstColumn, int columnCount);
    int ShiftSheetElements(int sheet, int firstRow, int rowDelta, int firstColumn, int columnDelta, int height,
                           int width);
    static vornbase::clsString UpdateSheetFormula(const vornbase::clsString& formula, const vornbase::clsString& prefix,
                                                  int firstRow, int rowDelta, int firstColumn, int columnDelta);
    bool HideShowSheetElements(int sheet, int firstRow, int rowCount, int firstColumn, int columnCount);
    int GetSheetColRowDims(int sheet, std::vector<int>& dims, bool columns, int defaultSize);
    void SetSheetColRowDims(int sheet, const std::vector<int>& dims, bool columns, bool keepHidden);
    void DefaultSheetColRowDim(int sheet, bool columns, int size);
    int FillSheet(int sheet, int rows, int columns);
    bool MergeSheetFromCSV(int sheet, int firstRow, int firstColumn, const vornbase::clsCStrings& lines, char separator,
                           char quote);
    // The cells that merge would add: the places its values take that hold none yet.
    std::int64_t MergeSheetFromCSVAdds(int sheet, int firstRow, int firstColumn, const vornbase::clsCStrings& lines,
                                       char separator, char quote);
    int GetSheetFontStyles(int style);
    int SqlGetSheetFontStyles(int queryId);

    // Whether the folder lies in the ancestor or is it; walks up ZSYSFOLDERS.
    bool IsSubFolder(int ancestor, int folder) override;

    // The record store: nothing is ever indexed, so nothing is found and nothing is written.
    bool ReadStoreRecord(std::uint64_t key, vornbase::clsString& data) override;
    bool WriteStoreRecord(std::uint64_t key, const vornbase::clsString& data) override;
    vornplev::clsPlev& GetStore() const noexcept { return *store_; }

protected:
    // The blob files; the current row of the table is the blob's row.
    virtual bool WriteBlobFile(clsRowSet& table, vornbase::clsFerrBlob& blob);
    virtual bool ReadBlobFile(clsRowSet& table, vornbase::clsFerrBlob& blob, vornbase::clsString& data);
    virtual bool RemoveBlobFile(clsRowSet& table);

private:
    // Writes the archive into the file whose name is given; 0 when a table or the file cannot be written.
    // The mark names the save given.
    int WriteArchiveTo(const vornbase::clsString& path, bool whole, bool folderMode, bool changesOnly,
                       const vornbase::clsString& filter, const filemark::clsNumber& save);
    // The same into an open file.
    int WriteArchiveInto(vornbase::clsFile& file, bool whole, bool folderMode, bool changesOnly,
                         const vornbase::clsString& filter, const filemark::clsNumber& save) const;
    // The file's pieces before and after the tables, and whether a save leaves a table out (or writes only its
    // structure).
    bool WriteArchiveHead(vornbase::clsFile& file, bool changesOnly, std::size_t tables) const;
    bool WriteArchiveEnd(vornbase::clsFile& file, bool whole, const filemark::clsNumber& save) const;
    bool SkippedOnSave(const clsRowSet& table, bool folderMode, const std::vector<vornbase::clsString>& names,
                       bool& structureOnly) const;
    std::vector<clsSnapshot::clsSeen> SeenTables() const;
    bool CopyNow(const clsRowSet* table, bool listed, const std::vector<clsRowSet*>& tables,
                 clsSnapshot& snapshot) const;
    int ReadArchive(const vornbase::clsString& fileName, clsLoadArchive& options);
    void UpgradeTable(clsRowSet& table, int version);
    void UpgradeArchive(int version);
    void MarkDamaged(const vornbase::clsString& error);
    vornbase::clsString BlobKey(const clsRowSet& table) const;
    bool WriteDebugLog() const;
    // Frees the row set at the slot: its name entries go, queries reading it are emptied, trailing slots dropped.
    void FreeRowSet(int id);
    int StoreQuery(const vornbase::clsString& name, std::unique_ptr<clsRowSet> rowSet);
    int ShiftSheet(int sheet, int firstRow, int rowDelta, int firstColumn, int columnDelta, int height, int width,
                   bool removing);
    // The current user of the calling thread: its clsThreadUser's, or the archive's own.
    clsUser*& CurrentSlot() const noexcept;
    // A user about to be freed is nobody's current user any more.
    void ForgetUser(const clsUser* user) noexcept;

    std::vector<std::unique_ptr<clsRowSet>> rowSets_;
    std::deque<vornbase::clsString> debugLog_;
    std::uint32_t objectIdCounter_ = 1;
    clsUser* systemUser_ = nullptr;
    std::vector<std::unique_ptr<clsUser>> users_;
    mutable clsUser* currentUser_ = nullptr;
    int debugFlags_ = 0;
    vornbase::clsString debugFolder_;
    int formatVersion_ = FormatVersion;
    int userRelease_ = 0;
    int incrementalRelease_ = 0;
    std::vector<unsigned> deletedObjects_;
    // The tables set aside while keepRemoved_, with their slot, their users' entries and whether their id was noted
    // as deleted.
    struct clsRemoved {
        int slot;
        std::unique_ptr<clsRowSet> rowSet;
        std::vector<std::pair<clsUser*, std::vector<std::pair<std::size_t, vornbase::clsString>>>> entries;
        bool noted;
    };
    std::vector<clsRemoved> removed_;
    bool keepRemoved_ = false;
    std::uint32_t archiveId_ = 0;
    filemark::clsNumber folded_ = filemark::NewNumber();
    filemark::clsNumber lastSave_{};
    vornbase::clsString archiveIdText_;
    bool modified_ = false;
    bool corrupted_ = false;
    bool useSystemTrash_ = false;
    vornbase::clsString arraySeparator_;
    vornbase::clsString fileName_;
    vornbase::clsString blobFolder_;
    vornbase::clsString lastError_;
    // The file whose load met damage: a save over it keeps it as a backup.
    vornbase::clsString damagedFile_;
    int key_ = 0;
    std::unique_ptr<vornbase::clsFile> file_;
    std::unique_ptr<vornplev::clsPlev> store_;
    std::unique_ptr<vornbase::clsCollection<kvodbc::clsOdbcDatabase, vornbase::clsString>> odbc_;
};

} // namespace ferrolo
