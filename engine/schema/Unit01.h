#pragma once
// The catalogue of the first upgrade unit, in two parts.
#include "engine/schema/UpgradeStep.h"

namespace schema {

// Steps 4.0.1 to 4.4.12.
std::vector<Step> Unit01First();
// Steps 4.5.0 to 4.10.4.
std::vector<Step> Unit01Later();

}  // namespace schema
