#pragma once

namespace vornbase::detail {

// Growable array of untyped pointers under the pointer containers. It only moves pointers: growth policy,
// ownership and item types belong to the containers built on it, which keeps their templates small.
class SlotArray final {
public:
    // Receives the addresses of two slots; negative, zero or positive as for a three-way comparison.
    using SlotCompare = int (*)(const void* context, void* const* a, void* const* b);

    SlotArray() noexcept = default;
    SlotArray(const SlotArray&) = delete;
    SlotArray& operator=(const SlotArray&) = delete;
    ~SlotArray();

    bool HasArray() const noexcept { return slots_ != nullptr; }
    int Count() const noexcept { return count_; }
    int Capacity() const noexcept { return capacity_; }
    bool InRange(int index) const noexcept { return index >= 0 && index < count_; }
    // The slot's pointer; null outside 0..count - 1.
    void* At(int index) const noexcept { return InRange(index) ? slots_[index] : nullptr; }
    // Address of a slot inside 0..capacity - 1; null elsewhere.
    void** SlotAddress(int index) const noexcept;
    void Put(int index, void* item) noexcept;

    // A new array of exactly n slots (n >= count); false, with the old array kept, when it cannot be had.
    bool Reallocate(int n) noexcept;
    // Capacity that a growth of a quarter gives, never less than needed; false when needed cannot be had.
    bool Grow(int needed) noexcept;
    void Free() noexcept;
    // Lowers or raises count within the capacity; slots from the new count on are nulled when lowering.
    void SetCount(int n) noexcept;
    void Append(void* item) noexcept;
    // Opens n null slots at position (0..count), moving the later slots up; the capacity must suffice.
    void OpenGap(int position, int n) noexcept;
    // Takes the slot at position out, moving the later slots down; count drops by one.
    void CloseGap(int position) noexcept;
    void MoveSlot(int from, int to) noexcept;
    void SwapSlots(int a, int b) noexcept;
    // Drops null slots keeping the order; returns the new count.
    int Pack() noexcept;
    // Sorts slots 0..count - 1. The order of equal items is unspecified; a comparison that is not a
    // consistent order gives some order but never reads or writes outside the array.
    void Sort(SlotCompare compare, const void* context);

private:
    void** slots_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};

} // namespace vornbase::detail
