/*
 * Holds one field value of type T and converts it to and from the other kinds. Text is the common
 * form: getters return the value directly where the kinds agree and otherwise parse what GetText
 * gives. Reads and comparisons go through GetValuePtr, while the binary methods work on value_
 * itself. The types that can be used are fixed by the list at the end.
 */
#include "engine/VornFerrolo/values/clsTField.h"

#include "engine/VornFerrolo/values/FieldEncoding.h"
#include "engine/VornFerrolo/values/FieldValues.h"

#include "engine/VornBase/clsVariant.h"

#include <type_traits>

namespace ferrolo {

template <class T>
clsTField<T>::clsTField()
{
    // Gives value_ a defined start before the empty text is parsed into it. The qualified call
    // below binds to this class's own SetFromText.
    values::Initial(value_);
    clsTField::SetFromText(clsString(), 0);
}

template <class T>
clsTField<T>::~clsTField() = default;

template <class T>
void clsTField<T>::Prefetch() const
{
    // Only a string keeps its characters behind a pointer worth fetching early. This is a hint to
    // the processor and changes no result.
    if constexpr (std::is_same_v<T, clsString>)
        __builtin_prefetch(value_.Text());
}

template <class T>
std::unique_ptr<clsField> clsTField<T>::Clone() const
{
    // A plain value of the same kind holding this value (a formula field gives its stored text).
    return std::make_unique<clsTField<T>>(static_cast<const clsTField<T>&>(*this));
}

// Parses straight into value_, without SetValue; the element number plays no part.
template <class T>
void clsTField<T>::SetFromText(const clsString& text, int)
{
    values::FromText(text, value_);
}

template <class T>
void clsTField<T>::SetInt(int value, int)
{
    // The conversion works on a copy that starts as the current value, and the field changes only
    // in SetValue.
    T converted = value_;
    values::FromInt(value, converted);
    SetValue(converted);
}

template <class T>
void clsTField<T>::SetChar(char value, int element)
{
    // The character travels as its code: 'A' reaches FromInt as 65, not as the text "A".
    SetInt(value, element);
}

template <class T>
void clsTField<T>::SetBool(bool value, int element)
{
    SetInt(value ? 1 : 0, element);
}

template <class T>
void clsTField<T>::SetUInt64(std::uint64_t value, int)
{
    T converted = value_;
    values::FromUInt64(value, converted);
    SetValue(converted);
}

template <class T>
void clsTField<T>::SetDouble(double value, int)
{
    T converted = value_;
    values::FromDouble(value, converted);
    SetValue(converted);
}

template <class T>
void clsTField<T>::SetCurrency(const clsCurrency& value, int element)
{
    // An amount given to an amount is taken as it stands, with all its decimals.
    if constexpr (std::is_same_v<T, clsCurrency>)
        SetValue(value);
    else
        SetFromText(values::CurrencyText(value), element);
}

template <class T>
void clsTField<T>::SetDateTime(const clsDateTime& value, int element)
{
    // Passes the raw 64-bit number of the date on, not its text.
    SetUInt64(value.GetRaw(), element);
}

// For a string, format is the text that stands for a line break: with format "|", the quoted text
// "a|b" becomes a and b on two lines. Other kinds ignore it.
template <class T>
void clsTField<T>::SetFromFormattedText(const clsString& text, const clsString& format)
{
    if constexpr (std::is_same_v<T, clsString>) {
        clsString value = text;
        // The quotes come off before the breaks are restored, the reverse of GetFormattedText,
        // which replaces the breaks and then quotes.
        value.Unquote(true, 0);
        if (!format.IsEmpty())
            value.Replace(format, "\r\n", false, false);
        SetFromText(value, 0);
    } else {
        SetFromText(text, 0);
    }
}

// Only strings are quoted and have their line breaks replaced; an empty format keeps the breaks as
// they are.
template <class T>
clsString clsTField<T>::GetFormattedText(const clsString& format) const
{
    clsString text = GetText(0);
    if constexpr (std::is_same_v<T, clsString>) {
        if (!format.IsEmpty())
            text.Replace("\r\n", format);
        return text.Quote('"');
    }
    return text;
}

template <class T>
std::unique_ptr<vornbase::clsVariant> clsTField<T>::ToVariant(int element) const
{
    // An amount is handed over as an amount; all other kinds are built from their text.
    if constexpr (std::is_same_v<T, clsCurrency>) {
        auto variant = std::make_unique<vornbase::clsVariantCurrency>();
        variant->SetCurrency(GetCurrency(element));
        return variant;
    }
    return values::MakeVariant<T>(GetText(element));
}

// The getters for other kinds build on this text, so a change in its form also changes the numbers
// and dates they parse.
template <class T>
clsString clsTField<T>::GetText(int) const
{
    return values::TextOf(*GetValuePtr());
}

// A read of the value's own kind takes the value itself; a read into another kind goes through its text.
template <class T>
int clsTField<T>::GetInt(int element) const
{
    // A short widens to int without loss, so it shares the direct path.
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, short>)
        return *GetValuePtr();
    return values::LeadingInteger(GetText(element));
}

template <class T>
char clsTField<T>::GetChar(int element) const
{
    return GetText(element).FirstChar();
}

template <class T>
bool clsTField<T>::GetBool(int element) const
{
    // Only a bool is returned directly; a number is judged by ToBool on its text, with false as
    // the fallback.
    if constexpr (std::is_same_v<T, bool>)
        return *GetValuePtr();
    return GetText(element).ToBool(false);
}

template <class T>
std::uint64_t clsTField<T>::GetUInt64(int element) const
{
    if constexpr (std::is_same_v<T, std::uint64_t>)
        return *GetValuePtr();
    return GetText(element).ToUInt64Base(10);
}

template <class T>
double clsTField<T>::GetDouble(int element) const
{
    if constexpr (std::is_same_v<T, double>)
        return *GetValuePtr();
    return GetText(element).ToDouble(0);
}

template <class T>
clsCurrency clsTField<T>::GetCurrency(int element) const
{
    if constexpr (std::is_same_v<T, clsCurrency>)
        return *GetValuePtr();
    return vornbase::CurrencyFromDouble(GetText(element).ToDouble(0), 2);
}

template <class T>
clsDateTime clsTField<T>::GetDateTime(int element) const
{
    // There is no direct path here: even a date field is turned into text and parsed again.
    return clsDateTime::InitFromText(GetText(element));
}

template <class T>
std::int64_t clsTField<T>::GetInt64(int element) const
{
    // Goes through text for every kind, with 0 as the fallback.
    return GetText(element).ToInt64(0);
}

// A null pointer or a field of another kind gives 1. That holds in both directions, so the result
// orders only fields of the same kind.
template <class T>
int clsTField<T>::Compare(const clsField* other) const
{
    const auto* same = dynamic_cast<const clsTField<T>*>(other);
    return same ? CompareSameType(same) : 1;
}

template <class T>
int clsTField<T>::CompareSameType(const clsField* other) const
{
    // Checked again because this method can also be called without going through Compare.
    const auto* same = dynamic_cast<const clsTField<T>*>(other);
    if (!same)
        return 1;
    return values::CompareValues(*GetValuePtr(), *same->GetValuePtr());
}

template <class T>
int clsTField<T>::ReadBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file)
{
    // Reads directly into value_, so the field may be affected even when 0 is returned.
    return encoding::ReadArchive(key, file, value_) ? 1 : 0;
}

template <class T>
int clsTField<T>::ReadFromMemory(const vornbase::ScrambleKey&, const char* source, int length)
{
    return encoding::TakeMemory(source, length, value_);
}

template <class T>
bool clsTField<T>::WriteBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file) const
{
    return encoding::WriteArchive(key, file, value_);
}

template <class T>
int clsTField<T>::AppendToBuffer(const vornbase::ScrambleKey& key, clsString& buffer) const
{
    // Adds to the buffer, so that several fields can follow each other in it; the result is always
    // 1.
    encoding::AppendMemory(key, buffer, value_);
    return 1;
}

template <class T>
const T* clsTField<T>::GetValuePtr() const
{
    return &value_;
}

// The numeric setters end here, as does SetCurrency for an amount; text and binary input write
// value_ without it.
template <class T>
void clsTField<T>::SetValue(const T& value)
{
    if constexpr (std::is_same_v<T, clsDateTime>)
        value_.Assign(value);
    else
        value_ = value;
}

// The member bodies are in this source file, so other sources can link only against the types
// listed here. A field of a new type needs its own line, and matching overloads in values and
// encoding.
template class clsTField<int>;
template class clsTField<short>;
template class clsTField<char>;
template class clsTField<bool>;
template class clsTField<std::uint64_t>;
template class clsTField<double>;
template class clsTField<float>;
template class clsTField<clsCurrency>;
template class clsTField<clsDateTime>;
template class clsTField<clsString>;

} // namespace ferrolo
