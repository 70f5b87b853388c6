#pragma once
// The Italian municipalities and the foreign states in an engine archive held in memory: the tables Comuni and
// StatiEsteri, filled from the lists built into the program, queried with the engine's SQL.
#include "engine/VornFerrolo/archive/clsArchivio.h"

namespace ferrolo {

class clsFisco : public clsArchivio {
public:
    clsFisco();
};

}  // namespace ferrolo
