#pragma once
// One query of an archive component as a component: its text and id, a copy of its columns, the cursor and its
// notices, typed reads and writes, rows, bulk merges and saves, linked fields and an optional master data set.
#include "engine/VornBase/clsString.h"
#include "screen/VornFerrolo/components/controls/FerroloControl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vornbase {
class clsCStrings;
class clsCurrency;
class clsDateTime;
class clsStrings;
}  // namespace vornbase

namespace ferrolo {

class TFerroloArchive;
class clsMaster;
class clsTableInfo;

enum dsFindOptions { dsFirst, dsNext, dsFirstNoMove, dsNextNoMove };

class TFerroloDataSet : public TFerroloControl {
public:
    using TBeforeDeleteEvent = std::function<void(QObject* sender, std::vector<int>& rows, bool& cancel)>;
    using TAfterSaveFieldEvent = std::function<void(QObject* sender, const vornbase::clsString& field)>;

    explicit TFerroloDataSet(QWidget* owner);
    // Closes its query in the archive.
    ~TFerroloDataSet() override;

    // Binding: neither disconnects nor reloads.
    TFerroloArchive* GetFerroloArchive() const;
    void SetFerroloArchive(TFerroloArchive* archive);
    TFerroloDataSet* GetMasterSource() const;
    // A data set is never its own master.
    void SetMasterSource(TFerroloDataSet* master);
    const vornbase::clsString& GetSql() const { return sql_; }
    void SetSql(const vornbase::clsString& sql);
    const vornbase::clsString& GetMasterExtraWhere() const { return masterExtraWhere_; }
    void SetMasterExtraWhere(const vornbase::clsString& where);
    const vornbase::clsString& GetLinkedFields() const { return linkedFields_; }
    // Only while connected: the engine's normalised text is kept.
    void SetLinkedFields(const vornbase::clsString& definitions);

    // "master field[,detail field]" pairs joined by ";"; a pair without detail names the same field.
    vornbase::clsString MasterFields;
    vornbase::clsString LinkedFieldsExtra;
    bool Modified = false;

    vcl::TNotifyEvent OnCursorChanged;
    vcl::TNotifyEvent OnNewRecord;
    vcl::TNotifyEvent OnBeforeNewRecord;
    TBeforeDeleteEvent OnBeforeDelete;
    TAfterSaveFieldEvent OnAfterSaveField;

    // Query and structure.
    int GetSqlId() const { return sqlId_; }
    int SqlClose();
    bool Reload(bool connect) override;
    int ReloadFromMasterSources();
    int ReloadTableInfo();
    int AddVariables(const vornbase::clsString& prefix);
    vornbase::clsString GetQuery();
    vornbase::clsString GetQueryWhere();
    bool GetTableInfo(clsTableInfo& definition);
    bool SetTableInfo(const clsTableInfo& definition);
    bool GetSourceTableInfo(clsTableInfo& definition);
    int SetSourceTableInfo(const clsTableInfo& definition);
    int ExchangeFields(int column, int other);
    int MoveField(int from, int to);
    int AddLocalField(const vornbase::clsString& name, char type, const vornbase::clsString& definition,
                      bool temporary);
    int GetColCount() const;
    vornbase::clsString GetFieldName(int column) const;
    int GetFieldNames(vornbase::clsStrings& names) const;
    vornbase::clsString GetFieldTypes() const;
    char GetFieldTypeByColumn(int column) const;
    int GetFieldColumn(const vornbase::clsString& name) const;
    bool IsArray(int column) const;
    int GetMaxColumnWidth(int column);
    int GetColWidth(int column);
    int SetColWidth(int column, int width);
    int GetRowHeight(int row);
    void SetRowHeight(int row, int height);

    // Cursor.
    int GetCurrentRow();
    // Announces the move (nmCursorWillChange, then nmCursorChanged) unless the row is the one last asked for.
    void SetCurrentRow(int row);
    // Moves the engine's cursor without a notice; a negative row stays where it is.
    bool SetTemporaryRow(int row);
    void PostChanges();
    int GetRowCount();
    int First();
    int Previous();
    int Next();
    int Last();
    bool Bof();
    bool Eof();
    int GetRowIdObj();
    int FindRowByIdObj(unsigned objectId);
    int SelectRowByIdObj(unsigned objectId);
    int FindRowByIntColumn(int column, int value, dsFindOptions options);
    int FindRowByStrColumn(int column, const vornbase::clsString& value, dsFindOptions options);
    int FindRowByIntName(const vornbase::clsString& name, int value, dsFindOptions options);
    int FindRowByStrName(const vornbase::clsString& name, const vornbase::clsString& value, dsFindOptions options);
    int FindRowByColumns(const std::vector<int>& columns, const std::vector<int>& values, dsFindOptions options);
    int ReturnFromFind(int row, dsFindOptions options);
    void Refresh(enmNotifyMessage kind);

    // Typed reads and writes: a negative row is the current one, and the cursor stays where it was.
    vornbase::clsString GetTextFieldByColumn(int column, int row, int element);
    vornbase::clsString GetTextFieldByName(const vornbase::clsString& name, int row, int element);
    int GetIntFieldByColumn(int column, int row, int element);
    int GetIntFieldByName(const vornbase::clsString& name, int row, int element);
    std::uint64_t GetU64FieldByColumn(int column, int row, int element);
    std::uint64_t GetU64FieldByName(const vornbase::clsString& name, int row, int element);
    double GetDoubleFieldByColumn(int column, int row, int element);
    double GetDoubleFieldByName(const vornbase::clsString& name, int row, int element);
    vornbase::clsDateTime GetDateFieldByColumn(int column, int row, int element);
    vornbase::clsDateTime GetDateFieldByName(const vornbase::clsString& name, int row, int element);
    vornbase::clsCurrency GetCurrFieldByColumn(int column, int row, int element);
    vornbase::clsCurrency GetCurrFieldByName(const vornbase::clsString& name, int row, int element);
    void SetTextFieldByColumn(int column, const vornbase::clsString& value, int row, int element);
    void SetTextFieldByName(const vornbase::clsString& name, const vornbase::clsString& value, int row, int element);
    void SetIntFieldByColumn(int column, int value, int row, int element);
    void SetIntFieldByName(const vornbase::clsString& name, int value, int row, int element);
    void SetU64FieldByColumn(int column, std::uint64_t value, int row, int element);
    void SetU64FieldByName(const vornbase::clsString& name, std::uint64_t value, int row, int element);
    void SetDoubleFieldByColumn(int column, double value, int row, int element);
    void SetDoubleFieldByName(const vornbase::clsString& name, double value, int row, int element);
    void SetDateFieldByColumn(int column, const vornbase::clsDateTime& value, int row, int element);
    void SetDateFieldByName(const vornbase::clsString& name, const vornbase::clsDateTime& value, int row,
                            int element);
    void SetCurrFieldByColumn(int column, const vornbase::clsCurrency& value, int row, int element);
    void SetCurrFieldByName(const vornbase::clsString& name, const vornbase::clsCurrency& value, int row,
                            int element);

    // Rows.
    int NewDataRow(bool select, bool init);
    int DuplicateRow(int row, bool reload, bool init);
    int CopyRow(int from, int to);
    int DeleteRow(int row);
    int DeleteRows(const std::vector<int>& rows);
    bool GetDeleted(int row);
    int MoveRow(int from, int to, const vornbase::clsString& field);

    // Bulk data: the first option trims, the second says the first line holds the field names.
    int MergeFromTxt(const vornbase::clsString& file, bool trim, bool header, bool emptyFirst, bool spread);
    int MergeFromList(const vornbase::clsCStrings& lines, bool trim, bool header, bool emptyFirst, bool spread);
    // The clipboard's text, the header (when given) on a line of its own; lines end at CR LF or LF.
    bool MergeFromClipboard(bool trim, bool header, const vornbase::clsString& headerText);
    int SaveToList(vornbase::clsCStrings& lines, bool format, int mode, bool listedOnly, const std::vector<int>& rows,
                   bool header);
    int SaveToTxt(const vornbase::clsString& file, bool format, int mode, bool listedOnly, const std::vector<int>& rows,
                  bool header);
    int GetAllFieldValues(vornbase::clsCStrings& values);
    // Refused on a read-only data set, as every other write.
    void SetAllFieldValues(const vornbase::clsCStrings& values);
    int GetMasterDestFields(std::vector<int>& columns);

    // Linked fields and master links.
    int GetLinkedFields(vornbase::clsCStrings& definitions);
    vornbase::clsString GetLinkedFieldValue(const vornbase::clsString& field, const vornbase::clsString& key);
    vornbase::clsString GetLinkedFieldKey(const vornbase::clsString& field, const vornbase::clsString& shown);
    int GetLinkedFieldValues(const vornbase::clsString& field, vornbase::clsCStrings& values);
    int ReloadLinkedField(const vornbase::clsString& field, int option);
    void ClearMasterSources();
    int AddMasterSource(const clsMaster& master);

    // Array fields.
    int SetFieldArrayIndex(int column, int index);
    int GetFieldArrayIndex(int column);
    int GetFieldArrayCount(int column, int row);

    void DataChanged(const clsNotifyMessage* message) override;
    void CursorChanged(const clsNotifyMessage* message) override;

protected:
    void SourceGone(TNotifyComponent* source) override;
    // Guards: an archive; an archive and connected; and not read-only.
    TFerroloArchive* A() const { return GetFerroloArchive(); }
    TFerroloArchive* C() const { return GetConnected() ? A() : nullptr; }
    TFerroloArchive* W() const { return GetReadOnly() ? nullptr : C(); }
    // Connects after a query just run: the reload that connecting asks for finds it open and runs it not again.
    void ConnettiAppenaCaricato();
    bool AppenaCaricato() const { return appenaCaricato_; }

private:
    template <class T, class Read> T Leggi(int row, T predefinito, Read&& read);
    template <class Write> void ScriviPerNome(const vornbase::clsString& name, int row, Write&& write);
    template <class Write> void ScriviPerColonna(int column, int row, Write&& write);
    template <class Find> int Trova(dsFindOptions options, Find&& find);
    void Sposta(TFerroloArchive& a, int prima, int dopo);

    clsRiferimento<TFerroloArchive> archive_;
    clsRiferimento<TFerroloDataSet> master_;
    vornbase::clsString sql_;
    vornbase::clsString masterExtraWhere_;
    vornbase::clsString linkedFields_;
    int sqlId_ = -1;
    int lastRequested_ = -1;
    bool appenaCaricato_ = false;
    std::unique_ptr<clsTableInfo> info_;
};

}  // namespace ferrolo
