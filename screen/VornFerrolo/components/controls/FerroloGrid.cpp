/*
 * Shows a data set's rows in a grid and writes edits, pasted text, sizes and moves back to it.
 * ShowData rebuilds the map from visible columns to data set columns, with the names and captions
 * beside it, and drawing, editing and sizing go through that map. Notices reach NotifyMe: a
 * connection or reload rebuilds the grid, a data change repaints it, and a cursor move shifts the
 * focus, while SelectCell moves the data set's cursor in turn. Grid positions count the fixed rows
 * and columns and data set positions do not, so FixedRows and FixedCols are added or subtracted at
 * the crossing.
 */
#include "screen/VornFerrolo/components/controls/FerroloGrid.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/Traccia.h"
#include "screen/VornFerrolo/components/controls/FerroloControl.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSource.h"
#include "engine/common/QtText.h"
#include "screen/controls/DrawUnits.h"
#include "screen/controls/TextDraw.h"
#include "screen/platform/vcl/TCanvas.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <string>

namespace ferrolo {

using condavero::FromQtString;
using condavero::ToQt;
using vornbase::clsString;

namespace {

// Holds a hub busy for the length of a scope.
class Occupato {
public:
    explicit Occupato(clsComponentNotify* hub) : hub_(hub)
    {
        if (hub_ != nullptr)
            hub_->Enter();
    }
    ~Occupato()
    {
        if (hub_ != nullptr)
            hub_->Leave();
    }
    // A copy would call Leave a second time for a single Enter.
    Occupato(const Occupato&) = delete;
    Occupato& operator=(const Occupato&) = delete;

private:
    clsComponentNotify* hub_;
};

// Empty parts are kept so that later ones hold their position: "a,,b" gives three parts, and a
// text without the separator gives one.
std::vector<clsString> Dividi(const std::string& text, const std::string& separator)
{
    std::vector<clsString> parti;
    std::size_t inizio = 0;
    for (;;) {
        const std::size_t fine = text.find(separator, inizio);
        parti.emplace_back(text.substr(inizio, fine == std::string::npos ? std::string::npos : fine - inizio).c_str());
        if (fine == std::string::npos)
            return parti;
        inizio = fine + separator.size();
    }
}

}  // namespace

// Drops a leading "id" and puts a blank before the first capital of each run: "idOrderDate" gives
// " Order Date", with a blank in front, and "totalVAT" gives "total VAT".
QString IntestazioneCampo(const clsString& name)
{
    QString nome = ToQt(name);
    if (nome.startsWith(QLatin1String("id")))
        nome = nome.mid(2);
    QString testo;
    bool dopoMaiuscola = false;
    for (const QChar c : nome) {
        const bool maiuscola = c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        if (maiuscola && !dopoMaiuscola)
            testo += QLatin1Char(' ');
        testo += c;
        dopoMaiuscola = maiuscola;
    }
    return testo;
}

TFerroloGrid::TFerroloGrid(QWidget* owner) : vcl::TCustomGrid(owner)
{
    Editing = true;
    DropDownRowCount = 10;
    setFocusPolicy(Qt::StrongFocus);
}

TFerroloGrid::~TFerroloGrid()
{
    MarkDestroying();
}

// Gives the index shared by mappa_, nomi_ and intestazioni_, or -1 for a fixed column or one past
// the map. With one fixed column and three visible fields, grid column 3 gives 2 and grid column 0
// gives -1.
int TFerroloGrid::Visibile(int column) const
{
    const int v = column - FixedCols();
    return v >= 0 && v < static_cast<int>(mappa_.size()) ? v : -1;
}

// Takes the -1 of Visibile and answers false, so callers may pass its result on unchecked.
bool TFerroloGrid::Collegato(int visible) const
{
    if (visible < 0 || visible >= static_cast<int>(nomi_.size()))
        return false;
    const clsString& nome = nomi_[static_cast<std::size_t>(visible)];
    return std::any_of(collegati_.begin(), collegati_.end(), [&](const clsString& c) { return c == nome; });
}

// Returns the former state for the caller to put back. While updates are off, NotifyMe still lets
// go of sources that are gone, but neither rebuilds nor repaints.
bool TFerroloGrid::EnableUpdates(bool enable)
{
    const bool prima = Notifier().UpdatesEnabled;
    Notifier().UpdatesEnabled = enable;
    return prima;
}

void TFerroloGrid::ShowData()
{
    const clsClessidra clessidra;
    const Occupato occupato(&Notifier());
    HideEditor();
    // Keeps ColWidthsChanged and RowHeightsChanged from storing back the sizes set below. It is
    // cleared after the catch, so an exception does not leave it set.
    caricando_ = true;
    mappa_.clear();
    intestazioni_.clear();
    nomi_.clear();
    collegati_.clear();
    tipi_ = clsString();
    // Without a data set the grid stays at this size: one blank cell beside the fixed ones.
    SetColCount(FixedCols() + 1);
    SetRowCount(FixedRows() + 1);
    try {
        if (TFerroloDataSet* ds = DataSet()) {
            vornbase::clsCStrings definizioni;
            ds->GetLinkedFields(definizioni);
            for (int i = 0; i < definizioni.Count(); ++i) {
                const std::string d = definizioni.GetValue(i).ToStdString();
                // The field name is what stands before "="; a definition without one is taken
                // whole as the name.
                collegati_.emplace_back(d.substr(0, d.find('=')).c_str());
            }
            const std::vector<clsString> nascosti = Dividi(HiddenColumns.ToStdString(), ",");
            vornbase::clsStrings nomi;
            ds->GetFieldNames(nomi);
            tipi_ = ds->GetFieldTypes();
            for (int i = 0; i < nomi.Count(); ++i) {
                const clsString nome = nomi.GetValueAt(i);
                if (std::any_of(nascosti.begin(), nascosti.end(), [&](const clsString& n) { return n == nome; }))
                    continue;
                nomi_.push_back(nome);
                // The data set's own column number is kept, hidden fields included: with fields A,
                // B, C and B hidden, mappa_ holds 0 and 2.
                mappa_.push_back(i);
                intestazioni_.push_back(IntestazioneCampo(nome));
            }
            const int righe = ds->GetRowCount();
            SetColCount(FixedCols() + std::max(static_cast<int>(mappa_.size()), 1));
            // An empty data set still gets one blank row, to which no record belongs; GetEditText
            // and SelectCell therefore compare with the data set's own row count.
            SetRowCount(FixedRows() + std::max(righe, 1));
            for (std::size_t v = 0; v < mappa_.size(); ++v) {
                // A stored width of 0 sets nothing and leaves the grid's own width; the heights
                // below follow the same rule.
                if (const int larghezza = ds->GetColWidth(mappa_[v]); larghezza != 0)
                    SetColWidths(FixedCols() + static_cast<int>(v), larghezza);
            }
            for (int r = 0; r < righe; ++r) {
                // Stored heights count 254 to the inch: 50 at 96 dpi becomes 19 pixels, and
                // RowHeightsChanged turns 19 back into 50.
                if (const int altezza = ds->GetRowHeight(r); altezza != 0)
                    SetRowHeights(FixedRows() + r, vcl::MulDiv(altezza, logicalDpiY(), 254));
            }
            if (righe == 0)
                HideEditor();
        }
        // The first column is made wide enough for a number one above the row count, with an "x"
        // as margin.
        if (FixedCols() > 0)
            SetColWidths(0, fontMetrics().horizontalAdvance(QString::number(RowCount() + 1) + QLatin1Char('x')));
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloGrid::ShowData");
    }
    caricando_ = false;
    update();
}

// DrawCell takes its text from here as well, so what is painted is read afresh from the data set
// and a repaint is enough to show changed data.
QString TFerroloGrid::GetEditText(int column, int row)
{
    try {
        TFerroloDataSet* ds = DataSet();
        if (ds == nullptr || mappa_.empty())
            return QString();
        const int v = Visibile(column);
        if (v >= 0 && row >= FixedRows()) {
            const int riga = row - FixedRows();
            if (riga >= ds->GetRowCount())
                return QString();
            clsString testo = ds->GetTextFieldByColumn(mappa_[static_cast<std::size_t>(v)], riga, -1);
            if (Collegato(v)) {
                const clsString& nome = nomi_[static_cast<std::size_t>(v)];
                // The linked field is reloaded for this row before the stored key is looked up,
                // the order that writing and the pick list keep too.
                ds->ReloadLinkedField(nome, riga);
                testo = ds->GetLinkedFieldValue(nome, testo);
            }
            return ToQt(testo);
        }
        // Captions stand in the last fixed row only: with two fixed rows, row 1 shows them and row
        // 0 is blank.
        if (v >= 0 && row == FixedRows() - 1)
            return intestazioni_[static_cast<std::size_t>(v)];
        if (ShowRowNumber && column == FixedCols() - 1 && row >= FixedRows())
            return QString::number(row - FixedRows() + 1);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloGrid::GetEditText");
    }
    return QString();
}

// The reverse of GetEditText: the shown text of a linked field is turned into its key before it is
// stored. The row counts from 0 without the fixed rows, and visibleColumn indexes mappa_, not the
// grid. Exceptions end as false.
bool TFerroloGrid::SetLinkedFieldValue(TFerroloDataSet* dataSet, int visibleColumn, const clsString& text, int row)
{
    if (dataSet == nullptr || row < 0 || visibleColumn < 0 || visibleColumn >= static_cast<int>(mappa_.size()))
        return false;
    try {
        clsString valore = text;
        if (Collegato(visibleColumn)) {
            const clsString& nome = nomi_[static_cast<std::size_t>(visibleColumn)];
            dataSet->ReloadLinkedField(nome, row);
            valore = dataSet->GetLinkedFieldKey(nome, text);
        }
        // Without a current row a new one is made first, and the write is given up if that fails;
        // the value still goes to the row that was passed.
        if (dataSet->GetCurrentRow() < 0 && dataSet->NewDataRow(true, false) < 0)
            return false;
        dataSet->SetTextFieldByColumn(mappa_[static_cast<std::size_t>(visibleColumn)], valore, row, -1);
        return true;
    } catch (...) {
        return false;
    }
}

void TFerroloGrid::SetEditText(int column, int row, const QString& text)
{
    // A fixed column arrives as -1 and a fixed row as a negative number, and SetLinkedFieldValue
    // refuses both.
    SetLinkedFieldValue(DataSet(), Visibile(column), FromQtString(text), row - FixedRows());
}

vcl::TEditStyle TFerroloGrid::GetEditStyle(int column, int)
{
    return Collegato(Visibile(column)) ? vcl::esPickList : vcl::esSimple;
}

void TFerroloGrid::GetPickListItems(int column, int row, QStringList& items)
{
    MyOnGetPickListItems(column, row, items);
}

void TFerroloGrid::MyOnEditButtonClick(QObject*) {}

void TFerroloGrid::MyOnGetPickListItems(int column, int row, QStringList& items)
{
    items.clear();
    try {
        TFerroloDataSet* ds = DataSet();
        const int v = Visibile(column);
        if (ds == nullptr || row < FixedRows() || !Collegato(v))
            return;
        const clsString& nome = nomi_[static_cast<std::size_t>(v)];
        ds->ReloadLinkedField(nome, row - FixedRows());
        vornbase::clsCStrings scelte;
        ds->GetLinkedFieldValues(nome, scelte);
        for (int i = 0; i < scelte.Count(); ++i)
            items.push_back(ToQt(scelte.GetValue(i)));
        // This second reload, whose option is no row, comes after the choices were copied, so the
        // list offered is the one loaded for the row being edited.
        ds->ReloadLinkedField(nome, -2);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloGrid::MyOnGetPickListItems");
    }
}

void TFerroloGrid::DrawCell(int column, int row, const vcl::TRect& rect, vcl::TGridDrawState state)
{
    vcl::TCanvas& canvas = *Canvas();
    const QString testo = GetEditText(column, row);
    // Fixed cells are drawn and left before any brush or font is changed, so they have nothing to
    // restore.
    if ((state & vcl::gdFixed) != 0) {
        canvas.TextRect(rect, rect.Left + 1, rect.Top + 1, testo);
        return;
    }
    // The canvas is shared by the cells; without the restoring at the end the next one would
    // inherit this cell's colours and style.
    const vcl::TColor sfondo = canvas.Brush().Color();
    const vcl::TColor carattere = canvas.Font().Color();
    const vcl::TFontStyles stile = canvas.Font().Style();
    vcl::TColor colore = sfondo;
    // Shades every second row unless selected. With one fixed row, grid row 2, the second record,
    // is the first to be shaded.
    if ((state & vcl::gdSelected) == 0 && row % 2 == 0) {
        colore = 0xF6F6F6;
        canvas.Font().SetColor(vcl::clBlack);
    }
    const int v = Visibile(column);
    int opzioni = 0x1000;
    if (Collegato(v)) {
        opzioni = 0x20400;
    } else if (v >= 0 && mappa_[static_cast<std::size_t>(v)] < tipi_.Length()) {
        // The type letters follow the data set's columns, so they are indexed through mappa_; the
        // visible index would slip by one after each hidden field.
        const char tipo = tipi_.Text()[mappa_[static_cast<std::size_t>(v)]];
        if (tipo == '=' || tipo == 'D' || tipo == 'T' || tipo == 'd' || tipo == 't')
            opzioni = 0x400;
    }
    vcl::TFontStyles stileCella = condavero::StyleFlagsToFontStyles(opzioni);
    // Bold is added to the style that came from the options, so a selected cell keeps the style of
    // its kind.
    if ((state & vcl::gdSelected) != 0)
        stileCella << vcl::fsBold;
    canvas.Font().SetStyle(stileCella);
    const vcl::TRect dentro = vcl::Rect(rect.Left + 1, rect.Top + 1, rect.Right - 2, rect.Bottom - 2);
    condavero::TextDraw(&canvas, FromQtString(testo), dentro, opzioni, 1, 1, 1, 1, false, 30, vcl::clGray, colore, 0);
    canvas.Brush().SetColor(sfondo);
    canvas.Font().SetColor(carattere);
    canvas.Font().SetStyle(stile);
}

bool TFerroloGrid::SelectCell(int column, int row)
{
    TFerroloDataSet* ds = DataSet();
    if (ds == nullptr || row < FixedRows())
        return false;
    try {
        ricordata_ = row;
        // The blank row after the records may be selected, so that text can be typed into it, but
        // the data set's cursor stays where it was.
        if (row - FixedRows() < ds->GetRowCount())
            ds->SetCurrentRow(row - FixedRows());
    } catch (...) {
        return false;
    }
    (void)column;
    update();
    return true;
}

bool TFerroloGrid::NotifyMe(const clsNotifyMessage* message)
{
    if (message == nullptr)
        return false;
    try {
        TNotifyComponent::NotifyMe(*message);
        // Done before the check of UpdatesEnabled, so that a vanished source is forgotten even
        // while updates are off.
        ForgetGoneSource(*message);
        if (!Notifier().UpdatesEnabled)
            return true;
        switch (message->Kind) {
        case nmDisconnected:
        case nmDestroying:
        case nmRemoveClient:
            HideEditor();
            update();
            break;
        case nmDataChanged:
        case nmArrayIndexChanged:
        case nmStructureChanged:
        case nmRefresh:
            update();
            break;
        case nmConnected:
        case nmReloaded:
            ShowData();
            break;
        case nmCursorWillChange:
            ricordata_ = Row();
            break;
        case nmCursorChanged: {
            update();
            TFerroloDataSet* ds = DataSet();
            const int riga = ds != nullptr ? ds->GetCurrentRow() : -1;
            if (riga < 0)
                break;
            const int rigaGriglia = riga + FixedRows();
            // A cursor just past the end means one appended row, and the grid grows by one. With
            // one fixed row and 5 records RowCount is 6: record 5 maps to 6 and adds a row, while
            // record 6 maps to 7 and is left alone.
            if (rigaGriglia > RowCount())
                break;
            if (rigaGriglia == RowCount())
                SetRowCount(RowCount() + 1);
            // Remembered because the change of focus may close the editor, which is then opened
            // again on the new row.
            const bool editore = EditorMode();
            ricordata_ = rigaGriglia;
            // A row that already has the focus is not focused again; otherwise the column is kept,
            // but never a fixed one.
            if (rigaGriglia != Row())
                FocusCell(std::max(Col(), FixedCols()), rigaGriglia);
            if (editore && !EditorMode())
                ShowEditor();
            break;
        }
        default:
            break;
        }
        return true;
    } catch (...) {
        return false;
    }
}

// Return walks through the cells: to the right, from the last column to the start of the next row,
// and from the last cell into a new row. Setting key to 0 marks it as used; keys not handled here
// keep their value. Without a data set nothing is handled.
void TFerroloGrid::KeyDown(int& key, vcl::TShiftState shift)
{
    if (DataSet() == nullptr)
        return;
    const bool ultimaRiga = Row() == RowCount() - 1;
    const bool ultimaColonna = Col() == ColCount() - 1;
    if (key == vcl::VK_RETURN) {
        key = 0;
        if (ultimaColonna && ultimaRiga) {
            const bool editore = EditorMode();
            AppendDataRow();
            // AppendDataRow opens the editor itself when it succeeds, hence the second test; the
            // focus then goes back to the first data column.
            if (editore || EditorMode()) {
                FocusCell(FixedCols(), Row());
                ShowEditor();
            }
        } else if (ultimaColonna) {
            const bool editore = EditorMode();
            FocusCell(FixedCols(), Row() + 1);
            if (editore)
                ShowEditor();
        } else {
            FocusCell(Col() + 1, Row());
        }
    } else if (key == vcl::VK_DOWN && ultimaRiga) {
        AppendDataRow();
        // Deleting a row takes Ctrl together with Delete, and is not offered on a fixed row.
        key = 0;
    } else if (key == vcl::VK_DELETE && (shift & Qt::ControlModifier) != 0 && Row() >= FixedRows()) {
        DeleteCurrentRow();
        key = 0;
    }
}

bool TFerroloGrid::AppendDataRow()
{
    TFerroloDataSet* ds = DataSet();
    if (ds == nullptr)
        return false;
    try {
        const int riga = ds->NewDataRow(true, false);
        if (riga < 0)
            return false;
        // The rebuild has to come before the focus, as the new record needs a grid row to stand
        // on. It also closes the editor, so ShowEditor comes last.
        ShowData();
        FocusCell(std::max(Col(), FixedCols()), riga + FixedRows());
        ShowEditor();
        return Row() > FixedRows();
    } catch (...) {
        return false;
    }
}

bool TFerroloGrid::DeleteCurrentRow()
{
    TFerroloDataSet* ds = DataSet();
    if (ds == nullptr || Row() < FixedRows())
        return false;
    try {
        const bool editore = EditorMode();
        HideEditor();
        // Noted before the rebuild, which changes the row count and may move the focus.
        const int vecchia = Row();
        ds->DeleteRow(vecchia - FixedRows());
        ShowData();
        // The same grid row now holds the following record; after the last one the focus steps
        // back. With one fixed row and 3 records, deleting grid row 3 leaves RowCount at 3, and 3
        // is clamped to 2.
        FocusCell(std::max(Col(), FixedCols()), std::clamp(vecchia, FixedRows(), RowCount() - 1));
        // When no record is left the focus is on the blank row, and there is no cursor to set.
        if (const int riga = Row() - FixedRows(); riga < ds->GetRowCount())
            ds->SetCurrentRow(riga);
        if (editore)
            ShowEditor();
        return true;
    } catch (...) {
        return false;
    }
}

int TFerroloGrid::MergeFromClipboard()
{
    const QMimeData* dati = QGuiApplication::clipboard()->mimeData();
    if (dati == nullptr || !dati->hasText())
        return 0;
    return MergeFromText(FromQtString(dati->text()), false);
}

int TFerroloGrid::MergeFromText(const clsString& text, bool header)
{
    std::string testo = text.ToStdString();
    std::vector<std::vector<clsString>> righe;
    // Lines are divided at CR LF and blank ones dropped, while empty fields between tabs are kept,
    // so the fields after them still meet their columns.
    for (const clsString& riga : Dividi(testo, "\r\n")) {
        if (!riga.IsEmpty())
            righe.push_back(Dividi(riga.ToStdString(), "\t"));
    }
    return MergeFromList(righe, header);
}

// Returns the number of rows added. The rebuild also runs when there is nothing to merge.
int TFerroloGrid::MergeFromList(const std::vector<std::vector<clsString>>& lines, bool header)
{
    TFerroloDataSource* fonte = GetFerroloDataSource();
    TFerroloDataSet* ds = DataSet();
    if (fonte == nullptr || ds == nullptr || lines.empty()) {
        ShowData();
        return 0;
    }
    int aggiunte = 0;
    try {
        {
            // Both hubs are held busy while rows are added and are released at the end of this
            // block, before ShowData runs.
            const Occupato mio(&Notifier());
            const Occupato suo(&fonte->Notifier());
            // Holds the visible index for each field position, -1 for none. The header is compared
            // with field names, not captions: with A, B, C visible, a header of C, X, A gives 2,
            // -1, 0.
            std::vector<int> ordine;
            if (header) {
                for (const clsString& campo : lines.front()) {
                    const auto trovato = std::find(nomi_.begin(), nomi_.end(), campo);
                    ordine.push_back(trovato != nomi_.end() ? static_cast<int>(trovato - nomi_.begin()) : -1);
                }
            } else {
                for (std::size_t v = 0; v < mappa_.size(); ++v)
                    ordine.push_back(static_cast<int>(v));
            }
            for (std::size_t i = header ? 1 : 0; i < lines.size(); ++i) {
                const int riga = ds->NewDataRow(true, false);
                if (riga < 0)
                    continue;
                ++aggiunte;
                const std::vector<clsString>& campi = lines[i];
                // Fields beyond the known columns are ignored, and an empty field is not written,
                // so the new row keeps what it holds there.
                for (std::size_t f = 0; f < campi.size() && f < ordine.size(); ++f) {
                    if (ordine[f] >= 0 && !campi[f].IsEmpty())
                        SetLinkedFieldValue(ds, ordine[f], campi[f], riga);
                }
            }
        }
        ShowData();
    } catch (...) {
        ShowData();
        return 0;
    }
    return aggiunte;
}

void TFerroloGrid::ColWidthsChanged()
{
    TFerroloDataSet* ds = DataSet();
    if (caricando_ || ds == nullptr)
        return;
    try {
        for (std::size_t v = 0; v < mappa_.size(); ++v) {
            const int larghezza = ColWidths(FixedCols() + static_cast<int>(v));
            // Widths of 2 or less are not stored, so a column drawn almost shut keeps its former
            // width in the data set; unchanged widths are not written again.
            if (larghezza > 2 && larghezza != ds->GetColWidth(mappa_[v]))
                ds->SetColWidth(mappa_[v], larghezza);
        }
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloGrid::ColWidthsChanged");
    }
}

void TFerroloGrid::RowHeightsChanged()
{
    TFerroloDataSet* ds = DataSet();
    if (caricando_ || ds == nullptr)
        return;
    try {
        // The loop ends at the shorter of the two counts: the blank row has no record, and the
        // data set may hold rows the grid does not show yet.
        const int righe = ds->GetRowCount();
        // Rounded both ways, so that a height read back and stored again stays as it was.
        for (int r = 0; r < righe && r + FixedRows() < RowCount(); ++r)
            ds->SetRowHeight(r, vcl::MulDiv(RowHeights(r + FixedRows()), 254, std::max(logicalDpiY(), 1)));
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloGrid::RowHeightsChanged");
    }
}

void TFerroloGrid::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y)
{
    // DblClick is given no position, so it uses the point of the last press.
    premuto_ = vcl::TPoint{x, y};
    vcl::TCustomGrid::MouseDown(button, shift, x, y);
}

// A double click within 8 pixels of a caption's border fits the column to the left of that border:
// near the left edge it is the previous column, near the right edge the one clicked. In the middle
// colonna becomes -1, which Visibile rejects, as it does a fixed column.
void TFerroloGrid::DblClick()
{
    try {
        TFerroloDataSet* ds = DataSet();
        int colonna = 0;
        int riga = 0;
        if (ds != nullptr && FixedRows() > 0 && MouseToCell(premuto_.X, premuto_.Y, colonna, riga) && riga == 0) {
            const vcl::TRect cella = CellRect(colonna, 0);
            if (premuto_.X - cella.Left <= 8)
                --colonna;
            else if (cella.Right - premuto_.X > 8)
                colonna = -1;
            const int v = Visibile(colonna);
            if (v >= 0) {
                // Allows one character more than the longest text, at the mean of wide and narrow
                // letters. With a length of 9, "A" 8 pixels wide and "a" 6, that is (80 + 60) / 2
                // = 70; the caption sets the lower limit.
                const int lunghezza = ds->GetMaxColumnWidth(mappa_[static_cast<std::size_t>(v)]) + 1;
                const QFontMetrics m = fontMetrics();
                const int testo = (m.horizontalAdvance(QString(lunghezza, QLatin1Char('A'))) +
                                   m.horizontalAdvance(QString(lunghezza, QLatin1Char('a')))) /
                                  2;
                const int titolo = m.horizontalAdvance(intestazioni_[static_cast<std::size_t>(v)] + QLatin1Char('x'));
                SetColWidths(colonna, std::max(testo, titolo));
            }
        }
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloGrid::DblClick");
    }
    vcl::TCustomGrid::DblClick();
}

void TFerroloGrid::ColumnMoved(int from, int to)
{
    TFerroloDataSet* ds = DataSet();
    const int da = Visibile(from);
    const int a = Visibile(to);
    if (ds == nullptr || da < 0 || a < 0)
        return;
    try {
        // Grid positions are translated because hidden fields shift them: with fields A, B, C and
        // B hidden, moving the second visible column to the front calls MoveField(2, 0). The map
        // is out of date after that, hence the rebuild.
        ds->MoveField(mappa_[static_cast<std::size_t>(da)], mappa_[static_cast<std::size_t>(a)]);
        ShowData();
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloGrid::ColumnMoved");
    }
}

// Rows are moved in the data set only when RowMovingField names the field passed to MoveRow;
// otherwise the call has no effect.
void TFerroloGrid::RowMoved(int from, int to)
{
    TFerroloDataSet* ds = DataSet();
    if (RowMovingField.IsEmpty() || ds == nullptr || from < FixedRows() || to < FixedRows())
        return;
    try {
        ds->MoveRow(from - FixedRows(), to - FixedRows(), RowMovingField);
        ShowData();
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloGrid::RowMoved");
    }
}

}  // namespace ferrolo
