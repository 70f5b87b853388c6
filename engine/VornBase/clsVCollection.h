#pragma once

namespace vornbase {

// Pointer vector whose every access goes through the virtual ItemSlot, so a derived class can change how
// slots are reached. Freeing an owned item is left to the function given at construction.
class clsVCollection {
public:
    // Receives the address of a slot holding an item; frees the item and nulls the slot.
    using FreeItemFunction = void (*)(void** slot);
    // Receives the addresses of two slots; negative, zero or positive.
    using CompareFunction = int (*)(void* const* a, void* const* b);

    // Owning only when owns is exactly 1; an owning collection without a free function frees nothing.
    clsVCollection(int owns, FreeItemFunction freeItem);
    clsVCollection(const clsVCollection&) = delete;
    clsVCollection& operator=(const clsVCollection&) = delete;

    // Shares the other's items (at most one of the two may own them).
    virtual clsVCollection& CopyFrom(const clsVCollection& other);
    virtual ~clsVCollection();
    // Address of the slot at a position; null outside 0..count - 1.
    virtual void** ItemSlot(int index);
    virtual bool Reserve(int n);
    virtual void Clear(bool freeItems);
    // The last position is always compacted.
    virtual bool RemoveAt(int index, bool compact);
    virtual int Pack();
    virtual bool Swap(int a, int b);
    virtual bool Move(int from, int to);
    // Position -1 (or past the end) appends; returns the position used, -1 when the array cannot grow.
    virtual int Insert(void* item, int position);
    virtual void SetAt(int index, void* item, bool grow);
    virtual int IndexOf(const void* item);
    virtual int Add(void* item) { return Insert(item, -1); }
    virtual void Sort(CompareFunction compare);

    void* ItemAt(int index);
    int Count() const noexcept { return count_; }
    int Capacity() const noexcept { return capacity_; }
    bool OwnsItems() const noexcept { return ownsItems_; }

private:
    void FreeSlot(void** slot);
    void SortRange(int low, int high, CompareFunction compare);
    bool SwapSlots(int a, int b);

    void** slots_ = nullptr;
    FreeItemFunction freeItem_;
    int count_ = 0;
    int capacity_ = 0;
    bool ownsItems_;
};

} // namespace vornbase
