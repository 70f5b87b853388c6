#include "engine/VornBase/clsRandom.h"

#include <ctime>
#include <random>

namespace vornbase {

clsRandom::~clsRandom() = default;

std::uint64_t clsRandom::Seed(std::uint64_t seed)
{
    if (seed != 0) {
        seed0_ = seed;
        seed1_ = seed;
    } else {
        // The clock alone repeats across processes started in the same second: the system's entropy tells them apart.
        std::random_device entropia;
        seed0_ = static_cast<std::uint64_t>(std::time(nullptr));
        seed1_ = seed0_ + ((static_cast<std::uint64_t>(entropia()) << 32) | entropia());
    }
    state0_ = seed0_;
    state1_ = seed1_;
    return seed1_;
}

std::uint64_t clsRandom::Next()
{
    std::uint64_t x = state0_;
    const std::uint64_t y = state1_;
    const std::uint64_t result = x + y;
    state0_ = y;
    x ^= x << 23;
    state1_ = x ^ y ^ (x >> 18) ^ (y >> 5);
    return result;
}

std::int64_t clsRandom::RangeWide(std::int64_t a, std::int64_t b)
{
    const std::int64_t span = b - a;
    if (span == 0)
        return 0;
    // The magnitude of the low 32 bits read as a signed int; taken in 64 bits so that INT_MIN has one.
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(Next()));
    const std::int64_t magnitude = low < 0 ? -static_cast<std::int64_t>(low) : low;
    if (span > 0)
        return a + magnitude % span;
    return a - magnitude % -span;
}

int clsRandom::Range(int a, int b)
{
    return static_cast<int>(RangeWide(a, b));
}

int clsRandom::Below(int n)
{
    return Range(0, n);
}

int clsRandom::FillBytes(unsigned char* buffer, int count, int low, int high)
{
    if (buffer == nullptr || count <= 0)
        return 0;
    for (int i = 0; i < count; ++i)
        buffer[i] = static_cast<unsigned char>(RangeWide(low, static_cast<std::int64_t>(high) + 1));
    return count;
}

clsRandom& clsRandom::Shared()
{
    static clsRandom shared = [] {
        clsRandom generator;
        generator.Seed(0);
        return generator;
    }();
    return shared;
}

} // namespace vornbase
