#pragma once
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/Controls.h"
#include "screen/platform/vcl/Grids.h"

#include <QTableView>

#include <cstdint>
#include <memory>
#include <vector>

namespace vcl {

class TCanvas;
class TDBGrid;

// A column of the grid: the field it shows, its title and width.
class TColumn {
public:
    QString FieldName;
    QString Title;
    int Width = 64;
    // Zero: as the field says (numbers right).
    Qt::Alignment Alignment;
    bool ReadOnly = false;
    bool Visible = true;
    // Texts offered by a drop-down box when the cell is edited; any other text may still be typed.
    QStringList PickList;
    // The words shown for a column of codes, each after the stored text it stands for ("1", "Avere"); a code
    // not listed shows as it is.
    QList<QPair<QString, QString>> CodeTexts;
    // What the cell of the current record shows: the field's display text, or the words of its code.
    QString CellText() const;
    // The field of the grid's data set; null when the set is closed or has no such field.
    db::TField* Field() const { return field_; }

private:
    friend class TDBGrid;
    db::TField* field_ = nullptr;
    // The field list and the name the field was found with: it is looked up again when either changes.
    std::uint64_t fieldsVersion_ = 0;
    QString boundName_;
    // The title and width were worked out from the field the first time it was bound.
    bool fitted_ = false;
};


// The display options the grid honours: dgIndicator shows a narrow column marking the current row, dgRowSelect
// selects whole rows and leaves the cells read-only.
enum TDBGridOption : unsigned { dgIndicator = 1U << 0U, dgRowSelect = 1U << 1U };
using TDBGridOptions = unsigned;

using TDrawColumnCellEvent =
    std::function<void(QObject* sender, TCanvas& canvas, const TRect& rect, int dataCol, TColumn& column,
                       TGridDrawState state)>;

// The data-aware grid: a row per record, a column per field. The current row is the data set's record; moving it
// posts; typing in a cell puts the set in edit, leaving the cell writes the field, Escape cancels.
class TDBGrid : public TWidget<QTableView> {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent);
    ~TDBGrid() override;

    db::TDataSource* DataSource() const;
    void SetDataSource(db::TDataSource* source);
    // The columns placed in code; without any, one per visible field of the data set.
    TColumn& AddColumn(const QString& fieldName, const QString& title = QString(), int width = 0);
    void ClearColumns();
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    TColumn& Columns(int index) { return *columns_[static_cast<std::size_t>(index)]; }
    db::TField* SelectedField() const;
    int SelectedIndex() const;

    bool ReadOnly = false;
    TDBGridOptions Options() const { return options_; }
    void SetOptions(TDBGridOptions options);
    // The default drawing of a cell is left out when false; OnDrawColumnCell then paints it all.
    bool DefaultDrawing = true;
    TDrawColumnCellEvent OnDrawColumnCell;
    TNotifyEvent OnCellClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnColEnter;

    // Draws one cell; the fields read the cell's row. Derived grids override it; the base paints the default text
    // (when DefaultDrawing) and calls OnDrawColumnCell.
    virtual void DrawColumnCell(TCanvas& canvas, const TRect& rect, int dataCol, TColumn& column,
                                TGridDrawState state);
    // The default text of the cell, in the column's alignment.
    void DefaultDrawColumnCell(TCanvas& canvas, const TRect& rect, int dataCol, TColumn& column,
                               TGridDrawState state);

protected:
    // The title a bound column shows: its own, else its field's label.
    virtual QString ColumnTitle(const TColumn& column) const;
    void keyPressEvent(QKeyEvent* event) override;
    // The rows are painted in one display pass: each row's calculated fields are worked out once, not per cell.
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool TakesTabs() const override { return false; }

private:
    class Model;
    class Delegate;
    class Link;
    friend class Model;
    friend class Delegate;
    friend class Link;

    void BindColumns();
    // BindColumns for a change that touched only the record's state, or only the row (-1: any).
    void BindChanged(bool stateOnly, int row);
    void PaintGridLines(const QRegion& region);
    // After a change noted in the data: every grid whose kept calculated cells may be out of date paints all its
    // rows again.
    static void DataNoted();
    // The data set's CalculatedSources() when it keeps its calculated cells; else 0.
    std::uint64_t KeptSources() const;
    // When control returns to the event loop, the current record's calculated cells follow what they read.
    void FollowCurrentLater();
    void DataChanged(db::TDataEvent event, db::TField* field);
    void SyncCurrent();
    bool Editing() const;
    db::TDataSet* DataSet() const;

    std::unique_ptr<Link> link_;
    Model* model_;
    std::vector<std::unique_ptr<TColumn>> columns_;
    bool ownColumns_ = false;
    bool syncing_ = false;
    // KeptSources() when the rows were last painted, or a paint of all of them asked for.
    std::uint64_t askedSources_ = 0;
    bool followPending_ = false;
    // The open editor put the row in edit.
    bool editorEdit_ = false;
    int lastColumn_ = 0;
    TDBGridOptions options_ = 0;
};

}  // namespace vcl
