#pragma once

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"

namespace ferrolo {

class clsRowSet;

using vornbase::clsString;

// The definition of one engine table: names, one type letter per column, widths, key, order, lookup and formula
// definitions, autoincrement, filter, folder and ODBC link. A plain value: callers copy it whole.
// The type letters an archive file stores.
bool IsStoredFieldType(char type);

class clsTableInfo {
public:
    explicit clsTableInfo(clsRowSet* owner = nullptr);
    // Builds the definition through Define; the unused argument of the stored form is left out.
    clsTableInfo(clsRowSet* owner, const clsString& tableName, const clsString& fieldNames,
                 const clsString& fieldTypes, const clsString& primaryKey, const clsString& orderBy,
                 const clsString& filter, bool filtered, const int* widths, int folderId, int autoIncIndex,
                 int autoIncValue, bool userTable, const clsString& externalDB, bool originalQuery,
                 const clsString& tempFields, const clsString& linkFields, const clsString& fastGet,
                 const clsString& formulas);
    clsTableInfo(const clsTableInfo& other);
    clsTableInfo& operator=(const clsTableInfo& other);
    ~clsTableInfo();

    void Assign(const clsTableInfo& other) { *this = other; }
    // The empty definition, without owner.
    void Clear();
    // A definition whose type letters do not match its names becomes the empty one.
    void Define(clsRowSet* owner, const clsString& tableName, const clsString& fieldNames,
                const clsString& fieldTypes, const clsString& primaryKey, const clsString& orderBy,
                const clsString& filter, bool filtered, const int* widths, int folderId, int autoIncIndex,
                int autoIncValue, bool userTable, const clsString& externalDB, bool originalQuery,
                const clsString& tempFields, const clsString& linkFields, const clsString& fastGet,
                const clsString& formulas);

    // Whether the archive's loader reads the definition back as it is: one stored type letter per field, field
    // names that join and split into the same fields.
    bool IsLoadable() const;
    int GetFieldCount() const;
    clsString GetFieldName(int index) const;
    // "@1" stands for NuovoValore, any other name beginning with "@" for Valore, unless a field has that name.
    int GetFieldIndex(const clsString& name) const;
    char GetFieldType(const clsString& name) const;
    bool IsArray(int index) const;
    // 80 unless a positive width is stored.
    int GetColWidth(int index) const;
    int SetColWidth(int index, int width);

    clsString GetFieldNames() const;
    void SetFieldNames(const clsString& text);
    clsString GetTempFields() const;
    void SetTempFields(const clsString& text);
    clsString GetLinkedFields() const;
    void SetLinkedFields(const clsString& text);
    // Items name=formula joined by a carriage return.
    clsString GetFormulas() const;
    void SetFormulas(const clsString& text);
    clsString GetDisplayWidths() const;
    bool SetDisplayWidths(const clsString& text);

    // -1 when the name exists; else the new column.
    int AddField(const clsString& name, char type, bool temporary);
    void RemoveField(const clsString& name);
    bool RenameField(const clsString& oldName, const clsString& newName);
    bool ExchangeFields(int a, int b);
    bool MoveField(int from, int to);
    void SetPrefix(const clsString& prefix, bool keep);

    clsRowSet* Owner = nullptr;
    int RowCount = 0;
    int FolderId = 0;
    int AutoIncValue = 0;
    int AutoIncIndex = -1;
    int Corrupted = 0;
    clsString TableName;
    clsString Filter;
    int Filtered = 0;
    bool UserTable = false;
    clsString ExternalDB;
    bool OriginalQuery = false;
    vornbase::clsStrings LinkFields;
    vornbase::clsStrings Formulas;
    vornbase::clsStrings Fields;
    vornbase::clsStrings TempFields;
    clsString FieldTypes;
    clsString OrderBy;
    vornbase::clsCInts DisplayWidths;
    clsString PrimaryKey;
    clsString FastGet;
};

} // namespace ferrolo
