#include "engine/VornBase/clsVariantValues.h"

#include <type_traits>

namespace vornbase {

namespace {

template <class T>
std::int64_t ToInt64(T value)
{
    if constexpr (std::is_same_v<T, double>)
        return TruncateToInt64(value);
    else
        return static_cast<std::int64_t>(value);
}

// An optional minus and at least one digit, nothing else.
bool IsPlainInteger(const clsString& text)
{
    const char* bytes = text.Text();
    int i = bytes[0] == '-' ? 1 : 0;
    if (i >= text.Length())
        return false;
    for (; i < text.Length(); ++i) {
        if (bytes[i] < '0' || bytes[i] > '9')
            return false;
    }
    return true;
}

} // namespace

template <class T>
clsVariantNumeric<T>::~clsVariantNumeric() = default;

template <class T>
void clsVariantNumeric<T>::Clear()
{
    Value = T{};
}

template <class T>
void clsVariantNumeric<T>::Assign(const clsVariant& source)
{
    SetDouble(source.GetDouble());
}

template <class T>
int clsVariantNumeric<T>::Compare(const clsVariant* other) const
{
    if (!other)
        return 1;
    const double own = GetDouble();
    const double theirs = other->GetDouble();
    if (own == theirs)
        return 0;
    return own < theirs ? -1 : 1;
}

template <class T>
clsString clsVariantNumeric<T>::GetString() const
{
    clsString text;
    if constexpr (std::is_same_v<T, double>)
        text.AssignDouble(Value, -1);
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        text.AssignDigits(Value, false);
    else
        text.AssignInt64(Value);
    return text;
}

template <class T>
int clsVariantNumeric<T>::GetInt() const { return static_cast<int>(ToInt64(Value)); }
template <class T>
bool clsVariantNumeric<T>::GetBool() const { return Value != 0; }
template <class T>
std::int64_t clsVariantNumeric<T>::GetInt64() const { return ToInt64(Value); }
template <class T>
std::uint64_t clsVariantNumeric<T>::GetUInt64() const { return static_cast<std::uint64_t>(ToInt64(Value)); }
template <class T>
std::int32_t clsVariantNumeric<T>::GetLong() const { return static_cast<std::int32_t>(ToInt64(Value)); }
template <class T>
std::uint32_t clsVariantNumeric<T>::GetULong() const { return static_cast<std::uint32_t>(ToInt64(Value)); }
template <class T>
std::int16_t clsVariantNumeric<T>::GetShort() const { return static_cast<std::int16_t>(ToInt64(Value)); }
template <class T>
std::uint16_t clsVariantNumeric<T>::GetUShort() const { return static_cast<std::uint16_t>(ToInt64(Value)); }
template <class T>
char clsVariantNumeric<T>::GetChar() const { return static_cast<char>(ToInt64(Value)); }
template <class T>
unsigned char clsVariantNumeric<T>::GetUChar() const { return static_cast<unsigned char>(ToInt64(Value)); }
template <class T>
double clsVariantNumeric<T>::GetDouble() const { return static_cast<double>(Value); }

template <class T>
clsDateTime clsVariantNumeric<T>::GetDateTime() const
{
    return clsDateTime::InitFromDouble(static_cast<double>(Value));
}

template <class T>
clsCurrency clsVariantNumeric<T>::GetCurrency() const
{
    return CurrencyFromDouble(static_cast<double>(Value), 2);
}

template <class T>
void clsVariantNumeric<T>::SetSigned(std::int64_t value)
{
    if constexpr (std::is_same_v<T, int>)
        Value = static_cast<int>(static_cast<std::uint32_t>(value));
    else
        Value = static_cast<T>(value);
}

template <class T>
void clsVariantNumeric<T>::SetUnsigned(std::uint64_t value)
{
    if constexpr (std::is_same_v<T, int>)
        Value = static_cast<int>(static_cast<std::uint32_t>(value));
    else
        Value = static_cast<T>(value);
}

template <class T>
void clsVariantNumeric<T>::SetString(const clsString& value)
{
    // A plain integer text is read exactly, so 64-bit values beyond a double's precision read back unchanged.
    if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::int64_t>) {
        if (IsPlainInteger(value)) {
            Value = static_cast<T>(value.ToInt64(0));
            return;
        }
    }
    SetDouble(value.ToDouble(0));
}

template <class T>
void clsVariantNumeric<T>::SetInt(int value) { SetSigned(value); }
template <class T>
void clsVariantNumeric<T>::SetBool(bool value) { SetSigned(value ? 1 : 0); }
template <class T>
void clsVariantNumeric<T>::SetInt64(std::int64_t value) { SetSigned(value); }
template <class T>
void clsVariantNumeric<T>::SetUInt64(std::uint64_t value) { SetUnsigned(value); }
template <class T>
void clsVariantNumeric<T>::SetLong(std::int32_t value) { SetSigned(value); }
template <class T>
void clsVariantNumeric<T>::SetULong(std::uint32_t value) { SetUnsigned(value); }
template <class T>
void clsVariantNumeric<T>::SetShort(std::int16_t value) { SetSigned(value); }
template <class T>
void clsVariantNumeric<T>::SetUShort(std::uint16_t value) { SetUnsigned(value); }
template <class T>
void clsVariantNumeric<T>::SetChar(char value) { SetSigned(value); }
template <class T>
void clsVariantNumeric<T>::SetUChar(unsigned char value) { SetUnsigned(value); }

template <class T>
void clsVariantNumeric<T>::SetDouble(double value)
{
    if constexpr (std::is_same_v<T, double>)
        Value = value;
    else
        SetSigned(TruncateToInt64(value));
}

template <class T>
void clsVariantNumeric<T>::SetDateTime(const clsDateTime& value) { SetUnsigned(value.GetRaw()); }
template <class T>
void clsVariantNumeric<T>::SetCurrency(const clsCurrency& value) { SetDouble(CurrencyAmount(value)); }

template <class T>
bool clsVariantNumeric<T>::WriteValue(clsString& buffer) const
{
    buffer.AppendSeparatedString(GetString(), "\t", false);
    return true;
}

template <class T>
bool clsVariantNumeric<T>::ReadValue(const clsString& buffer, int& position)
{
    if (position >= 0 && position < buffer.Length() && buffer.Text()[position] == '\t')
        ++position;
    SetString(buffer.NextToken('\t', position, false, false, 0));
    return true;
}

template <class T>
clsString clsVariantNumeric<T>::GetLiteral() const { return GetString(); }
template <class T>
bool clsVariantNumeric<T>::IsEqual(const clsVariant& other) const { return GetDouble() == other.GetDouble(); }
template <class T>
bool clsVariantNumeric<T>::IsGreater(const clsVariant& other) const { return GetDouble() > other.GetDouble(); }
template <class T>
bool clsVariantNumeric<T>::IsLess(const clsVariant& other) const { return GetDouble() < other.GetDouble(); }
template <class T>
bool clsVariantNumeric<T>::IsGreaterOrEqual(const clsVariant& other) const
{
    return GetDouble() >= other.GetDouble();
}
template <class T>
bool clsVariantNumeric<T>::IsLessOrEqual(const clsVariant& other) const
{
    return GetDouble() <= other.GetDouble();
}

template class clsVariantNumeric<double>;
template class clsVariantNumeric<std::uint64_t>;
template class clsVariantNumeric<std::int64_t>;
template class clsVariantNumeric<int>;

clsVariantDouble::clsVariantDouble(const clsVariant* source)
{
    if (source)
        Value = source->GetDouble();
}

clsVariant* clsVariantDouble::Clone() const { return new clsVariantDouble(this); }
void clsVariantDouble::Assign(const clsVariant& source) { Value = source.GetDouble(); }

clsVariantUInt64::clsVariantUInt64(const clsVariant* source)
{
    if (source)
        Value = source->GetUInt64();
}

clsVariant* clsVariantUInt64::Clone() const { return new clsVariantUInt64(this); }
void clsVariantUInt64::Assign(const clsVariant& source) { Value = source.GetUInt64(); }

clsVariantInt64::clsVariantInt64(const clsVariant* source)
{
    if (source)
        Value = source->GetInt64();
}

clsVariant* clsVariantInt64::Clone() const { return new clsVariantInt64(this); }
void clsVariantInt64::Assign(const clsVariant& source) { Value = source.GetInt64(); }

clsVariantInt::clsVariantInt(const clsVariant* source)
{
    if (source)
        Value = source->GetInt();
}

clsVariant* clsVariantInt::Clone() const { return new clsVariantInt(this); }
void clsVariantInt::Assign(const clsVariant& source) { Value = source.GetInt(); }

clsVariantBool::clsVariantBool(const clsVariant* source)
{
    if (source)
        Value = source->GetBool() ? 1 : 0;
}

clsVariant* clsVariantBool::Clone() const { return new clsVariantBool(this); }
void clsVariantBool::Assign(const clsVariant& source) { Value = source.GetBool() ? 1 : 0; }
clsString clsVariantBool::GetLiteral() const { return Value != 0 ? "true" : "false"; }

} // namespace vornbase
