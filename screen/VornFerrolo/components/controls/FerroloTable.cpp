#include "screen/VornFerrolo/components/controls/FerroloTable.h"

#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

namespace ferrolo {

using vornbase::clsString;

TFerroloTable::TFerroloTable(QWidget* owner) : TFerroloDataSet(owner), tableInfo_(std::make_unique<clsTableInfo>())
{
    setVisible(false);
}

TFerroloTable::~TFerroloTable() = default;

void TFerroloTable::Cambia(clsString& field, const clsString& value)
{
    if (field.Compare(value) == 0)
        return;
    field = value;
    SetQuery();
}

void TFerroloTable::SetTableName(const clsString& value)
{
    Cambia(tableName_, value);
}

void TFerroloTable::SetFilter(const clsString& value)
{
    Cambia(filter_, value);
}

void TFerroloTable::SetOrderBy(const clsString& value)
{
    Cambia(orderBy_, value);
}

void TFerroloTable::SetRequestedFields(const clsString& value)
{
    Cambia(requestedFields_, value);
}

void TFerroloTable::SetQuery()
{
    SetConnected(false);
    clsString sql = clsString("select ") + requestedFields_ + " from " + tableName_;
    if (!filter_.IsEmpty())
        sql = sql + " where " + filter_;
    if (!orderBy_.IsEmpty())
        sql = sql + " order by " + orderBy_;
    SetSql(sql);
}

bool TFerroloTable::Reload(bool connect)
{
    if (AppenaCaricato())
        return true;
    if (Loading || Destroying())
        return false;
    try {
        SetConnected(false);
        TFerroloArchive* a = A();
        if (a == nullptr || tableName_.IsEmpty())
            return false;
        const bool esito = TFerroloDataSet::Reload(false);
        if (esito) {
            tableInfo_->Clear();
            a->GetTableInfo(tableName_, *tableInfo_);
            if (connect)
                ConnettiAppenaCaricato();
        }
        return esito;
    } catch (...) {
        SetConnected(false);
        return false;
    }
}

void TFerroloTable::Riconnetti()
{
    SetConnected(false);
    SetConnected(true);
}

int TFerroloTable::AddRow(const char* values)
{
    TFerroloArchive* a = W();
    return a != nullptr ? a->AddRow(tableName_, values) : -1;
}

int TFerroloTable::AddField(const clsString& name, char type, const clsString& definition)
{
    TFerroloArchive* a = A();
    if (a == nullptr)
        return -1;
    const int esito = a->AddField(tableName_, name, type, definition);
    Riconnetti();
    return esito;
}

int TFerroloTable::UpdateField(const clsString& name, const clsString& definition, bool allRows, bool quote,
                               bool numbering, const std::vector<int>& rows)
{
    TFerroloArchive* a = A();
    if (a == nullptr)
        return -1;
    const int esito = a->SqlUpdateField(GetSqlId(), name, definition, allRows, quote, numbering, rows);
    Riconnetti();
    return esito;
}

int TFerroloTable::SplitColumn(const clsString& name, char separator, bool allRows, const std::vector<int>& rows)
{
    TFerroloArchive* a = A();
    if (a == nullptr)
        return -1;
    const int esito = a->SqlSplitColumn(GetSqlId(), name, separator, allRows, rows);
    Riconnetti();
    return esito;
}

int TFerroloTable::MergeColumn(const clsString& name, char separator, bool allRows, const std::vector<int>& rows)
{
    TFerroloArchive* a = A();
    if (a == nullptr)
        return -1;
    const int esito = a->SqlMergeColumn(GetSqlId(), name, separator, allRows, rows);
    Riconnetti();
    return esito;
}

int TFerroloTable::RemoveField(const clsString& name)
{
    TFerroloArchive* a = A();
    if (a == nullptr)
        return -1;
    const int esito = a->RemoveField(tableName_, name);
    Riconnetti();
    return esito;
}

int TFerroloTable::RenameField(const clsString& name, const clsString& newName)
{
    TFerroloArchive* a = A();
    if (a == nullptr)
        return -1;
    const int esito = a->RenameField(tableName_, name, newName);
    Riconnetti();
    return esito;
}

}  // namespace ferrolo
