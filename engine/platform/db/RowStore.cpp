/*
 * Rows lie one after another in a single array of cells, and the bytes of texts and blobs lie
 * apart in chunks that the cells point into. AddRow grows the array, while SetCell and CopyCell
 * fill cells and take their bytes through Copy, which calls NewChunk when the current chunk is
 * short. Reading converts late: Get hands the cell and its column's type to CellValue, which
 * passes server text on to ServerValue. A cell is found by row times the number of columns, so
 * Columns must be set before the first row and keep its length while rows exist.
 */
#include "engine/platform/db/RowStore.h"

#include "engine/platform/db/CellVector.h"
#include "engine/platform/db/DbError.h"

#include <sys/mman.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>

namespace db {

namespace {

// Up to this size the cells live on the heap; beyond it in a mapping of their own, which grows without copying and
// takes huge pages where the system allows.
constexpr std::size_t kMapThreshold = std::size_t{1} << 18;
constexpr std::size_t kPage = 4096;
// Stops the doubling of chunk sizes only: a longer value still gets a chunk of its own length.
constexpr std::size_t kMaxChunk = std::size_t{4} << 20;

// Gives 4096 for 1 or 4096 bytes and 8192 for 4097. Growing and unmapping both go through it, so
// they name the same length for the same mapping.
std::size_t PageRound(std::size_t bytes)
{
    return (bytes + kPage - 1) / kPage * kPage;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// A number as the server writes it ("NaN" and "Infinity" included); 0 when it is not one.
double ServerFloat(std::string_view text)
{
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

// PostgreSQL's text of a value, read by the column's type; a text that does not read stays a text.
db::Value ServerValue(std::string_view text, TFieldType type)
{
    switch (type) {
    case TFieldType::ftBoolean:
        return db::Value(!text.empty() && text[0] == 't');
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftAutoInc: {
        std::int64_t v = 0;
        const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text must be consumed: "12.5" stops at the point and stays a text instead of
        // becoming 12.
        if (ec == std::errc() && ptr == text.data() + text.size())
            return db::Value(v);
        break;
    }
    case TFieldType::ftFloat:
        return db::Value(ServerFloat(text));
    case TFieldType::ftBCD: {
        Currency c;
        if (Currency::FromText(text, c))
            return db::Value(c);
        return db::Value(ServerFloat(text));
    }
    case TFieldType::ftCurrency: {
        // The server writes money in its own form ("$1,234.50"): the digits, the point and the sign are the amount.
        std::string plain;
        // "$1,234.50" becomes "1234.50" before it is parsed.
        for (char ch : text)
            if ((ch >= '0' && ch <= '9') || ch == '.' || ch == '-')
                plain += ch;
        Currency c;
        if (Currency::FromText(plain, c))
            return db::Value(c);
        break;
    }
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: {
        TDateTime d;
        if (ParseDateTime(std::string(text), d))
            return db::Value(d);
        break;
    }
    case TFieldType::ftBlob:
        // PostgreSQL's hex form of bytea: "\x4142" has six characters, so (6 - 2) / 2 gives two
        // bytes, 0x41 and 0x42.
        if (text.size() >= 2 && text[0] == '\\' && text[1] == 'x') {
            Blob blob;
            const std::size_t size = (text.size() - 2) / 2;
            blob.Bytes.resize(size);
            // Written through the pointers: a large blob reads in the Debug build as fast as the digits allow.
            const char* hex = text.data() + 2;
            unsigned char* bytes = blob.Bytes.data();
            for (std::size_t i = 0; i < size; ++i)
                bytes[i] = static_cast<unsigned char>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]));
            return db::Value(std::move(blob));
        }
        break;
    default:
        break;
    }
    return db::Value(std::string(text));
}

}  // namespace

// The cell's kind decides first and the column's type only refines it. Bool, Scaled and Date
// cells, which SetCell writes from converted values, come back as they are whatever the type.
db::Value CellValue(const RowStore::Cell& cell, TFieldType type)
{
    using Kind = RowStore::Kind;
    switch (cell.Type) {
    case Kind::Null:
        return {};
    case Kind::Bool:
        return db::Value(cell.Int != 0);
    case Kind::Scaled:
        return db::Value(Currency::FromScaled(cell.Int));
    case Kind::Date:
        return db::Value(TDateTime{cell.Float});
    case Kind::Int: {
        const std::int64_t v = cell.Int;
        if (type == TFieldType::ftBoolean)
            return db::Value(v != 0);
        if (type == TFieldType::ftFloat)
            return db::Value(static_cast<double>(v));
        // Currency counts ten-thousandths, so 12 becomes 120000. The bounds keep the
        // multiplication from overflowing; an integer beyond them is returned as a plain integer.
        if ((type == TFieldType::ftBCD || type == TFieldType::ftCurrency) && v < INT64_MAX / 10000 &&
            v > INT64_MIN / 10000)
            return db::Value(Currency::FromScaled(v * 10000));
        return db::Value(v);
    }
    case Kind::Float: {
        const double v = cell.Float;
        Currency c;
        if ((type == TFieldType::ftBCD || type == TFieldType::ftCurrency) && Currency::FromDouble(v, c))
            return db::Value(c);
        if (type == TFieldType::ftBoolean)
            return db::Value(v != 0);
        return db::Value(v);
    }
    case Kind::Text:
        // SQLite has no date type of its own, so dates can arrive as text; one that does not parse
        // is returned as text.
        if (type == TFieldType::ftDate || type == TFieldType::ftDateTime || type == TFieldType::ftTime) {
            TDateTime d;
            if (ParseDateTime(std::string(cell.View()), d))
                return db::Value(d);
        }
        return db::Value(std::string(cell.View()));
    case Kind::Blob: {
        Blob blob;
        blob.Bytes.assign(cell.Bytes, cell.Bytes + cell.Length);
        return db::Value(std::move(blob));
    }
    case Kind::ServerText:
        return ServerValue(cell.View(), type);
    }
    return {};
}

RowStore::~RowStore()
{
    Clear();
}

// Columns and the source number survive either way. With keepMemory the cell array, its capacity
// and the first chunk stay too, and the next rows overwrite them, so no pointer to an earlier cell
// or text may be used afterwards.
void RowStore::Clear(bool keepMemory)
{
    owners_.clear();
    rows_ = 0;
    if (keepMemory) {
        FreeChunks(1);
        free_ = chunks_.empty() ? nullptr : chunks_[0].Bytes;
        room_ = chunks_.empty() ? 0 : chunks_[0].Size;
        return;
    }
    const std::size_t bytes = capacity_ * sizeof(Cell);
    // The same threshold that AddRow applies tells a mapping from a heap block. An empty store has
    // capacity 0 and reaches free with a null pointer, which does nothing.
    if (bytes >= kMapThreshold)
        munmap(cells_, PageRound(bytes));
    else
        std::free(cells_);
    cells_ = nullptr;
    rows_ = 0;
    capacity_ = 0;
    FreeChunks(0);
    free_ = nullptr;
    room_ = 0;
    nextChunk_ = 4096;
}

// The returned pointer holds until a later AddRow has to grow the array, which may move every
// cell. Capacity counts cells, not rows.
RowStore::Cell* RowStore::AddRow(bool blank)
{
    const std::size_t width = Columns.size();
    const std::size_t need = (rows_ + 1) * width;
    if (need > capacity_) {
        // Doubling keeps the cost of growing low over many rows. With 10 columns the first row
        // takes 64 cells; the seventh needs 70 and gets 128.
        const std::size_t capacity = std::max<std::size_t>(need, std::max<std::size_t>(capacity_ * 2, 64));
        const std::size_t oldBytes = capacity_ * sizeof(Cell);
        const std::size_t newBytes = capacity * sizeof(Cell);
        void* grown = nullptr;
        // Three ways to grow: heap to heap, mapping to mapping, and the one passage from heap to
        // mapping, which has to copy. The members change only after success, so a failed
        // allocation leaves the old rows in place.
        if (newBytes < kMapThreshold) {
            grown = std::realloc(cells_, newBytes);
            if (grown == nullptr)
                throw std::bad_alloc();
        } else if (oldBytes >= kMapThreshold) {
            grown = mremap(cells_, PageRound(oldBytes), PageRound(newBytes), MREMAP_MAYMOVE);
            if (grown == MAP_FAILED)
                throw std::bad_alloc();
        } else {
            grown = mmap(nullptr, PageRound(newBytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (grown == MAP_FAILED)
                throw std::bad_alloc();
            // There is no old block when the very first row is already wide enough to need a
            // mapping.
            if (cells_ != nullptr)
                std::memcpy(grown, cells_, rows_ * width * sizeof(Cell));
            std::free(cells_);
        }
        // Only a hint: the mapping works the same if the system declines it, so the result is not
        // looked at.
        if (newBytes >= kMapThreshold)
            madvise(grown, PageRound(newBytes), MADV_HUGEPAGE);
        cells_ = static_cast<Cell*>(grown);
        capacity_ = capacity;
    }
    Cell* row = cells_ + rows_ * width;
    for (std::size_t c = 0; blank && c < width; ++c) {
        row[c].Int = 0;
        row[c].Length = 0;
        row[c].Type = Kind::Null;
    }
    ++rows_;
    return row;
}

// What was left of the previous chunk is not used again. With the next size at 4096, a value of
// 10000 bytes gets a chunk of 10000, and the size after it becomes 8192.
void RowStore::NewChunk(std::size_t length)
{
    // A cell keeps its length in 32 bits. No chunk is ever larger than that limit, so a longer
    // value never fits the room left and is bound to pass here.
    if (length > UINT32_MAX)
        DatabaseError("Valore troppo grande per un campo");
    const std::size_t size = std::max(length, nextChunk_);
    chunks_.push_back({static_cast<char*>(AllocateCells(size)), size});
    free_ = chunks_.back().Bytes;
    room_ = size;
    nextChunk_ = std::min(nextChunk_ * 2, kMaxChunk);
}

// Frees from the newest back, so keeping one leaves the first chunk, which Clear then starts
// filling again.
void RowStore::FreeChunks(std::size_t keep)
{
    while (chunks_.size() > keep) {
        FreeCells(chunks_.back().Bytes, chunks_.back().Size);
        chunks_.pop_back();
    }
}

// Texts and blobs are copied into the store, so the value may go away afterwards. The bytes of a
// text that is overwritten stay in their chunk until the store is cleared.
void RowStore::SetCell(Cell& cell, const db::Value& value)
{
    struct Visitor {
        RowStore& Store;
        Cell& Target;
        void operator()(std::monostate) const { Target.Type = Kind::Null; }
        void operator()(bool v) const
        {
            Target.Int = v ? 1 : 0;
            Target.Type = Kind::Bool;
        }
        void operator()(std::int64_t v) const
        {
            Target.Int = v;
            Target.Type = Kind::Int;
        }
        void operator()(double v) const
        {
            Target.Float = v;
            Target.Type = Kind::Float;
        }
        void operator()(Currency v) const
        {
            Target.Int = v.Val;
            Target.Type = Kind::Scaled;
        }
        void operator()(const std::string& v) const
        {
            Target.Bytes = Store.Copy(v.data(), v.size());
            Target.Length = static_cast<std::uint32_t>(v.size());
            Target.Type = Kind::Text;
        }
        void operator()(TDateTime v) const
        {
            Target.Float = v.Val;
            Target.Type = Kind::Date;
        }
        void operator()(const Blob& v) const
        {
            Target.Bytes = Store.Copy(reinterpret_cast<const char*>(v.Bytes.data()), v.Bytes.size());
            Target.Length = static_cast<std::uint32_t>(v.Bytes.size());
            Target.Type = Kind::Blob;
        }
    };
    cell.Length = 0;
    std::visit(Visitor{*this, cell}, value.Data());
}

// Expects one value for each column. The row starts as nulls, so if a copy throws midway the cells
// not yet written still read as null.
void RowStore::AppendValues(const db::Value* values)
{
    Cell* row = AddRow();
    for (std::size_t c = 0; c < Columns.size(); ++c)
        SetCell(row[c], values[c]);
}

void RowStore::SetValue(std::size_t row, std::size_t column, const db::Value& value)
{
    SetCell(cells_[row * Columns.size() + column], value);
}

void RowStore::CopyCell(Cell& target, const Cell& source)
{
    // The plain copy brings the source's pointer along; the copy of the bytes then replaces it, so
    // the target does not depend on the other store's memory. Server text keeps its kind and is
    // still converted only when read.
    target = source;
    if (source.Type == Kind::Text || source.Type == Kind::Blob || source.Type == Kind::ServerText)
        target.Bytes = Copy(source.Bytes, source.Length);
}

db::Value RowStore::Get(std::size_t row, std::size_t column) const
{
    return CellValue(At(row, column), Columns[column].Type);
}

// Skips the conversion that Get makes: an integer 1 in a boolean column gives 1 here and true
// there, and server text stays text. The kinds left to CellValue do not depend on the column's
// type.
db::Value RowStore::Stored(std::size_t row, std::size_t column) const
{
    const Cell& cell = At(row, column);
    switch (cell.Type) {
    case Kind::Int:
        return db::Value(cell.Int);
    case Kind::Float:
        return db::Value(cell.Float);
    case Kind::Text:
    case Kind::ServerText:
        return db::Value(std::string(cell.View()));
    default:
        return CellValue(cell, Columns[column].Type);
    }
}

}  // namespace db
