/*
 * Describes one result column, gives it a buffer suited to its SQL type, takes in its values and
 * turns them into text. Attach leads through Describe to AllocateBuffer, after which values arrive
 * in one of two ways: Bind lets the driver fill a block of rows and UseRow picks one, or ReadValue
 * asks for the current row with SQLGetData. Both ways leave their outcome in value_, length_ and
 * null_, which ReadText then converts. UseRow and ReadWhole work together on long text, the first
 * detecting a value that was cut and the second reading it in full. An empty buffer marks a type
 * that is not read, and such a column counts as null.
 */
#include "engine/VornFerrolo/odbc/clsOdbcSql.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kvodbc {

// The header's own type numbers are held to those of sql.h here, because the code compares them
// directly with what SQLDescribeCol returns.
static_assert(sqltype::Char == SQL_CHAR && sqltype::Numeric == SQL_NUMERIC && sqltype::Decimal == SQL_DECIMAL
              && sqltype::Integer == SQL_INTEGER && sqltype::SmallInt == SQL_SMALLINT && sqltype::Float == SQL_FLOAT
              && sqltype::Real == SQL_REAL && sqltype::Double == SQL_DOUBLE && sqltype::VarChar == SQL_VARCHAR
              && sqltype::TypeDate == SQL_TYPE_DATE && sqltype::TypeTime == SQL_TYPE_TIME
              && sqltype::TypeTimestamp == SQL_TYPE_TIMESTAMP && sqltype::IntervalFirst == SQL_INTERVAL_YEAR
              && sqltype::IntervalLast == SQL_INTERVAL_MINUTE_TO_SECOND && sqltype::LongVarChar == SQL_LONGVARCHAR
              && sqltype::Binary == SQL_BINARY && sqltype::VarBinary == SQL_VARBINARY
              && sqltype::LongVarBinary == SQL_LONGVARBINARY && sqltype::BigInt == SQL_BIGINT
              && sqltype::TinyInt == SQL_TINYINT && sqltype::Bit == SQL_BIT && sqltype::WChar == SQL_WCHAR
              && sqltype::WVarChar == SQL_WVARCHAR && sqltype::WLongVarChar == SQL_WLONGVARCHAR
              && sqltype::Guid == SQL_GUID);

namespace {

// The first piece of a character value; longer values are read on.
constexpr std::size_t FirstPiece = 256;

// Dates, times, timestamps, intervals and GUIDs are all fetched as short text written by the
// driver. The range checks rely on the type numbers being contiguous, 91 to 93 and 101 to 113.
bool IsDateLike(short type)
{
    return (type >= sqltype::TypeDate && type <= sqltype::TypeTimestamp)
           || (type >= sqltype::IntervalFirst && type <= sqltype::IntervalLast) || type == sqltype::Guid;
}

bool IsBinary(short type)
{
    return type == sqltype::Binary || type == sqltype::VarBinary || type == sqltype::LongVarBinary;
}

// No byte with its high bit set, eight at a time.
bool IsAscii(const char* bytes, std::size_t length) noexcept
{
    // For 11 bytes, one word covers the first 8 and the loop below takes the other 3. The mask is
    // the same for every byte, so byte order does not matter, and memcpy allows any alignment.
    constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, sizeof word);
        if ((word & HighBits) != 0)
            return false;
    }
    for (; i < length; ++i) {
        if ((static_cast<unsigned char>(bytes[i]) & 0x80) != 0)
            return false;
    }
    return true;
}

// Copies the value out because the character buffer promises no alignment for T. The caller must
// choose a T of the size that AllocateBuffer reserved for the type.
template <class T>
T Read(const char* bytes)
{
    T value{};
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

} // namespace

clsOdbcColumn::~clsOdbcColumn() = default;

// The statement is only pointed to, not owned, and must outlive its use here. Column numbers count
// from 1, as ODBC does.
bool clsOdbcColumn::Attach(clsOdbcStatement* statement, int number)
{
    statement_ = statement;
    number_ = number;
    return Describe();
}

bool clsOdbcColumn::Describe()
{
    if (statement_ == nullptr || statement_->Handle() == nullptr)
        return SetResult(code::InvalidHandle);
    SQLCHAR name[256] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    if (!SetResult(SQLDescribeCol(statement_->Handle(), static_cast<SQLUSMALLINT>(number_), name, sizeof name,
                                  &nameLength, &type, &size, &digits, &nullable)))
        return false;
    nameLength_ = nameLength;
    sqlType_ = type;
    columnSize_ = size;
    decimalDigits_ = digits;
    nullable_ = nullable;
    // The type has to be stored before this call, since the buffer's size is derived from it.
    AllocateBuffer();
    // The driver reports the full length of the name even if it was cut: 300 is taken as 255, the
    // room less its ending zero.
    const int kept = std::clamp<int>(nameLength, 0, sizeof name - 1);
    name_ = clsString().Assign(kept, reinterpret_cast<const char*>(name)).FromUtf8();
    return LastSucceeded();
}

bool clsOdbcColumn::IsCharacter() const noexcept
{
    switch (sqlType_) {
    case sqltype::Char: case sqltype::VarChar: case sqltype::LongVarChar:
    case sqltype::WChar: case sqltype::WVarChar: case sqltype::WLongVarChar:
        return true;
    default:
        return false;
    }
}

// The C type asked of the driver. 0 means the type is not read: AllocateBuffer then reserves
// nothing and Bind refuses the column.
short clsOdbcColumn::CType() const noexcept
{
    if (IsCharacter() || IsDateLike(sqlType_) || IsBinary(sqlType_))
        return SQL_C_CHAR;
    switch (sqlType_) {
    // Exact decimals travel as double too, so about 15 significant digits are kept.
    case sqltype::Numeric: case sqltype::Decimal: case sqltype::Float: case sqltype::Real: case sqltype::Double:
        return SQL_C_DOUBLE;
    case sqltype::BigInt:
        return SQL_C_SBIGINT;
    case sqltype::Integer:
        return SQL_C_LONG;
    case sqltype::SmallInt:
        return SQL_C_SHORT;
    case sqltype::Bit:
        return SQL_C_BIT;
    case sqltype::TinyInt:
        return SQL_C_STINYINT;
    default:
        return 0;
    }
}

// Any earlier buffer and binding state is dropped first. A column that was bound must be bound
// again afterwards, because the driver was given the old address.
void clsOdbcColumn::AllocateBuffer(std::size_t rows)
{
    FreeBuffer();
    std::size_t size = 0;
    if (IsCharacter()) {
        // A longer value is read whole aside.
        size = FirstPiece;
    } else if (IsDateLike(sqlType_) || IsBinary(sqlType_)) {
        size = 64;
    } else {
        // These sizes must match the types that ReadText passes to Read, and a type added to CType
        // needs its size here as well.
        switch (CType()) {
        case SQL_C_DOUBLE: case SQL_C_SBIGINT: size = 8; break;
        case SQL_C_LONG: size = 4; break;
        case SQL_C_SHORT: size = 2; break;
        case SQL_C_BIT: case SQL_C_STINYINT: size = 1; break;
        default: size = 0;
        }
    }
    if (size == 0)
        return;
    // A block's values lie one beside the other: a fixed-size value takes its type's size, text its room and end.
    width_ = CType() == SQL_C_CHAR ? size + 1 : size;
    // For 100 rows, text takes 257 bytes a row, 25700 in all, and a 4-byte integer column takes
    // 400. Zero rows count as one. Indicators start as null, so a row the driver never filled
    // reads as null and not as zero.
    buffer_.assign(width_ * std::max<std::size_t>(rows, 1), '\0');
    indicators_.assign(std::max<std::size_t>(rows, 1), SQL_NULL_DATA);
}

void clsOdbcColumn::FreeBuffer()
{
    buffer_.clear();
    buffer_.shrink_to_fit();
    indicators_.clear();
    whole_.clear();
    width_ = 0;
    value_ = nullptr;
    length_ = 0;
    null_ = true;
    bound_ = false;
}

// The driver puts row r at r * width_ and its length or null mark in indicators_[r]. Neither
// vector may be resized while the binding is in use.
bool clsOdbcColumn::Bind(void* statementHandle)
{
    if (buffer_.empty() || CType() == 0)
        return false;
    bound_ = SetResult(SQLBindCol(statementHandle, static_cast<SQLUSMALLINT>(number_), CType(), buffer_.data(),
                                  static_cast<SQLLEN>(width_), indicators_.data()));
    return bound_;
}

// True means that the text did not fit and must still be fetched with SQLGetData; false means that
// nothing more is to be read. The row must lie below the number of rows allocated, which is not
// checked here.
bool clsOdbcColumn::UseRow(std::size_t row) noexcept
{
    if (buffer_.empty())
        return false;
    const SQLLEN indicator = indicators_[row];
    null_ = indicator == SQL_NULL_DATA;
    value_ = buffer_.data() + row * width_;
    length_ = 0;
    if (null_ || !IsCharacter())
        return false;
    // With a width of 257, an indicator of 256 fits beside the ending zero, while 257 or an
    // unknown total means the text was cut. In that case length_ stays 0 until the whole value is
    // read.
    if (indicator != SQL_NO_TOTAL && static_cast<std::size_t>(indicator) < width_) {
        length_ = static_cast<std::size_t>(indicator);
        return false;
    }
    return true;
}

bool clsOdbcColumn::ReadValue(void* statementHandle)
{
    length_ = 0;
    // A column of a type that is not read counts as done, so it does not make the caller's row
    // fail; IsNull reports it as null.
    if (buffer_.empty())
        return true;
    value_ = buffer_.data();
    if (!IsCharacter()) {
        const bool read = SetResult(SQLGetData(statementHandle, static_cast<SQLUSMALLINT>(number_), CType(),
                                               buffer_.data(), static_cast<SQLLEN>(width_), indicators_.data()));
        null_ = indicators_[0] == SQL_NULL_DATA;
        return read;
    }
    return ReadWhole(statementHandle);
}

bool clsOdbcColumn::ReadWhole(void* statementHandle)
{
    // Character data is read whole: a first piece of a small size (drivers may fill the whole room they are
    // given), then the rest at once when the driver tells its length, else in growing pieces.
    const SQLUSMALLINT number = static_cast<SQLUSMALLINT>(number_);
    // A bound column's buffer still holds the other rows of the block, so its long value goes to
    // whole_. An unbound column reads into its own buffer, which may grow and keeps that size.
    std::vector<char>& into = bound_ ? whole_ : buffer_;
    if (into.size() < FirstPiece + 1)
        into.resize(FirstPiece + 1);
    std::size_t length = 0;
    std::size_t room = FirstPiece + 1;
    null_ = false;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(statementHandle, number, SQL_C_CHAR, into.data() + length,
                                        static_cast<SQLLEN>(room), &indicator);
        // Everything was delivered by earlier calls. The code is not stored, since SetResult would
        // count it as a failure.
        if (rc == SQL_NO_DATA)
            break;
        if (!SetResult(rc))
            return false;
        if (indicator == SQL_NULL_DATA) {
            null_ = true;
            break;
        }
        // Success with info alone does not prove a cut, as it may carry some other warning; the
        // indicator decides. It gives the bytes that were left before this call, without the
        // ending zero.
        const bool more = rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL
                                                          || static_cast<std::size_t>(indicator) >= room);
        if (!more) {
            length += static_cast<std::size_t>(indicator);
            break;
        }
        // The next piece overwrites the ending zero of this one. For 1000 bytes the first call
        // brings 256, rest is 744, the buffer grows to 1001 and the second call finishes. With an
        // unknown total, rest equals what has been read so far, so the pieces run 256, 256, 512
        // and so on.
        length += room - 1;
        const std::size_t rest = indicator == SQL_NO_TOTAL ? length : static_cast<std::size_t>(indicator) - (room - 1);
        if (into.size() < length + rest + 1)
            into.resize(length + rest + 1);
        room = rest + 1;
    }
    // Set only after the loop, because each resize may move the storage.
    value_ = into.data();
    length_ = null_ ? 0 : length;
    return SetResult(SQL_SUCCESS);
}

bool clsOdbcColumn::IsNull() const noexcept
{
    return buffer_.empty() || null_;
}

clsString clsOdbcColumn::GetText() const
{
    clsString text;
    ReadText(text);
    return text;
}

// Null is tested first, as value_ may still be a null pointer then. Binary columns give an empty
// text even when they hold data.
void clsOdbcColumn::ReadText(clsString& text) const
{
    if (IsNull() || IsBinary(sqlType_)) {
        text.Truncate(0);
        return;
    }
    if (IsCharacter()) {
        text.Assign(static_cast<int>(length_), value_);
        // Plain ASCII reads the same in both encodings.
        if (!IsAscii(value_, length_))
            text = text.FromUtf8();
        return;
    }
    if (IsDateLike(sqlType_)) {
        // No length is kept for these types, so the text is measured up to its ending zero, but
        // never beyond the column's width.
        text.Assign(static_cast<int>(::strnlen(value_, width_)), value_);
        return;
    }
    switch (CType()) {
    case SQL_C_DOUBLE: text.AssignDoubleDefault(Read<double>(value_)); break;
    case SQL_C_SBIGINT: text.AssignInt64(Read<std::int64_t>(value_)); break;
    case SQL_C_LONG: text.AssignInt64(Read<std::int32_t>(value_)); break;
    case SQL_C_SHORT: text.AssignInt64(Read<std::int16_t>(value_)); break;
    case SQL_C_BIT: text.AssignInt64(Read<unsigned char>(value_)); break;
    case SQL_C_STINYINT: text.AssignInt64(Read<signed char>(value_)); break;
    default: text.Truncate(0);
    }
}

// The messages come from the statement's handle and so belong to its latest ODBC call, whichever
// column made it.
clsString clsOdbcColumn::GetErrorText()
{
    return statement_ ? statement_->GetErrorText() : clsString("uncknow error");
}

} // namespace kvodbc
