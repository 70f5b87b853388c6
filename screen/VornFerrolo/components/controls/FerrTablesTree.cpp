#include "screen/VornFerrolo/components/controls/FerrTablesTree.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "screen/VornFerrolo/components/controls/FerroloTable.h"
#include "engine/VornFerrolo/values/clsRowSet.h"
#include "engine/VornFerrolo/values/clsTableInfo.h"

#include <QScrollBar>

#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace ferrolo {

using vornbase::clsString;
using vornbase::clsStrings;

namespace {

// The tables tree inside a reload: another one waits its turn by doing nothing.
TFerrTablesTree* inRicarica = nullptr;

// A number typed in a cell, read whole; none refuses the cell.
std::optional<int> Numero(const clsString& text)
{
    const auto read = vornbase::LeggiIntero(text.ToStdString(), std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max());
    return read ? std::optional<int>(static_cast<int>(*read)) : std::nullopt;
}

// The cell's number into its property; false, the property as it was, for a text that is none.
bool Prendi(const clsString& text, int& property)
{
    const std::optional<int> read = Numero(text);
    if (read)
        property = *read;
    return read.has_value();
}

clsString Unisci(const clsStrings& parti)
{
    clsString testo;
    for (int i = 0; i < parti.Count(); ++i) {
        if (i > 0)
            testo = testo + ",";
        testo = testo + parti.GetValueAt(i);
    }
    return testo;
}

}  // namespace

TFerrTablesTree::TFerrTablesTree(QWidget* owner) : TFerrTree(owner) {}

TFerroloArchive* TFerrTablesTree::GetFerroloArchive() const
{
    return archive_.Get();
}

void TFerrTablesTree::SetFerroloArchive(TFerroloArchive* archive)
{
    archive_.Lega(*this, "FFerroloArchive", archive);
}

TFerroloTable* TFerrTablesTree::GetFerroloTable() const
{
    return table_.Get();
}

void TFerrTablesTree::SetFerroloTable(TFerroloTable* table)
{
    table_.Lega(*this, "FFerroloTable", table, nmDestroying);
}

void TFerrTablesTree::SourceGone(TNotifyComponent* source)
{
    archive_.Dimentica(source);
    table_.Dimentica(source);
}

bool TFerrTablesTree::Reload(bool connect)
{
    const clsClessidra clessidra;
    // The connect step of its own reload finds the tree loaded.
    if (inRicarica == this)
        return true;
    if (Loading || Destroying() || inRicarica != nullptr)
        return false;
    inRicarica = this;
    try {
        SetConnected(false);
        const clsNodeId scelto = GetSelected() != nullptr ? GetSelected()->Id : clsNodeId{};
        TFerrTree::Reload(false);
        TFerroloArchive* a = GetFerroloArchive();
        const int q = a != nullptr && a->GetConnected() && connect
                          ? a->SqlQuery(clsString("select Parent,Code,Name,Type from ZSYSFOLDERS order by Parent,Name"),
                                        clsString())
                          : -1;
        if (q >= 0) {
            clsTreeNode* precedente = nullptr;
            int genitorePrecedente = -1;
            for (a->SqlFirst(q); !a->SqlEof(q); a->SqlNext(q)) {
                const clsString nome = a->SqlGetTextFieldByName(q, clsString("Name"), -1);
                const int codice = a->SqlGetIntFieldByName(q, clsString("Code"), -1);
                const int genitore = a->SqlGetIntFieldByName(q, clsString("Parent"), -1);
                clsTreeNode* sotto = genitore == genitorePrecedente && precedente != nullptr ? precedente->Parent
                                                                                             : nullptr;
                if (sotto == nullptr || genitore != genitorePrecedente) {
                    sotto = FindNode(clsNodeId{0, genitore, 0});
                    if (sotto == nullptr)
                        sotto = FindNode(clsNodeId{0, 1, 0});
                }
                clsTreeNode* cartella = CreateItem(sotto, 0, nome, clsString(), clsNodeId{0, codice, 0});
                LoadItems(cartella);
                precedente = cartella;
                genitorePrecedente = genitore;
            }
            a->SqlClose(q);
            if (connect)
                SetConnected(true);
            if (clsTreeNode* ritrovato = FindNode(scelto); ritrovato != nullptr && ritrovato != Root())
                SetSelected(ritrovato);
            ExpandNode(Root(), true);
            Invalidate();
            Click();
            inRicarica = nullptr;
            return true;
        }
        UpdateScrollBars();
    } catch (...) {
        SetConnected(false);
    }
    inRicarica = nullptr;
    return false;
}

void TFerrTablesTree::LoadItems(clsTreeNode* node)
{
    TFerroloArchive* a = GetFerroloArchive();
    if (a == nullptr || node == nullptr || node->GetLoaded())
        return;
    try {
        node->SetLoaded(true);
        clsStrings nomi;
        a->ListTables(nomi, node->Id.Id, false, false);
        for (int i = 0; i < nomi.Count(); ++i) {
            const clsString nome = nomi.GetValueAt(i);
            CreateItem(node, 1, nome, clsString(), clsNodeId{1, a->GetTableId(nome), 0});
        }
    } catch (...) {
        vornbase::TracciaEccezione("TFerrTablesTree::LoadItems");
    }
}

void TFerrTablesTree::Click()
{
    const clsClessidra clessidra;
    try {
        TFerrTree::Click();
        if (GetSelected() != nullptr && GetFerroloTable() != nullptr && GetSelected()->Type == 1)
            RefreshTableInfo();
    } catch (...) {
        vornbase::TracciaEccezione("TFerrTablesTree::Click");
    }
}

void TFerrTablesTree::RefreshTableInfo()
{
    try {
        TFerroloTable* t = GetFerroloTable();
        TFerroloArchive* a = GetFerroloArchive();
        if (t == nullptr || GetSelected() == nullptr)
            return;
        t->SetConnected(false);
        t->SetTableName(GetSelected()->Name);
        clsTableInfo definizione;
        if (a != nullptr)
            a->GetTableInfo(GetSelected()->Name, definizione);
        t->SetOrderBy(definizione.OrderBy);
        t->SetConnected(true);
    } catch (...) {
        vornbase::TracciaEccezione("TFerrTablesTree::RefreshTableInfo");
    }
}

int TFerrTablesTree::AddFolder(const clsString& name)
{
    TFerroloArchive* a = GetFerroloArchive();
    if (a == nullptr || GetSelected() == nullptr || GetSelected()->Type != 0)
        return -1;
    try {
        return a->AddFolder(name, -1, GetSelected()->Id.Id);
    } catch (...) {
        return -1;
    }
}

int TFerrTablesTree::Paste()
{
    TFerroloArchive* a = GetFerroloArchive();
    if (a == nullptr || GetSelected() == nullptr || GetSelected()->Type != 0)
        return -1;
    try {
        return a->MoveTables(clsString("ZSYSCOPY"), GetSelected()->Name);
    } catch (...) {
        return -1;
    }
}

TFerrTableInfo::TFerrTableInfo(QWidget* owner)
    : TFerrGridFerrolo(owner), info_(std::make_unique<clsTableInfo>())
{
    SetFixedColWidth(100);
    AutoSizeFixedCol = false;
    ShowOkButton = true;
}

TFerrTableInfo::~TFerrTableInfo() = default;

void TFerrTableInfo::CursorChanged(const clsNotifyMessage*) {}

void TFerrTableInfo::CursorWillChange(const clsNotifyMessage*) {}

bool TFerrTableInfo::Reload(bool connect)
{
    try {
        ColumnHeaders.assign(1, clsString("Value"));
        SetColCount(1);
        SetRowCount(19);
        SetConnected(connect);
        if (GetConnected()) {
            info_->Clear();
            if (TFerroloDataSet* ds = GetFerroloDataSet())
                ds->GetSourceTableInfo(*info_);
        }
        TFerrGrid::Reload(connect);
        ColWidths.push_back(width() - FixedColWidth() - GetVerticalScrollBar()->width() - 2);
        return true;
    } catch (...) {
        return false;
    }
}

void TFerrTableInfo::ButtonClick(QObject* sender)
{
    TFerroloDataSet* ds = GetFerroloDataSet();
    if (ds == nullptr)
        return;
    SaveEditorChanges(false);
    bool annulla = false;
    if (OnBeforeSaveTableInfo)
        OnBeforeSaveTableInfo(sender, info_.get(), annulla);
    if (annulla)
        return;
    ds->SetSourceTableInfo(*info_);
    if (OnAfterSaveTableInfo)
        OnAfterSaveTableInfo(sender, info_.get());
}

clsString TFerrTableInfo::GetRowHeader(int row) const
{
    static const char* const titoli[] = {"Table Name", "Fields", "Field Types", "Primary Key", "Order By",
                                         "Folder Id", "Display Widths", "Row Count", "AutoIncIndex", "AutoIncValue",
                                         "Corrupted", "Filter", "Filtered", "ExternalDB", "OriginalQuery",
                                         "TempFields", "LinkFields", "FastGet", "idObj"};
    return row >= 0 && row < 19 ? clsString(titoli[row]) : clsString();
}

clsString TFerrTableInfo::GetCellText(int, int row)
{
    const clsTableInfo& d = *info_;
    switch (row) {
    case 0:
        return d.TableName;
    case 1:
        return d.GetFieldNames();
    case 2:
        return d.FieldTypes;
    case 3:
        return d.PrimaryKey;
    case 4:
        return d.OrderBy;
    case 5:
        return clsString() + d.FolderId;
    case 6:
        return d.GetDisplayWidths();
    case 7:
        return clsString() + d.RowCount;
    case 8:
        return clsString() + d.AutoIncIndex;
    case 9:
        return clsString() + d.AutoIncValue;
    case 10:
        return clsString() + d.Corrupted;
    case 11:
        return d.Filter;
    case 12:
        return clsString() + d.Filtered;
    case 13:
        return d.ExternalDB;
    case 14:
        return clsString(d.OriginalQuery ? "1" : "0");
    case 15:
        return d.GetTempFields();
    case 16:
        return d.GetLinkedFields();
    case 17:
        return d.FastGet;
    case 18:
        return clsString() + (d.Owner != nullptr ? d.Owner->GetIdObj() : 0);
    default:
        return clsString();
    }
}

bool TFerrTableInfo::SaveCellText(int, int row, const clsString& text)
{
    clsTableInfo& d = *info_;
    switch (row) {
    case 0:
        d.TableName = text;
        return true;
    case 3:
        d.PrimaryKey = text;
        return true;
    case 4:
        d.OrderBy = text;
        return true;
    case 5:
        return Prendi(text, d.FolderId);
    case 6: {
        const clsStrings parti = clsStrings::InitSplit(text, ',');
        // Widths for another number of fields are refused, not taken in part.
        if (parti.Count() != d.DisplayWidths.Count())
            return false;
        return d.SetDisplayWidths(Unisci(parti));
    }
    case 7:
        return Prendi(text, d.RowCount);
    case 8:
        return Prendi(text, d.AutoIncIndex);
    case 9:
        return Prendi(text, d.AutoIncValue);
    case 10:
        return Prendi(text, d.Corrupted);
    case 11:
        d.Filter = text;
        return true;
    case 12:
        return Prendi(text, d.Filtered);
    case 13:
        d.ExternalDB = text;
        return true;
    case 14:
    {
        int originale = 0;
        if (!Prendi(text, originale))
            return false;
        d.OriginalQuery = originale != 0;
        return true;
    }
    case 15:
        d.SetTempFields(text);
        return true;
    case 16:
        d.SetLinkedFields(text);
        return true;
    case 17:
        d.FastGet = text;
        return true;
    case 18:
        return true;
    default:
        return false;
    }
}

}  // namespace ferrolo
