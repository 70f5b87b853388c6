#include "screen/VornFerrolo/components/controls/FerrGridTcp.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSource.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <set>
#include <string>

namespace ferrolo {

using vornbase::clsCStrings;
using vornbase::clsString;
using vornbase::clsStrings;

namespace {

std::string Ridotto(const clsString& text)
{
    std::string nome = text.ToStdString();
    const auto inizio = nome.find_first_not_of(" \t");
    const auto fine = nome.find_last_not_of(" \t");
    return inizio == std::string::npos ? std::string() : nome.substr(inizio, fine - inizio + 1);
}

}  // namespace

TFerrArrayIndex::TFerrArrayIndex(QWidget* owner) : TFerroloControl(owner)
{
    setVisible(false);
    CreateButtons();
}

void TFerrArrayIndex::CreateButtons()
{
    static const char* const didascalie[] = {"0", "<", ">"};
    for (int etichetta = 0; etichetta < 3; ++etichetta) {
        auto* bottone = new vcl::TButton(this);
        bottone->setText(QString::fromLatin1(didascalie[etichetta]));
        QObject::connect(bottone, &QPushButton::clicked, this, [this, etichetta] {
            static constexpr int passi[] = {0, -1, 1};
            ChangeIndex(passi[etichetta]);
        });
        buttons_.push_back(bottone);
    }
}

TFerroloDataSource* TFerrArrayIndex::GetFerroloDataSource() const
{
    return source_.Get();
}

void TFerrArrayIndex::SetFerroloDataSource(TFerroloDataSource* source)
{
    source_.Lega(*this, "FFerroloDataSource", source);
}

void TFerrArrayIndex::SourceGone(TNotifyComponent* source)
{
    source_.Dimentica(source);
}

TFerroloDataSet* TFerrArrayIndex::DataSet() const
{
    TFerroloDataSource* fonte = GetFerroloDataSource();
    return fonte != nullptr ? fonte->GetFerroloDataSet() : nullptr;
}

int TFerrArrayIndex::GetIndex()
{
    TFerroloDataSet* ds = DataSet();
    if (ds == nullptr || !ds->GetConnected() || column_ < 0)
        return 0;
    return ds->GetFieldArrayIndex(column_);
}

int TFerrArrayIndex::SetFieldArrayIndex(int index)
{
    TFerroloDataSet* ds = DataSet();
    if (ds == nullptr || !ds->GetConnected() || column_ < 0 || index < 0)
        return 0;
    return ds->SetFieldArrayIndex(column_, index);
}

void TFerrArrayIndex::SetIndex(int index)
{
    if (index != GetIndex())
        SetFieldArrayIndex(index);
}

void TFerrArrayIndex::SetColumn(int column)
{
    if (column == column_)
        return;
    column_ = column;
    SetIndex(0);
    Reload(true);
}

void TFerrArrayIndex::ChangeIndex(int step)
{
    try {
        SetFieldArrayIndex(step == 0 ? 0 : GetIndex() + step);
    } catch (...) {
        vornbase::TracciaEccezione("TFerrArrayIndex::ChangeIndex");
    }
}

bool TFerrArrayIndex::IsArray()
{
    TFerroloDataSet* ds = DataSet();
    return GetConnected() && ds != nullptr && ds->IsArray(column_);
}

bool TFerrArrayIndex::Reload(bool connect)
{
    SetConnected(connect);
    setVisible(connect && IsArray());
    SetConnected(isVisibleTo(parentWidget()) && !isHidden());
    return true;
}

void TFerrArrayIndex::SetBounds(int left, int top, int width, int height)
{
    vcl::TCustomControl::SetBounds(left, top, width, height);
    try {
        if (buttons_.empty())
            return;
        const int larghezza = width / static_cast<int>(buttons_.size());
        for (std::size_t i = 0; i < buttons_.size(); ++i)
            buttons_[i]->setGeometry(static_cast<int>(i) * larghezza, 1, larghezza, height - 2);
    } catch (...) {
        vornbase::TracciaEccezione("TFerrArrayIndex::SetBounds");
    }
}

TFerrGridFerrolo::TFerrGridFerrolo(QWidget* owner) : TFerrGrid(owner) {}

TFerroloDataSource* TFerrGridFerrolo::GetFerroloDataSource() const
{
    return source_.Get();
}

void TFerrGridFerrolo::SetFerroloDataSource(TFerroloDataSource* source)
{
    source_.Lega(*this, "FFerroloDataSource", source);
}

void TFerrGridFerrolo::SourceGone(TNotifyComponent* source)
{
    source_.Dimentica(source);
}

TFerroloDataSet* TFerrGridFerrolo::GetFerroloDataSet() const
{
    TFerroloDataSource* fonte = GetFerroloDataSource();
    return fonte != nullptr ? fonte->GetFerroloDataSet() : nullptr;
}

TFerrGridTcp::TFerrGridTcp(QWidget* owner) : TFerrGridFerrolo(owner)
{
    if (!Loading && !Destroying()) {
        arrayIndex_ = new TFerrArrayIndex(this);
        arrayIndex_->hide();
    }
}

void TFerrGridTcp::Loaded()
{
    if (arrayIndex_ != nullptr) {
        arrayIndex_->SetName(vcl::TControl::Name() + QStringLiteral("_ArrayIndex"));
        arrayIndex_->SetFerroloDataSource(GetFerroloDataSource());
    }
}

int TFerrGridTcp::GetSourceCol(int col) const
{
    return col >= 0 && col < static_cast<int>(sourceCols_.size()) ? sourceCols_[static_cast<std::size_t>(col)] : -1;
}

TFerroloDataSet* TFerrGridTcp::Connesso() const
{
    TFerroloDataSet* ds = GetFerroloDataSet();
    return GetConnected() && ds != nullptr && ds->GetConnected() ? ds : nullptr;
}

bool TFerrGridTcp::IsArray(int col)
{
    TFerroloDataSet* ds = GetFerroloDataSet();
    return GetConnected() && ds != nullptr && ds->IsArray(GetSourceCol(col));
}

clsString TFerrGridTcp::GetCellText(int col, int row)
{
    TFerroloDataSet* ds = Connesso();
    return ds != nullptr ? ds->GetTextFieldByColumn(GetSourceCol(col), row, -1) : clsString();
}

void TFerrGridTcp::SetCellText(int col, int row, const clsString& text)
{
    if (TFerroloDataSet* ds = Connesso())
        ds->SetTextFieldByColumn(GetSourceCol(col), text, row, -1);
}

bool TFerrGridTcp::SaveCellText(int col, int row, const clsString& text)
{
    TFerroloDataSet* ds = Connesso();
    if (ds == nullptr || Editor() == nullptr || !Editor()->isVisibleTo(this) || !Modified())
        return false;
    ds->SetTextFieldByColumn(GetSourceCol(col), text, row, -1);
    return true;
}

bool TFerrGridTcp::ChangeColWidth(int col, int delta)
{
    if (!TFerrGrid::ChangeColWidth(col, delta))
        return false;
    if (TFerroloDataSet* ds = GetFerroloDataSet())
        ds->SetColWidth(GetSourceCol(col), ColWidths[static_cast<std::size_t>(col)]);
    return true;
}

void TFerrGridTcp::ExchangeColumns(int a, int b)
{
    TFerroloDataSet* ds = GetFerroloDataSet();
    if (ds == nullptr)
        return;
    ds->ExchangeFields(GetSourceCol(a), GetSourceCol(b));
    ColumnHeaders.clear();
    Reload(GetConnected());
}

void TFerrGridTcp::MoveColumn(int from, int to)
{
    TFerroloDataSet* ds = GetFerroloDataSet();
    if (ds == nullptr)
        return;
    ds->MoveField(GetSourceCol(from), GetSourceCol(to));
    ColumnHeaders.clear();
    Reload(GetConnected());
}

bool TFerrGridTcp::AddRows(int count)
{
    TFerroloDataSet* ds = GetFerroloDataSet();
    if (ds == nullptr)
        return false;
    for (int i = 0; i < count; ++i)
        ds->NewDataRow(true, false);
    return true;
}

int TFerrGridTcp::DuplicateRow(int row)
{
    TFerroloDataSet* ds = GetFerroloDataSet();
    if (ds == nullptr)
        return 0;
    ds->DuplicateRow(row, false, false);
    return 1;
}

int TFerrGridTcp::DeleteRow(int row)
{
    TFerroloDataSet* ds = GetFerroloDataSet();
    return ds != nullptr ? ds->DeleteRow(row) : 0;
}

int TFerrGridTcp::DeleteRows(const std::vector<int>& rows)
{
    TFerroloDataSet* ds = GetFerroloDataSet();
    return ds != nullptr ? ds->DeleteRows(rows) : 0;
}

int TFerrGridTcp::SaveToList(clsCStrings& lines, bool format, int mode, bool listedOnly, const std::vector<int>& rows,
                             bool header)
{
    TFerroloDataSet* ds = GetFerroloDataSet();
    return ds != nullptr && ds->SaveToList(lines, format, mode, listedOnly, rows, header) != 0 ? 1 : 0;
}

int TFerrGridTcp::SaveToTxt(const clsString& file, bool format, int mode, bool listedOnly,
                            const std::vector<int>& rows, bool header) const
{
    TFerroloDataSet* ds = GetFerroloDataSet();
    return ds != nullptr ? ds->SaveToTxt(file, format, mode, listedOnly, rows, header) : 0;
}

void TFerrGridTcp::Indice()
{
    if (arrayIndex_ == nullptr)
        return;
    arrayIndex_->SetFerroloDataSource(GetFerroloDataSource());
    arrayIndex_->SetColumn(GetSourceCol(Col()));
    arrayIndex_->Reload(true);
}

void TFerrGridTcp::RowColChanged(int oldCol, int oldRow)
{
    if (TFerroloDataSet* ds = GetFerroloDataSet()) {
        if (oldRow != Row())
            ds->SetCurrentRow(Row());
        Indice();
    }
    TFerrGrid::RowColChanged(oldCol, oldRow);
}

bool TFerrGridTcp::SetEditor(bool show, bool focus)
{
    const bool esito = TFerrGrid::SetEditor(show, focus);
    Indice();
    return esito;
}

void TFerrGridTcp::EditorResized(const vcl::TRect& frame)
{
    Indice();
    TFerrMemo* editor = Editor();
    if (editor != nullptr) {
        const bool massimo = GetMaximizeEditor();
        if (massimo) {
            const int cima = frame.Bottom - frame.Top;
            editor->setGeometry(editor->x(), cima, editor->width(), GridHeight() - cima - 1);
        }
        editor->WantReturns = massimo;
        editor->WantTabs = massimo;
        editor->SetWordWrap(massimo);
    }
    if (arrayIndex_ == nullptr)
        return;
    arrayIndex_->Reload(true);
    if (!arrayIndex_->isVisibleTo(this) || editor == nullptr)
        return;
    const int larghezza = arrayIndex_->width();
    const int primaLarghezza = editor->width();
    editor->resize(primaLarghezza - larghezza, editor->height());
    arrayIndex_->setParent(this);
    arrayIndex_->SetBounds(editor->x() + primaLarghezza - larghezza, editor->y(), larghezza, frame.Bottom - frame.Top);
    arrayIndex_->Reload(true);
}

bool TFerrGridTcp::Reload(bool connect)
{
    if (Loading || Destroying()) {
        Invalidate();
        return false;
    }
    SetConnected(false);
    ColumnHeaders.clear();
    sourceCols_.clear();
    SetRowCount(0);
    SetColCount(0);
    TFerrGrid::SetEditor(false, false);
    TFerroloDataSource* fonte = GetFerroloDataSource();
    TFerroloDataSet* ds = GetFerroloDataSet();
    if (fonte == nullptr || !fonte->GetConnected() || ds == nullptr || !ds->GetConnected()) {
        Invalidate();
        return false;
    }
    try {
        std::set<std::string> nascoste;
        const clsStrings nomi = clsStrings::InitSplit(HiddenColumns, ',');
        for (int i = 0; i < nomi.Count(); ++i)
            nascoste.insert(Ridotto(nomi.GetValueAt(i)));
        clsStrings campi;
        ds->GetFieldNames(campi);
        for (int i = 0; i < campi.Count(); ++i) {
            const clsString nome = campi.GetValueAt(i);
            if (nascoste.count(Ridotto(nome)) == 0 && !nome.IsEmpty()) {
                ColumnHeaders.push_back(nome);
                sourceCols_.push_back(i);
            }
        }
        SetColCount(static_cast<int>(ColumnHeaders.size()));
        SetRowCount(ds->GetRowCount());
        const std::vector<clsString> intestazioni = ColumnHeaders;
        TFerrGrid::Reload(false);
        ColumnHeaders = intestazioni;
        ColWidths.clear();
        for (int i = 0; i < ColCount(); ++i)
            ColWidths.push_back(ds->GetColWidth(GetSourceCol(i)));
        TFerrGrid::SetEditor(false, false);
        SetCol(0);
        SetRow(ds->GetCurrentRow());
        if (connect)
            SetConnected(true);
        return true;
    } catch (...) {
        TFerrGrid::SetEditor(false, false);
        SetConnected(false);
        Invalidate();
        return false;
    }
}

}  // namespace ferrolo
