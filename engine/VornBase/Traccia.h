#pragma once
#include <string>

namespace vornbase {

// Writes the exception being handled to the shared diagnostic sink as "# where: what". Called only inside a catch
// block; it never throws.
void TracciaEccezione(const char* where) noexcept;
// Writes a failure that raised nothing to the same sink as "# where: what"; it never throws.
void TracciaErrore(const char* where, const std::string& what) noexcept;

}  // namespace vornbase
