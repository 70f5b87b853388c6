/*
 * Returns an empty step list, so running it changes nothing.
 */
#include "schema/Unit02.h"

namespace schema {

std::vector<Step> Unit02To2014()
{
    return {};
}

}  // namespace schema
