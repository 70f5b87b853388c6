#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "engine/VornFerrolo/values/clsRow.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"
#include "engine/common/QtText.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ferrolo {

using vornbase::clsCStrings;
using vornbase::clsCurrency;
using vornbase::clsDateTime;
using vornbase::clsString;
using vornbase::clsStrings;

TFerroloDataSet::TFerroloDataSet(QWidget* owner) : TFerroloControl(owner), info_(std::make_unique<clsTableInfo>())
{
    setVisible(false);
}

TFerroloDataSet::~TFerroloDataSet()
{
    // The query goes with the data set: the archive keeps no row set of it behind.
    try {
        SqlClose();
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloDataSet::~TFerroloDataSet");
    }
}

TFerroloArchive* TFerroloDataSet::GetFerroloArchive() const
{
    return archive_.Get();
}

void TFerroloDataSet::SetFerroloArchive(TFerroloArchive* archive)
{
    archive_.Lega(*this, "FerroloArchive", archive);
}

TFerroloDataSet* TFerroloDataSet::GetMasterSource() const
{
    return master_.Get();
}

void TFerroloDataSet::SetMasterSource(TFerroloDataSet* master)
{
    if (master != this)
        master_.Lega(*this, "MasterSource", master);
}

void TFerroloDataSet::SourceGone(TNotifyComponent* source)
{
    if (archive_.Dimentica(source))
        sqlId_ = -1;
    master_.Dimentica(source);
}

void TFerroloDataSet::SetSql(const clsString& sql)
{
    if (sql.Compare(sql_) != 0)
        sql_ = sql;
}

void TFerroloDataSet::SetMasterExtraWhere(const clsString& where)
{
    if (where.Compare(masterExtraWhere_) != 0)
        masterExtraWhere_ = where;
}

void TFerroloDataSet::SetLinkedFields(const clsString& definitions)
{
    TFerroloArchive* a = C();
    if (definitions.Compare(linkedFields_) == 0 || a == nullptr)
        return;
    a->SqlSetLinkedFields(sqlId_, definitions);
    linkedFields_ = a->SqlGetLinkedFields(sqlId_);
}

int TFerroloDataSet::SqlClose()
{
    TFerroloArchive* a = A();
    if (a == nullptr || sqlId_ < 0)
        return -1;
    const int esito = a->SqlClose(sqlId_);
    sqlId_ = -1;
    return esito;
}

void TFerroloDataSet::ConnettiAppenaCaricato()
{
    appenaCaricato_ = true;
    try {
        SetConnected(true);
    } catch (...) {
        appenaCaricato_ = false;
        throw;
    }
    appenaCaricato_ = false;
}

bool TFerroloDataSet::Reload(bool connect)
{
    if (appenaCaricato_)
        return true;
    lastRequested_ = -1;
    info_->Clear();
    bool esito = false;
    if (!Loading && !Destroying()) {
        if (GetMasterSource() != nullptr) {
            esito = ReloadFromMasterSources() >= 0;
        } else {
            try {
                SetConnected(false);
                if (TFerroloArchive* a = A()) {
                    SqlClose();
                    sqlId_ = a->SqlQuery(sql_, clsString());
                    if (sqlId_ >= 0) {
                        linkedFields_ = a->SqlGetLinkedFields(sqlId_);
                        if (!LinkedFieldsExtra.IsEmpty())
                            a->SqlMergeLinkedFields(sqlId_, LinkedFieldsExtra);
                        ReloadTableInfo();
                        if (connect)
                            ConnettiAppenaCaricato();
                        esito = true;
                    }
                }
            } catch (...) {
                SetConnected(false);
                esito = false;
            }
        }
    }
    if (GetConnected())
        Annuncia(nmReloaded);
    return esito;
}

int TFerroloDataSet::ReloadFromMasterSources()
{
    TFerroloArchive* a = A();
    if (a == nullptr)
        return -1;
    if (!GetConnected() && sqlId_ < 0)
        sqlId_ = a->SqlQuery(clsString(), clsString());
    ClearMasterSources();
    int esito = -1;
    TFerroloDataSet* master = GetMasterSource();
    if (master != nullptr && sqlId_ >= 0) {
        const int queryMaster = master->GetSqlId();
        if (queryMaster >= 0) {
            const clsStrings coppie = clsStrings::InitSplit(MasterFields, ';');
            for (int i = 0; i < coppie.Count(); ++i) {
                const clsString coppia = coppie.GetValueAt(i);
                if (coppia.IsEmpty())
                    continue;
                int posizione = 0;
                clsString campoMaster = coppia.NextToken(',', posizione, false, false, 0);
                clsString campoDettaglio =
                    posizione >= 0 ? coppia.NextToken(',', posizione, false, false, 0) : clsString();
                if (campoDettaglio.IsEmpty())
                    campoDettaglio = campoMaster;
                AddMasterSource(clsMaster(queryMaster, campoMaster, campoDettaglio));
            }
            esito = a->SqlReloadFromMasterSources(sqlId_, sql_, masterExtraWhere_);
        } else {
            // A master without a query has no row to match: the detail shows none.
            esito = a->SqlReloadFromMasterSources(sqlId_, sql_, masterExtraWhere_.IsEmpty()
                                                                    ? clsString("1=0")
                                                                    : clsString("(") + masterExtraWhere_ + ") and 1=0");
        }
        ReloadTableInfo();
    }
    Annuncia(nmReloaded);
    return esito;
}

int TFerroloDataSet::ReloadTableInfo()
{
    TFerroloArchive* a = A();
    if (a == nullptr)
        return 0;
    info_->Clear();
    return a->SqlGetTableInfo(sqlId_, *info_) ? 1 : 0;
}

int TFerroloDataSet::AddVariables(const clsString& prefix)
{
    TFerroloArchive* a = A();
    if (a == nullptr || sqlId_ < 0)
        return 0;
    try {
        return a->SqlAddVariables(sqlId_, prefix);
    } catch (...) {
        return 0;
    }
}

clsString TFerroloDataSet::GetQuery()
{
    TFerroloArchive* a = C();
    return a != nullptr ? a->SqlGetQuery(sqlId_) : clsString();
}

clsString TFerroloDataSet::GetQueryWhere()
{
    TFerroloArchive* a = C();
    return a != nullptr ? a->SqlGetQueryWhere(sqlId_) : clsString();
}

bool TFerroloDataSet::GetTableInfo(clsTableInfo& definition)
{
    if (C() == nullptr)
        return false;
    definition = *info_;
    return true;
}

bool TFerroloDataSet::SetTableInfo(const clsTableInfo& definition)
{
    TFerroloArchive* a = W();
    if (a == nullptr)
        return false;
    const bool scritta = a->SqlSetTableInfo(sqlId_, definition);
    return ReloadTableInfo() != 0 && scritta;
}

bool TFerroloDataSet::GetSourceTableInfo(clsTableInfo& definition)
{
    TFerroloArchive* a = C();
    return a != nullptr && a->SqlGetSourceTableInfo(sqlId_, definition);
}

int TFerroloDataSet::SetSourceTableInfo(const clsTableInfo& definition)
{
    TFerroloArchive* a = W();
    if (a == nullptr)
        return 0;
    const bool esito = a->SqlSetSourceTableInfo(sqlId_, definition);
    Reload(true);
    return esito ? 1 : 0;
}

int TFerroloDataSet::ExchangeFields(int column, int other)
{
    TFerroloArchive* a = W();
    if (a == nullptr)
        return 0;
    const bool esito = a->SqlExchangeFields(sqlId_, column, other);
    Reload(true);
    return esito ? 1 : 0;
}

int TFerroloDataSet::MoveField(int from, int to)
{
    TFerroloArchive* a = W();
    if (a == nullptr)
        return 0;
    const bool esito = a->SqlMoveField(sqlId_, from, to);
    Reload(true);
    return esito ? 1 : 0;
}

int TFerroloDataSet::AddLocalField(const clsString& name, char type, const clsString& definition, bool temporary)
{
    TFerroloArchive* a = A();
    if (a == nullptr)
        return 0;
    const int esito = a->SqlAddField(sqlId_, name, type, definition, temporary);
    ReloadTableInfo();
    return esito;
}

int TFerroloDataSet::GetColCount() const
{
    try {
        return info_->GetFieldCount();
    } catch (...) {
        return -1;
    }
}

clsString TFerroloDataSet::GetFieldName(int column) const
{
    return info_->GetFieldName(column);
}

int TFerroloDataSet::GetFieldNames(clsStrings& names) const
{
    try {
        names = clsStrings::InitSplit(info_->GetFieldNames(), ',');
        return names.Count();
    } catch (...) {
        return -1;
    }
}

clsString TFerroloDataSet::GetFieldTypes() const
{
    return info_->FieldTypes;
}

char TFerroloDataSet::GetFieldTypeByColumn(int column) const
{
    if (column < 0 || column >= info_->FieldTypes.Length())
        return 0;
    return info_->FieldTypes.Text()[column];
}

int TFerroloDataSet::GetFieldColumn(const clsString& name) const
{
    return info_->GetFieldIndex(name);
}

bool TFerroloDataSet::IsArray(int column) const
{
    return A() != nullptr && info_->IsArray(column);
}

int TFerroloDataSet::GetMaxColumnWidth(int column)
{
    TFerroloArchive* a = A();
    return a != nullptr ? a->SqlGetMaxColumnWidth(sqlId_, column) : 0;
}

int TFerroloDataSet::GetColWidth(int column)
{
    TFerroloArchive* a = A();
    return a != nullptr ? a->SqlGetColWidth(sqlId_, column) : 0;
}

int TFerroloDataSet::SetColWidth(int column, int width)
{
    TFerroloArchive* a = W();
    if (a == nullptr)
        return 0;
    const int esito = a->SqlSetColWidth(sqlId_, column, width);
    ReloadTableInfo();
    return esito;
}

int TFerroloDataSet::GetRowHeight(int row)
{
    TFerroloArchive* a = C();
    return a != nullptr ? a->SqlGetRowHeight(sqlId_, row) : 0;
}

void TFerroloDataSet::SetRowHeight(int row, int height)
{
    if (TFerroloArchive* a = W())
        a->SqlSetRowHeight(sqlId_, row, height);
}

int TFerroloDataSet::GetCurrentRow()
{
    TFerroloArchive* a = A();
    return a != nullptr ? a->SqlGetCurrentRow(sqlId_) : -2;
}

void TFerroloDataSet::SetCurrentRow(int row)
{
    try {
        const int attuale = GetCurrentRow();
        if (attuale == lastRequested_ && row == attuale)
            return;
        lastRequested_ = row;
        Annuncia(nmCursorWillChange, 0, attuale);
        if (TFerroloArchive* a = A())
            a->SqlSetCurrentRow(sqlId_, row);
        SetTemporaryRow(row);
        Annuncia(nmCursorChanged, sqlId_, GetCurrentRow());
        if (OnCursorChanged)
            OnCursorChanged(this);
    } catch (...) {
        // A move that fails says nothing.
        vornbase::TracciaEccezione("TFerroloDataSet::SetCurrentRow");
    }
}

bool TFerroloDataSet::SetTemporaryRow(int row)
{
    TFerroloArchive* a = A();
    if (a == nullptr)
        return false;
    if (row < 0)
        return true;
    try {
        return a->SqlSetCurrentRow(sqlId_, row) != -1;
    } catch (...) {
        return false;
    }
}

void TFerroloDataSet::Sposta(TFerroloArchive& a, int prima, int dopo)
{
    // The engine has moved already: back where it was, so that the notice names the row left.
    a.SqlSetCurrentRow(sqlId_, prima);
    SetCurrentRow(dopo);
}

void TFerroloDataSet::PostChanges()
{
    try {
        const int riga = GetCurrentRow();
        SetCurrentRow(-1);
        SetCurrentRow(riga);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloDataSet::PostChanges");
    }
}

int TFerroloDataSet::GetRowCount()
{
    TFerroloArchive* a = A();
    if (a == nullptr)
        return -1;
    try {
        return a->SqlGetRowCount(sqlId_);
    } catch (...) {
        return -1;
    }
}

int TFerroloDataSet::First()
{
    TFerroloArchive* a = C();
    if (a == nullptr)
        return -1;
    const int prima = a->SqlGetCurrentRow(sqlId_);
    Sposta(*a, prima, a->SqlFirst(sqlId_));
    return GetCurrentRow();
}

int TFerroloDataSet::Previous()
{
    TFerroloArchive* a = C();
    if (a == nullptr)
        return -1;
    const int prima = a->SqlGetCurrentRow(sqlId_);
    Sposta(*a, prima, a->SqlPrevious(sqlId_));
    return GetCurrentRow();
}

int TFerroloDataSet::Next()
{
    TFerroloArchive* a = C();
    if (a == nullptr)
        return -2;
    const int prima = a->SqlGetCurrentRow(sqlId_);
    const int dopo = a->SqlNext(sqlId_);
    // Past the last row the engine is at its end (-2), which its answer -1 would turn into the start.
    Sposta(*a, prima, a->SqlEof(sqlId_) ? -2 : dopo);
    return GetCurrentRow();
}

int TFerroloDataSet::Last()
{
    TFerroloArchive* a = C();
    if (a == nullptr)
        return -2;
    const int prima = a->SqlGetCurrentRow(sqlId_);
    Sposta(*a, prima, a->SqlLast(sqlId_));
    return GetCurrentRow();
}

bool TFerroloDataSet::Bof()
{
    TFerroloArchive* a = C();
    return a == nullptr || a->SqlBof(sqlId_);
}

bool TFerroloDataSet::Eof()
{
    TFerroloArchive* a = C();
    return a == nullptr || a->SqlEof(sqlId_);
}

int TFerroloDataSet::GetRowIdObj()
{
    TFerroloArchive* a = A();
    if (a == nullptr)
        return -1;
    try {
        return a->SqlGetRowIdObj(sqlId_, -3);
    } catch (...) {
        return -1;
    }
}

int TFerroloDataSet::FindRowByIdObj(unsigned objectId)
{
    TFerroloArchive* a = A();
    if (a == nullptr)
        return -1;
    try {
        return a->SqlFindRowByIdObj(sqlId_, objectId);
    } catch (...) {
        return -1;
    }
}

int TFerroloDataSet::SelectRowByIdObj(unsigned objectId)
{
    const int riga = FindRowByIdObj(objectId);
    if (riga >= 0)
        SetCurrentRow(riga);
    return riga;
}

template <class Find> int TFerroloDataSet::Trova(dsFindOptions options, Find&& find)
{
    TFerroloArchive* a = A();
    if (a == nullptr)
        return -1;
    const bool dopo = options == dsNext || options == dsNextNoMove;
    const bool sposta = options == dsFirst || options == dsNext;
    return ReturnFromFind(find(*a, dopo, sposta), options);
}

int TFerroloDataSet::FindRowByIntColumn(int column, int value, dsFindOptions options)
{
    return Trova(options, [&](TFerroloArchive& a, bool dopo, bool sposta) {
        return a.SqlFindRowByIntColumn(sqlId_, column, value, dopo, sposta);
    });
}

int TFerroloDataSet::FindRowByStrColumn(int column, const clsString& value, dsFindOptions options)
{
    return Trova(options, [&](TFerroloArchive& a, bool dopo, bool sposta) {
        return a.SqlFindRowByStrColumn(sqlId_, column, value, dopo, sposta);
    });
}

int TFerroloDataSet::FindRowByIntName(const clsString& name, int value, dsFindOptions options)
{
    return Trova(options, [&](TFerroloArchive& a, bool dopo, bool sposta) {
        return a.SqlFindRowByIntName(sqlId_, name, value, dopo, sposta);
    });
}

int TFerroloDataSet::FindRowByStrName(const clsString& name, const clsString& value, dsFindOptions options)
{
    return Trova(options, [&](TFerroloArchive& a, bool dopo, bool sposta) {
        return a.SqlFindRowByStrName(sqlId_, name, value, dopo, sposta);
    });
}

int TFerroloDataSet::FindRowByColumns(const std::vector<int>& columns, const std::vector<int>& values,
                                      dsFindOptions options)
{
    return Trova(options, [&](TFerroloArchive& a, bool dopo, bool sposta) {
        return a.SqlFindRowByColumns(sqlId_, columns, values, dopo, sposta);
    });
}

int TFerroloDataSet::ReturnFromFind(int row, dsFindOptions options)
{
    if (options == dsFirst || options == dsNext)
        SetCurrentRow(row);
    return row;
}

void TFerroloDataSet::Refresh(enmNotifyMessage kind)
{
    Notifier().NotifyKind(kind);
}

template <class T, class Read> T TFerroloDataSet::Leggi(int row, T predefinito, Read&& read)
{
    const int annotata = GetCurrentRow();
    T valore = predefinito;
    if (SetTemporaryRow(row))
        valore = read(*A());
    SetTemporaryRow(annotata);
    return valore;
}

template <class Write> void TFerroloDataSet::ScriviPerNome(const clsString& name, int row, Write&& write)
{
    const int annotata = GetCurrentRow();
    if (SetTemporaryRow(row) && !GetReadOnly()) {
        Modified = true;
        write(*A());
        if (OnAfterSaveField)
            OnAfterSaveField(this, name);
    }
    if (row == annotata)
        Annuncia(nmDataChanged);
    else
        SetTemporaryRow(annotata);
}

template <class Write> void TFerroloDataSet::ScriviPerColonna(int column, int row, Write&& write)
{
    const int annotata = GetCurrentRow();
    if (SetTemporaryRow(row) && !GetReadOnly()) {
        Modified = true;
        TFerroloArchive& a = *A();
        write(a);
        if (OnAfterSaveField)
            OnAfterSaveField(this, a.SqlGetFieldName(sqlId_, column));
    }
    SetTemporaryRow(annotata);
}

clsString TFerroloDataSet::GetTextFieldByColumn(int column, int row, int element)
{
    TFerroloArchive* a = A();
    if (a == nullptr || column < 0)
        return clsString();
    return a->SqlGetTextFieldByColumnRow(sqlId_, row < 0 ? -3 : row, column, element);
}

clsString TFerroloDataSet::GetTextFieldByName(const clsString& name, int row, int element)
{
    TFerroloArchive* a = A();
    if (a == nullptr || name.IsEmpty())
        return clsString();
    return a->SqlGetTextFieldByNameRow(sqlId_, row < 0 ? -3 : row, name, element);
}

int TFerroloDataSet::GetIntFieldByColumn(int column, int row, int element)
{
    return Leggi(row, 0, [&](TFerroloArchive& a) { return a.SqlGetIntFieldByColumn(sqlId_, column, element); });
}

int TFerroloDataSet::GetIntFieldByName(const clsString& name, int row, int element)
{
    return Leggi(row, 0, [&](TFerroloArchive& a) { return a.SqlGetIntFieldByName(sqlId_, name, element); });
}

std::uint64_t TFerroloDataSet::GetU64FieldByColumn(int column, int row, int element)
{
    return Leggi(row, std::uint64_t{0},
                 [&](TFerroloArchive& a) { return a.SqlGetU64FieldByColumn(sqlId_, column, element); });
}

std::uint64_t TFerroloDataSet::GetU64FieldByName(const clsString& name, int row, int element)
{
    return Leggi(row, std::uint64_t{0},
                 [&](TFerroloArchive& a) { return a.SqlGetU64FieldByName(sqlId_, name, element); });
}

double TFerroloDataSet::GetDoubleFieldByColumn(int column, int row, int element)
{
    return Leggi(row, 0.0, [&](TFerroloArchive& a) { return a.SqlGetDoubleFieldByColumn(sqlId_, column, element); });
}

double TFerroloDataSet::GetDoubleFieldByName(const clsString& name, int row, int element)
{
    return Leggi(row, 0.0, [&](TFerroloArchive& a) { return a.SqlGetDoubleFieldByName(sqlId_, name, element); });
}

clsDateTime TFerroloDataSet::GetDateFieldByColumn(int column, int row, int element)
{
    return Leggi(row, clsDateTime(),
                 [&](TFerroloArchive& a) { return a.SqlGetDateFieldByColumn(sqlId_, column, element); });
}

clsDateTime TFerroloDataSet::GetDateFieldByName(const clsString& name, int row, int element)
{
    return Leggi(row, clsDateTime(),
                 [&](TFerroloArchive& a) { return a.SqlGetDateFieldByName(sqlId_, name, element); });
}

clsCurrency TFerroloDataSet::GetCurrFieldByColumn(int column, int row, int element)
{
    return Leggi(row, clsCurrency::InitFromDouble(0.0, 2),
                 [&](TFerroloArchive& a) { return a.SqlGetCurrFieldByColumn(sqlId_, column, element); });
}

clsCurrency TFerroloDataSet::GetCurrFieldByName(const clsString& name, int row, int element)
{
    return Leggi(row, clsCurrency::InitFromDouble(0.0, 2),
                 [&](TFerroloArchive& a) { return a.SqlGetCurrFieldByName(sqlId_, name, element); });
}

void TFerroloDataSet::SetTextFieldByColumn(int column, const clsString& value, int row, int element)
{
    ScriviPerColonna(column, row,
                     [&](TFerroloArchive& a) { a.SqlSetTextFieldByColumn(sqlId_, column, value, element); });
}

void TFerroloDataSet::SetTextFieldByName(const clsString& name, const clsString& value, int row, int element)
{
    ScriviPerNome(name, row, [&](TFerroloArchive& a) { a.SqlSetTextFieldByName(sqlId_, name, value, element); });
}

void TFerroloDataSet::SetIntFieldByColumn(int column, int value, int row, int element)
{
    ScriviPerColonna(column, row,
                     [&](TFerroloArchive& a) { a.SqlSetIntFieldByColumn(sqlId_, column, value, element); });
}

void TFerroloDataSet::SetIntFieldByName(const clsString& name, int value, int row, int element)
{
    ScriviPerNome(name, row, [&](TFerroloArchive& a) { a.SqlSetIntFieldByName(sqlId_, name, value, element); });
}

void TFerroloDataSet::SetU64FieldByColumn(int column, std::uint64_t value, int row, int element)
{
    ScriviPerColonna(column, row,
                     [&](TFerroloArchive& a) { a.SqlSetU64FieldByColumn(sqlId_, column, value, element); });
}

void TFerroloDataSet::SetU64FieldByName(const clsString& name, std::uint64_t value, int row, int element)
{
    ScriviPerNome(name, row, [&](TFerroloArchive& a) { a.SqlSetU64FieldByName(sqlId_, name, value, element); });
}

void TFerroloDataSet::SetDoubleFieldByColumn(int column, double value, int row, int element)
{
    ScriviPerColonna(column, row,
                     [&](TFerroloArchive& a) { a.SqlSetDoubleFieldByColumn(sqlId_, column, value, element); });
}

void TFerroloDataSet::SetDoubleFieldByName(const clsString& name, double value, int row, int element)
{
    ScriviPerNome(name, row, [&](TFerroloArchive& a) { a.SqlSetDoubleFieldByName(sqlId_, name, value, element); });
}

void TFerroloDataSet::SetDateFieldByColumn(int column, const clsDateTime& value, int row, int element)
{
    ScriviPerColonna(column, row,
                     [&](TFerroloArchive& a) { a.SqlSetDateFieldByColumn(sqlId_, column, value, element); });
}

void TFerroloDataSet::SetDateFieldByName(const clsString& name, const clsDateTime& value, int row, int element)
{
    ScriviPerNome(name, row, [&](TFerroloArchive& a) { a.SqlSetDateFieldByName(sqlId_, name, value, element); });
}

void TFerroloDataSet::SetCurrFieldByColumn(int column, const clsCurrency& value, int row, int element)
{
    ScriviPerColonna(column, row,
                     [&](TFerroloArchive& a) { a.SqlSetCurrFieldByColumn(sqlId_, column, value, element); });
}

void TFerroloDataSet::SetCurrFieldByName(const clsString& name, const clsCurrency& value, int row, int element)
{
    ScriviPerNome(name, row, [&](TFerroloArchive& a) { a.SqlSetCurrFieldByName(sqlId_, name, value, element); });
}

int TFerroloDataSet::NewDataRow(bool select, bool init)
{
    TFerroloArchive* a = W();
    if (a == nullptr)
        return -1;
    if (OnBeforeNewRecord)
        OnBeforeNewRecord(this);
    Annuncia(nmCursorWillChange, 0, GetCurrentRow());
    const int riga = a->SqlNewDataRow(sqlId_, init);
    if (select) {
        SetCurrentRow(-2);
        SetCurrentRow(riga);
    }
    Annuncia(nmRowAdded, sqlId_, riga);
    if (OnNewRecord)
        OnNewRecord(this);
    return riga;
}

int TFerroloDataSet::DuplicateRow(int row, bool reload, bool init)
{
    TFerroloArchive* a = W();
    if (a == nullptr)
        return -1;
    if (row == -3)
        row = GetCurrentRow();
    if (row < 0)
        return -1;
    int nuova = a->SqlNewDataRow(sqlId_, init);
    if (nuova < 0)
        return -1;
    a->SqlCopyRow(sqlId_, row, nuova);
    if (reload) {
        a->SqlSetCurrentRow(sqlId_, nuova);
        const int oggetto = a->SqlGetRowIdObj(sqlId_, -3);
        Reload(true);
        Annuncia(nmRowAdded, sqlId_, nuova);
        if (TFerroloArchive* dopo = A())
            nuova = dopo->SqlFindRowByIdObj(sqlId_, static_cast<unsigned>(oggetto));
    }
    SetCurrentRow(nuova);
    return nuova;
}

int TFerroloDataSet::CopyRow(int from, int to)
{
    TFerroloArchive* a = W();
    if (a == nullptr)
        return 0;
    const int annotata = GetCurrentRow();
    const int esito = a->SqlCopyRow(sqlId_, from, to);
    Reload(true);
    SetCurrentRow(annotata);
    return esito;
}

int TFerroloDataSet::DeleteRow(int row)
{
    return DeleteRows(std::vector<int>{row});
}

int TFerroloDataSet::DeleteRows(const std::vector<int>& rows)
{
    TFerroloArchive* a = W();
    if (a == nullptr)
        return 0;
    std::vector<int> copia = rows;
    bool annulla = false;
    if (OnBeforeDelete)
        OnBeforeDelete(this, copia, annulla);
    if (annulla)
        return 0;
    const int annotata = GetCurrentRow();
    const bool esito = copia.size() == 1 ? a->SqlDeleteRow(sqlId_, copia.front()) : a->SqlDeleteRows(sqlId_, copia);
    Reload(true);
    SetCurrentRow(annotata);
    return esito ? 1 : 0;
}

bool TFerroloDataSet::GetDeleted(int row)
{
    TFerroloArchive* a = C();
    return a != nullptr && a->SqlGetDeleted(sqlId_, row);
}

int TFerroloDataSet::MoveRow(int from, int to, const clsString& field)
{
    TFerroloArchive* a = W();
    if (a == nullptr)
        return 0;
    const bool esito = a->SqlMoveRow(sqlId_, from, to, field);
    Reload(true);
    return esito ? 1 : 0;
}

int TFerroloDataSet::MergeFromTxt(const clsString& file, bool trim, bool header, bool emptyFirst, bool spread)
{
    TFerroloArchive* a = W();
    if (a == nullptr)
        return 0;
    const bool esito = a->SqlMergeFromTxt(sqlId_, file, header, trim, emptyFirst, spread);
    Reload(true);
    return esito ? 1 : 0;
}

int TFerroloDataSet::MergeFromList(const clsCStrings& lines, bool trim, bool header, bool emptyFirst, bool spread)
{
    TFerroloArchive* a = W();
    if (a == nullptr)
        return 0;
    const bool esito = a->SqlMergeFromList(sqlId_, lines, header, trim, emptyFirst, spread);
    Reload(true);
    return esito ? 1 : 0;
}

bool TFerroloDataSet::MergeFromClipboard(bool trim, bool header, const clsString& headerText)
{
    try {
        const QClipboard* appunti = QGuiApplication::clipboard();
        if (appunti == nullptr)
            return false;
        const QString testo = appunti->text();
        if (testo.isEmpty())
            return false;
        QStringList righe = testo.split(QStringLiteral("\n"));
        for (QString& riga : righe)
            if (riga.endsWith(QLatin1Char('\r')))
                riga.chop(1);
        if (!righe.isEmpty() && righe.last().isEmpty())
            righe.removeLast();
        clsCStrings elenco;
        if (!headerText.IsEmpty())
            elenco.Add(new clsString(headerText));
        for (const QString& riga : righe)
            elenco.Add(new clsString(condavero::FromQtString(riga)));
        if (elenco.Count() == 0)
            return false;
        return MergeFromList(elenco, trim, header || !headerText.IsEmpty(), false, false) != 0;
    } catch (...) {
        return false;
    }
}

int TFerroloDataSet::SaveToList(clsCStrings& lines, bool format, int mode, bool listedOnly,
                                const std::vector<int>& rows, bool header)
{
    TFerroloArchive* a = C();
    return a != nullptr && a->SqlSaveToList(sqlId_, lines, format, mode, listedOnly, rows, header) ? 1 : 0;
}

int TFerroloDataSet::SaveToTxt(const clsString& file, bool format, int mode, bool listedOnly,
                               const std::vector<int>& rows, bool header)
{
    TFerroloArchive* a = C();
    return a != nullptr && a->SqlSaveToTxt(sqlId_, file, format, mode, listedOnly, rows, header) ? 1 : 0;
}

int TFerroloDataSet::GetAllFieldValues(clsCStrings& values)
{
    TFerroloArchive* a = C();
    if (a == nullptr)
        return 0;
    a->SqlGetAllFieldValues(sqlId_, values);
    return values.Count();
}

void TFerroloDataSet::SetAllFieldValues(const clsCStrings& values)
{
    TFerroloArchive* a = W();
    if (a == nullptr)
        return;
    a->SqlSetAllFieldValues(sqlId_, values);
    if (OnAfterSaveField)
        OnAfterSaveField(this, clsString("*"));
}

int TFerroloDataSet::GetMasterDestFields(std::vector<int>& columns)
{
    TFerroloArchive* a = C();
    return a != nullptr ? a->SqlGetMasterDestFields(sqlId_, columns) : 0;
}

int TFerroloDataSet::GetLinkedFields(clsCStrings& definitions)
{
    TFerroloArchive* a = A();
    return a != nullptr ? a->SqlGetLinkedFields(sqlId_, definitions) : 0;
}

clsString TFerroloDataSet::GetLinkedFieldValue(const clsString& field, const clsString& key)
{
    TFerroloArchive* a = A();
    return a != nullptr ? a->SqlGetLinkedFieldValue(sqlId_, field, key) : clsString();
}

clsString TFerroloDataSet::GetLinkedFieldKey(const clsString& field, const clsString& shown)
{
    TFerroloArchive* a = A();
    return a != nullptr ? a->SqlGetLinkedFieldKey(sqlId_, field, shown) : clsString();
}

int TFerroloDataSet::GetLinkedFieldValues(const clsString& field, clsCStrings& values)
{
    TFerroloArchive* a = A();
    return a != nullptr ? a->SqlGetLinkedFieldValues(sqlId_, field, values) : 0;
}

int TFerroloDataSet::ReloadLinkedField(const clsString& field, int option)
{
    TFerroloArchive* a = A();
    return a != nullptr ? a->SqlReloadLinkedField(sqlId_, field, option) : 0;
}

void TFerroloDataSet::ClearMasterSources()
{
    if (TFerroloArchive* a = A())
        a->SqlClearMasterSources(sqlId_);
}

int TFerroloDataSet::AddMasterSource(const clsMaster& master)
{
    TFerroloArchive* a = A();
    return a != nullptr ? a->SqlAddMasterSource(sqlId_, master) : -1;
}

int TFerroloDataSet::SetFieldArrayIndex(int column, int index)
{
    TFerroloArchive* a = A();
    if (a == nullptr)
        return 0;
    Annuncia(nmCursorWillChange, 0, GetCurrentRow());
    const int esito = a->SqlSetFieldArrayIndex(sqlId_, column, index);
    Annuncia(nmArrayIndexChanged, 0, GetCurrentRow());
    return esito;
}

int TFerroloDataSet::GetFieldArrayIndex(int column)
{
    TFerroloArchive* a = A();
    return a != nullptr ? a->SqlGetFieldArrayIndex(sqlId_, column) : 0;
}

int TFerroloDataSet::GetFieldArrayCount(int column, int row)
{
    TFerroloArchive* a = A();
    return a != nullptr ? a->SqlGetFieldArrayCount(sqlId_, column, row) : 0;
}

void TFerroloDataSet::CursorChanged(const clsNotifyMessage*)
{
    if (GetMasterSource() != nullptr)
        ReloadFromMasterSources();
    if (OnCursorChanged)
        OnCursorChanged(this);
}

void TFerroloDataSet::DataChanged(const clsNotifyMessage*)
{
    const clsNotifyMessage proprio{this, nmCursorChanged, sqlId_, GetCurrentRow()};
    CursorChanged(&proprio);
}

}  // namespace ferrolo
