#pragma once
// The data grid of the list and record forms: the platform grid with cells painted in stripes that follow the
// records, a colour event for single cells, Backspace that empties a lookup cell and Ctrl+Delete that deletes
// nothing.
#include "screen/platform/vcl/DBGrids.h"

#include <functional>

namespace condavero {

using TSelectBackColorEvent = std::function<void(QObject* sender, int col, int row, db::TDataSet* dataSet,
                                                 vcl::TColor& backColor, vcl::TColor& fontColor)>;

class TVornDBGrid : public vcl::TDBGrid {
public:
    // Rows and columns before the data cells: the title row and the indicator column.
    static constexpr int FixedRows = 1;
    static constexpr int FixedCols = 1;

    explicit TVornDBGrid(QWidget* parent);

    vcl::TColor ColorDefault() const { return colorDefault_; }
    void SetColorDefault(vcl::TColor value) { Store(colorDefault_, value); }
    vcl::TColor ColorHighlight() const { return colorHighlight_; }
    void SetColorHighlight(vcl::TColor value) { Store(colorHighlight_, value); }
    vcl::TColor ColorHighlightText() const { return colorHighlightText_; }
    void SetColorHighlightText(vcl::TColor value) { Store(colorHighlightText_, value); }
    vcl::TColor ColorColumns() const { return colorColumns_; }
    void SetColorColumns(vcl::TColor value) { Store(colorColumns_, value); }
    vcl::TColor ColorRows() const { return colorRows_; }
    void SetColorRows(vcl::TColor value) { Store(colorRows_, value); }
    vcl::TColor ColorColumnsRows() const { return colorColumnsRows_; }
    void SetColorColumnsRows(vcl::TColor value) { Store(colorColumnsRows_, value); }
    vcl::TColor ColorText() const { return colorText_; }
    void SetColorText(vcl::TColor value) { Store(colorText_, value); }
    bool PaintColumns() const { return paintColumns_; }
    void SetPaintColumns(bool value) { Store(paintColumns_, value); }
    bool PaintRows() const { return paintRows_; }
    void SetPaintRows(bool value) { Store(paintRows_, value); }
    // The stripe colours of the record forms.
    void SetStripes();

    vcl::TNotifyEvent OnScroll;
    TSelectBackColorEvent OnSelectBackColor;

    // Scrolls by that many records; a call from inside a scroll does nothing.
    void Scroll(int distance);
    int ScrollTotal() const { return scrollTotal_; }

    void DrawColumnCell(vcl::TCanvas& canvas, const vcl::TRect& rect, int dataCol, vcl::TColumn& column,
                        vcl::TGridDrawState state) override;

protected:
    // A title that is only the field's name reads as words ("QuotaAcconti": "Quota acconti").
    QString ColumnTitle(const vcl::TColumn& column) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    template <class T> void Store(T& field, T value)
    {
        if (field != value) {
            field = value;
            viewport()->update();
        }
    }
    void Scrolled(int value);

    vcl::TColor colorDefault_ = 0;
    vcl::TColor colorHighlight_ = 0;
    vcl::TColor colorHighlightText_ = 0;
    vcl::TColor colorColumns_ = 0;
    vcl::TColor colorRows_ = 0;
    vcl::TColor colorColumnsRows_ = 0;
    vcl::TColor colorText_ = 0;
    bool paintColumns_ = false;
    bool paintRows_ = false;
    int scrollTotal_ = 0;
    int scrollValue_ = 0;
    bool scrolling_ = false;
};

}  // namespace condavero
