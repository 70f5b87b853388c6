#pragma once

namespace vornbase {

// Writes the exception being handled to the shared diagnostic sink as "# where: what". Called only inside a catch
// block; it never throws.
void TracciaEccezione(const char* where) noexcept;

}  // namespace vornbase
