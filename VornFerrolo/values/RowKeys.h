#pragma once

#include "VornFerrolo/values/clsField.h"

#include <cstdint>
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
// -1, 0 or 1 for two keys read from columns of one type letter; a missing value orders first.
int Compare(const Key& a, const Key& b);

} // namespace ferrolo::rowkeys
