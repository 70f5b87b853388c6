#pragma once

#include <cstdint>

#include "engine/VornBase/ItemCompare.h"
#include "engine/VornBase/SlotArray.h"

namespace vornbase {

// One node of a keyed collection: a private copy of the key (null for a node without key) and a value.
template <class V, class K>
class clsNodo {
public:
    clsNodo(const K* keyToCopy, V* valuePointer, bool owns)
        : key(keyToCopy != nullptr ? new K(*keyToCopy) : nullptr), value(valuePointer), ownsValue(owns)
    {
    }
    clsNodo(const clsNodo&) = delete;
    clsNodo& operator=(const clsNodo&) = delete;
    virtual ~clsNodo()
    {
        delete key;
        if (ownsValue)
            delete value;
    }

    K* key;
    V* value;
    bool ownsValue;
};

// Ordered array of nodes keyed by K (value type first, key type second). Nodes keep the order in which they
// were added until sorted; lookups scan that order, or bisect once the collection is sorted ascending by key
// and holds six nodes or more. String keys ignore letter case. An owning collection deletes the values it
// removes or replaces. Key arguments are pointers; a null key is a valid key.
template <class V, class K>
class clsCollection {
public:
    using Node = clsNodo<V, K>;
    // Receives pointers to two slots (pointers to node pointers); negative, zero or positive.
    using CompareFunction = int (*)(Node* const* a, Node* const* b);

    explicit clsCollection(bool ownsValues = true, bool option = false, bool descending = false, int tag = 0);
    clsCollection(const clsCollection&) = delete;
    clsCollection& operator=(const clsCollection&) = delete;

    virtual ~clsCollection() { Clear(true); }
    // Adding: every append clears the sorted mark; -1 when the array cannot grow (the caller keeps the value).
    virtual int AddValue(V* value) { return Add(nullptr, value); }
    virtual V* PushValue(V* value)
    {
        AddValue(value);
        return value;
    }
    // Appends a copy of the node's key with the same value pointer, which the new node does not own.
    virtual int AddNode(const Node* node);
    virtual int Add(const K* key, V* value);
    virtual int AddRef(const K& key, V* value) { return Add(&key, value); }
    // The position of an equal key when there is one; the value is then neither stored nor deleted.
    virtual int AddUnique(const K* key, V* value);
    // Replaces key text and value of the node with an equal key, or appends.
    virtual int Set(const K* key, V* value);
    virtual bool Move(int from, int to);
    // Removing: keepValue hands an owned value back to the caller; swapLast (without keepValue) fills the
    // hole with the last node; else compact closes it; else an empty slot stays. They return the count.
    virtual int Remove(const K* key, bool compact = true, bool keepValue = false, bool swapLast = false);
    virtual int RemoveAt(int index, bool compact = true, bool keepValue = false, bool swapLast = false);
    // -1 when the value is not in the collection.
    virtual int RemoveValue(const V* value, bool compact = true, bool keepValue = false, bool swapLast = false);
    virtual int Truncate(int from, bool compact = true, bool keepValue = false, bool swapLast = false);
    // Drops empty slots and nodes without value.
    virtual int Pack();
    // Deletes every key copy and owned value; the nodes stay.
    virtual void ClearValues();
    virtual void Clear(bool deleteNodes = true);
    // Packs and sorts (the order of equal keys is unspecified). Without a function: by key, ascending, or
    // descending when the collection was built so. Only an ascending sort lets Find bisect.
    virtual void Sort(CompareFunction compare = nullptr);
    virtual void SortDescending(CompareFunction compare = nullptr);

    bool SetKeyAt(int index, const K& key);

    // Lookup
    int Find(const K* key) const;
    int FindSorted(const K* key);
    V* Get(const K* key) const { return GetAt(Find(key)); }
    // From the position after the given one (-1: the start), the next node with an equal key; the position
    // is left on it. Null when there is none.
    V* GetNext(const K* key, int& position) const;
    bool Exists(const K* key) const { return Find(key) >= 0; }
    V* GetByText(const char* text) const;
    V* GetAt(int index) const noexcept;
    V* Item(int index) const noexcept { return GetAt(index); }
    const K* KeyAt(int index) const noexcept;
    K GetKeyAt(int index, const K& fallback) const;
    int FindValue(const V* value) const noexcept;
    int IndexOfValue(const V& value) const;

    Node* NodeAt(int index) const noexcept { return static_cast<Node*>(slots_.At(index)); }
    int Count() const noexcept { return slots_.Count(); }
    int Capacity() const noexcept { return slots_.Capacity(); }
    bool HasArray() const noexcept { return slots_.HasArray(); }
    bool OwnsValues() const noexcept { return (flags_ & ownsValuesBit) != 0; }
    bool HasOption() const noexcept { return (flags_ & optionBit) != 0; }
    bool IsSorted() const noexcept { return (flags_ & sortedBit) != 0; }
    bool IsDescending() const noexcept { return (flags_ & descendingBit) != 0; }
    int Tag() const noexcept { return tag_; }

private:
    static constexpr std::uint8_t ownsValuesBit = 1;
    static constexpr std::uint8_t optionBit = 2;
    static constexpr std::uint8_t sortedBit = 4;
    static constexpr std::uint8_t descendingBit = 8;
    // Finding scans linearly up to this many nodes even when sorted.
    static constexpr int linearFindLimit = 5;

    int Append(Node* node);
    bool GrowForAppend();
    int Bisect(const K* key) const;
    void SetFlag(std::uint8_t bit, bool on) noexcept { flags_ = on ? (flags_ | bit) : (flags_ & ~bit); }
    static int CompareByKey(const void* context, void* const* a, void* const* b);
    static int CompareByFunction(const void* context, void* const* a, void* const* b);

    detail::SlotArray slots_;
    std::uint8_t flags_ = 0;
    int tag_;
};

template <class V, class K>
clsCollection<V, K>::clsCollection(bool ownsValues, bool option, bool descending, int tag) : tag_(tag)
{
    SetFlag(ownsValuesBit, ownsValues);
    SetFlag(optionBit, option);
    SetFlag(descendingBit, descending);
}

template <class V, class K>
bool clsCollection<V, K>::GrowForAppend()
{
    if (!slots_.HasArray())
        return slots_.Reallocate(2);
    const int capacity = slots_.Capacity();
    // Doubling, with one slot always kept free: 2, 4, 8, 16 ...
    if (slots_.Count() + 1 < capacity)
        return true;
    if (capacity >= 0x40000000)
        return capacity < 0x7fffffff && slots_.Reallocate(0x7fffffff);
    return slots_.Reallocate(capacity * 2);
}

template <class V, class K>
int clsCollection<V, K>::Append(Node* node)
{
    const int position = slots_.Count();
    slots_.Append(node);
    SetFlag(sortedBit, false);
    return position;
}

template <class V, class K>
int clsCollection<V, K>::AddNode(const Node* node)
{
    if (node == nullptr || !GrowForAppend())
        return -1;
    return Append(new Node(node->key, node->value, false));
}

template <class V, class K>
int clsCollection<V, K>::Add(const K* key, V* value)
{
    if (!GrowForAppend())
        return -1;
    return Append(new Node(key, value, OwnsValues()));
}

template <class V, class K>
int clsCollection<V, K>::AddUnique(const K* key, V* value)
{
    const int position = Find(key);
    return position >= 0 ? position : Add(key, value);
}

template <class V, class K>
int clsCollection<V, K>::Set(const K* key, V* value)
{
    const int position = Find(key);
    if (position < 0)
        return Add(key, value);
    Node* node = NodeAt(position);
    K* copy = key != nullptr ? new K(*key) : nullptr;
    delete node->key;
    node->key = copy;
    // Storing the value the node already holds must not delete it.
    if (node->ownsValue && node->value != value)
        delete node->value;
    node->value = value;
    node->ownsValue = OwnsValues();
    return position;
}

template <class V, class K>
bool clsCollection<V, K>::SetKeyAt(int index, const K& key)
{
    Node* node = NodeAt(index);
    if (node == nullptr)
        return false;
    K* copy = new K(key);
    delete node->key;
    node->key = copy;
    SetFlag(sortedBit, false);
    return true;
}

template <class V, class K>
bool clsCollection<V, K>::Move(int from, int to)
{
    if (!slots_.InRange(from) || !slots_.InRange(to) || from == to)
        return false;
    slots_.MoveSlot(from, to);
    return true;
}

template <class V, class K>
int clsCollection<V, K>::Remove(const K* key, bool compact, bool keepValue, bool swapLast)
{
    const int position = Find(key);
    return position < 0 ? Count() : RemoveAt(position, compact, keepValue, swapLast);
}

template <class V, class K>
int clsCollection<V, K>::RemoveAt(int index, bool compact, bool keepValue, bool swapLast)
{
    if (!slots_.InRange(index))
        return Count();
    if (Node* node = NodeAt(index)) {
        if (keepValue)
            node->ownsValue = false;
        delete node;
        slots_.Put(index, nullptr);
    }
    if (swapLast && !keepValue) {
        const int last = Count() - 1;
        slots_.Put(index, slots_.At(last));
        slots_.SetCount(last);
    } else if (compact) {
        slots_.CloseGap(index);
    }
    return Count();
}

template <class V, class K>
int clsCollection<V, K>::RemoveValue(const V* value, bool compact, bool keepValue, bool swapLast)
{
    const int position = FindValue(value);
    return position < 0 ? -1 : RemoveAt(position, compact, keepValue, swapLast);
}

template <class V, class K>
int clsCollection<V, K>::Truncate(int from, bool, bool keepValue, bool)
{
    if (from <= 0) {
        Clear(true);
        return 0;
    }
    const int count = Count();
    if (count <= from)
        return count;
    for (int i = from; i < count; ++i) {
        if (Node* node = NodeAt(i)) {
            if (keepValue)
                node->ownsValue = false;
            delete node;
        }
    }
    slots_.SetCount(from);
    return from;
}

template <class V, class K>
int clsCollection<V, K>::Pack()
{
    for (int i = 0; i < Count(); ++i) {
        Node* node = NodeAt(i);
        if (node != nullptr && node->value == nullptr) {
            delete node;
            slots_.Put(i, nullptr);
        }
    }
    return slots_.Pack();
}

template <class V, class K>
void clsCollection<V, K>::ClearValues()
{
    for (int i = 0; i < Count(); ++i) {
        if (Node* node = NodeAt(i)) {
            delete node->key;
            node->key = nullptr;
            if (node->ownsValue)
                delete node->value;
            node->value = nullptr;
        }
    }
}

template <class V, class K>
void clsCollection<V, K>::Clear(bool deleteNodes)
{
    if (deleteNodes) {
        for (int i = 0; i < Count(); ++i) {
            delete NodeAt(i);
            slots_.Put(i, nullptr);
        }
    }
    slots_.Free();
}

template <class V, class K>
int clsCollection<V, K>::CompareByKey(const void* context, void* const* a, void* const* b)
{
    const int result = CompareKeyPointers<K>(static_cast<const Node*>(*a)->key, static_cast<const Node*>(*b)->key);
    return *static_cast<const bool*>(context) ? -result : result;
}

template <class V, class K>
int clsCollection<V, K>::CompareByFunction(const void* context, void* const* a, void* const* b)
{
    Node* const first = static_cast<Node*>(*a);
    Node* const second = static_cast<Node*>(*b);
    return (*static_cast<const CompareFunction*>(context))(&first, &second);
}

template <class V, class K>
void clsCollection<V, K>::Sort(CompareFunction compare)
{
    Pack();
    const bool descending = IsDescending();
    if (compare != nullptr)
        slots_.Sort(&CompareByFunction, &compare);
    else
        slots_.Sort(&CompareByKey, &descending);
    // Bisection assumes ascending keys, so a descending order is searched linearly.
    SetFlag(sortedBit, !descending);
}

template <class V, class K>
void clsCollection<V, K>::SortDescending(CompareFunction compare)
{
    const bool descending = IsDescending();
    SetFlag(descendingBit, true);
    Sort(compare);
    SetFlag(descendingBit, descending);
}

template <class V, class K>
int clsCollection<V, K>::Find(const K* key) const
{
    const int count = Count();
    if (IsSorted() && count > linearFindLimit)
        return Bisect(key);
    for (int i = 0; i < count; ++i) {
        const Node* node = NodeAt(i);
        if (node != nullptr && CompareKeyPointers<K>(node->key, key) == 0)
            return i;
    }
    return -1;
}

template <class V, class K>
int clsCollection<V, K>::Bisect(const K* key) const
{
    int lower = 0;
    int upper = Count();
    while (lower < upper) {
        const int middle = lower + (upper - lower) / 2;
        int probe = middle;
        // An empty slot gives way to the nearest node below it, failing that to the nearest above it.
        while (probe >= lower && NodeAt(probe) == nullptr)
            --probe;
        if (probe < lower) {
            probe = middle + 1;
            while (probe < upper && NodeAt(probe) == nullptr)
                ++probe;
            if (probe >= upper)
                return -1;
        }
        const int result = CompareKeyPointers<K>(NodeAt(probe)->key, key);
        if (result == 0)
            return probe;
        if (result < 0)
            lower = probe + 1;
        else
            upper = probe;
    }
    return -1;
}

template <class V, class K>
int clsCollection<V, K>::FindSorted(const K* key)
{
    if (!IsSorted())
        Sort(nullptr);
    return Find(key);
}

template <class V, class K>
V* clsCollection<V, K>::GetNext(const K* key, int& position) const
{
    for (int i = position < -1 ? 0 : position + 1; i < Count(); ++i) {
        const Node* node = NodeAt(i);
        if (node != nullptr && CompareKeyPointers<K>(node->key, key) == 0) {
            position = i;
            return node->value;
        }
    }
    return nullptr;
}

template <class V, class K>
V* clsCollection<V, K>::GetByText(const char* text) const
{
    const K key(text);
    return Get(&key);
}

template <class V, class K>
V* clsCollection<V, K>::GetAt(int index) const noexcept
{
    const Node* node = NodeAt(index);
    return node != nullptr ? node->value : nullptr;
}

template <class V, class K>
const K* clsCollection<V, K>::KeyAt(int index) const noexcept
{
    const Node* node = NodeAt(index);
    return node != nullptr ? node->key : nullptr;
}

template <class V, class K>
K clsCollection<V, K>::GetKeyAt(int index, const K& fallback) const
{
    const K* key = KeyAt(index);
    return key != nullptr ? *key : fallback;
}

template <class V, class K>
int clsCollection<V, K>::FindValue(const V* value) const noexcept
{
    if (value == nullptr)
        return -1;
    for (int i = 0; i < Count(); ++i) {
        if (GetAt(i) == value)
            return i;
    }
    return -1;
}

template <class V, class K>
int clsCollection<V, K>::IndexOfValue(const V& value) const
{
    for (int i = 0; i < Count(); ++i) {
        const V* item = GetAt(i);
        if (item != nullptr && *item == value)
            return i;
    }
    return -1;
}

} // namespace vornbase
