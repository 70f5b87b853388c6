/*
 * Keeps a pointer to the thread's budget in force. Building a budget or a clsUncounted replaces
 * it, and the destructor puts the earlier one back, so these objects must end in the reverse order
 * of their creation. Counting goes to the innermost budget and is not passed on to the outer one.
 */
#include "engine/VornFerrolo/values/RowBudget.h"

#include "engine/VornBase/Scrambler.h"

#include <algorithm>

namespace ferrolo {

namespace {

thread_local clsRowBudget* currentBudget = nullptr;

}  // namespace

std::int64_t RowCost(const clsRow& row)
{
    clsString values;
    // The values are really packed into a buffer to learn their length, so the cost of this call
    // grows with the row.
    row.AppendToBuffer(values, vornbase::ScrambleKey{});
    return kRowCostBytes + kValueCostBytes * row.GetFieldCount() + values.Length();
}

clsRowBudget::clsRowBudget(std::int64_t bytes) noexcept : previous_(currentBudget), most_(bytes)
{
    currentBudget = this;
}

clsRowBudget::~clsRowBudget()
{
    currentBudget = previous_;
}

clsRowBudget* clsRowBudget::Current() noexcept
{
    return currentBudget;
}

void clsRowBudget::Spend(std::int64_t bytes)
{
    // The refused bytes are not added, but the flag stays: with 100 allowed and 90 held, 20
    // raises, and after that even 1 does.
    if (passed_ || held_ + bytes > most_) {
        passed_ = true;
        throw clsPassed();
    }
    held_ += bytes;
    peak_ = std::max(peak_, held_);
}

void clsRowBudget::GiveBack(std::int64_t bytes) noexcept
{
    held_ -= bytes;
}

clsUncounted::clsUncounted() noexcept : aside_(currentBudget)
{
    currentBudget = nullptr;
}

clsUncounted::~clsUncounted()
{
    currentBudget = aside_;
}

}  // namespace ferrolo
