#pragma once
// The units a chapter's expenses fall on with their actual values of its table, as a CSV file in the private
// folder opened with the system's program.
#include "engine/VornBase/clsString.h"

// The file written; empty when nothing was written (no table or group, a group without units, a failed write).
vornbase::clsString ElencaMillesimiCapitolo(int idCapitolo);
