#pragma once
// A grid of panels, one per record of its data source, ColCount across and RowCount down. Every panel holds the same
// controls, made once by OnCreatePanel: on the current record's panel the data controls are bound to the source and
// edit it; the other panels show their records' values. A press anywhere on a panel first moves the data set to its
// record, so that the control pressed acts on that record. Records are neither inserted nor deleted here.
#include "screen/platform/vcl/Controls.h"

#include <QFrame>

#include <functional>
#include <memory>
#include <vector>

class QScrollBar;

namespace db {
class TDataSource;
}

namespace vcl {

class TDBCtrlGrid : public TWidget<QFrame> {
    Q_OBJECT
public:
    explicit TDBCtrlGrid(QWidget* parent);
    ~TDBCtrlGrid() override;

    void SetDataSource(db::TDataSource* source);
    db::TDataSource* DataSource() const;
    // The panels of a page; takes effect when the panels are made (the first time the grid is shown or reloaded).
    void SetLayout(int colCount, int rowCount);
    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    // The panels made, in reading order (row by row); the record of each is the first shown plus its index.
    const std::vector<QWidget*>& Panels() const { return panels_; }
    // The panel of the current record; null when the data set is closed or empty.
    QWidget* ActivePanel() const;
    // The record number shown by a panel; 0 for a hidden one.
    int PanelRecNo(const QWidget* panel) const;
    // Shows the records again from the data set.
    void Reload();

    // Builds the controls of one panel (its layout included).
    std::function<void(QWidget* panel)> OnCreatePanel;
    bool AllowInsert = false;
    bool AllowDelete = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    class Link;
    void MakePanels();
    void Watch(QObject* object);
    void Bind(QWidget* panel, bool active);
    void Fill(QWidget* panel, int recNo);

    std::unique_ptr<Link> link_;
    std::vector<QWidget*> panels_;
    QWidget* area_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    int colCount_ = 1;
    int rowCount_ = 3;
    int top_ = 1;
    bool reloading_ = false;
};

}  // namespace vcl
