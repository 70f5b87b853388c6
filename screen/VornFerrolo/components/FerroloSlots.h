#pragma once
// The archive component's replaceable operations in their fixed order: the slot numbers the remote commands,
// and the answer is what the operation gives while the component is not connected (as text; "nothing" for an
// operation without a result, "none" for a null row set).
#include <span>
#include <string_view>

namespace ferrolo {

struct clsFerroloSlot {
    int Slot;
    std::string_view Name;
    std::string_view Answer;
};

std::span<const clsFerroloSlot> FerroloSlots();

}  // namespace ferrolo
