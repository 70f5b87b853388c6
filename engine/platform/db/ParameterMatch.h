#pragma once
// Matching the parameters given to a statement with the names its text uses.
#include "engine/platform/db/Driver.h"

#include <string>
#include <vector>

namespace db {

// True when no two of the names are equal without regard to case.
bool NamesDistinctNoCase(const std::vector<std::string>& names);
// True when the names are distinct and the parameters are given one for each name, in the text's order.
bool ParametersInOrder(const std::vector<std::string>& names, bool distinct, const Params& params);
// The value of each name: the first parameter with that name, case ignored; null where none has it. With distinct
// names, parameters given one for each name in the text's order are taken as they stand (the same values, no search).
std::vector<const Value*> MatchParameters(const std::vector<std::string>& names, bool distinct, const Params& params);

}  // namespace db
