#pragma once
// A grid showing every image of an image list, one a cell, row by row; the picked icon is known by its index.
#include "screen/platform/vcl/Grids.h"

namespace vcl {
class TImageList;
}

namespace condavero {

class TVornDrawGridIcons : public vcl::TDrawGrid {
public:
    explicit TVornDrawGridIcons(QWidget* parent);

    vcl::TImageList* GetImages() const { return images_; }
    // Takes the list (not owned) and gives every icon a cell.
    void SetImages(vcl::TImageList* images);
    int ComputeIconIndex(int column, int row) const { return column + row * ColCount(); }
    int GetIconIndex() const { return ComputeIconIndex(Col(), Row()); }
    // Selects the icon's cell; an index out of the grid changes nothing.
    void SetIconIndex(int index);
    void Reload() {}

protected:
    void DrawCell(int column, int row, const vcl::TRect& rect, vcl::TGridDrawState state) override;

private:
    vcl::TImageList* images_ = nullptr;
};

}  // namespace condavero
