#include "engine/VornBase/clsVCollection.h"

#include <algorithm>
#include <climits>
#include <new>

namespace vornbase {

clsVCollection::clsVCollection(int owns, FreeItemFunction freeItem) : freeItem_(freeItem), ownsItems_(owns == 1)
{
    Reserve(1);
}

clsVCollection::~clsVCollection()
{
    // The destructor is not a place for virtual calls: free through this class's own operations.
    clsVCollection::Clear(true);
}

clsVCollection& clsVCollection::CopyFrom(const clsVCollection& other)
{
    if (this == &other)
        return *this;
    Clear(true);
    for (int i = 0; i < other.count_; ++i)
        Add(other.slots_[i]);
    return *this;
}

void** clsVCollection::ItemSlot(int index)
{
    return (index >= 0 && index < count_) ? slots_ + index : nullptr;
}

void* clsVCollection::ItemAt(int index)
{
    void** slot = ItemSlot(index);
    return slot != nullptr ? *slot : nullptr;
}

bool clsVCollection::Reserve(int n)
{
    if (capacity_ >= n)
        return true;
    void** fresh = new (std::nothrow) void*[static_cast<std::size_t>(n)]();
    if (fresh == nullptr)
        return false;
    std::copy(slots_, slots_ + count_, fresh);
    delete[] slots_;
    slots_ = fresh;
    capacity_ = n;
    return true;
}

void clsVCollection::FreeSlot(void** slot)
{
    if (slot == nullptr || *slot == nullptr || !ownsItems_ || freeItem_ == nullptr)
        return;
    freeItem_(slot);
    *slot = nullptr;
}

void clsVCollection::Clear(bool freeItems)
{
    if (freeItems) {
        for (int i = 0; i < count_; ++i)
            FreeSlot(ItemSlot(i));
    }
    delete[] slots_;
    slots_ = nullptr;
    count_ = 0;
    capacity_ = 0;
}

bool clsVCollection::RemoveAt(int index, bool compact)
{
    void** slot = ItemSlot(index);
    if (slot == nullptr)
        return false;
    FreeSlot(slot);
    if (compact || index == count_ - 1) {
        for (int i = index; i + 1 < count_; ++i)
            *ItemSlot(i) = *ItemSlot(i + 1);
        *ItemSlot(count_ - 1) = nullptr;
        --count_;
    }
    return true;
}

int clsVCollection::Pack()
{
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        void* item = *ItemSlot(i);
        if (item == nullptr)
            continue;
        *ItemSlot(i) = nullptr;
        *ItemSlot(kept++) = item;
    }
    count_ = kept;
    return count_;
}

bool clsVCollection::SwapSlots(int a, int b)
{
    void** first = ItemSlot(a);
    void** second = ItemSlot(b);
    if (first == nullptr || second == nullptr)
        return false;
    std::swap(*first, *second);
    return true;
}

bool clsVCollection::Swap(int a, int b)
{
    return SwapSlots(a, b);
}

bool clsVCollection::Move(int from, int to)
{
    if (ItemSlot(from) == nullptr || ItemSlot(to) == nullptr || from == to)
        return false;
    void* item = *ItemSlot(from);
    const int step = from < to ? 1 : -1;
    for (int i = from; i != to; i += step)
        *ItemSlot(i) = *ItemSlot(i + step);
    *ItemSlot(to) = item;
    return true;
}

int clsVCollection::Insert(void* item, int position)
{
    if (count_ >= capacity_) {
        // 1, 2, 3, 5, 7, 10, 13, 17 ...
        const long long quotient = (5LL * count_ + 1) / 4;
        const long long wanted = quotient == 0 ? 1 : quotient + 1;
        if (count_ == INT_MAX || !Reserve(static_cast<int>(std::min<long long>(wanted, INT_MAX))))
            return -1;
    }
    // A position past the end appends rather than writing outside the used range.
    if (position < 0 || position > count_)
        position = count_;
    ++count_;
    for (int i = count_ - 1; i > position; --i)
        *ItemSlot(i) = *ItemSlot(i - 1);
    *ItemSlot(position) = item;
    return position;
}

void clsVCollection::SetAt(int index, void* item, bool grow)
{
    if (index < 0)
        return;
    if (void** slot = ItemSlot(index); slot != nullptr && *slot == item)
        return;
    if (grow) {
        while (count_ <= index) {
            if (Add(nullptr) < 0)
                return;
        }
    }
    void** slot = ItemSlot(index);
    if (slot == nullptr)
        return;
    FreeSlot(slot);
    *slot = item;
}

int clsVCollection::IndexOf(const void* item)
{
    if (item == nullptr)
        return -1;
    for (int i = 0; i < count_; ++i) {
        if (*ItemSlot(i) == item)
            return i;
    }
    return -1;
}

void clsVCollection::Sort(CompareFunction compare)
{
    if (compare == nullptr || count_ < 2)
        return;
    Pack();
    if (count_ >= 2)
        SortRange(0, count_ - 1, compare);
}

void clsVCollection::SortRange(int low, int high, CompareFunction compare)
{
    // Every index stays inside low..high whatever the comparison answers; the smaller part is sorted by
    // recursion and the larger one by the loop, so the depth stays logarithmic.
    while (high - low >= 3) {
        void* pivot = *ItemSlot(high);
        int less = low;
        int index = low;
        int greater = high - 1;
        while (index <= greater) {
            const int result = compare(ItemSlot(index), &pivot);
            if (result < 0)
                SwapSlots(less++, index++);
            else if (result > 0)
                SwapSlots(index, greater--);
            else
                ++index;
        }
        // Items equal to the pivot are gathered next to it.
        SwapSlots(greater + 1, high);
        const int leftHigh = less - 1;
        const int rightLow = greater + 2;
        if (leftHigh - low < high - rightLow) {
            SortRange(low, leftHigh, compare);
            low = rightLow;
        } else {
            SortRange(rightLow, high, compare);
            high = leftHigh;
        }
    }
    if (high - low == 1) {
        if (compare(ItemSlot(low), ItemSlot(high)) > 0)
            SwapSlots(low, high);
    } else if (high - low == 2) {
        const int middle = low + 1;
        if (compare(ItemSlot(low), ItemSlot(high)) > 0)
            SwapSlots(low, high);
        if (compare(ItemSlot(middle), ItemSlot(high)) > 0)
            SwapSlots(middle, high);
        if (compare(ItemSlot(low), ItemSlot(middle)) > 0)
            SwapSlots(low, middle);
    }
}

} // namespace vornbase
