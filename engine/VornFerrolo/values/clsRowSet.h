#pragma once

#include "engine/VornFerrolo/values/EngineServices.h"
#include "engine/VornFerrolo/values/clsRow.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vornbase {
class clsCStrings;
class clsFile;
class clsStrings;
} // namespace vornbase

namespace ferrolo {

class ArchiveServices;
class ParserServices;
class RowKeyIndex;
class clsLinkedField;

// The engine's table and query result. A table owns data rows; a query holds references to rows of its source
// table and a column map. Row index -3 is the current row; the cursor is -1 before the first row and -2 past the
// last; searches return -2 when nothing is found. Failures are reported by results, never raised.
class clsRowSet : public clsFerroloId {
public:
    static constexpr int CurrentRowIndex = -3;
    static constexpr int KindTable = 4;
    static constexpr int KindQuery = 0;

    // Markers of the table record in the archive file.
    static constexpr std::uint32_t RecordStart = 0x12435687;
    static constexpr std::uint32_t RecordEnd = 0xBACDFE00;
    static constexpr std::uint32_t RecordSkip = 0x78685A4B;
    // The archive's end marker, met where a table record could begin.
    static constexpr std::uint32_t ArchiveEnd = 0x33774400;

    clsRowSet(ArchiveServices* archive, int kind);
    clsRowSet(const clsRowSet&) = delete;
    clsRowSet& operator=(const clsRowSet&) = delete;
    virtual ~clsRowSet();

    void Clear();
    ArchiveServices* GetArchive() const noexcept { return archive_; }
    int GetKind() const noexcept { return kind_; }
    int GetQueryId() const noexcept { return queryId_; }
    void SetQueryId(int id) noexcept { queryId_ = id; }
    clsRowSet* GetSourceTable() const noexcept { return source_; }
    void SetSourceTable(clsRowSet* source) noexcept { source_ = source; }
    const std::vector<int>& GetColumnMap() const noexcept { return columnMap_; }
    void SetColumnMap(std::vector<int> map) { columnMap_ = std::move(map); }
    void SetElementSelection(std::vector<int> selection) { elementSelection_ = std::move(selection); }
    // The source field a column shows: the column itself with an empty map, -1 outside the map.
    int MapColumn(int column) const
    {
        if (columnMap_.empty())
            return column;
        if (column < 0 || static_cast<std::size_t>(column) >= columnMap_.size())
            return -1;
        return columnMap_[static_cast<std::size_t>(column)];
    }

    // The table definition
    clsTableInfo& TableInfo() noexcept { return info_; }
    const clsTableInfo& TableInfo() const noexcept { return info_; }
    int GetFieldCount() const;
    clsString GetFieldTypes() const;
    char GetFieldTypeByColumn(int column) const;
    char GetFieldTypeByName(const clsString& name) const;
    int GetFieldIndex(const clsString& name) const;
    int GetFieldColumn(const clsString& name) const;
    clsString GetFieldName(int column) const;
    bool HasField(const clsString& name) const;
    clsString GetFieldNames() const;
    clsString GetLinkedFields() const;
    void SetLinkedFields(const clsString& text);
    void SetOrderBy(const clsString& text);
    int GetColWidth(int column) const;
    int SetColWidth(int column, int width);
    int GetRowHeight(int row) const;
    void SetRowHeight(int row, int height);
    clsString GetName() const;
    void SetName(const clsString& name);
    int GetFolderId() const;
    bool IsInFolder(int folderId) const;
    void SetPrefix(const clsString& prefix, bool keep);
    const clsString& GetQuery() const noexcept { return query_; }
    void SetQuery(const clsString& query) { query_ = query; }
    const clsString& GetQueryWhere() const noexcept { return masterWhere_; }
    void SetQueryWhere(const clsString& where) { masterWhere_ = where; }
    int GetTableInfo(clsTableInfo& definition) const;
    int SetTableInfo(const clsTableInfo& definition);
    int GetSourceTableInfo(clsTableInfo& definition) const;
    int SetSourceTableInfo(const clsTableInfo& definition);
    bool IsArray(int column) const;

    // Rows
    int GetRowCount() const;
    // The row at the index (-3 the current one); none for an empty slot or a bad index.
    clsRow* GetRow(int row) const;
    int NewDataRow(bool hidden);
    clsRow* NewRow();
    clsRowData* CreateDataRow();
    // Rows made without a row set, with this one's values, join it at its end in their order: each takes its object
    // id and autoincrement value as a row NewDataRow makes does.
    void AppendMadeRows(std::vector<std::unique_ptr<clsRowData>> rows);
    int AddRowReference(clsRowData* target);
    bool DeleteRow(int row, bool physical);
    bool DeleteRows(const std::vector<int>& rows);
    bool RemoveRow(int row);
    bool GetDeleted(int row) const;
    bool GetHidden(int row) const;
    int DuplicateRow(int row, bool hidden);
    int CopyRow(int from, int to);
    // A buffer of memory forms with the key 0.
    bool AddRow(const clsString& buffer);
    int GetRowIdObj(int row) const;
    int FindRowByIdObj(int idObj) const;
    int NewObjectId();
    bool ReserveObjectId(int idObj);

    // Rows taken out of a row set for a while, kept in their places.
    class clsAside {
    public:
        std::size_t Count() const noexcept { return count_; }

    private:
        friend class clsRowSet;
        // Every place of the rows as they were: those set aside, and the others' places empty.
        std::vector<std::unique_ptr<clsRow>> places_;
        std::vector<std::size_t> shown_;
        std::size_t count_ = 0;
        int current_ = -1;
        // The row set's change mark before the rows went aside, and while they are.
        std::uint64_t before_ = 0;
        std::uint64_t aside_ = 0;
    };
    // The rows flagged (one flag a row, in order) go aside: the row set holds the others alone, in their order.
    clsAside SetAside(const std::vector<bool>& aside);
    // The rows set aside come back to their places; the others, as they are now, fill the other places in their
    // order, those beyond them follow, places left over go. Nothing changed meanwhile, the change mark is the one
    // before they went aside: the same rows and values.
    void PutBack(clsAside aside);

    // Cursor
    int GetCurrentRow() const noexcept { return current_; }
    int SetCurrentRow(int row);
    int First();
    int Last();
    int Next();
    int Previous();
    bool Eof() const;
    bool Bof() const;

    // Field access; a negative element is the column's selected element.
    clsString GetTextFieldByName(const clsString& name, int row, int element) const;
    clsString GetTextFieldByColumn(int column, int row, int element) const;
    int GetIntFieldByName(const clsString& name, int row, int element) const;
    int GetIntFieldByColumn(int column, int row, int element) const;
    bool GetBoolFieldByColumn(int column, int row, int element) const;
    std::uint64_t GetU64FieldByName(const clsString& name, int row, int element) const;
    std::uint64_t GetU64FieldByColumn(int column, int row, int element) const;
    double GetDoubleFieldByName(const clsString& name, int row, int element) const;
    double GetDoubleFieldByColumn(int column, int row, int element) const;
    clsCurrency GetCurrFieldByName(const clsString& name, int row, int element) const;
    clsCurrency GetCurrFieldByColumn(int column, int row, int element) const;
    clsDateTime GetDateFieldByName(const clsString& name, int row, int element) const;
    clsDateTime GetDateFieldByColumn(int column, int row, int element) const;
    void SetTextFieldByName(const clsString& name, int row, const clsString& value, int element);
    int SetTextFieldByColumn(int column, int row, const clsString& value, int element);
    int SetIntFieldByName(const clsString& name, int row, int value, int element);
    int SetIntFieldByColumn(int column, int row, int value, int element);
    int SetU64FieldByColumn(int column, int row, std::uint64_t value, int element);
    int SetDoubleFieldByColumn(int column, int row, double value, int element);
    int SetCurrFieldByColumn(int column, int row, const clsCurrency& value, int element);
    int SetDateFieldByColumn(int column, int row, const clsDateTime& value, int element);

    // Array elements
    int SetFieldArrayIndex(int column, int element);
    int GetFieldArrayIndex(int column) const;
    int GetFieldArrayCount(int column, int row) const;

    // Autoincrement
    int NewAutoincValue();
    bool SetAutoIncValue(int value);
    bool SetAutoIncIndex(int index);
    int SetAutoInc(int index, int value);
    bool SetAutoincField(clsRow* row, bool takeNext);

    // Lookup fields, built from the definitions of the table and the extra ones
    void ReloadLinkedFields();
    int MergeLinkedFields(const clsString& text);
    clsString GetLinkedFieldValue(const clsString& name, const clsString& key);
    clsString GetLinkedFieldKey(const clsString& name, const clsString& shown);
    // The option is the row whose values fill the placeholders (-2 none).
    int ReloadLinkedField(const clsString& name, int option);
    int GetLinkedFieldValues(const clsString& name, vornbase::clsCStrings& values);
    // The bytes the lookup fields' lists hold, as the row budget counts them.
    std::int64_t LinkedBytes() const;

    // Master sources
    void ClearMasterSources();
    int AddMasterSource(const clsMaster& master);
    int GetMasterDestFields(std::vector<int>& fields) const;
    void SetMasterValues(int row);

    // Searches
    int FindRowByColumns(const std::vector<int>& columns, const std::vector<int>& values, bool fromCurrent,
                         bool move);
    int FindRowByValue(int column, const clsField& value, bool fromCurrent, bool move);
    int FindRowByStrColumn(int column, const clsString& text, bool fromCurrent, bool move);
    int FindRowByIntColumn(int column, int value, bool fromCurrent, bool move);
    int FindRowByIntName(const clsString& name, int value, bool fromCurrent, bool move);
    int FindRowByStrName(const clsString& name, const clsString& text, bool fromCurrent, bool move);
    int FindRowByRange(const clsString& lowName, const clsString& highName, const clsField& value, bool move);
    int GetMaxColumnWidth(int column) const;

    // Row values and formulas
    int AddVariables(const clsString& prefix, int row);
    int GetFieldValues(const clsString& names, vornbase::clsStrings& pairs) const;
    void SetAllFieldValues(const vornbase::clsCStrings& values);
    void GetAllFieldValues(vornbase::clsCStrings& values) const;

    // The engine's SQL dialect. Select: the row count, -1 when the statement cannot run, -3 for a join
    // without "on".
    [[nodiscard]] int Select(const clsString& statement, bool deleteRows, bool firstOnly);
    int Delete(const clsString& statement);
    [[nodiscard]] int Insert(const clsString& statement);
    [[nodiscard]] int Update(const clsString& statement);
    // The select list, from, where and order-by parts of the select run on the source table.
    int RunSelect(const clsString& list, const clsString& from, const clsString& where, const clsString& order,
                  bool deleteRows, bool firstOnly);
    // The rows of the source (of the row set itself with the filter option) that meet the condition.
    bool SelectWhere(const clsString& condition, bool deleteRows, bool firstOnly, bool filter);
    // The first of the table's own rows, in row order, whose key fields (one or two) equal their constants, as the
    // select of the read field with those conditions finds it: the read field's text into value. Unsure for a
    // query, a filtered or linked table, or a key that is not a number of its field's type.
    KeyLookup LookupByKey(std::span<const KeyEqual> keys, const clsString& readField, clsString& value);
    // Appends one row to the named table; 1, or -1 for an unknown table. A linked table gets the row in its
    // outside database: 1 when that database took it, else -1.
    [[nodiscard]] int AddRecords(const clsString& table, const clsString& fields, const clsString& values);
    // The update's parts: the rows updated, -1 for an unknown table or a select that fails; a linked table is
    // updated in its outside database: 1, or -1 when refused.
    [[nodiscard]] int UpdateParts(const clsString& table, const clsString& assignments, const clsString& order,
                                  const clsString& condition);
    // A statement on a linked table, named by the word at the position (from 1, cut at "("), goes unchanged to
    // its outside database and is committed there: 1 when taken, -1 when refused or not linked by the archive;
    // 0 when the table is not linked.
    int PassThrough(const clsString& statement, int position);
    // The last statement went to an outside database.
    bool IsPassThrough() const noexcept { return passThrough_; }
    // Why the last statement of the dialect failed, as the user is told it; empty before a failure.
    const clsString& GetSqlError() const noexcept { return sqlError_; }
    // Runs the query text again: its row count, -1 when it is not a select or fails.
    int Reload();
    [[nodiscard]] int ReloadFromMasterSources(const clsString& select, const clsString& condition);

    // Row operations
    int Sort(const clsString& fields);
    // The number of row slots left; -1, and nothing changed, when the formula cannot be computed.
    int FilterRows(const clsString& formula);
    // The number of rows for which the formula holds; -1 when it cannot be computed.
    int CountRows(const clsString& formula, bool stopAtFirst);
    int DistinctRows(const clsString& keys, const clsString& mergeField, const clsString& separator, bool allRows,
                     const std::vector<int>& rows);
    int MergeColumn(const clsString& mergeField, const clsString& separator, bool allRows,
                    const std::vector<int>& rows);
    // Kind 1 left, 2 right, 3 inner; the rows of the joined result, -1 on failure.
    [[nodiscard]] int Join(int kind, const clsString& list, const clsString& leftKeys, const clsString& rightKeys,
                           const clsString& rightTable);
    int SearchByValues(const clsString& field, const vornbase::clsCStrings& values, std::vector<int>& ids,
                       int flags) const;
    [[nodiscard]] int MergeFrom(const clsRowSet& other, bool copyId);
    bool MoveRow(int from, int to, const clsString& orderField);
    bool ClearRows();
    void ClearRowsWithSource();

    // Text exchange and column operations; mode 0 separates cells with TAB, 1 with ";".
    int SaveToList(vornbase::clsCStrings& lines, bool trim, int mode, const clsString& lineBreak, bool chosen,
                   const std::vector<int>& rows, bool header) const;
    // 0 when the file is not written.
    int SaveToTxt(const clsString& file, bool trim, int mode, const clsString& lineBreak, bool chosen,
                  const std::vector<int>& rows, bool header) const;
    int MergeFromList(const vornbase::clsCStrings& lines, bool trim, const clsString& lineBreak, bool header,
                      bool replace, bool cross);
    // -1, and nothing changed, when the file cannot be read.
    int MergeFromTxt(const clsString& file, bool trim, const clsString& lineBreak, bool header, bool replace,
                     bool cross);
    int AddField(const clsString& name, char type, const clsString& formula, bool temporary);
    int UpdateField(const clsString& name, const clsString& formula, bool allRows, bool quote, bool numbering,
                    const std::vector<int>& rows);
    int SplitColumn(const clsString& name, char separator, bool allRows, const std::vector<int>& rows);
    int ExchangeFields(int a, int b);
    int MoveField(int from, int to);
    int RemoveField(const clsString& name);
    bool RenameField(const clsString& oldName, const clsString& newName);
    bool TrimAll();

    // The table record of the archive file
    int WriteTable(vornbase::clsFile& file, std::int32_t key, bool definitionOnly, bool changedOnly) const;
    // The same in pieces, for a copy taken a slice at a time: the rows a whole table's record holds, the record's
    // start with their count, then (after each row's WriteBinary) what follows them.
    std::vector<const clsRow*> RecordRows() const;
    bool WriteTableStart(vornbase::clsFile& file, std::int32_t key, std::size_t rows) const;
    bool WriteTableEnd(vornbase::clsFile& file, std::int32_t key) const;
    std::uint32_t LoadTable(vornbase::clsFile& file, std::int32_t key, int version, bool skipDamaged);
    std::uint32_t ReadTable(vornbase::clsFile& file, std::int32_t key, int version);
    bool IsCorrupted() const { return info_.Corrupted != 0; }
    bool ReadRowChanges(vornbase::clsFile& file, std::int32_t key);

    // Every change of the rows or of their values; what the row set keeps about them holds while no change comes.
    void NoteRowsChanged() noexcept { changes_ = ++lastChange_; }
    // Which row set this is and how many changes its rows have had: an equal mark means the same rows and values.
    struct ChangeMark {
        std::uint64_t rowSet = 0;
        std::uint64_t changes = 0;
        bool operator==(const ChangeMark&) const = default;
    };
    ChangeMark Changes() const noexcept { return {serial_, changes_}; }

protected:
    // Notes why the statement fails: -1.
    int SqlFails(const clsString& reason);

private:
    // The rows worked on: every slot, or the listed ones.
    std::vector<int> ChosenRows(bool allRows, const std::vector<int>& rows) const;
    // The row set that holds the data; the row set itself for a table.
    clsRowSet* DataRowSet();
    void PackRows();
    ParserServices* Parser() const;
    // Fills the row set with the rows of the linked table's outside database that meet the condition.
    bool ReadLinked(const clsRowSet& table, const clsString& condition);
    int SelectWithJoins(const clsString& statement, const clsString& list, const clsString& table,
                        const clsString& joins, const clsString& where, const clsString& having,
                        const clsString& order, bool deleteRows, bool firstOnly);
    int ResolveRow(int row) const;
    // The row for a value reader, asking for the rows that follow it to be loaded.
    const clsRow* ReadRow(int row) const;
    int ResolveElement(int column, int element) const;
    int FindFrom(bool fromCurrent) const;
    clsLinkedField* FindLinkedField(const clsString& name) const;
    int Found(int row, bool move);
    std::uint32_t ReadTableBody(vornbase::clsFile& file, std::int32_t key, int version);
    // The index of the rows by the column's key when it holds: made when the same column is looked up a second
    // time with no change between, so that a table changed between lookups is read as before.
    const RowKeyIndex* KeyIndex(int column, char type);
    // Counts the bytes of rows about to be made against the thread's row budget; Clear gives them back.
    void Charge(std::int64_t bytes);

    ArchiveServices* archive_ = nullptr;
    std::vector<std::unique_ptr<clsRow>> rows_;
    std::vector<int> columnMap_;
    std::vector<int> elementSelection_;
    int current_ = -1;
    clsRowSet* source_ = nullptr;
    clsString query_;
    clsString masterWhere_;
    std::vector<clsMaster> masters_;
    clsString extraLinkedFields_;
    std::vector<std::unique_ptr<clsLinkedField>> linkedFields_;
    clsTableInfo info_;
    int queryId_ = -1;
    int kind_ = 0;
    bool passThrough_ = false;
    clsString sqlError_;
    std::uint64_t changes_ = 0;
    // The highest mark the row set has had: a mark once left is never given to other rows or values.
    std::uint64_t lastChange_ = 0;
    // What the rows it holds were counted for against a row budget.
    std::int64_t charged_ = 0;
    // No other row set of the process, earlier or later, has the same.
    std::uint64_t serial_;
    std::vector<std::unique_ptr<RowKeyIndex>> keyIndexes_;
};

} // namespace ferrolo
