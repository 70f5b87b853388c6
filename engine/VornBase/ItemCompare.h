#pragma once

namespace vornbase {

class clsString;

int CompareStrings(const clsString& a, const clsString& b);

// How the containers order and match item values and keys: strings ignore ASCII letter case and are equal
// only with equal length, so keys that differ only in case are one key; other types use their own operators.
inline int CompareItemValues(const clsString& a, const clsString& b)
{
    return CompareStrings(a, b);
}

template <class T>
int CompareItemValues(const T& a, const T& b)
{
    if (a < b)
        return -1;
    return b < a ? 1 : 0;
}

inline bool ItemValuesEqual(const clsString& a, const clsString& b)
{
    return CompareStrings(a, b) == 0;
}

template <class T>
bool ItemValuesEqual(const T& a, const T& b)
{
    return a == b;
}

// A null key equals only a null key and comes before every other key.
template <class K>
int CompareKeyPointers(const K* a, const K* b)
{
    if (a == nullptr || b == nullptr)
        return (a == nullptr ? 0 : 1) - (b == nullptr ? 0 : 1);
    return CompareItemValues(*a, *b);
}

} // namespace vornbase
