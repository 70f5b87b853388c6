#pragma once
// What the row sets one request builds may hold. While a budget lives, the row-set operations of this thread count
// the bytes they make as they make them (the rows of their results, and what they hold while they run) and give
// back what they free; the count that would pass the budget raises clsPassed, and so does every later one, so that
// a request stops as it grows instead of after.
#include "engine/VornFerrolo/values/clsRow.h"

#include <cstdint>
#include <stdexcept>

namespace ferrolo {

// What a row costs in memory beside its values' bytes: the row, each value, a query's reference to a row.
constexpr std::int64_t kRowCostBytes = static_cast<std::int64_t>(sizeof(clsRowData)) + 24;
constexpr std::int64_t kValueCostBytes = 64;
constexpr std::int64_t kReferenceCostBytes = static_cast<std::int64_t>(sizeof(clsRowReference)) + 24;

// A data row's bytes as the budget counts them.
std::int64_t RowCost(const clsRow& row);

class clsRowBudget {
public:
    class clsPassed : public std::runtime_error {
    public:
        clsPassed() : std::runtime_error("oltre il limite") {}
    };

    // The thread's budget while it lives; the earlier one comes back at its end.
    explicit clsRowBudget(std::int64_t bytes) noexcept;
    ~clsRowBudget();
    clsRowBudget(const clsRowBudget&) = delete;
    clsRowBudget& operator=(const clsRowBudget&) = delete;

    // None outside a budget.
    static clsRowBudget* Current() noexcept;
    // Counts bytes about to be made; raises, counting nothing, when they would pass the budget or it was passed.
    void Spend(std::int64_t bytes);
    void GiveBack(std::int64_t bytes) noexcept;
    bool Passed() const noexcept { return passed_; }
    // The bytes counted and not given back.
    std::int64_t Held() const noexcept { return held_; }
    // The most it held at once.
    std::int64_t Peak() const noexcept { return peak_; }

private:
    clsRowBudget* previous_;
    std::int64_t most_;
    std::int64_t held_ = 0;
    std::int64_t peak_ = 0;
    bool passed_ = false;
};

// While it lives, no budget counts what this thread's row sets make: the rows an operation finds only to change them
// where they are, in a table that holds them already.
class clsUncounted {
public:
    clsUncounted() noexcept;
    ~clsUncounted();
    clsUncounted(const clsUncounted&) = delete;
    clsUncounted& operator=(const clsUncounted&) = delete;

private:
    clsRowBudget* aside_;
};

// Counts against this thread's budget, when there is one.
inline void SpendRowBytes(std::int64_t bytes)
{
    if (clsRowBudget* budget = clsRowBudget::Current())
        budget->Spend(bytes);
}

inline void GiveBackRowBytes(std::int64_t bytes) noexcept
{
    if (clsRowBudget* budget = clsRowBudget::Current())
        budget->GiveBack(bytes);
}

// Bytes held for the length of an operation: counted when taken, given back at its end.
class clsHeldBytes {
public:
    clsHeldBytes() = default;
    ~clsHeldBytes() { GiveBackRowBytes(bytes_); }
    clsHeldBytes(const clsHeldBytes&) = delete;
    clsHeldBytes& operator=(const clsHeldBytes&) = delete;

    void Take(std::int64_t bytes)
    {
        SpendRowBytes(bytes);
        bytes_ += bytes;
    }

private:
    std::int64_t bytes_ = 0;
};

}  // namespace ferrolo
