#pragma once
#include "engine/platform/db/FieldType.h"
#include "engine/platform/db/Value.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

struct ColumnInfo {
    std::string Name;
    TFieldType Type = TFieldType::ftUnknown;
    // The declared width of a text column; 0 when it has none.
    int Size = 0;
    // The decimals a declared decimal or numeric column keeps; -1 when it declares none.
    int Places = -1;
    // The table and column the value comes from; empty for expressions.
    std::string BaseTable;
    std::string BaseColumn;
};

// The rows of a data set in the compact form the driver gives them: each cell holds the database's own value (an
// SQLite integer, real, text or blob; PostgreSQL's text of the value), converted to the column's type only when a
// field reads it. Rows written back by the data set hold their converted values.
class RowStore {
public:
    enum class Kind : std::uint8_t { Null, Int, Float, Text, Blob, ServerText, Bool, Scaled, Date };

    struct Cell {
        union {
            std::int64_t Int;
            double Float;
            const char* Bytes;
        };
        std::uint32_t Length;
        Kind Type;

        std::string_view View() const { return {Bytes, Length}; }
    };

    RowStore() = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;
    ~RowStore();

    std::vector<ColumnInfo> Columns;

    std::size_t ColumnCount() const { return Columns.size(); }
    std::size_t RowCount() const { return rows_; }
    const Cell& At(std::size_t row, std::size_t column) const { return cells_[row * Columns.size() + column]; }
    // The value converted to the column's type.
    db::Value Get(std::size_t row, std::size_t column) const;
    // The value exactly as the database holds it, for a condition that must find the row again.
    db::Value Stored(std::size_t row, std::size_t column) const;

    // A new row of null cells, for a driver to fill; with `blank` false the cells are left for the caller to write
    // every one.
    Cell* AddRow(bool blank = true);
    // Copies bytes into the store's own memory.
    const char* Copy(const char* bytes, std::size_t length)
    {
        if (length > room_)
            NewChunk(length);
        char* out = free_;
        if (length > 0)
            std::memcpy(out, bytes, length);
        free_ += length;
        room_ -= length;
        return out;
    }
    // Memory the cells point into (a driver's result) that must live as long as the store.
    void Keep(std::shared_ptr<const void> owner) { owners_.push_back(std::move(owner)); }

    // What filled the columns, for a driver that fills the same store again.
    std::uint64_t Source() const { return source_; }
    void SetSource(std::uint64_t source) { source_ = source; }

    void AppendValues(const db::Value* values);
    void SetValue(std::size_t row, std::size_t column, const db::Value& value);
    // Copies a cell of another store, bytes included.
    void CopyCell(Cell& target, const Cell& source);
    Cell* MutableRow(std::size_t row) { return cells_ + row * Columns.size(); }
    // Forgets the rows from `count` on.
    void Truncate(std::size_t count) { rows_ = count < rows_ ? count : rows_; }
    // Forgets the rows; with `keepMemory` the room stays for the next ones.
    void Clear(bool keepMemory = false);

private:
    void SetCell(Cell& cell, const db::Value& value);

    Cell* cells_ = nullptr;
    std::size_t rows_ = 0;
    std::size_t capacity_ = 0;
    struct Chunk {
        char* Bytes;
        std::size_t Size;
    };
    void FreeChunks(std::size_t keep);
    void NewChunk(std::size_t length);

    std::vector<Chunk> chunks_;
    char* free_ = nullptr;
    std::size_t room_ = 0;
    std::size_t nextChunk_ = 4096;
    std::vector<std::shared_ptr<const void>> owners_;
    std::uint64_t source_ = 0;
};

// A cell read as a value of the type.
db::Value CellValue(const RowStore::Cell& cell, TFieldType type);

}  // namespace db
