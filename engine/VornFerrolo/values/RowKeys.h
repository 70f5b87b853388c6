#pragma once

#include "engine/VornFerrolo/values/clsField.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Key values read once from a row's fields, so that sorts and merges compare plain values instead of asking the
// field objects at every comparison. The order is the fields' own typed order.
namespace ferrolo::rowkeys {

struct Key {
    enum Kind : char { Missing, Int, Unsigned, Real, Text, Field };
    Kind kind = Missing;
    // A text: the length of its folded form and of the text itself.
    std::int32_t foldedLength = 0;
    std::int32_t length = 0;
    union {
        std::int64_t integer;
        std::uint64_t unsignedInteger;
        double real;
        const char* folded;
        const clsField* field;
    };
};

// The key of the value of a column of the type letter. A text is appended to the store folded as the texts
// compare (letters in capitals, up to its first zero byte); its key points into the store only after Finish.
Key Read(const clsField* value, char type, std::string& store);
// Points the text keys into the store, once every key has been read.
void Finish(std::vector<Key>& keys, const std::string& store);
template <class T>
int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// -1, 0 or 1 for two keys read from columns of one type letter; a missing value orders first.
inline int Compare(const Key& a, const Key& b)
{
    if (a.kind != b.kind) {
        if (a.kind == Key::Missing || b.kind == Key::Missing)
            return a.kind == Key::Missing ? -1 : 1;
        return a.kind < b.kind ? -1 : 1;
    }
    switch (a.kind) {
    case Key::Missing:
        return 0;
    case Key::Int:
        return Order(a.integer, b.integer);
    case Key::Unsigned:
        return Order(a.unsignedInteger, b.unsignedInteger);
    case Key::Real:
        return Order(a.real, b.real);
    case Key::Text: {
        // As the texts compare without regard to case: the folded bytes, a text ending first is the smaller, and
        // texts equal up to a zero byte order by length.
        const std::int32_t n = std::min(a.foldedLength, b.foldedLength);
        const int c = n > 0 ? std::memcmp(a.folded, b.folded, static_cast<std::size_t>(n)) : 0;
        if (c != 0)
            return c < 0 ? -1 : 1;
        if (a.foldedLength != b.foldedLength)
            return a.foldedLength < b.foldedLength ? -1 : 1;
        return Order(a.length, b.length);
    }
    default:
        return a.field->CompareSameType(b.field);
    }
}

} // namespace ferrolo::rowkeys
