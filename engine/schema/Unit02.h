#pragma once
// The catalogue of the second upgrade unit, in parts by period; later parts are appended in MakeUnit02.
#include "engine/schema/UpgradeStep.h"

namespace schema {

// Steps 4.10.5 to 2012.805.
std::vector<Step> Unit02To2012();
// Steps 2012.806 to 2014.867.
std::vector<Step> Unit02To2014();
// Steps 2015.872 to 2016.926.
std::vector<Step> Unit02To2016();

Unit MakeUnit02();

}  // namespace schema
