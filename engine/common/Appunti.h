#pragma once
// The clipboard's text; nothing is copied or read without an application.
#include "engine/VornBase/clsString.h"

namespace condavero {

void CopiaNegliAppunti(const vornbase::clsString& text);
// The clipboard's plain text; empty when it holds none.
vornbase::clsString TestoDagliAppunti();

}  // namespace condavero
