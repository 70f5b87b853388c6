#pragma once
#include "engine/platform/db/Value.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace db {

// The calculated values of a data set's rows, each row's together, held in blocks of rows: a row added after the
// last one never moves the others, so posting a new record costs the same whatever the data set holds.
class CalcRows {
public:
    // `rows` rows of `width` null values; the memory of the blocks no longer needed goes back.
    void Reset(std::size_t width, std::size_t rows)
    {
        width_ = width;
        rows_ = 0;
        blocks_.clear();
        Resize(rows);
    }
    // Forgets the rows from `rows` on, or adds null rows up to it.
    void Resize(std::size_t rows)
    {
        for (std::size_t row = rows; row < rows_; ++row)
            for (std::size_t c = 0; c < width_; ++c)
                Row(row)[c] = Value();
        if (width_ > 0)
            while (blocks_.size() * kRowsPerBlock < rows)
                blocks_.push_back(std::make_unique<Value[]>(kRowsPerBlock * width_));
        rows_ = rows;
    }
    // A new last row holding `values` (the width's worth).
    void Append(const Value* values)
    {
        Resize(rows_ + 1);
        for (std::size_t c = 0; c < width_; ++c)
            Row(rows_ - 1)[c] = values[c];
    }
    // The row's values; none when the rows have no calculated values.
    Value* Row(std::size_t row)
    {
        return width_ == 0 ? nullptr : blocks_[row / kRowsPerBlock].get() + (row % kRowsPerBlock) * width_;
    }
    const Value& At(std::size_t row, std::size_t column) const
    {
        return blocks_[row / kRowsPerBlock][(row % kRowsPerBlock) * width_ + column];
    }

private:
    static constexpr std::size_t kRowsPerBlock = 1024;
    std::size_t width_ = 0;
    std::size_t rows_ = 0;
    std::vector<std::unique_ptr<Value[]>> blocks_;
};

}  // namespace db
