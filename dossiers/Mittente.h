#pragma once
// The sender data of a dossier live with the business rules.
#include "business/Mittente.h"
