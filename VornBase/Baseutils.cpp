/*
 * Throws misuse as std::runtime_error, replacing a null text, which that constructor cannot take,
 * with an empty one.
 */
#include "VornBase/Baseutils.h"

#include <stdexcept>

namespace vornbase {

void ThrowRuntimeError(const char* text)
{
    throw std::runtime_error(text ? text : "");
}

} // namespace vornbase
