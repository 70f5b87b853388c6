#pragma once
#include <string>

namespace vornbase {

// Writes the exception being handled to the shared diagnostic sink as "# where: what". Called only inside a catch
// block; it never throws.
void TracciaEccezione(const char* where) noexcept;
// Writes a failure that raised nothing to the same sink as "# where: what"; it never throws.
void TracciaErrore(const char* where, const std::string& what) noexcept;
// From the program's start the traces wait in memory until TracciaSuFile names its log: their first
// clsTSafeOutput::kMassimoInAttesa bytes, then a line counting the ones dropped.
void TracciaTrattieni() noexcept;
// The traces waiting and every later one are appended to the file; a file past kMassimoTraccia bytes is renamed to
// path + ".1" (replacing the older one) first. When it cannot be opened the traces go to standard error, the first
// saying so.
void TracciaSuFile(const std::string& path) noexcept;
inline constexpr long long kMassimoTraccia = 4LL * 1024 * 1024;

}  // namespace vornbase
