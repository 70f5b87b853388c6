#include "engine/VornFerrolo/odbc/clsOdbcSql.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>

namespace kvodbc {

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

bool IsDateLike(short type)
{
    return (type >= sqltype::TypeDate && type <= sqltype::TypeTimestamp)
           || (type >= sqltype::IntervalFirst && type <= sqltype::IntervalLast) || type == sqltype::Guid;
}

bool IsBinary(short type)
{
    return type == sqltype::Binary || type == sqltype::VarBinary || type == sqltype::LongVarBinary;
}

template <class T>
T Read(const std::vector<char>& buffer)
{
    T value{};
    std::memcpy(&value, buffer.data(), sizeof value);
    return value;
}

} // namespace

clsOdbcColumn::~clsOdbcColumn() = default;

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
    AllocateBuffer();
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

short clsOdbcColumn::CType() const noexcept
{
    if (IsCharacter() || IsDateLike(sqlType_) || IsBinary(sqlType_))
        return SQL_C_CHAR;
    switch (sqlType_) {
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

void clsOdbcColumn::AllocateBuffer()
{
    FreeBuffer();
    std::size_t size = 0;
    if (IsCharacter()) {
        // The buffer grows to the longest value read.
        size = FirstPiece;
    } else if (IsDateLike(sqlType_) || IsBinary(sqlType_)) {
        size = 64;
    } else {
        switch (CType()) {
        case SQL_C_DOUBLE: case SQL_C_SBIGINT: size = 8; break;
        case SQL_C_LONG: size = 4; break;
        case SQL_C_SHORT: size = 2; break;
        case SQL_C_BIT: case SQL_C_STINYINT: size = 1; break;
        default: size = 0;
        }
    }
    if (size > 0)
        buffer_.assign(size + 1, '\0');
}

void clsOdbcColumn::FreeBuffer()
{
    buffer_.clear();
    buffer_.shrink_to_fit();
    length_ = 0;
    indicator_ = SQL_NULL_DATA;
    bound_ = false;
}

bool clsOdbcColumn::Bind(void* statementHandle)
{
    if (buffer_.empty() || CType() == 0)
        return false;
    bound_ = SetResult(SQLBindCol(statementHandle, static_cast<SQLUSMALLINT>(number_), CType(), buffer_.data(),
                                  static_cast<SQLLEN>(buffer_.size() - 1), &indicator_));
    return bound_;
}

bool clsOdbcColumn::ReadValue(void* statementHandle)
{
    length_ = 0;
    if (buffer_.empty())
        return true;
    const SQLUSMALLINT number = static_cast<SQLUSMALLINT>(number_);
    if (!IsCharacter()) {
        return SetResult(SQLGetData(statementHandle, number, CType(), buffer_.data(),
                                    static_cast<SQLLEN>(buffer_.size() - 1), &indicator_));
    }
    // Character data is read whole: a first piece of a small size (drivers may fill the whole room they are
    // given), then the rest at once when the driver tells its length, else in growing pieces.
    std::size_t room = std::min(buffer_.size(), FirstPiece + 1);
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(statementHandle, number, SQL_C_CHAR, buffer_.data() + length_,
                                        static_cast<SQLLEN>(room), &indicator);
        if (rc == SQL_NO_DATA)
            return SetResult(SQL_SUCCESS);
        if (!SetResult(rc))
            return false;
        if (indicator == SQL_NULL_DATA) {
            indicator_ = SQL_NULL_DATA;
            length_ = 0;
            return true;
        }
        indicator_ = 0;
        const bool more = rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL
                                                          || static_cast<std::size_t>(indicator) >= room);
        if (!more) {
            length_ += static_cast<std::size_t>(indicator);
            return true;
        }
        length_ += room - 1;
        const std::size_t rest = indicator == SQL_NO_TOTAL ? length_ : static_cast<std::size_t>(indicator) - (room - 1);
        if (buffer_.size() < length_ + rest + 1)
            buffer_.resize(length_ + rest + 1);
        room = rest + 1;
    }
}

bool clsOdbcColumn::IsNull() const noexcept
{
    return buffer_.empty() || indicator_ == SQL_NULL_DATA;
}

clsString clsOdbcColumn::GetText() const
{
    clsString text;
    if (IsNull())
        return text;
    if (IsCharacter()) {
        const std::size_t length = bound_ ? std::min<std::size_t>(static_cast<std::size_t>(indicator_),
                                                                  buffer_.size() - 1)
                                          : length_;
        text.Assign(static_cast<int>(length), buffer_.data());
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer_.data());
        // Plain ASCII reads the same in both encodings.
        for (std::size_t i = 0; i < length; ++i) {
            if (bytes[i] >= 0x80)
                return text.FromUtf8();
        }
        return text;
    }
    if (IsBinary(sqlType_))
        return text;
    if (IsDateLike(sqlType_))
        return text.Assign(static_cast<int>(::strnlen(buffer_.data(), buffer_.size())), buffer_.data());
    switch (CType()) {
    case SQL_C_DOUBLE:
        return text.AssignDoubleDefault(Read<double>(buffer_));
    case SQL_C_SBIGINT:
        return text.AssignInt64(Read<std::int64_t>(buffer_));
    case SQL_C_LONG:
        return text.AssignInt64(Read<std::int32_t>(buffer_));
    case SQL_C_SHORT:
        return text.AssignInt64(Read<std::int16_t>(buffer_));
    case SQL_C_BIT:
        return text.AssignInt64(Read<unsigned char>(buffer_));
    case SQL_C_STINYINT:
        return text.AssignInt64(Read<signed char>(buffer_));
    default:
        return text;
    }
}

clsString clsOdbcColumn::GetErrorText()
{
    return statement_ ? statement_->GetErrorText() : clsString("uncknow error");
}

} // namespace kvodbc
