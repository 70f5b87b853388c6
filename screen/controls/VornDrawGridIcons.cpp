#include "screen/controls/VornDrawGridIcons.h"

#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/TCanvas.h"

#include <QIcon>
#include <QPainter>

namespace condavero {

TVornDrawGridIcons::TVornDrawGridIcons(QWidget* parent) : vcl::TDrawGrid(parent) {}

void TVornDrawGridIcons::SetImages(vcl::TImageList* images)
{
    images_ = images;
    if (images_ != nullptr && ColCount() != 0)
        SetRowCount((images_->Count() + ColCount() - 1) / ColCount());
    update();
}

void TVornDrawGridIcons::SetIconIndex(int index)
{
    if (index == GetIconIndex() || ColCount() == 0 || RowCount() == 0 || index < 0)
        return;
    const int row = index / ColCount();
    if (row < RowCount())
        FocusCell(index % ColCount(), row);
}

void TVornDrawGridIcons::DrawCell(int column, int row, const vcl::TRect& rect, vcl::TGridDrawState state)
{
    vcl::TDrawGrid::DrawCell(column, row, rect, state);
    if (images_ == nullptr)
        return;
    const int w = images_->Width();
    const int h = images_->Height();
    const int x = rect.Left + (rect.Width() - w) / 2;
    const int y = rect.Top + (rect.Height() - h) / 2;
    Canvas()->DrawFocusRect(vcl::Rect(x - 1, y - 1, x + w + 2, y + h + 2));
    const int index = ComputeIconIndex(column, row);
    if (index < images_->Count())
        images_->Icon(index).paint(Canvas()->Painter(), QRect(x, y, w, h));
}

}  // namespace condavero
