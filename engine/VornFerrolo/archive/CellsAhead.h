#pragma once
// The cells of a sheet's fill made ahead, apart from the archive (outside the server's lock): one data row for each
// place of the rows by the columns asked, row by row, with the values of the cells' table and its sheet and place set.
// While a clsCellsAhead lives, FillSheet on this thread takes the rows of the places it fills from its block when the
// block was made for that sheet, for the cells' table as it is and for a rectangle holding every place it fills;
// otherwise it makes them as ever. The rows it does not take stay in the block, and go with it.
#include "engine/VornFerrolo/values/clsRow.h"

#include <memory>
#include <vector>

namespace ferrolo {

class clsTableInfo;

struct clsCellsBlock {
    int sheet = -1;
    int rows = 0;
    int columns = 0;
    // The cells' table's fields the rows were made for.
    clsString names;
    clsString types;
    // The place (row r, column c) at (r - 1) * columns + c - 1.
    std::vector<std::unique_ptr<clsRowData>> cells;
};

// Empty when the definition has no sheet, row or column field, or computes a formula.
clsCellsBlock MakeCellsBlock(const clsTableInfo& definition, int sheet, int rows, int columns);

class clsCellsAhead {
public:
    explicit clsCellsAhead(clsCellsBlock& block) noexcept;
    ~clsCellsAhead();
    clsCellsAhead(const clsCellsAhead&) = delete;
    clsCellsAhead& operator=(const clsCellsAhead&) = delete;

    // None outside one.
    static clsCellsBlock* Current() noexcept;

private:
    clsCellsBlock* previous_;
};

}  // namespace ferrolo
