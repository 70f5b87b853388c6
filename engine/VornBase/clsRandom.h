#pragma once

#include <cstdint>

namespace vornbase {

// xorshift128+ generator (shift triple 23, 18, 5). Fast and reproducible for a given seed, but predictable:
// never use it where a value must be unguessable by an outsider.
class clsRandom {
public:
    clsRandom() = default;
    virtual ~clsRandom();

    // A non-zero seed gives a reproducible sequence; 0 seeds from the clock. Returns the second seed.
    std::uint64_t Seed(std::uint64_t seed);
    std::uint64_t Next();
    // A value from a up to b - 1 (from a down to b + 1 when b < a); 0 when a == b.
    int Range(int a, int b);
    int Below(int n);
    // Fills count bytes with values from low to high, both included; returns the number of bytes filled.
    int FillBytes(unsigned char* buffer, int count, int low, int high);

    // The process-wide generator, seeded from the clock on first use.
    static clsRandom& Shared();

private:
    std::int64_t RangeWide(std::int64_t a, std::int64_t b);

    std::uint64_t seed0_ = 0;
    std::uint64_t seed1_ = 0;
    std::uint64_t state0_ = 0;
    std::uint64_t state1_ = 0;
};

} // namespace vornbase
