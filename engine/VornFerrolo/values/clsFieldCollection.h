#pragma once

#include "engine/VornFerrolo/values/clsField.h"

#include <deque>

namespace ferrolo {

// An array value: elements of one type, without holes. A write past the end grows the list with default
// elements; nothing shortens it. Reads at a negative index or past the end give the neutral value.
template <class T>
class clsFieldCollection : public clsField {
public:
    clsFieldCollection();
    ~clsFieldCollection() override;

    std::unique_ptr<clsField> Clone() const override;
    void SetFromText(const clsString& text, int element) override;
    void SetInt(int value, int element) override;
    void SetChar(char value, int element) override;
    void SetBool(bool value, int element) override;
    void SetUInt64(std::uint64_t value, int element) override;
    void SetDouble(double value, int element) override;
    void SetCurrency(const clsCurrency& value, int element) override;
    void SetDateTime(const clsDateTime& value, int element) override;
    // Splits at the first character of the separator text (none when it is empty).
    void SetFromFormattedText(const clsString& text, const clsString& separator) override;
    // Joins with the whole separator text.
    clsString GetFormattedText(const clsString& separator) const override;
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
    // The count, then the elements: the same form AppendToBuffer writes.
    int ReadFromMemory(const vornbase::ScrambleKey& key, const char* source, int length) override;
    bool WriteBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file) const override;
    int AppendToBuffer(const vornbase::ScrambleKey& key, clsString& buffer) const override;
    int GetCount() const override;
    std::int64_t GetInt64(int element) const override;

private:
    // The element at the index, the list grown to reach it; none for a negative index.
    T* Grow(int element);
    const T* At(int element) const;

    // A deque, since a vector of bool holds no addressable elements.
    std::deque<T> elements_;
};

extern template class clsFieldCollection<int>;
extern template class clsFieldCollection<short>;
extern template class clsFieldCollection<char>;
extern template class clsFieldCollection<bool>;
extern template class clsFieldCollection<std::uint64_t>;
extern template class clsFieldCollection<double>;
extern template class clsFieldCollection<float>;
extern template class clsFieldCollection<clsCurrency>;
extern template class clsFieldCollection<clsDateTime>;
extern template class clsFieldCollection<clsString>;

} // namespace ferrolo
