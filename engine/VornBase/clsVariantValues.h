#pragma once

#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsVariant.h"

#include <cstdint>

namespace vornbase {

// Toward zero into 64 bits; not-a-number gives 0, and a value outside the range the value with only the top bit
// set, so that every narrower integer taken from it is 0.
std::int64_t TruncateToInt64(double value) noexcept;
// The scaled value divided by 10 to the decimals; 0 for decimals outside 0..18.
double CurrencyAmount(const clsCurrency& amount) noexcept;
// The amount at the decimals, rounded half away from zero; 0 when it does not fit.
clsCurrency CurrencyFromDouble(double amount, int decimals = 2) noexcept;

// A fixed-point amount with its number of decimals.
class clsVariantCurrency : public clsVariant {
public:
    clsVariantCurrency() = default;
    explicit clsVariantCurrency(const clsVariant* source);
    ~clsVariantCurrency() override;

    int TypeCode() const override { return TypeCurrency; }
    void Clear() override;
    clsVariant* Clone() const override;
    void Assign(const clsVariant& source) override;
    int Compare(const clsVariant* other) const override;
    clsString GetString() const override;
    int GetInt() const override;
    bool GetBool() const override;
    std::int64_t GetInt64() const override;
    std::uint64_t GetUInt64() const override;
    std::int32_t GetLong() const override;
    std::uint32_t GetULong() const override;
    std::int16_t GetShort() const override;
    std::uint16_t GetUShort() const override;
    char GetChar() const override;
    unsigned char GetUChar() const override;
    double GetDouble() const override;
    clsDateTime GetDateTime() const override;
    clsCurrency GetCurrency() const override;
    void SetString(const clsString& value) override;
    void SetInt(int value) override;
    void SetBool(bool value) override;
    void SetInt64(std::int64_t value) override;
    void SetUInt64(std::uint64_t value) override;
    void SetLong(std::int32_t value) override;
    void SetULong(std::uint32_t value) override;
    void SetShort(std::int16_t value) override;
    void SetUShort(std::uint16_t value) override;
    void SetChar(char value) override;
    void SetUChar(unsigned char value) override;
    void SetDouble(double value) override;
    void SetDateTime(const clsDateTime& value) override;
    void SetCurrency(const clsCurrency& value) override;
    bool WriteValue(clsString& buffer) const override;
    // Decimals outside 0..18 are refused: zero with 2 decimals and false.
    bool ReadValue(const clsString& buffer, int& position) override;
    clsString GetLiteral() const override;
    bool IsEqual(const clsVariant& other) const override;
    bool IsGreater(const clsVariant& other) const override;
    bool IsLess(const clsVariant& other) const override;
    bool IsGreaterOrEqual(const clsVariant& other) const override;
    bool IsLessOrEqual(const clsVariant& other) const override;

    clsCurrency Value;

private:
    // At the current decimals; an amount that does not fit leaves the value as it was.
    void SetAmount(double amount);
};

// A date-time. Given to a number it is its packed value; a number given to it is a packed value too.
class clsVariantDateTime : public clsVariant {
public:
    clsVariantDateTime() = default;
    explicit clsVariantDateTime(const clsVariant* source);
    ~clsVariantDateTime() override;

    int TypeCode() const override { return TypeDateTime; }
    void Clear() override;
    clsVariant* Clone() const override;
    void Assign(const clsVariant& source) override;
    int Compare(const clsVariant* other) const override;
    clsString GetString() const override;
    int GetInt() const override;
    bool GetBool() const override;
    std::int64_t GetInt64() const override;
    std::uint64_t GetUInt64() const override;
    std::int32_t GetLong() const override;
    std::uint32_t GetULong() const override;
    std::int16_t GetShort() const override;
    std::uint16_t GetUShort() const override;
    char GetChar() const override;
    unsigned char GetUChar() const override;
    double GetDouble() const override;
    clsDateTime GetDateTime() const override;
    clsCurrency GetCurrency() const override;
    void SetString(const clsString& value) override;
    void SetInt(int value) override;
    void SetBool(bool value) override;
    void SetInt64(std::int64_t value) override;
    void SetUInt64(std::uint64_t value) override;
    void SetLong(std::int32_t value) override;
    void SetULong(std::uint32_t value) override;
    void SetShort(std::int16_t value) override;
    void SetUShort(std::uint16_t value) override;
    void SetChar(char value) override;
    void SetUChar(unsigned char value) override;
    void SetDouble(double value) override;
    void SetDateTime(const clsDateTime& value) override;
    void SetCurrency(const clsCurrency& value) override;
    bool WriteValue(clsString& buffer) const override;
    bool ReadValue(const clsString& buffer, int& position) override;
    // 'yyyy-mm-dd hh:mm:ss' with the quotes.
    clsString GetLiteral() const override;
    bool IsEqual(const clsVariant& other) const override;
    bool IsGreater(const clsVariant& other) const override;
    bool IsLess(const clsVariant& other) const override;
    bool IsGreaterOrEqual(const clsVariant& other) const override;
    bool IsLessOrEqual(const clsVariant& other) const override;

    clsDateTime Value;
};

// A number of type T (double, unsigned and signed 64-bit, int). Its serialised value is its text, after a TAB
// when the buffer already holds something.
template <class T>
class clsVariantNumeric : public clsVariant {
public:
    clsVariantNumeric() = default;
    ~clsVariantNumeric() override;

    void Clear() override;
    void Assign(const clsVariant& source) override;
    int Compare(const clsVariant* other) const override;
    clsString GetString() const override;
    int GetInt() const override;
    bool GetBool() const override;
    std::int64_t GetInt64() const override;
    std::uint64_t GetUInt64() const override;
    std::int32_t GetLong() const override;
    std::uint32_t GetULong() const override;
    std::int16_t GetShort() const override;
    std::uint16_t GetUShort() const override;
    char GetChar() const override;
    unsigned char GetUChar() const override;
    double GetDouble() const override;
    clsDateTime GetDateTime() const override;
    clsCurrency GetCurrency() const override;
    void SetString(const clsString& value) override;
    void SetInt(int value) override;
    void SetBool(bool value) override;
    void SetInt64(std::int64_t value) override;
    void SetUInt64(std::uint64_t value) override;
    void SetLong(std::int32_t value) override;
    void SetULong(std::uint32_t value) override;
    void SetShort(std::int16_t value) override;
    void SetUShort(std::uint16_t value) override;
    void SetChar(char value) override;
    void SetUChar(unsigned char value) override;
    void SetDouble(double value) override;
    void SetDateTime(const clsDateTime& value) override;
    void SetCurrency(const clsCurrency& value) override;
    bool WriteValue(clsString& buffer) const override;
    // One TAB at the position is skipped, so a value reads back its own Serialize.
    bool ReadValue(const clsString& buffer, int& position) override;
    clsString GetLiteral() const override;
    bool IsEqual(const clsVariant& other) const override;
    bool IsGreater(const clsVariant& other) const override;
    bool IsLess(const clsVariant& other) const override;
    bool IsGreaterOrEqual(const clsVariant& other) const override;
    bool IsLessOrEqual(const clsVariant& other) const override;

    T Value{};

protected:
    void SetSigned(std::int64_t value);
    void SetUnsigned(std::uint64_t value);
};

extern template class clsVariantNumeric<double>;
extern template class clsVariantNumeric<std::uint64_t>;
extern template class clsVariantNumeric<std::int64_t>;
extern template class clsVariantNumeric<int>;

class clsVariantDouble : public clsVariantNumeric<double> {
public:
    clsVariantDouble() = default;
    explicit clsVariantDouble(const clsVariant* source);
    int TypeCode() const override { return TypeDouble; }
    clsVariant* Clone() const override;
    void Assign(const clsVariant& source) override;
};

class clsVariantUInt64 : public clsVariantNumeric<std::uint64_t> {
public:
    clsVariantUInt64() = default;
    explicit clsVariantUInt64(const clsVariant* source);
    int TypeCode() const override { return TypeUInt64; }
    clsVariant* Clone() const override;
    void Assign(const clsVariant& source) override;
};

class clsVariantInt64 : public clsVariantNumeric<std::int64_t> {
public:
    clsVariantInt64() = default;
    explicit clsVariantInt64(const clsVariant* source);
    int TypeCode() const override { return TypeInt64; }
    clsVariant* Clone() const override;
    void Assign(const clsVariant& source) override;
};

class clsVariantInt : public clsVariantNumeric<int> {
public:
    clsVariantInt() = default;
    explicit clsVariantInt(const clsVariant* source);
    int TypeCode() const override { return TypeInt; }
    clsVariant* Clone() const override;
    void Assign(const clsVariant& source) override;
};

// An int that is 1 or 0 when set as a truth value; its literal is "true" or "false".
class clsVariantBool : public clsVariantNumeric<int> {
public:
    clsVariantBool() = default;
    explicit clsVariantBool(const clsVariant* source);
    int TypeCode() const override { return TypeBool; }
    clsVariant* Clone() const override;
    void Assign(const clsVariant& source) override;
    clsString GetLiteral() const override;
};

} // namespace vornbase
