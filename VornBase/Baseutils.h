#pragma once

namespace vornbase {

// The library's one way of reporting misuse that no result can express.
[[noreturn]] void ThrowRuntimeError(const char* text);

} // namespace vornbase
