/*
 * Implements the array field once as a template and instantiates it at the end for the supported
 * element types. Setters reach their element through Grow, which may lengthen the list, and
 * getters through At, which never does. Most getters go through GetText and parse the result,
 * while currency elements have direct paths that keep the amount out of text. Two stored forms
 * exist, one for archive files and one for memory buffers, and both put the element count before
 * the elements.
 */
#include "engine/VornFerrolo/values/clsFieldCollection.h"

#include "engine/VornFerrolo/values/FieldEncoding.h"
#include "engine/VornFerrolo/values/FieldValues.h"

#include "engine/VornBase/clsVariant.h"

namespace ferrolo {

template <class T>
clsFieldCollection<T>::clsFieldCollection() = default;

template <class T>
clsFieldCollection<T>::~clsFieldCollection() = default;

template <class T>
T* clsFieldCollection<T>::Grow(int element)
{
    // Tested before the cast: -1 would become the largest size, and adding 1 to it would wrap to 0
    // and empty the list.
    if (element < 0)
        return nullptr;
    // Writing index 5 of an empty list leaves six elements, the first five value-initialized,
    // which is 0 for numbers.
    if (static_cast<std::size_t>(element) >= elements_.size())
        elements_.resize(static_cast<std::size_t>(element) + 1);
    return &elements_[static_cast<std::size_t>(element)];
}

template <class T>
const T* clsFieldCollection<T>::At(int element) const
{
    if (element < 0 || static_cast<std::size_t>(element) >= elements_.size())
        return nullptr;
    return &elements_[static_cast<std::size_t>(element)];
}

template <class T>
std::unique_ptr<clsField> clsFieldCollection<T>::Clone() const
{
    auto copy = std::make_unique<clsFieldCollection<T>>();
    copy->elements_ = elements_;
    return copy;
}

template <class T>
void clsFieldCollection<T>::SetFromText(const clsString& text, int element)
{
    if (T* value = Grow(element))
        values::FromText(text, *value);
}

template <class T>
void clsFieldCollection<T>::SetInt(int number, int element)
{
    if (T* value = Grow(element))
        values::FromInt(number, *value);
}

template <class T>
void clsFieldCollection<T>::SetChar(char number, int element)
{
    // A text element takes the character itself, and the zero character leaves it empty. Other
    // types get the character's code as a number, so 'A' arrives in SetInt as 65.
    if constexpr (std::is_same_v<T, clsString>) {
        if (T* value = Grow(element)) {
            value->Clear();
            if (number != 0)
                value->AssignChar(number);
        }
    } else {
        SetInt(number, element);
    }
}

template <class T>
void clsFieldCollection<T>::SetBool(bool flag, int element)
{
    SetInt(flag ? 1 : 0, element);
}

template <class T>
void clsFieldCollection<T>::SetUInt64(std::uint64_t number, int element)
{
    if (T* value = Grow(element))
        values::FromUInt64(number, *value);
}

template <class T>
void clsFieldCollection<T>::SetDouble(double number, int element)
{
    if (T* value = Grow(element))
        values::FromDouble(number, *value);
}

template <class T>
void clsFieldCollection<T>::SetCurrency(const clsCurrency& amount, int element)
{
    // An amount given to an amount is taken as it stands, with all its decimals.
    if constexpr (std::is_same_v<T, clsCurrency>) {
        if (T* value = Grow(element))
            *value = amount;
    } else {
        SetFromText(values::CurrencyText(amount), element);
    }
}

template <class T>
void clsFieldCollection<T>::SetDateTime(const clsDateTime& date, int element)
{
    // The date travels as its raw 64-bit number for each element type, text included.
    SetUInt64(date.GetRaw(), element);
}

template <class T>
void clsFieldCollection<T>::SetFromFormattedText(const clsString& text, const clsString& separator)
{
    const char mark = separator.IsEmpty() ? '\0' : separator.Text()[0];
    const char* bytes = text.Text();
    const int length = text.Length();
    // With ';' as the mark, "a;b;" sets element 0 to "a" and 1 to "b"; the position is then 4, the
    // length, so the closing mark adds no third element. Empty text still sets element 0, because
    // the end is tested after the write. Elements beyond the last piece keep their values.
    int position = 0;
    for (int element = 0;; ++element) {
        int end = position;
        while (end < length && bytes[end] != mark)
            ++end;
        SetFromText(text.Mid(position, end - position), element);
        position = end + 1;
        if (position >= length)
            break;
    }
}

template <class T>
clsString clsFieldCollection<T>::GetFormattedText(const clsString& separator) const
{
    clsString text;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (i > 0)
            text.Append(separator);
        text.Append(values::TextOf(elements_[i]));
    }
    return text;
}

template <class T>
std::unique_ptr<vornbase::clsVariant> clsFieldCollection<T>::ToVariant(int element) const
{
    if (!At(element))
        return nullptr;
    // An amount is handed over directly; the other types are built from their text.
    if constexpr (std::is_same_v<T, clsCurrency>) {
        auto variant = std::make_unique<vornbase::clsVariantCurrency>();
        variant->SetCurrency(*At(element));
        return variant;
    }
    return values::MakeVariant<T>(GetText(element));
}

template <class T>
clsString clsFieldCollection<T>::GetText(int element) const
{
    const T* value = At(element);
    return value ? values::TextOf(*value) : clsString();
}

template <class T>
int clsFieldCollection<T>::GetInt(int element) const
{
    return values::LeadingInteger(GetText(element));
}

template <class T>
char clsFieldCollection<T>::GetChar(int element) const
{
    return GetText(element).FirstChar();
}

template <class T>
bool clsFieldCollection<T>::GetBool(int element) const
{
    return GetText(element).ToBool(false);
}

template <class T>
std::uint64_t clsFieldCollection<T>::GetUInt64(int element) const
{
    return GetText(element).ToUInt64Base(10);
}

template <class T>
double clsFieldCollection<T>::GetDouble(int element) const
{
    return GetText(element).ToDouble(0);
}

template <class T>
clsCurrency clsFieldCollection<T>::GetCurrency(int element) const
{
    // A missing currency element falls through to the conversion below, which then works on empty
    // text.
    if constexpr (std::is_same_v<T, clsCurrency>) {
        if (const T* value = At(element))
            return *value;
    }
    return vornbase::CurrencyFromDouble(GetText(element).ToDouble(0), 2);
}

template <class T>
clsDateTime clsFieldCollection<T>::GetDateTime(int element) const
{
    return clsDateTime::InitFromText(GetText(element));
}

template <class T>
std::int64_t clsFieldCollection<T>::GetInt64(int element) const
{
    return GetText(element).ToInt64Base(10);
}

template <class T>
int clsFieldCollection<T>::Compare(const clsField* other) const
{
    // The cast gives null both for an absent field and for another element type, so an int array
    // against a short array yields 1 without its elements being looked at.
    const auto* same = dynamic_cast<const clsFieldCollection<T>*>(other);
    return same ? CompareSameType(same) : 1;
}

template <class T>
int clsFieldCollection<T>::CompareSameType(const clsField* other) const
{
    const auto* same = dynamic_cast<const clsFieldCollection<T>*>(other);
    if (!same)
        return 1;
    // The first differing pair decides. When one list is the beginning of the other, the longer
    // one is greater: {1, 2} against {1} gives 1, and {1} against {1, 2} gives -1.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (i >= same->elements_.size())
            return 1;
        const int result = values::CompareValues(elements_[i], same->elements_[i]);
        if (result != 0)
            return result;
    }
    return same->elements_.size() > elements_.size() ? -1 : 0;
}

template <class T>
int clsFieldCollection<T>::ReadBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file)
{
    const std::uint32_t count = file.ReadVarint();
    // Every element takes at least one byte: a count beyond the file is damage, not a size to allocate.
    if (count > encoding::BytesLeft(file))
        return 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        T value{};
        values::Initial(value);
        encoding::ReadArchive(key, file, value);
        // Appended behind what the list already holds, whereas ReadFromMemory replaces the
        // contents. The returned count covers just the elements read here.
        elements_.push_back(std::move(value));
    }
    return static_cast<int>(count);
}

template <class T>
int clsFieldCollection<T>::ReadFromMemory(const vornbase::ScrambleKey&, const char* source, int length)
{
    if (!source || length <= 0)
        return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(source);
    std::uint64_t count = 0;
    int at = 0;
    // The count comes in groups of seven bits, lowest first, with the high bit set on each byte
    // that has a successor: AC 02 gives 44 + (2 << 7) = 300. Shifts run from 0 to 28, so a sixth
    // byte is refused, and the 64-bit total cannot overflow.
    for (int shift = 0;; shift += 7) {
        if (at >= length || shift > 28)
            return 0;
        const unsigned char byte = bytes[at++];
        count |= std::uint64_t{byte & 0x7Fu} << shift;
        if ((byte & 0x80) == 0)
            break;
    }
    // An element that takes no bytes counts as a failure below, so a count above the bytes left
    // can never be met. Refusing it here keeps a damaged count from setting the size of the
    // allocation.
    if (count > static_cast<std::uint64_t>(length - at))
        return 0;
    // Filled apart from the list, so that a failure halfway leaves the held elements untouched.
    std::deque<T> taken(static_cast<std::size_t>(count));
    for (T& value : taken) {
        values::Initial(value);
        const int used = encoding::TakeMemory(source + at, length - at, value);
        if (used == 0)
            return 0;
        at += used;
    }
    elements_ = std::move(taken);
    // Includes the bytes of the count, so even an empty array returns at least 1 and 0 is left to
    // mean failure.
    return at;
}

template <class T>
bool clsFieldCollection<T>::WriteBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file) const
{
    bool written = file.WriteVarint(static_cast<std::uint32_t>(elements_.size())) > 0;
    // The write stands left of the &&, so the remaining elements are still written after one has
    // failed; the result only remembers the failure.
    for (const T& value : elements_)
        written = encoding::WriteArchive(key, file, value) && written;
    return written;
}

template <class T>
int clsFieldCollection<T>::AppendToBuffer(const vornbase::ScrambleKey& key, clsString& buffer) const
{
    const int count = static_cast<int>(elements_.size());
    // Five bytes are the longest form of a 32-bit count at seven bits a byte, the same limit
    // ReadFromMemory keeps.
    buffer.Reserve(buffer.Length() + 5 + 9 * count, true);
    buffer.AppendVarint(static_cast<std::uint32_t>(count));
    for (const T& value : elements_)
        encoding::AppendMemory(key, buffer, value);
    return count;
}

template <class T>
int clsFieldCollection<T>::GetCount() const
{
    return static_cast<int>(elements_.size());
}

// The member bodies are visible only in this source, so a new element type needs a line here and
// its extern twin in the header; without the line here, its users would not link.
template class clsFieldCollection<int>;
template class clsFieldCollection<short>;
template class clsFieldCollection<char>;
template class clsFieldCollection<bool>;
template class clsFieldCollection<std::uint64_t>;
template class clsFieldCollection<double>;
template class clsFieldCollection<float>;
template class clsFieldCollection<clsCurrency>;
template class clsFieldCollection<clsDateTime>;
template class clsFieldCollection<clsString>;

} // namespace ferrolo
