/*
 * Turns field objects into plain keys that can be compared without going through the field. Read
 * picks the member of the key's union from the column's type letter and the field's exact class,
 * and appends folded texts to a store shared by many keys. Since that store may move while it
 * grows, text keys hold an offset until Finish replaces it with a pointer.
 */
#include "engine/VornFerrolo/values/RowKeys.h"

#include "engine/VornFerrolo/values/clsTField.h"

#include <typeinfo>

namespace ferrolo::rowkeys {

namespace {

// The value of a field of exactly that class; none for another class (a formula field included).
template <class T>
const T* ValueOf(const clsField* value)
{
    // The exact class is compared because a derived class may work out its value differently; such
    // a field is left to its own comparison.
    if (typeid(*value) != typeid(clsTField<T>))
        return nullptr;
    return static_cast<const clsTField<T>*>(value)->GetValuePtr();
}

} // namespace

Key Read(const clsField* value, char type, std::string& store)
{
    Key key;
    key.integer = 0;
    if (!value)
        return key;
    // Set ahead for the three signed integer letters; the other cases overwrite it, and so does
    // the fallback at the end.
    key.kind = Key::Int;
    switch (type) {
    case 'L':
        if (const int* v = ValueOf<int>(value)) {
            key.integer = *v;
            return key;
        }
        break;
    case 'I':
        if (const short* v = ValueOf<short>(value)) {
            key.integer = *v;
            return key;
        }
        break;
    case 'H':
        if (const char* v = ValueOf<char>(value)) {
            key.integer = static_cast<signed char>(*v);
            return key;
        }
        break;
    case 'U':
        if (const std::uint64_t* v = ValueOf<std::uint64_t>(value)) {
            key.kind = Key::Unsigned;
            key.unsignedInteger = *v;
            return key;
        }
        break;
    case 'F':
        if (const double* v = ValueOf<double>(value)) {
            key.kind = Key::Real;
            key.real = *v;
            return key;
        }
        break;
    case 'S':
        if (const float* v = ValueOf<float>(value)) {
            key.kind = Key::Real;
            key.real = *v;
            return key;
        }
        break;
    case 'T':
        if (const clsString* v = ValueOf<clsString>(value)) {
            const std::size_t offset = store.size();
            const char* text = v->Text();
            // Folding covers a to z only, so accented bytes stay as they are. For the four bytes
            // a, b, zero, c the store gets AB, foldedLength is 2 and length is 4.
            for (int i = 0; i < v->Length() && text[i] != 0; ++i)
                store.push_back(text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 32) : text[i]);
            key.kind = Key::Text;
            key.unsignedInteger = offset;
            key.foldedLength = static_cast<std::int32_t>(store.size() - offset);
            key.length = v->Length();
            return key;
        }
        break;
    default:
        break;
    }
    // Reached for an unknown letter or a field of another class. The key then points at the field
    // itself, which must outlive the key.
    key.kind = Key::Field;
    key.field = value;
    return key;
}

// Run once per set of keys: the pointer overwrites the offset in the same union, so a second run
// would read a pointer as an offset. The store must not change or go away while the keys are in
// use.
void Finish(std::vector<Key>& keys, const std::string& store)
{
    for (Key& key : keys) {
        if (key.kind == Key::Text)
            key.folded = store.data() + key.unsignedInteger;
    }
}

} // namespace ferrolo::rowkeys
