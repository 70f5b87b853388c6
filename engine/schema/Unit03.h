#pragma once
// The third upgrade unit and the procedure's own steps, which follow the second unit's last step.
#include "engine/schema/UpgradeStep.h"

namespace schema {

// The own steps, entered with the number the third unit's last step stores.
Unit MakePassiPropri();

}  // namespace schema
