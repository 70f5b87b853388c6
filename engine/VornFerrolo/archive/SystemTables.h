#pragma once

#include "engine/VornFerrolo/values/clsTableInfo.h"

namespace ferrolo {

// The definition of the system table of that name; the empty one for any other name.
clsTableInfo SystemTableDefinition(const clsString& name);

} // namespace ferrolo
