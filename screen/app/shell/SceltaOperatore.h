#pragma once
// The operator dialog asked for a password alone.
#include "engine/VornBase/clsString.h"

// The operator dialog in its password-only form ("Inserisci la password"): the password as typed, empty when
// cancelled.
vornbase::clsString ScegliOperatore();
