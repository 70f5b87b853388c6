#include "screen/VornFerrolo/components/controls/FerrGrid.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilText.h"
#include "screen/controls/DrawShapes.h"
#include "screen/controls/DrawUnits.h"
#include "screen/controls/TextDraw.h"
#include "screen/platform/vcl/ActnList.h"
#include "engine/ports/Modal.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/platform/vcl/TCanvas.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTextCursor>
#include <QWheelEvent>

#include <algorithm>

namespace ferrolo {

using vornbase::clsCStrings;
using vornbase::clsString;

namespace {

// Shared by every grid of the program: a paint or a scroll inside another is skipped.
bool inPittura = false;
bool inScorrimento = false;

class Bandiera {
public:
    explicit Bandiera(bool& flag) : flag_(flag) { flag_ = true; }
    ~Bandiera() { flag_ = false; }
    Bandiera(const Bandiera&) = delete;
    Bandiera& operator=(const Bandiera&) = delete;

private:
    bool& flag_;
};

}  // namespace

TFerrGrid::TFerrGrid(QWidget* owner) : TFerrScrolling(owner) {}

TFerrGrid::~TFerrGrid() = default;

int TFerrGrid::Width(int col) const
{
    return col >= 0 && col < static_cast<int>(ColWidths.size()) ? ColWidths[static_cast<std::size_t>(col)] : 0;
}

void TFerrGrid::SetFirstCol(int col)
{
    if (inScorrimento)
        return;
    const Bandiera scorrimento(inScorrimento);
    SaveEditorChanges(false);
    if (col != firstCol_ && col >= 0 && col < colCount_) {
        firstCol_ = col;
        Invalidate();
    }
    if (firstCol_ >= colCount_ || firstCol_ < 0)
        firstCol_ = 0;
    // The slider stands at the first column shown, however the columns moved.
    GetHorizontalScrollBar()->setValue(firstCol_);
}

void TFerrGrid::SetFirstRow(int row)
{
    if (inScorrimento)
        return;
    const Bandiera scorrimento(inScorrimento);
    SaveEditorChanges(false);
    row = std::max(row, 0);
    if (row != firstRow_ && row < rowCount_) {
        firstRow_ = row;
        GetVerticalScrollBar()->setValue(row);
        Invalidate();
    }
}

void TFerrGrid::SetRowCount(int count)
{
    if (count == rowCount_ || count < 0)
        return;
    const std::size_t parole = static_cast<std::size_t>(count / 32 + 1);
    if (selection_.size() < parole)
        selection_.resize(parole, 0);
    rowCount_ = count;
    Invalidate();
}

void TFerrGrid::SetColCount(int count)
{
    if (count == colCount_ || count < 0)
        return;
    colCount_ = count;
    GetHorizontalScrollBar()->setMaximum(std::max(colCount_ - 1, 0));
    Invalidate();
}

void TFerrGrid::SetInsideMargin(int margin)
{
    if (margin == insideMargin_)
        return;
    insideMargin_ = margin;
    Invalidate();
    if (Editor() != nullptr)
        SetEditor(Editor()->isVisibleTo(this), false);
}

void TFerrGrid::SetOptions(std::uint16_t options)
{
    if (options == options_)
        return;
    options_ = options;
    Invalidate();
}

QString TFerrGrid::GetSourceText()
{
    return condavero::ToQt(GetCellText(col_, row_));
}

void TFerrGrid::SetSourceText(const QString& text)
{
    SaveCellText(col_, row_, condavero::FromQtString(text));
}

QString TFerrGrid::GetEditText()
{
    return Editor() != nullptr ? Editor()->toPlainText() : QString();
}

void TFerrGrid::SetEditText(const QString& text)
{
    if (Editor() != nullptr)
        Editor()->setPlainText(text);
}

bool TFerrGrid::SetColRow(int col, int row, bool openEditor)
{
    try {
        if (col == col_ && row == row_ && Editor() != nullptr && Editor()->isVisibleTo(this))
            return true;
        const int vecchiaColonna = col_;
        const int vecchiaRiga = row_;
        SaveEditorChanges(false);
        RefreshCurrentRow();
        if (col != col_ && col >= 0 && col < colCount_) {
            col_ = col;
            if (col_ < firstCol_ || col_ > lastVisibleColumn_)
                SetFirstCol(col_);
        }
        if (row != row_ && row >= 0 && row < rowCount_) {
            row_ = row;
            if (row_ < firstRow_)
                SetFirstRow(row_);
            else if (firstRow_ + visibleRows_ <= row_)
                SetFirstRow(row_ - visibleRows_);
        }
        if (openEditor && Has(fgEditing) && (EditColumn < 0 || EditColumn == col))
            SetEditor(true, hasFocus() || (Editor() != nullptr && Editor()->hasFocus()));
        RowColChanged(vecchiaColonna, vecchiaRiga);
        RefreshCurrentRow();
        return true;
    } catch (...) {
        return false;
    }
}

bool TFerrGrid::SelectCell(int col, int row, bool openEditor)
{
    if (col < 0 || col >= colCount_ || row < 0)
        return false;
    if (row == rowCount_ && !Has(fgNoAutomaticAddRow)) {
        AddRows(1);
        Reload(true);
    }
    if (row < rowCount_)
        SetColRow(col, row, openEditor);
    return true;
}

bool TFerrGrid::SetCellFocus(int col, int row)
{
    if (!SelectCell(col, row, true) || !Has(fgEditing) || Editor() == nullptr || !Editor()->CanFocus() ||
        (EditColumn >= 0 && EditColumn != col))
        return false;
    Editor()->setFocus();
    return true;
}

void TFerrGrid::RowColChanged(int oldCol, int oldRow)
{
    if (OnRowColChanged && (col_ != oldCol || row_ != oldRow))
        OnRowColChanged(this, oldRow, oldCol, row_, col_);
}

bool TFerrGrid::Reload(bool connect)
{
    if (Loading || Destroying())
        return false;
    try {
        SetConnected(false);
        SetColRow(0, 0, false);
        SetEditor(false, false);
        selection_.clear();
        ColWidths.clear();
        lastVisibleRow_ = 0;
        firstCol_ = 0;
        ResetScrollBars();
        if (rowCount_ > 0)
            selection_.assign(static_cast<std::size_t>(rowCount_ / 32 + 1), 0);
        GetVerticalScrollBar()->setMaximum(std::max(rowCount_, 0));
        GetHorizontalScrollBar()->setMaximum(std::max(colCount_ - 1, 0));
        if (ShowOkButton && OkButton == nullptr) {
            OkButton = new vcl::TButton(this);
            OkButton->setText(QStringLiteral("OK"));
            QObject::connect(OkButton, &QPushButton::clicked, this, [this] { ButtonClick(OkButton); });
            OkButton->show();
        }
        Invalidate();
        if (connect)
            SetConnected(true);
        SetEditor(false, false);
        // A reload without the connect step is a success: connecting asks for one and takes its result.
        return connect ? GetConnected() : true;
    } catch (...) {
        SetConnected(false);
        return false;
    }
}

void TFerrGrid::DataChanged(const clsNotifyMessage*)
{
    if (Editor() != nullptr)
        SetEditor(Editor()->isVisibleTo(this), false);
}

void TFerrGrid::CursorWillChange(const clsNotifyMessage*)
{
    if (Editor() != nullptr)
        SaveEditorChanges(Editor()->isVisibleTo(this));
}

void TFerrGrid::CursorChanged(const clsNotifyMessage* message)
{
    if (message == nullptr)
        return;
    SetRow(message->Row);
    Invalidate();
}

void TFerrGrid::SetFocus()
{
    if (Editor() != nullptr) {
        if (Editor()->CanFocus())
            Editor()->setFocus();
    } else if (CanFocus()) {
        setFocus();
    }
}

void TFerrGrid::HorizontalScrollBarChanged(QObject*)
{
    SetFirstCol(GetHorizontalScrollBar()->value());
}

void TFerrGrid::VerticalScrollBarChanged(QObject*)
{
    SetFirstRow(GetVerticalScrollBar()->value());
}

void TFerrGrid::ToggleRow(int row)
{
    if (row < 0 || row >= rowCount_)
        return;
    selection_[static_cast<std::size_t>(row / 32)] ^= 1u << (row % 32);
    RefreshRow(row);
}

void TFerrGrid::SelectRow(int row)
{
    if (row < 0 || row >= rowCount_)
        return;
    selection_[static_cast<std::size_t>(row / 32)] |= 1u << (row % 32);
    RefreshRow(row);
}

void TFerrGrid::UnSelectRow(int row)
{
    if (row < 0 || row >= rowCount_)
        return;
    selection_[static_cast<std::size_t>(row / 32)] &= ~(1u << (row % 32));
    RefreshRow(row);
}

bool TFerrGrid::RowIsSelected(int row) const
{
    if (row < 0 || row >= rowCount_ || static_cast<std::size_t>(row / 32) >= selection_.size())
        return false;
    return (selection_[static_cast<std::size_t>(row / 32)] & (1u << (row % 32))) != 0;
}

void TFerrGrid::SelectAllRows()
{
    std::fill(selection_.begin(), selection_.end(), 0xFFFFFFFFu);
    Invalidate();
}

void TFerrGrid::UnSelectAllRows()
{
    std::fill(selection_.begin(), selection_.end(), 0u);
    Invalidate();
}

void TFerrGrid::ToggleAllRows()
{
    for (int row = 0; row < rowCount_; ++row)
        ToggleRow(row);
    Invalidate();
}

void TFerrGrid::SelectDuplicatedRows(const clsString&)
{
    Invalidate();
}

int TFerrGrid::GetSelectedRows(std::vector<int>& rows)
{
    rows.clear();
    for (int row = 0; row < rowCount_; ++row)
        if (RowIsSelected(row))
            rows.push_back(row);
    return static_cast<int>(rows.size());
}

bool TFerrGrid::AddRows(int count)
{
    SetRowCount(rowCount_ + count);
    return true;
}

int TFerrGrid::ExecuteOnSelectedRows(int action, const clsString& file, clsCStrings& lines, bool format, int mode,
                                     bool header)
{
    std::vector<int> righe;
    if (GetSelectedRows(righe) == 0)
        return 0;
    switch (action) {
    case 0:
        return DeleteRows(righe);
    case 1:
        return SaveToTxt(file, format, mode, true, righe, header);
    case 2:
        return SaveToList(lines, format, mode, true, righe, header);
    default:
        return 0;
    }
}

int TFerrGrid::DeleteSelectedRows()
{
    clsCStrings scarto;
    return ExecuteOnSelectedRows(0, clsString(), scarto, false, 0, false);
}

int TFerrGrid::CopySelectedRows(clsCStrings& lines, bool format, int mode, bool header)
{
    return ExecuteOnSelectedRows(2, clsString(), lines, format, mode, header);
}

int TFerrGrid::SaveSelectedRows(const clsString& file, bool format, int mode, bool header)
{
    clsCStrings scarto;
    return ExecuteOnSelectedRows(1, file, scarto, format, mode, header);
}

int TFerrGrid::DuplicateSelectedRows()
{
    int somma = 0;
    try {
        for (int row = 0; row < rowCount_; ++row) {
            if (RowIsSelected(row)) {
                somma += DuplicateRow(row);
                UnSelectRow(row);
            }
        }
    } catch (...) {
        return somma;
    }
    Reload(true);
    return somma;
}

int TFerrGrid::DuplicateRow(int)
{
    return 1;
}

int TFerrGrid::DeleteRow(int)
{
    return 1;
}

int TFerrGrid::DeleteRows(const std::vector<int>&)
{
    return 0;
}

int TFerrGrid::SaveToList(clsCStrings&, bool, int, bool, const std::vector<int>&, bool)
{
    return 0;
}

int TFerrGrid::SaveToTxt(const clsString&, bool, int, bool, const std::vector<int>&, bool) const
{
    return 0;
}

int TFerrGrid::GetRowAt(int y) const
{
    return rowHeight_ > 0 ? y / rowHeight_ + firstRow_ - (ColHeaders() ? 1 : 0) : firstRow_;
}

bool TFerrGrid::GetCell(int x, int y, int& col, int& row) const
{
    int x0 = RowHeaders() ? fixedColWidth_ : 0;
    int c = firstCol_;
    while (c < colCount_ && x0 <= x) {
        x0 += Width(c);
        ++c;
    }
    row = GetRowAt(y);
    if (x0 > x) {
        col = c - 1;
        return true;
    }
    return false;
}

bool TFerrGrid::GetCellRect(vcl::TRect& rect, int col, int row)
{
    rect = vcl::Rect(0, 0, 1, 1);
    if (col < 0 || col >= colCount_ || row < 0 || row > rowCount_ || col < firstCol_ || row < firstRow_)
        return false;
    int left = RowHeaders() ? fixedColWidth_ : 0;
    for (int c = firstCol_; c < col; ++c)
        left += Width(c);
    const QScrollBar* verticale = GetVerticalScrollBar();
    const QScrollBar* orizzontale = GetHorizontalScrollBar();
    int right = left + Width(col) + 1;
    if (GetShowScrollBars())
        right = std::min(right, verticale->x());
    const int top = (row - firstRow_ + (ColHeaders() ? 1 : 0)) * rowHeight_;
    int bottom = top + rowHeight_ + 1;
    if (GetShowScrollBars())
        bottom = std::min(bottom, orizzontale->y());
    rect = vcl::Rect(left, top, right, bottom);
    return true;
}

void TFerrGrid::RefreshRow(int row)
{
    const int top = (row - firstRow_ + (ColHeaders() ? 1 : 0)) * rowHeight_ + 1;
    update(QRect(0, top, gridWidth_, std::max(rowHeight_ - 2, 0)));
}

void TFerrGrid::RefreshCurrentRow()
{
    RefreshRow(row_);
}

bool TFerrGrid::ChangeColWidth(int col, int delta)
{
    if (col < 0 || col >= static_cast<int>(ColWidths.size()))
        return false;
    int& larghezza = ColWidths[static_cast<std::size_t>(col)];
    if (larghezza + delta < 0)
        return false;
    larghezza += delta;
    return true;
}

int TFerrGrid::GetFrame() const
{
    int flags = 0x02000000;
    if (Has(fgLeftLines))
        flags |= 0x100;
    if (Has(fgTopLines))
        flags |= 0x4;
    if (Has(fgRightLines))
        flags |= 0x10;
    if (Has(fgBottomLines))
        flags |= 0x40;
    return flags;
}

bool TFerrGrid::SaveCellText(int, int, const clsString&)
{
    return true;
}

void TFerrGrid::ExchangeColumns(int, int) {}

void TFerrGrid::MoveColumn(int, int) {}

clsString TFerrGrid::GetCellText(int col, int row)
{
    return clsString("(") + col + "," + row + ")";
}

void TFerrGrid::SetCellText(int, int, const clsString&)
{
    SaveEditorChanges(Editor() != nullptr && Editor()->isVisibleTo(this));
}

bool TFerrGrid::SaveText()
{
    return SaveCellText(col_, row_, condavero::FromQtString(GetEditText()));
}

void TFerrGrid::SetText()
{
    SetEditText(condavero::ToQt(GetCellText(col_, row_)));
}

clsString TFerrGrid::GetColHeader(int col) const
{
    return col >= 0 && col < static_cast<int>(ColumnHeaders.size()) ? ColumnHeaders[static_cast<std::size_t>(col)]
                                                                      : clsString();
}

clsString TFerrGrid::GetRowHeader(int number) const
{
    return clsString() + number;
}

vcl::TRect TFerrGrid::GetEditorFrame()
{
    vcl::TRect rect = vcl::Rect(0, 0, 1, 1);
    try {
        const auto scorri = [&](auto condizione, auto passo, int& primo) {
            while (!GetCellRect(rect, col_, row_) || condizione()) {
                const int prima = primo;
                passo();
                if (primo == prima)
                    break;
            }
        };
        scorri([&] { return gridHeight_ < rect.Bottom; }, [&] { SetFirstRow(firstRow_ + 1); }, firstRow_);
        scorri([&] { return rect.Top < 0; }, [&] { SetFirstRow(firstRow_ - 1); }, firstRow_);
        scorri([&] { return gridWidth_ < rect.Right; }, [&] { SetFirstCol(firstCol_ + 1); }, firstCol_);
        scorri([&] { return rect.Left < 0; }, [&] { SetFirstCol(firstCol_ - 1); }, firstCol_);
        if (rect.Right - rect.Left > 2)
            rect.Right -= 2;
    } catch (...) {
        vornbase::TracciaEccezione("TFerrGrid::GetEditorFrame");
    }
    return rect;
}

void TFerrGrid::Cella(const clsString& text, const vcl::TRect& rect, int flags, vcl::TColor color)
{
    condavero::TextDraw(Canvas(), text, rect, flags, insideMargin_, insideMargin_, insideMargin_, insideMargin_, false,
                        30, vcl::clGray, color, 0);
}

void TFerrGrid::DrawCell(int col, int row, int left, int top, int right, int bottom, vcl::TColor color)
{
    Cella(GetCellText(col, row), vcl::Rect(left, top, right, bottom), GetFrame() | 0x41000000, color);
}

void TFerrGrid::DrawColHeaderCell(int col, int left, int top, int right, int bottom, vcl::TColor color)
{
    Cella(GetColHeader(col), vcl::Rect(left, top, right, bottom), GetFrame() | 0x41000800,
          col == MovingColumn ? vcl::clYellow : color);
}

void TFerrGrid::DrawRowHeaderCell(int number, int left, int top, int right, int bottom, vcl::TColor color)
{
    Cella(GetRowHeader(number), vcl::Rect(left, top, right, bottom), GetFrame() | 0x41000800, color);
}

void TFerrGrid::Paint()
{
    const bool soloIntestazioni = soloIntestazioni_;
    soloIntestazioni_ = false;
    RePaint(soloIntestazioni);
}

void TFerrGrid::RePaint(bool headersOnly)
{
    vcl::TCanvas* canvas = Canvas();
    if (canvas == nullptr) {
        // Outside a paint: the next one draws, as asked.
        soloIntestazioni_ = headersOnly;
        update();
        return;
    }
    if (inPittura)
        return;
    const Bandiera pittura(inPittura);
    try {
        const vcl::TRect libera = FreeRect();
        canvas->Brush().SetColor(Color());
        canvas->FillRect(libera);
        canvas->Brush().SetStyle(vcl::bsClear);
        canvas->Rectangle(libera);
        canvas->Brush().SetColor(Color());
        const QScrollBar* verticale = GetVerticalScrollBar();
        const QScrollBar* orizzontale = GetHorizontalScrollBar();
        gridWidth_ = FreeWidth() - (GetShowScrollBars() ? verticale->width() : 0) - 2;
        gridHeight_ = FreeHeight() - (GetShowScrollBars() ? orizzontale->height() : 0) - 2;
        rowHeight_ = canvas->TextHeight(QStringLiteral("W")) + 6;
        visibleRows_ = gridHeight_ / rowHeight_ - 1;
        lastVisibleRow_ = std::min(firstRow_ + visibleRows_, rowCount_);
        lastVisibleColumn_ = -1;
        if (ColWidths.empty())
            return;
        if (AutoSizeFixedCol)
            fixedColWidth_ = 2 * insideMargin_ +
                             canvas->TextWidth(QString::number(std::max(rowCount_, 10000)));
        headerHeight_ = ColHeaders() ? rowHeight_ : 0;
        int y = 0;
        int r = ColHeaders() ? firstRow_ - 1 : firstRow_;
        while (y < gridHeight_ && r < rowCount_) {
            int x = 0;
            int c = RowHeaders() ? firstCol_ - 1 : firstCol_;
            while (x < gridWidth_ && c < colCount_) {
                const int larghezza = c < firstCol_ ? fixedColWidth_ : Width(c);
                const vcl::TRect cella = vcl::Rect(x, y, x + larghezza, y + rowHeight_);
                if (condavero::InsideRect(libera, cella.Left, cella.Top) ||
                    condavero::InsideRect(cella, libera.Left, libera.Top)) {
                    if (r < firstRow_) {
                        if (c >= 0 && c >= firstCol_) {
                            if (ColHeaders())
                                DrawColHeaderCell(c, cella.Left, cella.Top, cella.Right, cella.Bottom, 0xC8C8C8);
                        } else if (ShowOkButton && OkButton != nullptr) {
                            OkButton->setGeometry(x + 1, y + 1, cella.Right - 1, cella.Bottom - 1);
                        }
                    } else if (c < firstCol_) {
                        if (RowHeaders())
                            DrawRowHeaderCell(r + (Has(fgRowHeadersStartFromOne) ? 1 : 0), cella.Left, cella.Top,
                                              cella.Right, cella.Bottom,
                                              RowIsSelected(r) ? vcl::clYellow : 0xC8C8C8);
                    } else {
                        const vcl::TColor colore = r == row_ ? 0xDCD296 : (r % 2 != 0 ? 0xE6E6E6 : vcl::clWhite);
                        if (!headersOnly && GetConnected())
                            DrawCell(c, r, cella.Left, cella.Top, cella.Right, cella.Bottom, colore);
                    }
                    if (x + larghezza <= gridWidth_ && c >= firstCol_)
                        lastVisibleColumn_ = c;
                }
                x += larghezza;
                ++c;
            }
            if (!GetConnected())
                break;
            ++r;
            y += rowHeight_;
        }
        GetVerticalScrollBar()->setPageStep(std::max(r - firstRow_ - 1, 1));
        if (lineaColonna_) {
            lineaColonna_ = false;
            condavero::DrawLine(canvas, pressX_, 1, pressX_, headerHeight_ - 1);
        }
    } catch (...) {
        // A paint that fails leaves what it drew.
        vornbase::TracciaEccezione("TFerrGrid::RePaint");
    }
}

bool TFerrGrid::CaretAt(bool end) const
{
    if (Editor() == nullptr)
        return true;
    const int posizione = Editor()->textCursor().position();
    return end ? posizione >= Editor()->toPlainText().size() : posizione == 0;
}

bool TFerrGrid::Chiedi(const clsString& question, bool noDefault) const
{
    return condavero::MostraMessageBox(question.ToStdString(), noDefault,
                                       vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES;
}

bool TFerrGrid::EditorKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    try {
        const int pagina = lastVisibleRow_ - firstRow_ + 1;
        const bool alt = (shift & Qt::AltModifier) != 0;
        const bool maiuscolo = (shift & Qt::ShiftModifier) != 0;
        const bool massimo = GetMaximizeEditor();
        switch (key) {
        case vcl::VK_ESCAPE:
            SetMaximizeEditor(!massimo);
            SetFocus();
            key = vcl::VK_HOME;
            return true;
        case vcl::VK_PRIOR:
            if (massimo)
                return false;
            // A page beyond the first row stops at it.
            if (!SetCellFocus(col_, alt ? 0 : std::max(row_ - pagina, 0)))
                SetCellFocus(col_, 0);
            key = vcl::VK_HOME;
            return true;
        case vcl::VK_NEXT:
            if (massimo)
                return false;
            // A page beyond the last row stops at it: a row past the end would move nothing.
            if (!SetCellFocus(col_, alt ? rowCount_ - 1 : std::min(row_ + pagina, rowCount_ - 1)))
                SetCellFocus(col_, rowCount_ - 1);
            key = vcl::VK_HOME;
            return true;
        case vcl::VK_END:
            if (!alt)
                return false;
            SetCellFocus(colCount_ - 1, row_);
            return true;
        case vcl::VK_HOME:
            if (!alt)
                return false;
            SetCellFocus(0, row_);
            return true;
        case vcl::VK_LEFT:
            if (!CaretAt(false))
                return true;
            if (massimo)
                return false;
            if (!SetCellFocus(col_ - 1, row_))
                SetCellFocus(colCount_ - 1, row_ - 1);
            key = vcl::VK_HOME;
            return true;
        case vcl::VK_UP:
            if (massimo)
                return false;
            if (maiuscolo)
                SelectRow(row_);
            else if (alt)
                ToggleRow(row_);
            SetCellFocus(col_, row_ - 1);
            key = vcl::VK_HOME;
            return true;
        case vcl::VK_RIGHT:
            if (!CaretAt(true))
                return true;
            if (massimo)
                return false;
            if (!SetCellFocus(col_ + 1, row_))
                SetCellFocus(0, row_ + 1);
            key = vcl::VK_END;
            return true;
        case vcl::VK_DOWN:
            if (massimo)
                return false;
            if (maiuscolo)
                SelectRow(row_);
            else if (alt)
                ToggleRow(row_);
            if (!((maiuscolo || alt) && row_ == rowCount_ - 1))
                SetCellFocus(col_, row_ + 1);
            key = vcl::VK_HOME;
            return true;
        case vcl::VK_INSERT:
            if (alt) {
                AddRows(1);
                Reload(true);
                if (!SetCellFocus(col_, rowCount_ - 1))
                    SetCellFocus(col_, rowCount_ - 1);
                key = vcl::VK_HOME;
            }
            return true;
        case vcl::VK_DELETE:
            if (alt) {
                const int numero = row_ + (Has(fgRowHeadersStartFromOne) ? 1 : 0);
                const std::string domanda =
                    condavero::SostituisciTesto(TextAskDeleteRow.ToStdString(), "#row#", std::to_string(numero));
                if (Chiedi(clsString::FromStdString(domanda), true)) {
                    DeleteRow(row_);
                    SetCellFocus(col_, row_ < rowCount_ ? row_ : rowCount_ - 1);
                    key = vcl::VK_HOME;
                }
            }
            return true;
        default:
            return false;
        }
    } catch (...) {
        return false;
    }
}

bool TFerrGrid::EditorKeyPress(char& key)
{
    if (key != '\r')
        return false;
    if (GetMaximizeEditor())
        return true;
    if (Has(fgLineFeedByRow)) {
        SetCellFocus(col_, row_ + 1);
    } else if (!SetCellFocus(col_ + 1, row_)) {
        SetCellFocus(0, row_ + 1);
    }
    if (!SetCellFocus(col_, row_))
        SetCellFocus(0, row_ + 1);
    key = 0;
    return true;
}

void TFerrGrid::LineaColonna()
{
    lineaColonna_ = true;
    RePaint(true);
}

void TFerrGrid::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y)
{
    TFerrScrolling::MouseDown(button, shift, x, y);
    try {
        if (button == vcl::mbRight) {
            if (cellMenu_ == nullptr) {
                cellMenu_ = new vcl::TPopupMenu(this);
                cellMenu_->Add(QStringLiteral("Copia"), condavero::ToQt(TextCopyItem),
                               [this](QObject*) { PopupCommand(0); });
                cellMenu_->Add(QStringLiteral("Incolla"), condavero::ToQt(TextPasteItem),
                               [this](QObject*) { PopupCommand(1); });
            }
            const QPoint punto = mapToGlobal(QPoint(x, y));
            cellMenu_->Popup(punto.x(), punto.y());
            return;
        }
        if (button != vcl::mbLeft)
            return;
        int colonna = -1;
        int riga = -1;
        if (y > 0 && y < headerHeight_) {
            if ((shift & Qt::ControlModifier) != 0) {
                if (MovingColumn >= 0 && GetCell(x, y, colonna, riga) && colonna >= 0) {
                    MoveColumn(MovingColumn, colonna);
                    MovingColumn = -1;
                } else if (MovingColumn < 0) {
                    MovingColumn = GetCell(x, y, colonna, riga) ? colonna : -1;
                }
                RePaint(true);
            } else if (pressColumn_ < 0) {
                if (GetCell(x, y, colonna, riga)) {
                    pressColumn_ = colonna;
                    pressRow_ = riga;
                    pressX_ = x;
                    pressY_ = y;
                    pressFirstRow_ = firstRow_;
                }
            } else {
                ChangeColWidth(pressColumn_, x - pressX_);
                LineaColonna();
                pressX_ = x;
                pressY_ = y;
            }
            return;
        }
        MovingColumn = -1;
        if (x < fixedColWidth_ && RowHeaders()) {
            if (!Has(fgCanSelectRow))
                return;
            const int r = GetRowAt(y);
            if (r < 0)
                return;
            if ((shift & Qt::ShiftModifier) == 0) {
                ToggleRow(r);
                return;
            }
            const bool stato = RowIsSelected(r);
            int inizio = 0;
            for (int sopra = r - 1; sopra >= 0; --sopra) {
                if (RowIsSelected(sopra) != stato) {
                    inizio = sopra + 1;
                    break;
                }
            }
            for (int riga2 = inizio; riga2 <= r; ++riga2)
                ToggleRow(riga2);
            return;
        }
        if (GetCell(x, y, colonna, riga)) {
            SelectCell(colonna, riga, false);
            pressColumn_ = col_;
            pressRow_ = row_;
            pressFirstRow_ = firstRow_;
        }
    } catch (...) {
        vornbase::TracciaEccezione("TFerrGrid::MouseDown");
    }
}

void TFerrGrid::MouseMove(vcl::TShiftState shift, int x, int y)
{
    TFerrScrolling::MouseMove(shift, x, y);
    try {
        const bool sinistro = (QApplication::mouseButtons() & Qt::LeftButton) != 0;
        if (y > 0 && y < headerHeight_ && sinistro && pressY_ > 0 && pressY_ < headerHeight_) {
            SetCursor((shift & Qt::ControlModifier) != 0 ? vcl::crDrag : vcl::crSizeWE);
            ChangeColWidth(pressColumn_, x - pressX_);
            LineaColonna();
            pressX_ = x;
            return;
        }
        int colonna = -1;
        int riga = -1;
        if (pressRow_ > 0 && GetCell(x, y, colonna, riga) && riga != pressRow_ && Has(fgScroll)) {
            SetFirstRow(firstRow_ - (riga - pressRow_));
            pressX_ = -1;
            pressColumn_ = -1;
        }
    } catch (...) {
        vornbase::TracciaEccezione("TFerrGrid::MouseMove");
    }
}

void TFerrGrid::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y)
{
    TFerrScrolling::MouseUp(button, shift, x, y);
    try {
        int colonna = -1;
        int riga = -1;
        if (GetCell(x, y, colonna, riga) && row_ == pressRow_) {
            pressColumn_ = pressRow_ = pressFirstRow_ = pressX_ = pressY_ = -1;
            SetCellFocus(col_, row_);
            Invalidate();
        }
    } catch (...) {
        vornbase::TracciaEccezione("TFerrGrid::MouseUp");
    }
}

void TFerrGrid::wheelEvent(QWheelEvent* event)
{
    const int passo = event->angleDelta().y() * QApplication::wheelScrollLines() / 120;
    SetRow(row_ - passo);
    event->accept();
}

void TFerrGrid::PopupCommand(int tag)
{
    const clsClessidra clessidra;
    try {
        if (tag == 0) {
            if (!Chiedi(TextAskCopy, false))
                return;
            SelectAllRows();
            clsCStrings righe;
            CopySelectedRows(righe, true, 0, true);
            if (righe.Count() > 0) {
                QStringList testo;
                for (int i = 0; i < righe.Count(); ++i)
                    testo << condavero::ToQt(righe.GetValue(i));
                QGuiApplication::clipboard()->setText(testo.join(QStringLiteral("\r\n")));
            }
            UnSelectAllRows();
        } else if (tag == 1) {
            if (!Chiedi(TextAskPaste, false) || !Chiedi(TextAskPasteAgain, false))
                return;
            QString testo = QGuiApplication::clipboard()->text();
            testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            const QStringList righe = testo.split(QLatin1Char('\n'));
            const int colonna = col_;
            const int riga = row_;
            for (int i = 0; i < righe.size(); ++i) {
                const int destinazione = riga + i;
                if (destinazione >= rowCount_) {
                    if (Has(fgNoAutomaticAddRow))
                        break;
                    AddRows(1);
                }
                const QStringList campi = righe[i].split(QLatin1Char('\t'));
                for (int k = 0; k < campi.size(); ++k)
                    SetCellText(colonna + k, destinazione, condavero::FromQtString(campi[k]));
            }
            SetColRow(colonna, riga, true);
            Reload(true);
        }
    } catch (...) {
        vornbase::TracciaEccezione("TFerrGrid::PopupCommand");
    }
}

}  // namespace ferrolo
