#include "engine/VornBase/clsString.h"

namespace vornbase {

namespace {

std::uint64_t NextWord(std::uint64_t& state) noexcept
{
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

void clsString::CipherWithCheck(void* buffer, int length, std::uint32_t key1, std::uint32_t key2,
                                std::uint64_t& check)
{
    std::uint64_t state = (static_cast<std::uint64_t>(key1) << 32) | key2;
    // The check folds the sum of each byte before and after: the same whichever side the call is on.
    check = 0xCBF29CE484222325ULL ^ NextWord(state);
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::uint64_t stream = 0;
    for (int i = 0; i < length; ++i) {
        if (i % 8 == 0)
            stream = NextWord(state);
        const unsigned char before = bytes[i];
        bytes[i] = static_cast<unsigned char>(before ^ (stream >> (8 * (i % 8))));
        check = (check ^ static_cast<unsigned char>(before + bytes[i])) * 0x100000001B3ULL;
    }
    check ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(length < 0 ? 0 : length));
}

} // namespace vornbase
