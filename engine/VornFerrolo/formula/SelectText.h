#pragma once

#include "engine/VornBase/clsString.h"

namespace ferrolo {

// Whether a statement of the engine's dialect is a select: its first word, after blanks, is "select" in any case.
bool IsSelectText(const vornbase::clsString& statement);

} // namespace ferrolo
