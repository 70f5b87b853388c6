/*
 * Holds a fixed-point amount or a date-time behind the variant interface and converts it to and
 * from numbers, text and a byte buffer. An amount is read as a double made by CurrencyAmount,
 * which the integer getters cut with TruncateToInt64; numbers given to it pass through SetAmount,
 * which keeps the current decimals. A date-time exchanges plain numbers as its packed 64-bit value
 * instead. WriteValue and ReadValue of a class must agree on the order of the numbers in the
 * buffer.
 */
#include "engine/VornBase/clsVariantValues.h"

#include "engine/VornBase/Baseutils.h"

#include <cmath>

namespace vornbase {

std::int64_t TruncateToInt64(double value) noexcept
{
    // Tested first because comparisons with not-a-number are false: the range test below would
    // otherwise return INT64_MIN instead of 0.
    if (std::isnan(value))
        return 0;
    // Casting a double outside the target's range is undefined in C++. The upper bound is
    // exclusive because 2 to the 63 is exact as a double while INT64_MAX is not. For 1e19 the
    // result is INT64_MIN, whose low 32 bits are zero.
    if (!(value >= -0x1p63 && value < 0x1p63))
        return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

double CurrencyAmount(const clsCurrency& amount) noexcept
{
    if (amount.Decimals() < 0 || amount.Decimals() > 18)
        return 0;
    // 12345 with 2 decimals gives 123.45. A scaled value beyond 2 to the 53 may lose its last
    // digits here.
    return static_cast<double>(amount.Value()) / static_cast<double>(Baseutils::Pow10(amount.Decimals()));
}

clsCurrency CurrencyFromDouble(double amount, int decimals) noexcept
{
    clsCurrency value;
    // The decimals are set first, with a zero, so that SetDouble scales the amount to them.
    if (!value.SetScaled(0, decimals))
        return value;
    // A refused amount is replaced by a zero that still has the requested decimals.
    if (!value.SetDouble(amount))
        (void)value.SetScaled(0, decimals);
    return value;
}

namespace {

int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

// Currency

clsVariantCurrency::clsVariantCurrency(const clsVariant* source)
{
    if (source)
        Value = source->GetCurrency();
}

clsVariantCurrency::~clsVariantCurrency() = default;

void clsVariantCurrency::SetAmount(double amount)
{
    // Worked out in a copy, so neither refused decimals nor a refused amount touches Value. With 2
    // decimals, 1.239 becomes 1.24.
    clsCurrency next;
    if (next.SetScaled(0, Value.Decimals()) && next.SetDouble(amount))
        Value = next;
}

void clsVariantCurrency::Clear()
{
    // Emptying keeps the decimals, so amounts set later are still rounded to them.
    if (!Value.SetScaled(0, Value.Decimals()))
        Value = clsCurrency();
}

clsVariant* clsVariantCurrency::Clone() const
{
    return new clsVariantCurrency(this);
}

void clsVariantCurrency::Assign(const clsVariant& source)
{
    // Takes the source's decimals too, unlike the number setters, which round to the decimals
    // already here.
    Value = source.GetCurrency();
}

int clsVariantCurrency::Compare(const clsVariant* other) const
{
    if (!other)
        return 1;
    // Compares the fixed-point amounts themselves, while IsEqual and its companions compare
    // doubles. With 0 decimals, 9007199254740993 and 9007199254740992 become the same double, so
    // IsEqual holds for them.
    return clsCurrency::Compare(Value, other->GetCurrency());
}

clsString clsVariantCurrency::GetString() const
{
    clsString text;
    text.AssignDouble(CurrencyAmount(Value), -1);
    return text;
}

// The narrow getters first drop the fraction and then keep the low bits: 300.75 gives 300 from
// GetInt and 44 from GetUChar.
int clsVariantCurrency::GetInt() const { return static_cast<int>(GetInt64()); }
bool clsVariantCurrency::GetBool() const { return CurrencyAmount(Value) != 0; }
std::int64_t clsVariantCurrency::GetInt64() const { return TruncateToInt64(CurrencyAmount(Value)); }
std::uint64_t clsVariantCurrency::GetUInt64() const { return static_cast<std::uint64_t>(GetInt64()); }
std::int32_t clsVariantCurrency::GetLong() const { return static_cast<std::int32_t>(GetInt64()); }
std::uint32_t clsVariantCurrency::GetULong() const { return static_cast<std::uint32_t>(GetInt64()); }
std::int16_t clsVariantCurrency::GetShort() const { return static_cast<std::int16_t>(GetInt64()); }
std::uint16_t clsVariantCurrency::GetUShort() const { return static_cast<std::uint16_t>(GetInt64()); }
char clsVariantCurrency::GetChar() const { return static_cast<char>(GetInt64()); }
unsigned char clsVariantCurrency::GetUChar() const { return static_cast<unsigned char>(GetInt64()); }
double clsVariantCurrency::GetDouble() const { return CurrencyAmount(Value); }

clsDateTime clsVariantCurrency::GetDateTime() const
{
    // The amount goes to InitFromDouble here, whereas clsVariantDateTime::SetCurrency takes an
    // amount as a packed value, so the two routes are not interchangeable.
    return clsDateTime::InitFromDouble(CurrencyAmount(Value));
}

clsCurrency clsVariantCurrency::GetCurrency() const { return Value; }

void clsVariantCurrency::SetString(const clsString& value)
{
    // The result has 2 decimals whatever Value had before, since this bypasses SetAmount.
    Value = CurrencyFromDouble(value.ToDouble(0), 2);
}

void clsVariantCurrency::SetInt(int value) { SetAmount(value); }
void clsVariantCurrency::SetBool(bool value) { SetAmount(value ? 1 : 0); }
void clsVariantCurrency::SetInt64(std::int64_t value) { SetAmount(static_cast<double>(value)); }
void clsVariantCurrency::SetUInt64(std::uint64_t value) { SetAmount(static_cast<double>(value)); }
void clsVariantCurrency::SetLong(std::int32_t value) { SetAmount(value); }
void clsVariantCurrency::SetULong(std::uint32_t value) { SetAmount(value); }
void clsVariantCurrency::SetShort(std::int16_t value) { SetAmount(value); }
void clsVariantCurrency::SetUShort(std::uint16_t value) { SetAmount(value); }
void clsVariantCurrency::SetChar(char value) { SetAmount(value); }
void clsVariantCurrency::SetUChar(unsigned char value) { SetAmount(value); }
void clsVariantCurrency::SetDouble(double value) { SetAmount(value); }

void clsVariantCurrency::SetDateTime(const clsDateTime& value)
{
    // An invalid date-time counts as 0. A valid one gives its day serial, not the packed value
    // that clsVariantDateTime::GetDouble returns.
    SetAmount(value.IsValid() ? value.GetDaySerial() : 0);
}

void clsVariantCurrency::SetCurrency(const clsCurrency& value) { Value = value; }

bool clsVariantCurrency::WriteValue(clsString& buffer) const
{
    // A negative amount is written as its unsigned 64-bit pattern, and the cast in ReadValue
    // restores the sign.
    buffer.AppendVarint64(static_cast<std::uint64_t>(Value.Value()));
    buffer.AppendVarint(static_cast<std::uint32_t>(Value.Decimals()));
    return true;
}

bool clsVariantCurrency::ReadValue(const clsString& buffer, int& position)
{
    const auto scaled = static_cast<std::int64_t>(buffer.ReadVarint(position));
    // Kept in 64 bits until the range test: cut to 32 bits first, 4294967298 would pass as 2.
    const std::uint64_t decimals = buffer.ReadVarint(position);
    if (decimals > 18 || !Value.SetScaled(scaled, static_cast<int>(decimals))) {
        Value = clsCurrency();
        return false;
    }
    return true;
}

clsString clsVariantCurrency::GetLiteral() const { return GetString(); }
bool clsVariantCurrency::IsEqual(const clsVariant& other) const { return GetDouble() == other.GetDouble(); }
bool clsVariantCurrency::IsGreater(const clsVariant& other) const { return GetDouble() > other.GetDouble(); }
bool clsVariantCurrency::IsLess(const clsVariant& other) const { return GetDouble() < other.GetDouble(); }
bool clsVariantCurrency::IsGreaterOrEqual(const clsVariant& other) const { return GetDouble() >= other.GetDouble(); }
bool clsVariantCurrency::IsLessOrEqual(const clsVariant& other) const { return GetDouble() <= other.GetDouble(); }

// Date-time

clsVariantDateTime::clsVariantDateTime(const clsVariant* source)
{
    if (source)
        Value.Assign(source->GetDateTime());
}

clsVariantDateTime::~clsVariantDateTime() = default;

void clsVariantDateTime::Clear() { Value.Clear(); }

clsVariant* clsVariantDateTime::Clone() const
{
    return new clsVariantDateTime(this);
}

void clsVariantDateTime::Assign(const clsVariant& source) { Value.Assign(source.GetDateTime()); }

int clsVariantDateTime::Compare(const clsVariant* other) const
{
    if (!other)
        return 1;
    return Sign(Value.Compare(other->GetDateTime()));
}

clsString clsVariantDateTime::GetString() const { return Value.ToText(); }
// The narrower getters keep the low bits of the packed value: a packed 0x100000005 gives 5 here.
int clsVariantDateTime::GetInt() const { return static_cast<int>(Value.GetRaw()); }
bool clsVariantDateTime::GetBool() const { return Value.IsValid(); }
std::int64_t clsVariantDateTime::GetInt64() const { return static_cast<std::int64_t>(Value.GetRaw()); }
std::uint64_t clsVariantDateTime::GetUInt64() const { return Value.GetRaw(); }
std::int32_t clsVariantDateTime::GetLong() const { return static_cast<std::int32_t>(Value.GetRaw()); }
std::uint32_t clsVariantDateTime::GetULong() const { return static_cast<std::uint32_t>(Value.GetRaw()); }
std::int16_t clsVariantDateTime::GetShort() const { return static_cast<std::int16_t>(Value.GetRaw()); }
std::uint16_t clsVariantDateTime::GetUShort() const { return static_cast<std::uint16_t>(Value.GetRaw()); }
char clsVariantDateTime::GetChar() const { return static_cast<char>(Value.GetRaw()); }
unsigned char clsVariantDateTime::GetUChar() const { return static_cast<unsigned char>(Value.GetRaw()); }
double clsVariantDateTime::GetDouble() const { return static_cast<double>(Value.GetRaw()); }
clsDateTime clsVariantDateTime::GetDateTime() const { return Value; }

clsCurrency clsVariantDateTime::GetCurrency() const
{
    // The scaled amount is a signed 64-bit number, so at 2 decimals a packed value above about
    // 9.2e16 does not fit and gives 0.
    return CurrencyFromDouble(static_cast<double>(Value.GetRaw()), 2);
}

void clsVariantDateTime::SetString(const clsString& value) { Value.Assign(clsDateTime::InitFromText(value)); }
void clsVariantDateTime::SetInt(int value) { Value.SetRaw(static_cast<std::uint64_t>(std::int64_t{value})); }

void clsVariantDateTime::SetBool(bool value)
{
    // A truth value names no moment: false empties the date-time and true leaves it unchanged.
    if (!value)
        Value.Clear();
}

void clsVariantDateTime::SetInt64(std::int64_t value) { Value.SetRaw(static_cast<std::uint64_t>(value)); }
void clsVariantDateTime::SetUInt64(std::uint64_t value) { Value.SetRaw(value); }
// Signed types go through SetInt64 and are sign-extended, so -1 sets all 64 bits; unsigned ones go
// through SetUInt64, and an unsigned char of 255 stays 255.
void clsVariantDateTime::SetLong(std::int32_t value) { SetInt64(value); }
void clsVariantDateTime::SetULong(std::uint32_t value) { SetUInt64(value); }
void clsVariantDateTime::SetShort(std::int16_t value) { SetInt64(value); }
void clsVariantDateTime::SetUShort(std::uint16_t value) { SetUInt64(value); }
void clsVariantDateTime::SetChar(char value) { SetInt64(value); }
void clsVariantDateTime::SetUChar(unsigned char value) { SetUInt64(value); }
void clsVariantDateTime::SetDouble(double value) { SetInt64(TruncateToInt64(value)); }
void clsVariantDateTime::SetDateTime(const clsDateTime& value) { Value.Assign(value); }
void clsVariantDateTime::SetCurrency(const clsCurrency& value) { SetDouble(CurrencyAmount(value)); }

bool clsVariantDateTime::WriteValue(clsString& buffer) const
{
    buffer.AppendVarint64(Value.GetRaw());
    return true;
}

bool clsVariantDateTime::ReadValue(const clsString& buffer, int& position)
{
    Value.SetRaw(buffer.ReadVarint(position));
    return true;
}

clsString clsVariantDateTime::GetLiteral() const
{
    return Value.FormatSqlDateTime(false).Quote('\'');
}

// The other side is converted to a date-time first. With a currency on the left the same pair is
// compared as doubles, so the outcome can depend on which variant is asked.
bool clsVariantDateTime::IsEqual(const clsVariant& other) const { return Value.IsEqual(other.GetDateTime()); }
bool clsVariantDateTime::IsGreater(const clsVariant& other) const { return Value.IsGreater(other.GetDateTime()); }
bool clsVariantDateTime::IsLess(const clsVariant& other) const { return Value.IsLess(other.GetDateTime()); }

bool clsVariantDateTime::IsGreaterOrEqual(const clsVariant& other) const
{
    return Value.IsGreaterOrEqual(other.GetDateTime());
}

bool clsVariantDateTime::IsLessOrEqual(const clsVariant& other) const
{
    return Value.IsLessOrEqual(other.GetDateTime());
}

} // namespace vornbase
