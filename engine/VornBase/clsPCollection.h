#pragma once

#include "engine/VornBase/Baseutils.h"
#include "engine/VornBase/ItemCompare.h"
#include "engine/VornBase/SlotArray.h"

namespace vornbase {

// Growable vector of pointers to heap objects. Whether it owns them is fixed at construction: an owning
// vector deletes every item it removes, replaces or clears. A position may hold a null pointer (an empty
// slot). Out-of-range positions never fail loudly: reads give null or the zero value, writes do nothing.
// The item type must be complete only where the operations are used, so a header may take a
// clsPCollection<X>& with X only declared.
template <class T>
class clsPCollection {
public:
    // Receives pointers to two slots (pointers to item pointers); negative, zero or positive.
    using CompareFunction = int (*)(T* const* a, T* const* b);

    // Owning only when owns is exactly 1.
    explicit clsPCollection(int owns) : ownsItems_(owns == 1) {}
    clsPCollection(const clsPCollection&) = delete;
    // Sharing copy: the target becomes a non-owning view of the source's items, empty slots included.
    clsPCollection& operator=(const clsPCollection& source);
    virtual ~clsPCollection() { Clear(true, false); }

    int Count() const noexcept { return slots_.Count(); }
    int Capacity() const noexcept { return slots_.Capacity(); }
    bool HasArray() const noexcept { return slots_.HasArray(); }
    bool OwnsItems() const noexcept { return ownsItems_; }

    // Access
    T* GetItem(int index) const noexcept { return static_cast<T*>(slots_.At(index)); }
    T* Last() const noexcept { return GetItem(Count() - 1); }
    T LastValue() const { return GetValue(Count() - 1); }
    // The zero value when the position is outside the range or the slot is empty.
    T GetValue(int index) const;
    int IndexOf(const T& value) const;
    int IndexOfItem(const T* item) const noexcept;
    int Compare(const clsPCollection& other, bool prefix) const;

    // Adding and storing. Add returns -1 when the array cannot grow; the caller then still owns the item.
    int Add(T* item);
    bool SetCapacity(int n);
    // The three operations below create heap copies and are meant for owning vectors.
    int AddCopies(const T& value, int n);
    int AddAll(const clsPCollection& other);
    void SetAt(int index, const T& value, const T& filler);
    // True when the pointer was stored.
    bool SetItem(int index, T* item, bool grow = false);
    void SetValue(int index, const T& value);
    void InsertAt(int index, T* item);
    void InsertEmpty(int position, int n);

    // Removing
    bool RemoveAt(int index, bool compact = true);
    bool RemoveLast() { return RemoveAt(Count() - 1, true); }
    T PopValue();
    // Hands the last item to the caller, who then owns it.
    T* PopItem() noexcept;
    int TrimEnd() noexcept;
    void Pack() noexcept { slots_.Pack(); }
    void Clear(bool deleteItems = true, bool keepArray = false);

    // Ordering
    bool Swap(int a, int b) noexcept;
    // Packs, then sorts with the function; the order of equal items is unspecified.
    void Sort(CompareFunction compare);

protected:
    void SetOwnsItems(bool owns) noexcept { ownsItems_ = owns; }

private:
    static int CompareSlots(const void* context, void* const* a, void* const* b);

    detail::SlotArray slots_;
    bool ownsItems_;
};

// Owning vector whose copies copy the items.
template <class T>
class clsC : public clsPCollection<T> {
public:
    clsC() : clsPCollection<T>(1) {}
    clsC(const clsC& other) : clsC() { CopyItems(other); }
    explicit clsC(const clsPCollection<T>& other) : clsC() { CopyItems(other); }
    clsC& operator=(const clsC& source) { return Assign(source); }
    clsC& operator=(const clsPCollection<T>& source) { return Assign(source); }
    ~clsC() override = default;

private:
    clsC& Assign(const clsPCollection<T>& source);
    void CopyItems(const clsPCollection<T>& source);
};

template <class T>
clsPCollection<T>& clsPCollection<T>::operator=(const clsPCollection& source)
{
    // Assigning a vector to itself must not delete the items it is about to share.
    if (this == &source)
        return *this;
    Clear(true, true);
    const int n = source.Count();
    if (n == 0)
        return *this;
    ownsItems_ = false;
    if (!SetCapacity(n))
        ThrowRuntimeError("clsPCollection: not enough memory");
    for (int i = 0; i < n; ++i)
        slots_.Append(source.slots_.At(i));
    return *this;
}

template <class T>
T clsPCollection<T>::GetValue(int index) const
{
    const T* item = GetItem(index);
    return item != nullptr ? *item : T{};
}

template <class T>
int clsPCollection<T>::IndexOf(const T& value) const
{
    for (int i = 0; i < Count(); ++i) {
        const T* item = GetItem(i);
        if (item != nullptr && ItemValuesEqual(*item, value))
            return i;
    }
    return -1;
}

template <class T>
int clsPCollection<T>::IndexOfItem(const T* item) const noexcept
{
    if (item == nullptr)
        return -1;
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i) == item)
            return i;
    }
    return -1;
}

template <class T>
int clsPCollection<T>::Compare(const clsPCollection& other, bool prefix) const
{
    for (int i = 0; i < Count(); ++i) {
        const T* mine = GetItem(i);
        const T* theirs = other.GetItem(i);
        if (mine == nullptr || theirs == nullptr) {
            if (mine != nullptr)
                return 1;
            if (theirs != nullptr)
                return -1;
            continue;
        }
        const int result = CompareItemValues(*mine, *theirs);
        if (result != 0)
            return result > 0 ? 1 : -1;
    }
    return (prefix || Count() >= other.Count()) ? 0 : -1;
}

template <class T>
int clsPCollection<T>::Add(T* item)
{
    const int count = Count();
    if (count >= Capacity()) {
        // A quarter more, and never fewer than two free slots: 2, 4, 6, 8, 11, 14, 18, 23 ...
        const long long quarter = count > 0 ? static_cast<long long>(Capacity()) * 5 / 4 + 1 : 1;
        const long long wanted = quarter > count + 2LL ? quarter : count + 2LL;
        const int capped = wanted > 0x7fffffffLL ? 0x7fffffff : static_cast<int>(wanted);
        if (capped <= count || !SetCapacity(capped))
            return -1;
    }
    slots_.Append(item);
    return count;
}

template <class T>
bool clsPCollection<T>::SetCapacity(int n)
{
    if (slots_.HasArray()) {
        if (n < Count())
            return false;
        if (n <= Capacity())
            return true;
    }
    return slots_.Reallocate(n < 1 ? 1 : n);
}

template <class T>
int clsPCollection<T>::AddCopies(const T& value, int n)
{
    if (n <= 0)
        return -1;
    const int first = Count();
    for (int i = 0; i < n; ++i) {
        T* copy = new T(value);
        if (Add(copy) < 0) {
            delete copy;
            return -1;
        }
    }
    return first;
}

template <class T>
int clsPCollection<T>::AddAll(const clsPCollection& other)
{
    // Reading the source's count once keeps a vector appended to itself from running on.
    const int n = other.Count();
    for (int i = 0; i < n; ++i) {
        const T* item = other.GetItem(i);
        if (item == nullptr)
            continue;
        T* copy = new T(*item);
        if (Add(copy) < 0) {
            delete copy;
            return -1;
        }
    }
    return 0;
}

template <class T>
void clsPCollection<T>::SetAt(int index, const T& value, const T& filler)
{
    if (index < 0)
        return;
    while (Count() <= index) {
        if (AddCopies(filler, 1) < 0)
            break;
    }
    T* item = GetItem(index);
    if (item != nullptr) {
        *item = value;
        return;
    }
    T* copy = new T(value);
    if (!SetItem(index, copy, true))
        delete copy;
}

template <class T>
bool clsPCollection<T>::SetItem(int index, T* item, bool grow)
{
    if (index < 0)
        return false;
    if (index >= Count()) {
        if (!grow)
            return false;
        InsertEmpty(index, 1);
        if (index >= Count())
            return false;
    }
    T* old = GetItem(index);
    if (ownsItems_ && old != item)
        delete old;
    slots_.Put(index, item);
    return true;
}

template <class T>
void clsPCollection<T>::SetValue(int index, const T& value)
{
    T* item = GetItem(index);
    if (item != nullptr)
        *item = value;
}

template <class T>
void clsPCollection<T>::InsertAt(int index, T* item)
{
    if (index < 0)
        return;
    const int before = Count();
    InsertEmpty(index, 1);
    if (Count() > before)
        slots_.Put(index, item);
}

template <class T>
void clsPCollection<T>::InsertEmpty(int position, int n)
{
    if (n <= 0 || position < 0)
        return;
    const int count = Count();
    const long long end = position >= count ? static_cast<long long>(position) + n : static_cast<long long>(count) + n;
    if (end > 0x7fffffffLL || !slots_.Grow(static_cast<int>(end)))
        return;
    if (position >= count)
        slots_.SetCount(static_cast<int>(end));
    else
        slots_.OpenGap(position, n);
}

template <class T>
bool clsPCollection<T>::RemoveAt(int index, bool compact)
{
    if (!slots_.InRange(index))
        return false;
    if (ownsItems_) {
        delete GetItem(index);
        slots_.Put(index, nullptr);
    }
    if (compact) {
        slots_.CloseGap(index);
        TrimEnd();
    }
    return true;
}

template <class T>
T clsPCollection<T>::PopValue()
{
    const T* item = Last();
    if (item == nullptr)
        return T{};
    T value = *item;
    RemoveLast();
    return value;
}

template <class T>
T* clsPCollection<T>::PopItem() noexcept
{
    const int count = Count();
    if (count == 0)
        return nullptr;
    T* item = GetItem(count - 1);
    slots_.SetCount(count - 1);
    return item;
}

template <class T>
int clsPCollection<T>::TrimEnd() noexcept
{
    int count = Count();
    while (count > 0 && GetItem(count - 1) == nullptr)
        --count;
    slots_.SetCount(count);
    return count;
}

template <class T>
void clsPCollection<T>::Clear(bool deleteItems, bool keepArray)
{
    if (ownsItems_ && deleteItems) {
        for (int i = 0; i < Count(); ++i) {
            delete GetItem(i);
            slots_.Put(i, nullptr);
        }
    }
    if (keepArray)
        slots_.SetCount(0);
    else
        slots_.Free();
}

template <class T>
bool clsPCollection<T>::Swap(int a, int b) noexcept
{
    if (!slots_.InRange(a) || !slots_.InRange(b))
        return false;
    slots_.SwapSlots(a, b);
    return true;
}

template <class T>
int clsPCollection<T>::CompareSlots(const void* context, void* const* a, void* const* b)
{
    T* const first = static_cast<T*>(*a);
    T* const second = static_cast<T*>(*b);
    return (*static_cast<const CompareFunction*>(context))(&first, &second);
}

template <class T>
void clsPCollection<T>::Sort(CompareFunction compare)
{
    Pack();
    if (compare != nullptr)
        slots_.Sort(&CompareSlots, &compare);
}

template <class T>
clsC<T>& clsC<T>::Assign(const clsPCollection<T>& source)
{
    if (this == &source)
        return *this;
    this->Clear(true, false);
    // The copies are new heap objects: a vector that became a sharing view owns them again.
    this->SetOwnsItems(true);
    CopyItems(source);
    return *this;
}

template <class T>
void clsC<T>::CopyItems(const clsPCollection<T>& source)
{
    this->SetCapacity(source.Count());
    for (int i = 0; i < source.Count(); ++i) {
        const T* item = source.GetItem(i);
        if (item == nullptr)
            continue;
        T* copy = new T(*item);
        if (this->Add(copy) < 0) {
            delete copy;
            return;
        }
    }
}

} // namespace vornbase
