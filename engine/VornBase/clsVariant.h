#pragma once

#include "engine/VornBase/clsString.h"

#include <cstdint>

namespace vornbase {

class clsCurrency;
class clsDateTime;
class clsFile;

// The abstract typed value: any scalar of the library read as any other type, assigned, compared, written as
// SQL text and serialised (type code as a varint, then the value). Conversions never raise.
class clsVariant {
public:
    static constexpr int TypeBool = 66;
    static constexpr int TypeInt = 67;
    static constexpr int TypeInt64 = 68;
    static constexpr int TypeUInt64 = 69;
    static constexpr int TypeDouble = 76;
    static constexpr int TypeString = 77;
    static constexpr int TypeCurrency = 78;
    static constexpr int TypeDateTime = 79;

    virtual ~clsVariant();
    virtual int TypeCode() const = 0;
    virtual void Clear() = 0;
    virtual clsVariant* Clone() const = 0;
    virtual void Assign(const clsVariant& source) = 0;
    // A null other gives 1.
    virtual int Compare(const clsVariant* other) const = 0;
    virtual clsString GetString() const = 0;
    virtual int GetInt() const = 0;
    virtual bool GetBool() const = 0;
    virtual std::int64_t GetInt64() const = 0;
    virtual std::uint64_t GetUInt64() const = 0;
    virtual std::int32_t GetLong() const = 0;
    virtual std::uint32_t GetULong() const = 0;
    virtual std::int16_t GetShort() const = 0;
    virtual std::uint16_t GetUShort() const = 0;
    virtual char GetChar() const = 0;
    virtual unsigned char GetUChar() const = 0;
    virtual double GetDouble() const = 0;
    virtual clsDateTime GetDateTime() const = 0;
    virtual clsCurrency GetCurrency() const = 0;
    virtual void SetString(const clsString& value) = 0;
    virtual void SetInt(int value) = 0;
    virtual void SetBool(bool value) = 0;
    virtual void SetInt64(std::int64_t value) = 0;
    virtual void SetUInt64(std::uint64_t value) = 0;
    virtual void SetLong(std::int32_t value) = 0;
    virtual void SetULong(std::uint32_t value) = 0;
    virtual void SetShort(std::int16_t value) = 0;
    virtual void SetUShort(std::uint16_t value) = 0;
    virtual void SetChar(char value) = 0;
    virtual void SetUChar(unsigned char value) = 0;
    virtual void SetDouble(double value) = 0;
    virtual void SetDateTime(const clsDateTime& value) = 0;
    virtual void SetCurrency(const clsCurrency& value) = 0;
    virtual bool WriteTypeCode(clsString& buffer) const;
    // Reads a varint at the position (moving it) and compares it with the type code.
    [[nodiscard]] virtual bool CheckTypeCode(const clsString& buffer, int& position) const;
    virtual bool Serialize(clsString& buffer) const;
    // A type-code mismatch clears the value and gives false.
    virtual bool Deserialize(const clsString& buffer, int& position);
    virtual bool WriteValue(clsString& buffer) const = 0;
    virtual bool ReadValue(const clsString& buffer, int& position) = 0;
    virtual clsString GetLiteral() const = 0;
    virtual void SetOrClear(const clsVariant* source);
    virtual bool IsEqual(const clsVariant& other) const = 0;
    virtual bool IsGreater(const clsVariant& other) const = 0;
    virtual bool IsLess(const clsVariant& other) const = 0;
    virtual bool IsGreaterOrEqual(const clsVariant& other) const = 0;
    virtual bool IsLessOrEqual(const clsVariant& other) const = 0;
    // The serialised form through the buffer; returns its length, 0 on failure. Nothing is written to a file
    // that is not open.
    [[nodiscard]] virtual int WriteToFile(clsFile& file, clsString& buffer) const;
    // Reads the type code and the value's fields from the file; returns the bytes consumed, 0 on failure.
    virtual int ReadFromFile(clsFile& file, clsString& buffer);
};

// A text value.
class clsVariantString : public clsVariant {
public:
    clsVariantString() = default;
    explicit clsVariantString(const clsString& text) : Text(text) {}
    ~clsVariantString() override;

    int TypeCode() const override { return TypeString; }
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
    // A length that runs past the end of the buffer empties the text and gives false.
    bool ReadValue(const clsString& buffer, int& position) override;
    clsString GetLiteral() const override;
    bool IsEqual(const clsVariant& other) const override;
    bool IsGreater(const clsVariant& other) const override;
    bool IsLess(const clsVariant& other) const override;
    bool IsGreaterOrEqual(const clsVariant& other) const override;
    bool IsLessOrEqual(const clsVariant& other) const override;

    clsString Text;
};

} // namespace vornbase
