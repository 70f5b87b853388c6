#pragma once

#include "engine/VornFerrolo/values/clsField.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vornbase {
class clsCStrings;
class clsFile;
struct ScrambleKey;
} // namespace vornbase

namespace ferrolo {

class ArchiveServices;
class clsRow;
class clsRowData;
class clsRowSet;
class clsTableInfo;

// A list of constant values, owned.
using FieldList = std::vector<std::unique_ptr<clsField>>;

// The value for a type letter; a text for any letter that names no other kind (a formula column included).
std::unique_ptr<clsField> MakeField(char type);
// Values of two types are never equal: they order by type letter. Same types compare by their typed order.
int CompareTyped(const clsField* a, char typeA, const clsField* b, char typeB);
// For a walk over the rows in order, at the index: asks for the rows ahead to be loaded.
void PrefetchRowsAhead(const std::vector<std::unique_ptr<clsRow>>& rows, std::size_t index);

// The object id taken from the archive's counter (-1 without an archive) and the key in the record store.
class clsFerroloId {
public:
    int GetIdObj() const noexcept { return idObj_; }
    void SetIdObj(int id) noexcept { idObj_ = id; }
    std::uint64_t GetStoreKey() const noexcept { return storeKey_; }
    void SetStoreKey(std::uint64_t key) noexcept { storeKey_ = key; }

protected:
    int idObj_ = -1;
    std::uint64_t storeKey_ = 0;
};

// Condition flags of TestCondition.
enum ConditionFlags : int {
    ConditionNegate = 0x01,
    ConditionEqual = 0x10,
    ConditionLess = 0x20,
    ConditionGreater = 0x40,
    ConditionText = 0x80,
    ConditionPattern = 0x100,
    ConditionSwap = 0x200,
    ConditionAlways = 0x400,
};

// One record of a row set. Row marks: 1 deleted, 2 changed, 4 hidden; every value write sets changed.
class clsRow : public clsFerroloId {
public:
    static constexpr int FlagDeleted = 1;
    static constexpr int FlagChanged = 2;
    static constexpr int FlagHidden = 4;

    explicit clsRow(clsRowSet* rowSet);
    clsRow(const clsRow&) = delete;
    clsRow& operator=(const clsRow&) = delete;
    virtual ~clsRow();

    virtual clsField* GetField(int column) const = 0;
    virtual clsField* FieldAt(int column) const = 0;
    virtual void Clear() = 0;
    virtual bool CopyFrom(const clsRow* source, int firstColumn, bool copyId) = 0;
    virtual bool IsChanged() const;
    virtual void SetChanged();
    virtual void ClearChanged();
    virtual bool IsDeleted() const;
    virtual void SetDeleted();
    virtual void Undelete();
    virtual bool IsHidden() const;
    virtual void SetHidden();
    virtual void ClearHidden();
    // An operand k >= 0 is column k, a negative one constant -k-1.
    virtual bool TestCondition(int left, int right, int flags, const FieldList& constants) const;
    virtual int SetFieldByFormula(ArchiveServices* archive, clsRowSet* rowSet, const clsString& fieldName,
                                  char type, const clsString& formula, bool create, bool quote, int column) = 0;
    virtual clsRowSet* GetRowSet() const;
    virtual clsRowSet* GetDataRowSet() const = 0;
    virtual clsRowData* GetDataRow() = 0;
    virtual int CompareWithRow(int column, const clsRow* other, int otherColumn) const;
    virtual int CompareWithField(int column, const clsField* value) const;
    virtual bool EqualsTexts(const vornbase::clsCStrings& texts) const;
    // The row record of the archive file; withState: a state byte follows the object id.
    virtual bool ReadBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file, bool withState) = 0;
    // The values one after another in their memory form, from at most length bytes.
    virtual bool ReadFromMemory(const vornbase::ScrambleKey& key, const char* source, int length) = 0;
    virtual bool SetFromTextLine(const clsString& line, bool trim, const clsString& lineBreak, bool useColumns,
                                 const std::vector<int>& columns, int autoIncColumn) = 0;
    virtual bool WriteBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file, bool changedForm) const = 0;
    // Mode 0 separates with TAB, 1 with ";".
    virtual bool ToTextLine(clsString& text, bool trim, int mode, const clsString& lineBreak) const = 0;
    virtual bool AppendToBuffer(clsString& buffer, const vornbase::ScrambleKey& key) const = 0;
    virtual bool WriteToStore(ArchiveServices& store) const = 0;
    virtual bool ReadFromStore(ArchiveServices& store) = 0;
    // False, and nothing set, when the value is missing; the changed mark is set either way.
    virtual bool SetTextValue(int column, const clsString& value, int element) = 0;
    virtual bool SetIntValue(int column, int value, int element) = 0;
    virtual bool SetCharValue(int column, char value, int element) = 0;
    virtual bool SetBoolValue(int column, bool value, int element) = 0;
    virtual bool SetUInt64Value(int column, std::uint64_t value, int element) = 0;
    virtual bool SetDoubleValue(int column, double value, int element) = 0;
    virtual bool SetCurrencyValue(int column, const clsCurrency& value, int element) = 0;
    virtual bool SetDateTimeValue(int column, const clsDateTime& value, int element) = 0;
    virtual std::unique_ptr<vornbase::clsVariant> GetVariantValue(int column, int element) const;
    virtual clsString GetTextValue(int column, int element) const;
    virtual int GetIntValue(int column, int element) const;
    virtual char GetCharValue(int column, int element) const;
    virtual bool GetBoolValue(int column, int element) const;
    virtual std::uint64_t GetUInt64Value(int column, int element) const;
    virtual double GetDoubleValue(int column, int element) const;
    virtual clsCurrency GetCurrencyValue(int column, int element) const;
    virtual clsDateTime GetDateTimeValue(int column, int element) const;
    // The row takes the value; its column, -1 when it cannot be added.
    virtual int AppendField(std::unique_ptr<clsField> field) = 0;
    virtual bool RemoveField(int column) = 0;
    virtual void SetFromStrings(const vornbase::clsCStrings& texts, const std::vector<int>& skipped) = 0;
    virtual int GetTexts(vornbase::clsCStrings& texts) const = 0;
    virtual int GetValueCount() const = 0;
    virtual int GetFieldCount() const = 0;
    virtual int GetColWidth(int column) const = 0;
    virtual int SetColWidth(int column, int width) = 0;
    virtual int GetHeight() const;
    virtual void SetHeight(int height);
    // A buffer opening with one 16-bit end offset per column; where that column's data begins.
    virtual const char* FieldOffset(const char* buffer, int column, int count) const = 0;
    virtual bool LoadFromOffsets(const char* buffer, int length) = 0;
    virtual int CreateFields(const clsTableInfo& definition) = 0;
    virtual bool TrimTexts() = 0;
    virtual bool ExchangeFields(int a, int b) = 0;
    virtual bool MoveField(int from, int to) = 0;
    virtual int GetSignature(int column) const = 0;

    // The value's element count; -1 when there is none.
    int GetElementCount(int column) const;
    // The marks the row itself carries (a reference shows its target's marks through IsDeleted and IsHidden).
    int OwnFlags() const noexcept { return flags_; }
    // Marks this row deleted in its own row set alone: a query's row leaves its table's row as it is.
    void SetDeletedHere() noexcept { flags_ |= FlagDeleted; }
    std::uint64_t GetBlobId() const noexcept { return blobId_; }
    void SetBlobId(std::uint64_t id) noexcept { blobId_ = id; }

protected:
    clsRowSet* rowSet_ = nullptr;
    int flags_ = 0;
    std::uint64_t blobId_ = 0;
    int height_ = 0;
};

// A row that owns one value per column.
class clsRowData : public clsRow {
public:
    clsRowData(clsRowSet* rowSet, bool createValues);
    ~clsRowData() override;

    // Makes the value for the type letter and appends it; none when it cannot be made.
    clsField* NewField(char type, const clsString& formula);
    // Reserves the id in the archive and takes it; true when the archive's counter was raised.
    bool SetObjectId(int id);
    // A row made without a row set joins one: it takes its object id from the archive's counter.
    void JoinRowSet(clsRowSet& rowSet);
    // Room for that many values, so that appending them does not move the list.
    void ReserveValues(int count) { values_.reserve(static_cast<std::size_t>(count)); }
    // Starts loading what reading the row's values will touch, for a pass that comes back to the row a few rows
    // later: step 0 the row, 1 its value list (once the row is loaded), 2 the values (once the list is), 3 what
    // the values hold (once they are).
    void Prefetch(int step) const;

    clsField* GetField(int column) const override;
    clsField* FieldAt(int column) const override;
    void Clear() override;
    bool CopyFrom(const clsRow* source, int firstColumn, bool copyId) override;
    // A deletion, and its undoing, is a change the watcher is told of.
    void SetDeleted() override;
    void Undelete() override;
    int SetFieldByFormula(ArchiveServices* archive, clsRowSet* rowSet, const clsString& fieldName, char type,
                          const clsString& formula, bool create, bool quote, int column) override;
    clsRowSet* GetDataRowSet() const override;
    clsRowData* GetDataRow() override;
    bool ReadBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file, bool withState) override;
    bool ReadFromMemory(const vornbase::ScrambleKey& key, const char* source, int length) override;
    bool SetFromTextLine(const clsString& line, bool trim, const clsString& lineBreak, bool useColumns,
                         const std::vector<int>& columns, int autoIncColumn) override;
    bool WriteBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file, bool changedForm) const override;
    bool ToTextLine(clsString& text, bool trim, int mode, const clsString& lineBreak) const override;
    bool AppendToBuffer(clsString& buffer, const vornbase::ScrambleKey& key) const override;
    bool WriteToStore(ArchiveServices& store) const override;
    bool ReadFromStore(ArchiveServices& store) override;
    bool SetTextValue(int column, const clsString& value, int element) override;
    bool SetIntValue(int column, int value, int element) override;
    bool SetCharValue(int column, char value, int element) override;
    bool SetBoolValue(int column, bool value, int element) override;
    bool SetUInt64Value(int column, std::uint64_t value, int element) override;
    bool SetDoubleValue(int column, double value, int element) override;
    bool SetCurrencyValue(int column, const clsCurrency& value, int element) override;
    bool SetDateTimeValue(int column, const clsDateTime& value, int element) override;
    int AppendField(std::unique_ptr<clsField> field) override;
    bool RemoveField(int column) override;
    void SetFromStrings(const vornbase::clsCStrings& texts, const std::vector<int>& skipped) override;
    int GetTexts(vornbase::clsCStrings& texts) const override;
    int GetValueCount() const override;
    int GetFieldCount() const override;
    int GetColWidth(int column) const override;
    int SetColWidth(int column, int width) override;
    const char* FieldOffset(const char* buffer, int column, int count) const override;
    bool LoadFromOffsets(const char* buffer, int length) override;
    int CreateFields(const clsTableInfo& definition) override;
    bool TrimTexts() override;
    bool ExchangeFields(int a, int b) override;
    bool MoveField(int from, int to) override;
    int GetSignature(int column) const override;

private:
    // Tells the row set that its values changed, so that what it keeps about them is made again.
    void NoteChange() const;

    std::vector<std::unique_ptr<clsField>> values_;
};

// A row of a query: it shows a data row of the source table; columns pass through its row set's column map.
class clsRowReference : public clsRow {
public:
    // Raises "Error in clsRowReference" without a target.
    clsRowReference(clsRowSet* rowSet, clsRowData* target);
    ~clsRowReference() override;

    clsField* GetField(int column) const override;
    clsField* FieldAt(int column) const override;
    void Clear() override;
    bool CopyFrom(const clsRow* source, int firstColumn, bool copyId) override;
    bool IsChanged() const override;
    void SetChanged() override;
    void ClearChanged() override;
    bool IsDeleted() const override;
    void SetDeleted() override;
    void Undelete() override;
    bool IsHidden() const override;
    void SetHidden() override;
    void ClearHidden() override;
    int SetFieldByFormula(ArchiveServices* archive, clsRowSet* rowSet, const clsString& fieldName, char type,
                          const clsString& formula, bool create, bool quote, int column) override;
    clsRowSet* GetDataRowSet() const override;
    clsRowData* GetDataRow() override;
    bool ReadBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file, bool withState) override;
    bool ReadFromMemory(const vornbase::ScrambleKey& key, const char* source, int length) override;
    bool SetFromTextLine(const clsString& line, bool trim, const clsString& lineBreak, bool useColumns,
                         const std::vector<int>& columns, int autoIncColumn) override;
    bool WriteBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file, bool changedForm) const override;
    bool ToTextLine(clsString& text, bool trim, int mode, const clsString& lineBreak) const override;
    bool AppendToBuffer(clsString& buffer, const vornbase::ScrambleKey& key) const override;
    bool WriteToStore(ArchiveServices& store) const override;
    bool ReadFromStore(ArchiveServices& store) override;
    bool SetTextValue(int column, const clsString& value, int element) override;
    bool SetIntValue(int column, int value, int element) override;
    bool SetCharValue(int column, char value, int element) override;
    bool SetBoolValue(int column, bool value, int element) override;
    bool SetUInt64Value(int column, std::uint64_t value, int element) override;
    bool SetDoubleValue(int column, double value, int element) override;
    bool SetCurrencyValue(int column, const clsCurrency& value, int element) override;
    bool SetDateTimeValue(int column, const clsDateTime& value, int element) override;
    int AppendField(std::unique_ptr<clsField> field) override;
    bool RemoveField(int column) override;
    void SetFromStrings(const vornbase::clsCStrings& texts, const std::vector<int>& skipped) override;
    int GetTexts(vornbase::clsCStrings& texts) const override;
    int GetValueCount() const override;
    int GetFieldCount() const override;
    int GetColWidth(int column) const override;
    int SetColWidth(int column, int width) override;
    int GetHeight() const override;
    void SetHeight(int height) override;
    const char* FieldOffset(const char* buffer, int column, int count) const override;
    bool LoadFromOffsets(const char* buffer, int length) override;
    int CreateFields(const clsTableInfo& definition) override;
    bool TrimTexts() override;
    bool ExchangeFields(int a, int b) override;
    bool MoveField(int from, int to) override;
    int GetSignature(int column) const override;

private:
    int Map(int column) const;

    clsRowData* target_ = nullptr;
};

// The master source of a master-detail link: the detail field takes the master field's value.
class clsMaster {
public:
    clsMaster() = default;
    clsMaster(int masterQuery, const clsString& masterField, const clsString& detailField)
        : MasterQuery(masterQuery), MasterField(masterField), DetailField(detailField)
    {
    }

    int MasterQuery = -1;
    clsString MasterField;
    clsString DetailField;
};

} // namespace ferrolo
