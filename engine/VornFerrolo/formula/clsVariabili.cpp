/*
 * Keeps one scope of formula variables as sorted parallel arrays and finds names in them by binary
 * search. Setting and finding a name both go through LowerBound, which compares the compact keys
 * first and the full names on a tie. entries_ and keys_ must stay the same length and in the same
 * order, while names_ just grows and is reached by offset. A variable's number is its position, so
 * inserting a name shifts the numbers of the entries after it and of the linked row set's columns.
 */
#include "engine/VornFerrolo/formula/clsVariabili.h"

#include <algorithm>

namespace ferrolo {

using vornbase::clsString;

namespace {

// Works on unsigned bytes, so bytes from 128 up sort after ASCII whether or not char is signed.
// Both KeyOf and CompareNames fold through here; if they folded differently, key order and name
// order would disagree and the search would miss entries.
unsigned char Folded(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 32) : byte;
}

} // namespace

// The first sixteen folded bytes, big-endian in two words: keys compare as the names do up to there, so most
// probes of a search read this compact array and not the names.
NameKey KeyOf(const char* name, int length)
{
    // Short names are padded with zero bytes, which puts them before longer names that they begin:
    // "ab" gives high 0x4142000000000000 and low 0.
    NameKey key{0, 0};
    for (int i = 0; i < 16; ++i) {
        std::uint64_t& word = i < 8 ? key.high : key.low;
        word = (word << 8) | (i < length ? Folded(name[i]) : 0u);
    }
    return key;
}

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
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

// The result ranges from 0 to EntryCount(), the latter when every entry sorts below the name.
// Callers therefore check the range and then compare the name before treating the position as a
// match.
int clsVariabili::LowerBound(const char* name, int length) const
{
    const NameKey key = KeyOf(name, length);
    const auto before = [&](int position) {
        const NameKey& entryKey = keys_[static_cast<std::size_t>(position)];
        // Equal keys say only that the first sixteen folded bytes agree, so the full names decide.
        if (entryKey == key) {
            const Entry& entry = entries_[static_cast<std::size_t>(position)];
            return CompareNames(NameText(entry), entry.nameLength, name, length) < 0;
        }
        return entryKey < key;
    };
    int low = 0;
    int high = EntryCount();
    // Searches tend to land near the previous one (the cells of a sheet in turn): the range is first narrowed by
    // doubling steps from there.
    const int hint = std::min(hint_, high);
    if (hint < high && before(hint)) {
        low = hint + 1;
        // With 100 entries, a hint of 10 and the answer at 16, the probes are 11, 13 and 17. The
        // last is not below the name, which leaves 14 to 17 for the binary search.
        for (int step = 1; low + step - 1 < high; step *= 2) {
            const int probe = low + step - 1;
            if (!before(probe)) {
                high = probe;
                break;
            }
            low = probe + 1;
        }
    } else {
        high = hint;
        // The mirror case: probes go to hint - 1, hint - 3, hint - 7 and so on until one lies
        // below the name or the next step would pass the start.
        for (int step = 1; high - step >= low; step *= 2) {
            const int probe = high - step;
            if (before(probe)) {
                low = probe + 1;
                break;
            }
            high = probe;
        }
    }
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (before(middle)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // Stored even by const lookups, so finding a name changes the object.
    hint_ = low;
    return low;
}

// Offsets in entries_ point into names_, so the arrays are emptied together. The row set is merely
// unlinked.
void clsVariabili::ClearScope()
{
    LinkRowSet(nullptr);
    entries_.clear();
    keys_.clear();
    names_.clear();
    hint_ = 0;
}

bool clsVariabili::SetValueAt(int number, const clsOperando& value)
{
    if (number < 0 || number >= EntryCount()) {
        return false;
    }
    entries_[static_cast<std::size_t>(number)].value.Assign(value);
    return true;
}

void clsVariabili::Reserve(int count)
{
    if (count > 0) {
        entries_.reserve(static_cast<std::size_t>(count));
        keys_.reserve(static_cast<std::size_t>(count));
        // Room for names of a usual length; memory reserved and never written costs nothing.
        names_.reserve(static_cast<std::size_t>(count) * 16);
    }
}

clsVariabili::Entry clsVariabili::NewEntry(const clsString& name, clsOperando&& value)
{
    // An offset stays valid when names_ reallocates, where a pointer would not. Names are added at
    // the end in order of arrival, whatever position the entry itself takes.
    const int offset = static_cast<int>(names_.size());
    names_.insert(names_.end(), name.Text(), name.Text() + name.Length());
    return Entry{offset, name.Length(), std::move(value)};
}

// Returns the variable's number. An existing entry keeps the letter case of its first spelling and
// just gets the new value.
int clsVariabili::SetVariable(const clsString& name, const clsOperando& value)
{
    const int position = LowerBound(name.Text(), name.Length());
    if (position < EntryCount()) {
        Entry& entry = entries_[static_cast<std::size_t>(position)];
        if (CompareNames(NameText(entry), entry.nameLength, name.Text(), name.Length()) == 0) {
            entry.value.Assign(value);
            return position;
        }
    }
    // The same position goes into both arrays; a key out of step with its entry would mislead
    // later searches.
    entries_.insert(entries_.begin() + position, NewEntry(name, clsOperando(value)));
    keys_.insert(keys_.begin() + position, KeyOf(name.Text(), name.Length()));
    return position;
}

int clsVariabili::TakeVariable(const clsString& name, clsOperando&& value)
{
    // Comparing with the last entry is enough to keep the order. Loading A, B, C in turn appends
    // three times, and a later B sorts below C and goes through SetVariable, which copies the
    // value.
    const int count = EntryCount();
    if (count > 0) {
        Entry& last = entries_.back();
        const int order = CompareNames(NameText(last), last.nameLength, name.Text(), name.Length());
        if (order == 0) {
            last.value.Assign(value);
            return count - 1;
        }
        if (order > 0) {
            return SetVariable(name, value);
        }
    }
    keys_.push_back(KeyOf(name.Text(), name.Length()));
    entries_.push_back(NewEntry(name, std::move(value)));
    return count;
}

int clsVariabili::IndexOf(const clsString& name) const
{
    return IndexOf(name.Text(), name.Length());
}

int clsVariabili::IndexOf(const char* name, int length) const
{
    // The linked row set is asked first, so its column hides an entry of the same full name. With
    // prefix "Items.", three entries and Price as column 2, "items.Price" gives 3 + 2 = 5. A
    // prefixed name that matches no column is still looked up among the entries.
    if (rowSet_ != nullptr && length >= prefix_.Length() &&
        CompareNames(name, prefix_.Length(), prefix_.Text(), prefix_.Length()) == 0) {
        const int column = ColumnOf(name + prefix_.Length(), length - prefix_.Length());
        if (column >= 0) {
            return EntryCount() + column;
        }
    }
    const int position = LowerBound(name, length);
    if (position < EntryCount()) {
        const Entry& entry = entries_[static_cast<std::size_t>(position)];
        if (CompareNames(NameText(entry), entry.nameLength, name, length) == 0) {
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
        // Numbers without a name are skipped, so a non-empty result means a name was already
        // written and a separator is due. The filter is ignored when all is set.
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
