/*
 * Shows the cells of one sheet, kept as data-set rows with Row and Column numbers, as a grid, and
 * imports tagged financial facts from XML into that sheet. ShowData finds the sheet number and the
 * data-set columns, sets the grid's extent and loads the stored sizes; painting, editing and
 * saving sizes all rely on what it left behind. Grid positions become 1-based sheet positions by
 * taking off the fixed rows or columns and adding one. Edits go to the data set, while whole-sheet
 * operations go to the archive with the sheet number found by ShowData. Flags held for a scope
 * keep loading, selecting and notices from setting each other off.
 */
#include "screen/VornFerrolo/components/controls/FerroloSheet.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSource.h"
#include "engine/common/QtText.h"
#include "screen/controls/DrawUnits.h"
#include "screen/controls/TextDraw.h"
#include "screen/platform/vcl/TCanvas.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>

namespace ferrolo {

using condavero::FromQtString;
using condavero::ToQt;
using vornbase::clsString;

namespace {

clsString Numero(int n)
{
    return clsString(std::to_string(n).c_str());
}

// Sets a flag for the length of a scope.
class Guardia {
public:
    // The earlier value is kept and put back, rather than false, so a nested guard on the same
    // flag does not release the outer one. Being a destructor, the reset also happens on an early
    // return or an exception.
    explicit Guardia(bool& flag) : flag_(flag), prima_(flag) { flag_ = true; }
    ~Guardia() { flag_ = prima_; }
    Guardia(const Guardia&) = delete;
    Guardia& operator=(const Guardia&) = delete;

private:
    bool& flag_;
    bool prima_;
};

// A context has either an instant or a start date; the import takes an empty Istante to mean a
// duration.
struct Contesto {
    QString Id;
    QString Istante;
    QString Inizio;
};

// Contesto holds the id of the context the fact refers to, not the context itself; ImportXBRL
// resolves it through a map.
struct Fatto {
    QString Nome;
    QString Contesto;
    QString Unita;
    QString Testo;
};

// The part after the first colon, or the whole name if there is none: "xbrli:context" gives
// "context". This lets elements be recognised whatever prefix the document chose.
QString Locale(const QStringView name)
{
    const qsizetype due = name.indexOf(QLatin1Char(':'));
    return (due >= 0 ? name.mid(due + 1) : name).toString();
}

// The contexts and the "itcc-ci:" facts of an instance document, in document order.
bool LeggiIstanza(const QString& text, std::vector<Contesto>& contesti, std::vector<Fatto>& fatti)
{
    QXmlStreamReader r(text);
    // With namespace processing off, qualified names arrive as written, so the prefix can be
    // compared as plain text.
    r.setNamespaceProcessing(false);
    // The local names of the open elements, outermost first. Each element pushed is popped at its
    // end tag; elements read whole by readElementText are not pushed, because that call also
    // consumes their end tag.
    std::vector<QString> percorso;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) {
            if (!percorso.empty())
                percorso.pop_back();
            continue;
        }
        if (!r.isStartElement())
            continue;
        const QString nome = r.qualifiedName().toString();
        const QString locale = Locale(r.qualifiedName());
        if (nome.startsWith(QLatin1String("itcc-ci:"), Qt::CaseInsensitive)) {
            Fatto f{nome, r.attributes().value(QLatin1String("contextRef")).toString(),
                    r.attributes().value(QLatin1String("unitRef")).toString(), QString()};
            // Reads up to and including the fact's end tag, with the text of nested elements
            // joined in. The loop must therefore continue without pushing the name, or the path
            // would keep an entry that nothing pops.
            f.Testo = r.readElementText(QXmlStreamReader::IncludeChildElements);
            fatti.push_back(std::move(f));
            continue;
        }
        if (locale.compare(QLatin1String("context"), Qt::CaseInsensitive) == 0) {
            // Dates found later go to the last context in the list, so the entry is added at the
            // start tag, before its period is read.
            contesti.push_back({r.attributes().value(QLatin1String("id")).toString(), QString(), QString()});
        } else if (!contesti.empty() && percorso.size() >= 2 &&
                   percorso.back().compare(QLatin1String("period"), Qt::CaseInsensitive) == 0) {
            // Directly under "period" just these two are kept; other children, such as an end
            // date, fall through and are pushed like ordinary elements.
            const bool istante = locale.compare(QLatin1String("instant"), Qt::CaseInsensitive) == 0;
            const bool inizio = locale.compare(QLatin1String("startDate"), Qt::CaseInsensitive) == 0;
            if (istante || inizio) {
                const QString valore = r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                (istante ? contesti.back().Istante : contesti.back().Inizio) = valore;
                continue;
            }
        }
        percorso.push_back(locale);
    }
    // Malformed XML gives false, but the lists may already hold what was read before the error, so
    // a caller must drop them.
    return !r.hasError();
}

// "TotaleAttivo" to "Totale Attivo": a blank before every capital but the first character.
QString Separa(const QString& name)
{
    // Each capital counts by itself, so "ABCTotale" becomes "A B C Totale". The test covers A to
    // Z; accented capitals get no blank.
    QString testo;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (i > 0 && name[i] >= QLatin1Char('A') && name[i] <= QLatin1Char('Z'))
            testo += QLatin1Char(' ');
        testo += name[i];
    }
    return testo;
}

}  // namespace

// Finds the sheet number in a query's text: "select * from ZSYST_CELLS where idSheet=12 order by
// Row" gives 12. The result is -1 if the key is missing, stands at the very start, or is not
// followed directly by a plain number.
int FoglioDellaQuery(const clsString& sql)
{
    const std::string testo = sql.ToStdString();
    const std::string chiave = "idsheet=";
    char virgolette = 0;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        const char c = testo[i];
        // Text inside quotes is skipped, so a literal that happens to contain the key is not taken
        // for the condition. A quote of the other kind inside the literal does not end it.
        if (virgolette != 0) {
            if (c == virgolette)
                virgolette = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            virgolette = c;
            continue;
        }
        // Fewer characters remain than the key has, so no match is possible, and the comparison
        // below cannot read past the end.
        if (testo.size() - i < chiave.size())
            break;
        bool uguale = true;
        for (std::size_t k = 0; k < chiave.size() && uguale; ++k)
            uguale = std::tolower(static_cast<unsigned char>(testo[i + k])) == chiave[k];
        if (!uguale)
            continue;
        if (i == 0)
            return -1;
        const std::size_t inizio = i + chiave.size();
        // The number runs to the next blank or to the end of the text. Anything else attached to
        // it, as in "idSheet=12)", leaves strtol short of the end and gives -1. The first match
        // decides; later ones are not tried.
        const std::size_t fine = testo.find(' ', inizio);
        const std::string numero = testo.substr(inizio, fine == std::string::npos ? std::string::npos : fine - inizio);
        char* resto = nullptr;
        const long valore = std::strtol(numero.c_str(), &resto, 10);
        return !numero.empty() && resto != nullptr && *resto == '\0' ? static_cast<int>(valore) : -1;
    }
    return -1;
}

TFerroloSheet::TFerroloSheet(QWidget* owner) : vcl::TCustomGrid(owner)
{
    Editing = true;
    setFocusPolicy(Qt::StrongFocus);
}

TFerroloSheet::~TFerroloSheet()
{
    // Comes before the members are destroyed, while the object is still whole.
    MarkDestroying();
}

TFerroloArchive* TFerroloSheet::Archivio() const
{
    TFerroloDataSet* ds = DataSet();
    return ds != nullptr ? ds->GetFerroloArchive() : nullptr;
}

// Pixels to tenths of a millimetre, 254 to the inch: at 96 dpi, 96 pixels give 254. Stored sizes
// use this unit so that they do not depend on the screen. The lower bound of 1 keeps the divisor
// from being zero.
int TFerroloSheet::Dmm(int pixels) const
{
    return vcl::MulDiv(pixels, 254, std::max(logicalDpiX(), 1));
}

int TFerroloSheet::Pixel(int dmm) const
{
    return vcl::MulDiv(dmm, logicalDpiX(), 254);
}

void TFerroloSheet::SetSheetID(int sheet)
{
    if (sheet == sheetId_)
        return;
    // A negative number is allowed and means that ShowData takes the sheet from the data instead.
    sheetId_ = sheet;
    ShowData();
}

void TFerroloSheet::SetShowHidden(bool show)
{
    if (show == showHidden_)
        return;
    showHidden_ = show;
    ShowData();
}

void TFerroloSheet::ShowData()
{
    HideEditor();
    // While this flag is set SalvaDimensioni returns at once, so the sizes set below are not
    // written back as if the user had changed them.
    const Guardia guardia(caricando_);
    larghezze_.clear();
    altezze_.clear();
    larghezzeDmm_.clear();
    altezzeDmm_.clear();
    // The other methods test these for -1. Without a data set or an archive they stay so, and the
    // grid keeps a single data cell.
    colRow_ = colColumn_ = colFormula_ = colValue_ = colError_ = colStyle_ = -1;
    SetColCount(FixedCols() + 1);
    SetRowCount(FixedRows() + 1);
    try {
        TFerroloDataSet* ds = DataSet();
        TFerroloArchive* a = Archivio();
        if (ds != nullptr && a != nullptr) {
            if (ds->GetRowCount() == 0)
                HideEditor();
            colRow_ = ds->GetFieldColumn(clsString("Row"));
            colColumn_ = ds->GetFieldColumn(clsString("Column"));
            colFormula_ = ds->GetFieldColumn(clsString("Formula"));
            colValue_ = ds->GetFieldColumn(clsString("Value"));
            colError_ = ds->GetFieldColumn(clsString("Error"));
            colStyle_ = ds->GetFieldColumn(clsString("idStyle"));
            foglio_ = sheetId_;
            // An explicit sheet number wins; next comes the master data set's idSheet, and without
            // a master the number in the query's own text. If nothing is found the number is -1.
            if (foglio_ < 0) {
                if (TFerroloDataSet* master = ds->GetMasterSource())
                    foglio_ = master->GetIntFieldByName(clsString("idSheet"), -3, -1);
                else
                    foglio_ = FoglioDellaQuery(ds->GetSql());
            }
            const clsString filtro = clsString(" where idSheet=") + Numero(foglio_);
            // The highest Row comes first in the descending order, and one is added so that an
            // empty row follows the last used one: with one fixed row and a highest Row of 12 the
            // grid has 14 rows. Columns are counted the same way.
            SetRowCount(FixedRows() + 1 +
                        a->QueryInt(clsString("select Row from ZSYST_CELLS") + filtro + " order by Row desc", 0, false));
            SetColCount(FixedCols() + 1 + a->QueryInt(clsString("select Column from ZSYST_CELLS") + filtro +
                                                          " order by Column desc",
                                                      0, false));
            const int q = a->SqlQuery(clsString("select * from ZSYST_SHEETS") + filtro, clsString());
            if (q >= 0 && !a->SqlEof(q)) {
                for (int c = FixedCols(); c < ColCount(); ++c) {
                    // Stored sizes are counted from 1, so the first data column reads element 1.
                    const int d = a->SqlGetIntFieldByName(q, clsString("ColumnWidths"), c - FixedCols() + 1);
                    // Zero means the default width, and a negative value a hidden column whose
                    // width is kept in the magnitude. At 96 dpi, -254 gives 0 pixels, or 96 while
                    // hidden elements are shown.
                    const int px = d == 0 ? DefaultColWidth() : d < 0 ? (showHidden_ ? Pixel(-d) : 0) : Pixel(d);
                    SetColWidths(c, px);
                    // The pixels set and the stored value are kept side by side, at the same
                    // index, for SalvaDimensioni to tell which sizes have changed.
                    larghezze_.push_back(px);
                    larghezzeDmm_.push_back(d);
                }
                for (int r = FixedRows(); r < RowCount(); ++r) {
                    const int d = a->SqlGetIntFieldByName(q, clsString("RowHeights"), r - FixedRows() + 1);
                    const int px = d == 0 ? DefaultRowHeight() : d < 0 ? (showHidden_ ? Pixel(-d) : 0) : Pixel(d);
                    SetRowHeights(r, px);
                    altezze_.push_back(px);
                    altezzeDmm_.push_back(d);
                }
            }
            if (q >= 0)
                a->SqlClose(q);
        }
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloSheet::ShowData");
    }
    update();
}

// Looks up the data-set row that holds a grid cell; -1 means that the cell has no row yet or that
// the lookup failed. With makeCurrent the data set moves to that row, which can send a cursor
// notice back here; without it the current row stays where it is, as painting needs.
int TFerroloSheet::SelectDataSetRow(int row, int column, bool makeCurrent)
{
    TFerroloDataSet* ds = DataSet();
    if (ds == nullptr || colRow_ < 0 || colColumn_ < 0)
        return -1;
    try {
        const int trovata = ds->FindRowByColumns({colRow_, colColumn_},
                                                 {row - FixedRows() + 1, column - FixedCols() + 1},
                                                 makeCurrent ? dsFirst : dsFirstNoMove);
        return trovata >= 0 ? trovata : -1;
    } catch (...) {
        return -1;
    }
}

// Without an archive, or after an exception, the result is empty and error may be left as the
// caller passed it, so callers start with an empty string.
clsString TFerroloSheet::Compute(const clsString& formula, clsString& error)
{
    TFerroloArchive* a = Archivio();
    if (a == nullptr)
        return clsString();
    try {
        // The error is fetched right after the computation it belongs to, before another formula
        // can be computed.
        const clsString risultato = a->Compute(formula);
        a->GetError(error);
        return risultato;
    } catch (...) {
        return clsString();
    }
}

QString TFerroloSheet::GetEditText(int column, int row)
{
    try {
        TFerroloDataSet* ds = DataSet();
        if (ds == nullptr)
            return QString();
        // A cell without a data-set row reads as empty. The top row shows column letters and the
        // first column row numbers, both counted from the first cell after the fixed ones.
        if (DataCell(column, row)) {
            const int r = SelectDataSetRow(row, column, false);
            return r >= 0 ? ToQt(ds->GetTextFieldByColumn(colValue_, r, -1)) : QString();
        }
        if (row == 0 && column >= FixedCols())
            return ToQt(clsString().AssignColumnLetters(column - FixedCols() + 1));
        if (column == 0 && row >= FixedRows())
            return QString::number(row - FixedRows() + 1);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloSheet::GetEditText");
    }
    return QString();
}

void TFerroloSheet::SetEditText(int column, int row, const QString& text)
{
    TFerroloDataSet* ds = DataSet();
    if (ds == nullptr || !DataCell(column, row) || colValue_ < 0)
        return;
    try {
        int r = SelectDataSetRow(row, column, true);
        if (r < 0) {
            // Cells are stored sparsely: a row is created when text is first entered, and it must
            // receive its Row and Column or later lookups would not find it.
            r = ds->NewDataRow(true, false);
            if (r < 0)
                return;
            ds->SetIntFieldByColumn(colRow_, row - FixedRows() + 1, r, -1);
            ds->SetIntFieldByColumn(colColumn_, column - FixedCols() + 1, r, -1);
            // A new cell belongs to the sheet shown, whatever the data set gives a new row.
            if (const int colSheet = ds->GetFieldColumn(clsString("idSheet")); colSheet >= 0 && foglio_ > 0)
                ds->SetIntFieldByColumn(colSheet, foglio_, r, -1);
        }
        ds->SetTextFieldByColumn(colValue_, FromQtString(text), r, -1);
        // Read after the typed text has been stored. If the cell has a formula, its result
        // replaces that text in Value and the message goes to Error.
        const clsString formula = colFormula_ >= 0 ? ds->GetTextFieldByColumn(colFormula_, r, -1) : clsString();
        if (!formula.IsEmpty()) {
            clsString errore;
            const clsString risultato = Compute(formula, errore);
            ds->SetTextFieldByColumn(colValue_, risultato, r, -1);
            if (colError_ >= 0)
                ds->SetTextFieldByColumn(colError_, errore, r, -1);
        }
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloSheet::SetEditText");
    }
}

bool TFerroloSheet::SelectCell(int column, int row)
{
    // Set when the selection itself comes from a data-set notice, or when a move is already under
    // way. Returning here ends the circle of selecting a cell, moving the data set, being notified
    // and focusing the cell again.
    if (selezionando_)
        return true;
    const Guardia guardia(selezionando_);
    if (DataSet() != nullptr && DataCell(column, row))
        SelectDataSetRow(row, column, true);
    update();
    return true;
}

void TFerroloSheet::DrawCell(int column, int row, const vcl::TRect& rect, vcl::TGridDrawState state)
{
    vcl::TCanvas& canvas = *Canvas();
    canvas.Font().SetColor(vcl::clBlack);
    vcl::TColor sfondo = vcl::clSilver;
    vcl::TFontStyles stile;
    if ((state & vcl::gdSelected) != 0)
        stile << vcl::fsBold;
    canvas.Font().SetStyle(stile);
    TFerroloDataSet* ds = DataSet();
    TFerroloArchive* a = Archivio();
    if (ds == nullptr || a == nullptr)
        return;
    try {
        clsString testo = FromQtString(GetEditText(column, row));
        int opzioni = 1;
        if (DataCell(column, row)) {
            const auto ci = static_cast<std::size_t>(column - FixedCols());
            const auto ri = static_cast<std::size_t>(row - FixedRows());
            // The bounds are tested before the element is read, and a cell beyond the loaded sizes
            // counts as hidden. Showing hidden elements skips the whole test.
            if (!showHidden_ && (ci >= larghezze_.size() || larghezze_[ci] == 0 || ri >= altezze_.size() ||
                                 altezze_[ri] == 0))
                return;
            const int r = SelectDataSetRow(row, column, false);
            const int idStile = r >= 0 && colStyle_ >= 0 ? ds->GetIntFieldByColumn(colStyle_, r, -1) : 0;
            // Three cases: a row without a style is drawn on white at size 10, a row with one
            // takes its look from ZSYST_STYLES, and a cell without a row keeps the silver
            // background set at the start.
            if (r >= 0 && idStile <= 0) {
                opzioni = static_cast<int>(0x80000000u);
                canvas.Font().SetSize(10);
                sfondo = vcl::clWhite;
            } else if (r >= 0) {
                const int q = a->SqlQuery(clsString("select * from ZSYST_STYLES where idStyle=") + Numero(idStile),
                                          clsString());
                if (q >= 0) {
                    const int bit = a->SqlGetSheetFontStyles(q);
                    opzioni |= bit;
                    canvas.Font().SetColor(a->SqlGetIntFieldByName(q, clsString("Color"), -1));
                    if (const int punti = a->SqlGetIntFieldByName(q, clsString("Size"), -1); punti > 0)
                        canvas.Font().SetSize(punti);
                    // Setting the style replaces the earlier one, so bold for a selected cell has
                    // to be added again.
                    vcl::TFontStyles dalloStile = condavero::StyleFlagsToFontStyles(bit);
                    if ((state & vcl::gdSelected) != 0)
                        dalloStile << vcl::fsBold;
                    canvas.Font().SetStyle(dalloStile);
                    sfondo = a->SqlGetIntFieldByName(q, clsString("BackColor"), -1);
                    const clsString disegno = a->SqlGetTextFieldByName(q, clsString("DrawFormula"), -1);
                    if (!disegno.IsEmpty()) {
                        // The draw formula sees the cell's text as #TEXT#, and its result is what
                        // gets painted; the data set is not changed. Push and pop enclose the
                        // variable so that it does not outlast this cell.
                        a->PushVariables();
                        a->AddVariable2(clsString("#TEXT#"), testo);
                        testo = a->Compute(disegno);
                        a->PopVariables();
                    }
                    a->SqlClose(q);
                }
            }
        }
        if (rect.Height() > 0)
            condavero::TextDraw(&canvas, testo, rect, opzioni, 1, 1, 1, 1, false, 30, vcl::clGray, sfondo, 0);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloSheet::DrawCell");
    }
}

void TFerroloSheet::SalvaDimensioni(bool columns)
{
    TFerroloArchive* a = Archivio();
    if (caricando_ || a == nullptr)
        return;
    try {
        // The leading zero fills element 0, so that the first data column or row lands at element
        // 1, where ShowData reads it.
        std::vector<int> dimensioni{0};
        const int primo = columns ? FixedCols() : FixedRows();
        const int fine = columns ? ColCount() : RowCount();
        const std::vector<int>& caricate = columns ? larghezze_ : altezze_;
        const std::vector<int>& memorizzate = columns ? larghezzeDmm_ : altezzeDmm_;
        for (int i = primo; i < fine; ++i) {
            const auto k = static_cast<std::size_t>(i - primo);
            const int px = columns ? ColWidths(i) : RowHeights(i);
            // An unchanged size keeps its stored value, so that a hidden one stays hidden and nothing drifts.
            if (k < caricate.size() && px == caricate[k])
                dimensioni.push_back(memorizzate[k]);
            else
                dimensioni.push_back(Dmm(px));
        }
        // The full list is passed each time, not just the size that changed.
        a->SetSheetColRowDims(foglio_, dimensioni, columns);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloSheet::SalvaDimensioni");
    }
}

void TFerroloSheet::ColWidthsChanged()
{
    SalvaDimensioni(true);
}

void TFerroloSheet::RowHeightsChanged()
{
    SalvaDimensioni(false);
}

bool TFerroloSheet::NotifyMe(const clsNotifyMessage* message)
{
    if (message == nullptr)
        return false;
    // Handling a notice can cause further ones, for example through ShowData; those that arrive
    // meanwhile are reported as handled and do nothing.
    if (notificando_)
        return true;
    const Guardia guardia(notificando_);
    try {
        TNotifyComponent::NotifyMe(*message);
        // Runs before the switch, so that the cases below ask for the data set after a vanished
        // source has been dealt with.
        ForgetGoneSource(*message);
        switch (message->Kind) {
        case nmDisconnected:
        case nmDestroying:
        case nmRemoveClient:
            HideEditor();
            update();
            break;
        // Repainting is enough for changed values, since DrawCell reads them from the data set
        // each time. The grid's extent, the column numbers and the sizes are renewed by ShowData
        // alone.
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
        case nmCursorChanged: {
            update();
            TFerroloDataSet* ds = DataSet();
            const int r = ds != nullptr ? ds->GetCurrentRow() : -1;
            if (r < 0 || colRow_ < 0 || colColumn_ < 0)
                break;
            // The reverse of the conversion in SelectDataSetRow: with one fixed row, Row 3 is grid
            // row 3; with two it is grid row 4.
            const int riga = ds->GetIntFieldByColumn(colRow_, r, -1) + FixedRows() - 1;
            const int colonna = ds->GetIntFieldByColumn(colColumn_, r, -1) + FixedCols() - 1;
            // The data set may stand on a cell outside the grid's present extent, or on one whose
            // Row is still 0; the focus then stays where it is.
            if (riga >= FixedRows() && riga < RowCount() && colonna >= FixedCols() && colonna < ColCount()) {
                // Keeps SelectCell from moving the data set in answer to a focus change that the
                // data set itself caused.
                const Guardia selezione(selezionando_);
                FocusCell(colonna, riga);
            }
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

bool TFerroloSheet::Compute()
{
    TFerroloArchive* a = Archivio();
    TFerroloDataSet* ds = DataSet();
    bool esito = false;
    try {
        esito = a != nullptr && a->ComputeSheets();
        // The recomputation clears the errors: a formula of the sheet shown that gave nothing says why in Error.
        if (esito && colFormula_ >= 0 && colValue_ >= 0 && colError_ >= 0) {
            const int righe = ds->GetRowCount();
            for (int r = 0; r < righe; ++r) {
                const clsString formula = ds->GetTextFieldByColumn(colFormula_, r, -1);
                if (formula.IsEmpty() || !ds->GetTextFieldByColumn(colValue_, r, -1).IsEmpty())
                    continue;
                clsString errore;
                // Computed once more for its message alone; the result is dropped. Rows without a
                // formula, or with a value, were passed over above.
                Compute(formula, errore);
                if (!errore.IsEmpty())
                    ds->SetTextFieldByColumn(colError_, errore, r, -1);
            }
        }
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloSheet::Compute");
    }
    update();
    return esito;
}

bool TFerroloSheet::FillSheet()
{
    TFerroloArchive* a = Archivio();
    bool esito = false;
    try {
        // The archive's count becomes a yes or no: a fill that produced nothing reports false,
        // just as a missing archive does.
        esito = a != nullptr && a->FillSheet(foglio_, 0, 0) > 0;
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloSheet::FillSheet");
    }
    update();
    return esito;
}

void TFerroloSheet::DefaultSheetColumnWidths()
{
    if (TFerroloArchive* a = Archivio())
        a->DefaultSheetColRowDim(foglio_, true, Dmm(DefaultColWidth()));
    update();
}

void TFerroloSheet::DefaultSheetRowHeights()
{
    if (TFerroloArchive* a = Archivio())
        a->DefaultSheetColRowDim(foglio_, false, Dmm(DefaultRowHeight()));
    update();
}

// row and column are grid positions, so the first data cell is (FixedRows(), FixedCols()) and
// reaches the archive as 1, 1. Exceptions end here and come back as false, which ImportXBRL relies
// on to restore the sheet.
bool TFerroloSheet::MergeSheetFromCSV(int row, int column, const vornbase::clsCStrings& lines, char separator,
                                      char quote)
{
    TFerroloArchive* a = Archivio();
    bool esito = false;
    try {
        esito = a != nullptr && a->MergeSheetFromCSV(foglio_, row - FixedRows() + 1, column - FixedCols() + 1, lines,
                                                     separator, quote);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloSheet::MergeSheetFromCSV");
    }
    update();
    return esito;
}

bool TFerroloSheet::InsertSheetElements(int row, int rowCount, int column, int columnCount)
{
    TFerroloArchive* a = Archivio();
    bool esito = false;
    try {
        // The default sizes go along in tenths of a millimetre, matching what the sheet stores.
        esito = a != nullptr && a->InsertSheetElements(foglio_, row - FixedRows() + 1, rowCount,
                                                       column - FixedCols() + 1, columnCount,
                                                       Dmm(DefaultRowHeight()), Dmm(DefaultColWidth()));
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloSheet::InsertSheetElements");
    }
    update();
    return esito;
}

bool TFerroloSheet::HideSheetElements(int row, int rowCount, int column, int columnCount)
{
    TFerroloArchive* a = Archivio();
    bool esito = false;
    try {
        esito = a != nullptr && a->HideShowSheetElements(foglio_, row - FixedRows() + 1, rowCount,
                                                         column - FixedCols() + 1, columnCount);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloSheet::HideSheetElements");
    }
    // Hiding lives in the stored sizes, which ShowData turns into pixels, so a repaint alone would
    // still use the old ones.
    ShowData();
    return esito;
}

bool TFerroloSheet::RemoveSheetElements(int row, int rowCount, int column, int columnCount)
{
    TFerroloArchive* a = Archivio();
    bool esito = false;
    try {
        esito = a != nullptr && a->RemoveSheetElements(foglio_, row - FixedRows() + 1, rowCount,
                                                       column - FixedCols() + 1, columnCount);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloSheet::RemoveSheetElements");
    }
    update();
    return esito;
}

bool TFerroloSheet::ImportXBRL(const clsString& document)
{
    TFerroloArchive* a = Archivio();
    if (a == nullptr)
        return false;
    try {
        a->ClearVariables();
        std::vector<Contesto> contesti;
        std::vector<Fatto> fatti;
        // The document is read in full before any cell is touched, so a malformed one leaves the
        // sheet as it was; the variables have been cleared by then.
        if (!LeggiIstanza(ToQt(document), contesti, fatti))
            return false;
        std::stable_sort(contesti.begin(), contesti.end(), [](const Contesto& x, const Contesto& y) {
            // Dates in year-month-day form sort by time as plain text. A context without an
            // instant has a second bar where others have a digit, so durations come after
            // instants. Equal keys stay in document order.
            return QStringLiteral("|") + x.Istante + QStringLiteral("|") + x.Inizio <
                   QStringLiteral("|") + y.Istante + QStringLiteral("|") + y.Inizio;
        });
        std::map<QString, QString> nomi;
        int istanti = 0;
        int durate = 0;
        for (const Contesto& c : contesti) {
            // Instants and durations are numbered separately, earliest first: instants 2022-12-31
            // and 2023-12-31 become i_1 and i_2, and a period starting 2023-01-01 becomes d_1.
            // Each variable holds the context's id.
            const QString nome = c.Istante.isEmpty() ? QStringLiteral("d_%1").arg(++durate)
                                                     : QStringLiteral("i_%1").arg(++istanti);
            a->AddVariable2(FromQtString(nome), FromQtString(c.Id));
            // If an id occurs twice, the map keeps the first name.
            nomi.emplace(c.Id, nome);
        }
        a->SheetImportXML(document);

        vornbase::clsCStrings righe;
        for (const Fatto& f : fatti) {
            const auto n = nomi.find(f.Contesto);
            // Skips the eight characters of "itcc-ci:". A fact "itcc-ci:TotaleAttivo" of 1000 in
            // context c1 gives the fields c1, Totale Attivo, 1000, its unit and the context's
            // variable name, such as i_1. The last is empty if the context is unknown.
            const QString riga = f.Contesto + QLatin1Char('\t') + Separa(f.Nome.mid(8)) + QLatin1Char('\t') +
                                 f.Testo + QLatin1Char('\t') + f.Unita + QLatin1Char('\t') +
                                 (n != nomi.end() ? n->second : QString()) + QLatin1Char('\t');
            righe.Add(new clsString(FromQtString(riga)));
        }
        // The sheet's rows from row 2 wait aside under a sheet number no sheet has, until the merge has worked.
        const clsString foglio = Numero(foglio_);
        // Sheet 7 is parked as -1000007. Taking the absolute value keeps the number at or below
        // -1000000 even when the sheet's own number is negative.
        const clsString parcheggio = Numero(-1000000 - std::abs(foglio_));
        // Clears rows that an earlier import may have left there, which would otherwise be mixed
        // in when the parked ones are moved back.
        a->SqlExecute(clsString("delete from ZSYST_CELLS where idSheet=") + parcheggio);
        a->SqlExecute(clsString("update ZSYST_CELLS set idSheet=") + parcheggio + " where idSheet=" + foglio +
                      " and Row>1");
        // Starts at sheet row 2, column 1, leaving row 1 untouched, in line with the "Row>1" in
        // the statements around it.
        const bool unito = MergeSheetFromCSV(FixedRows() + 1, FixedCols(), righe, '\t', '\0');
        if (unito) {
            a->SqlExecute(clsString("delete from ZSYST_CELLS where idSheet=") + parcheggio);
        } else {
            // A failed merge may have written some rows, so these go before the parked ones return
            // to the same positions.
            a->SqlExecute(clsString("delete from ZSYST_CELLS where idSheet=") + foglio + " and Row>1");
            a->SqlExecute(clsString("update ZSYST_CELLS set idSheet=") + foglio + " where idSheet=" + parcheggio);
        }
        // The data set reads the cells again, so that the sheet shows them.
        if (TFerroloDataSet* ds = DataSet())
            ds->Reload(true);
        return unito;
    } catch (...) {
        return false;
    }
}

}  // namespace ferrolo
