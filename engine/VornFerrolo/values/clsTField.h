#pragma once

#include "engine/VornFerrolo/values/clsField.h"

namespace ferrolo {

// A single value of type T: int, short, char, bool, unsigned 64-bit, double, float, currency, date-time or text.
// Reads into another kind go through the value's text form.
template <class T>
class clsTField : public clsField {
public:
    // The initial value: empty text, 0 with 2 decimals, empty date, zero or false.
    clsTField();
    clsTField(const clsTField&) = default;
    clsTField& operator=(const clsTField&) = default;
    ~clsTField() override;

    std::unique_ptr<clsField> Clone() const override;
    void SetFromText(const clsString& text, int element) override;
    void SetInt(int value, int element) override;
    void SetChar(char value, int element) override;
    void SetBool(bool value, int element) override;
    void SetUInt64(std::uint64_t value, int element) override;
    void SetDouble(double value, int element) override;
    void SetCurrency(const clsCurrency& value, int element) override;
    void SetDateTime(const clsDateTime& value, int element) override;
    void SetFromFormattedText(const clsString& text, const clsString& format) override;
    clsString GetFormattedText(const clsString& format) const override;
    std::unique_ptr<vornbase::clsVariant> ToVariant(int element) const override;
    clsString GetText(int element) const override;
    int GetInt(int element) const override;
    char GetChar(int element) const override;
    bool GetBool(int element) const override;
    std::uint64_t GetUInt64(int element) const override;
    double GetDouble(int element) const override;
    clsCurrency GetCurrency(int element) const override;
    clsDateTime GetDateTime(int element) const override;
    int Compare(const clsField* other) const override;
    int CompareSameType(const clsField* other) const override;
    int ReadBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file) override;
    int ReadFromMemory(const vornbase::ScrambleKey& key, const char* source, int length) override;
    bool WriteBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file) const override;
    int AppendToBuffer(const vornbase::ScrambleKey& key, clsString& buffer) const override;
    std::int64_t GetInt64(int element) const override;
    void Prefetch() const override;

    // The value that reads see (a formula field computes it here).
    virtual const T* GetValuePtr() const;
    // Copies the value in, a currency with its decimals, a date-time validated.
    virtual void SetValue(const T& value);

protected:
    T value_{};
};

using clsTStringField = clsTField<clsString>;
using clsTBoolField = clsTField<bool>;
using clsTCharField = clsTField<char>;
using clsTIntField = clsTField<int>;

extern template class clsTField<int>;
extern template class clsTField<short>;
extern template class clsTField<char>;
extern template class clsTField<bool>;
extern template class clsTField<std::uint64_t>;
extern template class clsTField<double>;
extern template class clsTField<float>;
extern template class clsTField<clsCurrency>;
extern template class clsTField<clsDateTime>;
extern template class clsTField<clsString>;

} // namespace ferrolo
