#include "engine/VornBase/clsVariant.h"

#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"

#include <optional>
#include <string>

namespace vornbase {

namespace {

// Blanks skipped, an optional sign, then digits up to the first other byte; wraps like the integer it fills.
std::int64_t LeadingInteger(const clsString& text)
{
    const char* bytes = text.Text();
    int i = 0;
    while (bytes[i] == ' ' || bytes[i] == '\t')
        ++i;
    bool negative = false;
    if (bytes[i] == '+' || bytes[i] == '-')
        negative = bytes[i++] == '-';
    std::uint64_t value = 0;
    while (bytes[i] >= '0' && bytes[i] <= '9')
        value = value * 10 + std::uint64_t(bytes[i++] - '0');
    return std::int64_t(negative ? 0 - value : value);
}

clsString Decimal(std::int64_t value)
{
    clsString text;
    text.AssignInt64(value);
    return text;
}

// Unsigned kinds go through a double, as the stored texts always have.
clsString Rounded(double value)
{
    clsString text;
    text.AssignDouble(value, 0);
    return text;
}

clsString Number(double value)
{
    clsString text;
    text.AssignDouble(value, -1);
    return text;
}

} // namespace

clsVariant::~clsVariant() = default;

bool clsVariant::WriteTypeCode(clsString& buffer) const
{
    buffer.AppendVarint(std::uint32_t(TypeCode()));
    return true;
}

bool clsVariant::CheckTypeCode(const clsString& buffer, int& position) const
{
    return buffer.ReadVarint(position) == std::uint64_t(TypeCode());
}

bool clsVariant::Serialize(clsString& buffer) const
{
    return WriteTypeCode(buffer) && WriteValue(buffer);
}

bool clsVariant::Deserialize(const clsString& buffer, int& position)
{
    if (CheckTypeCode(buffer, position))
        return ReadValue(buffer, position);
    Clear();
    return false;
}

void clsVariant::SetOrClear(const clsVariant* source)
{
    if (source)
        Assign(*source);
    else
        Clear();
}

clsVariantString::~clsVariantString() = default;

void clsVariantString::Clear()
{
    Text.Clear();
}

clsVariant* clsVariantString::Clone() const
{
    return new clsVariantString(Text);
}

void clsVariantString::Assign(const clsVariant& source)
{
    Text = source.GetString();
}

int clsVariantString::Compare(const clsVariant* other) const
{
    if (!other)
        return 1;
    const int result = Text.Compare(other->GetString(), false);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

clsString clsVariantString::GetString() const
{
    return Text;
}

int clsVariantString::GetInt() const
{
    return int(LeadingInteger(Text));
}

bool clsVariantString::GetBool() const
{
    return Text.ToBool(false);
}

std::int64_t clsVariantString::GetInt64() const
{
    return Text.ToInt64(0);
}

std::uint64_t clsVariantString::GetUInt64() const
{
    return Text.ToUInt64(0);
}

std::int32_t clsVariantString::GetLong() const
{
    return std::int32_t(LeadingInteger(Text));
}

std::uint32_t clsVariantString::GetULong() const
{
    return std::uint32_t(LeadingInteger(Text));
}

std::int16_t clsVariantString::GetShort() const
{
    return std::int16_t(LeadingInteger(Text));
}

std::uint16_t clsVariantString::GetUShort() const
{
    return std::uint16_t(LeadingInteger(Text));
}

char clsVariantString::GetChar() const
{
    return char(LeadingInteger(Text));
}

unsigned char clsVariantString::GetUChar() const
{
    return static_cast<unsigned char>(LeadingInteger(Text));
}

double clsVariantString::GetDouble() const
{
    return Text.ToDouble(0);
}

clsDateTime clsVariantString::GetDateTime() const
{
    return clsDateTime::InitFromText(Text);
}

clsCurrency clsVariantString::GetCurrency() const
{
    // An amount beyond the range of the type reads as 0, like any other text that is not a number.
    return clsCurrency::InitFromString(Text).value_or(clsCurrency());
}

void clsVariantString::SetString(const clsString& value)
{
    Text = value;
}

void clsVariantString::SetInt(int value)
{
    Text = Decimal(value);
}

void clsVariantString::SetBool(bool value)
{
    Text = value ? "1" : "0";
}

void clsVariantString::SetInt64(std::int64_t value)
{
    Text = Decimal(value);
}

void clsVariantString::SetUInt64(std::uint64_t value)
{
    // Exact digits: above 2^53 a double would change the number.
    Text = clsString(std::to_string(value).c_str());
}

void clsVariantString::SetLong(std::int32_t value)
{
    Text = Decimal(value);
}

void clsVariantString::SetULong(std::uint32_t value)
{
    Text = Rounded(double(value));
}

void clsVariantString::SetShort(std::int16_t value)
{
    Text = Decimal(value);
}

void clsVariantString::SetUShort(std::uint16_t value)
{
    Text = Rounded(double(value));
}

void clsVariantString::SetChar(char value)
{
    Text = Decimal(value);
}

void clsVariantString::SetUChar(unsigned char value)
{
    Text = Rounded(double(value));
}

void clsVariantString::SetDouble(double value)
{
    Text = Number(value);
}

void clsVariantString::SetDateTime(const clsDateTime& value)
{
    Text = Number(value.ToDouble());
}

void clsVariantString::SetCurrency(const clsCurrency& value)
{
    Text = Number(double(value.ToDoubleUnchecked()));
}

bool clsVariantString::WriteValue(clsString& buffer) const
{
    buffer.AppendVarint(std::uint32_t(Text.Length()));
    if (Text.Length() > 0)
        buffer.AppendText(Text.Buffer(), Text.Length());
    return true;
}

bool clsVariantString::ReadValue(const clsString& buffer, int& position)
{
    const std::uint64_t length = buffer.ReadVarint(position);
    Text.Clear();
    if (length < 1)
        return true;
    // A length field is never trusted beyond the bytes that are there.
    if (position < 0 || length > std::uint64_t(buffer.Length() - position))
        return false;
    Text = buffer.ReadBytes(position, int(length));
    return true;
}

clsString clsVariantString::GetLiteral() const
{
    return Text.Quote('\'');
}

bool clsVariantString::IsEqual(const clsVariant& other) const
{
    const clsString text = other.GetString();
    return text.Length() == Text.Length() && Text.Compare(text, false) == 0;
}

bool clsVariantString::IsGreater(const clsVariant& other) const
{
    return Text.Compare(other.GetString(), false) > 0;
}

bool clsVariantString::IsLess(const clsVariant& other) const
{
    return Text.Compare(other.GetString(), false) < 0;
}

bool clsVariantString::IsGreaterOrEqual(const clsVariant& other) const
{
    return Text.Compare(other.GetString(), false) >= 0;
}

bool clsVariantString::IsLessOrEqual(const clsVariant& other) const
{
    return Text.Compare(other.GetString(), false) <= 0;
}

} // namespace vornbase
