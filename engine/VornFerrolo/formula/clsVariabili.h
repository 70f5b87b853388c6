#pragma once

#include <cstdint>
#include <vector>

#include "engine/VornFerrolo/formula/clsOperando.h"

namespace ferrolo {

class clsRowSet;

// The first sixteen bytes of a name, letters folded, as two big-endian words: ordered as the names are.
struct NameKey {
    std::uint64_t high;
    std::uint64_t low;
    bool operator==(const NameKey& other) const noexcept { return high == other.high && low == other.low; }
    bool operator<(const NameKey& other) const noexcept
    {
        return high < other.high || (high == other.high && low < other.low);
    }
};
NameKey KeyOf(const char* name, int length);

// One level of formula variables: named operands in name order (letter case ignored), plus optionally a row set
// whose current row shows as variables named by its table name and ".". Variables are numbered: the entries
// first, then the linked row set's columns.
class clsVariabili {
public:
    clsVariabili() = default;

    void LinkRowSet(clsRowSet* rowSet);
    clsRowSet* LinkedRowSet() const noexcept { return rowSet_; }
    const vornbase::clsString& Prefix() const noexcept { return prefix_; }
    void ClearScope();

    int SetVariable(const vornbase::clsString& name, const clsOperando& value);
    // SetVariable taking the value; a name sorting after every entry is appended without a search.
    int TakeVariable(const vornbase::clsString& name, clsOperando&& value);
    // Replaces the value of entry number; false when there is no such entry.
    bool SetValueAt(int number, const clsOperando& value);
    // Room for that many entries, so that adding them moves none.
    void Reserve(int count);
    int IndexOf(const vornbase::clsString& name) const;
    int IndexOf(const char* name, int length) const;
    clsOperando GetVariable(int number) const;
    // GetVariable into an operand the caller keeps.
    void ReadVariable(int number, clsOperando& target) const;
    vornbase::clsString NameAt(int number) const;
    int Total() const;
    int EntryCount() const noexcept { return static_cast<int>(entries_.size()); }
    vornbase::clsString ListVariables(const vornbase::clsString& separator, const vornbase::clsString& filter,
                                      bool withValues, bool all) const;

private:
    // An entry's name lies in names_, so a scope of many variables makes no allocation per name.
    struct Entry {
        int nameOffset;
        int nameLength;
        clsOperando value;
    };
    const char* NameText(const Entry& entry) const noexcept { return names_.data() + entry.nameOffset; }
    Entry NewEntry(const vornbase::clsString& name, clsOperando&& value);
    // Position of the first entry not below the name.
    int LowerBound(const char* name, int length) const;
    int ColumnOf(const char* name, int length) const;

    std::vector<Entry> entries_;
    // The entries' names one after another; a replaced entry keeps its name.
    std::vector<char> names_;
    // The search key of each entry's name, in the same order.
    std::vector<NameKey> keys_;
    // Where the last search ended.
    mutable int hint_ = 0;
    clsRowSet* rowSet_ = nullptr;
    vornbase::clsString prefix_;
};

// Names compare with ASCII letters folded to capitals, the shorter first when one begins the other.
int CompareNames(const char* a, int aLength, const char* b, int bLength);

} // namespace ferrolo
