#pragma once

// The page-document device: pages made of absolutely placed cells instead of table rows. It owns the cells, lays
// them out when the engine computes, files them by page and draws each page once for every copy asked for.

#include "screen/print/VornPrinter.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace condavero {

class clsCell;

class TVornWord : public TVornPrinter {
public:
    explicit TVornWord(QWidget* parent = nullptr);
    ~TVornWord() override;

    // The new cell, appended to Cells; a picture name that gives no background leaves it without picture.
    clsCell* AddCell(const vornbase::clsString& text, int style, const vcl::TRect& rect, int page, int options,
                     int tag, const vornbase::clsString& pictureName, int picturePos, int pictureWidth, int record,
                     int copy, int pictureMargin);
    // A body cell below the previous one (with the gap, or touching it), beside the row cell, below the heading
    // and flowing inside the area; the previous cell becomes it.
    clsCell* LinkBodyCell(const vornbase::clsString& text, clsCell* area, clsCell*& previous, clsCell* row,
                          clsCell* heading, int style, int page, int gap);
    // False when the cell is not one of the device's.
    bool RemoveCell(clsCell* cell, bool compact);
    void DestroyCells();

    void Compute(vcl::TCanvas* canvas) override;
    bool DrawCustomPage(vcl::TCanvas* canvas, int page) override;
    // A click at (x, y) of the shown page: the first clickable cell of the current page under it.
    void MouseDown(int x, int y);

    std::function<void(TVornWord*, clsCell*)> OnClickCell;
    bool GrayMode = false;
    std::vector<std::vector<int>> PageCellIndexes;
    std::vector<std::unique_ptr<clsCell>> Cells;

    // Storage of the report that fills module pages; the device never reads or clears it.
    std::map<std::string, int> NamedInts;
    std::vector<std::pair<std::string, std::vector<int>>> NamedIntLists;
    std::map<std::string, std::vector<vornbase::clsString>> NamedStringLists;
    std::vector<int> ModulePageCounts;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace condavero
