/*
 * Keeps the variables of a scope sorted by name, so that a lookup is a binary search. The scope's
 * own variables are numbered from 0, and the columns of a linked row set take the numbers after
 * them. Sorting, searching and equality all rest on CompareNames, so a change to its order affects
 * all three.
 */
#include "VornFerrolo/formula/clsVariabili.h"

namespace ferrolo {

using vornbase::clsString;

namespace {

unsigned char Folded(char c)
{
    // As unsigned values, bytes from 128 up sort after the ASCII letters. Only a to z are folded,
    // so accented letters that differ in case remain different names.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 32) : byte;
}

} // namespace

int CompareNames(const char* a, int aLength, const char* b, int bLength)
{
    const int n = aLength < bLength ? aLength : bLength;
    for (int i = 0; i < n; ++i) {
        const unsigned char x = Folded(a[i]);
        const unsigned char y = Folded(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // When one name is the beginning of the other, the shorter sorts first: "AB" comes before
    // "ABC".
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

// Gives the first entry not below the name: either the match or the place to insert it. With A, C,
// E and the name D, middle 1 moves low to 2, middle 2 moves high to 2, and 2 is returned. A name
// above every entry gives the entry count, so callers check the range before reading.
int clsVariabili::LowerBound(const char* name, int length) const
{
    int low = 0;
    int high = static_cast<int>(entries_.size());
    while (low < high) {
        const int middle = (low + high) / 2;
        const clsString& key = entries_[static_cast<std::size_t>(middle)].name;
        if (CompareNames(key.Text(), key.Length(), name, length) < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

void clsVariabili::ClearScope()
{
    // Row-set columns count as variables too, so the link is cut together with the scope's own
    // entries.
    LinkRowSet(nullptr);
    entries_.clear();
}

int clsVariabili::SetVariable(const clsString& name, const clsOperando& value)
{
    const int position = LowerBound(name.Text(), name.Length());
    if (position < EntryCount()) {
        Entry& entry = entries_[static_cast<std::size_t>(position)];
        if (CompareNames(entry.name.Text(), entry.name.Length(), name.Text(), name.Length()) == 0) {
            entry.value.Assign(value);
            return position;
        }
    }
    // Inserting here keeps the order that LowerBound relies on. Every later entry, and every
    // row-set column, moves up by one, so a number kept from before may now mean another variable.
    entries_.insert(entries_.begin() + position, Entry{name, value});
    return position;
}

int clsVariabili::IndexOf(const clsString& name) const
{
    return IndexOf(name.Text(), name.Length());
}

int clsVariabili::IndexOf(const char* name, int length) const
{
    // A prefixed name is tried as a column first, so a column wins over an own variable of the
    // same name. The length test keeps the comparison inside the name. With prefix "R." and the
    // name "r.Nome", the column sought is "Nome"; if that is column 2 and there are 5 entries, the
    // result is 7.
    if (rowSet_ != nullptr && length >= prefix_.Length() &&
        CompareNames(name, prefix_.Length(), prefix_.Text(), prefix_.Length()) == 0) {
        const int column = ColumnOf(name + prefix_.Length(), length - prefix_.Length());
        if (column >= 0) {
            return EntryCount() + column;
        }
    }
    const int position = LowerBound(name, length);
    if (position < EntryCount()) {
        const clsString& key = entries_[static_cast<std::size_t>(position)].name;
        if (CompareNames(key.Text(), key.Length(), name, length) == 0) {
            return position;
        }
    }
    return -1;
}

clsOperando clsVariabili::GetVariable(int number) const
{
    clsOperando result;
    ReadVariable(number, result);
    return result;
}

clsString clsVariabili::ListVariables(const clsString& separator, const clsString& filter, bool withValues,
                                      bool all) const
{
    clsString result;
    const int total = Total();
    for (int number = 0; number < total; ++number) {
        const clsString name = NameAt(number);
        // Numbers without a name are left out even when all are asked for; otherwise the filter
        // decides.
        if (name.IsEmpty() || !(all || name.Contains(filter, false))) {
            continue;
        }
        if (!result.IsEmpty()) {
            result.Append(separator);
        }
        result.Append(name);
        if (withValues) {
            result.AppendChar('=');
            result.Append(GetVariable(number).ToString());
        }
    }
    return result;
}

} // namespace ferrolo
