#pragma once

#include <cstdint>

namespace vornbase {

// A key of the keyed scrambler: value drives the scrambling, enable only switches it on. Both zero means no
// key. Callers that derive a key pass its sign extension (0 or all ones) as enable.
struct ScrambleKey {
    std::int32_t value = 0;
    std::int32_t enable = 0;
};

// The key of the derived 32-bit value, with its sign extension as the enabling half.
ScrambleKey DerivedKey(std::int32_t value) noexcept;

// The key under which the programs and the helper library scramble the command documents they exchange.
ScrambleKey HelperChannelKey() noexcept;

// The key text of the saved passwords of the dispatch accounts (28 bytes).
const char* DispatchPasswordKey() noexcept;

void ScrambleBuffer(const ScrambleKey& key, unsigned char* bytes, int length) noexcept;
// The place of bytes written plain that are to be scrambled under the key, each place on its own.
struct ScrambleLater {
    std::int64_t at = 0;
    int length = 0;
    ScrambleKey key;
};
// The exact inverse of ScrambleBuffer.
void UnscrambleBuffer(const ScrambleKey& key, unsigned char* bytes, int length) noexcept;

} // namespace vornbase
