#pragma once
// Texts kept by kind in the global table of texts.
#include "engine/VornBase/clsString.h"

// Appends a row of that kind with the text and the current date and time, through the main data module.
void SalvaTesto(const vornbase::clsString& tipo, const vornbase::clsString& testo);
