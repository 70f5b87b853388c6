#include "engine/VornBase/clsRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using vornbase::clsRandom;

namespace {

std::vector<std::uint64_t> Draw(clsRandom& generator, int n)
{
    std::vector<std::uint64_t> values;
    for (int i = 0; i < n; ++i)
        values.push_back(generator.Next());
    return values;
}

} // namespace

TEST(RandomTest, SameSeedSameSequence)
{
    clsRandom a;
    clsRandom b;
    a.Seed(12345);
    b.Seed(12345);
    EXPECT_EQ(Draw(a, 50), Draw(b, 50));
    b.Seed(12346);
    a.Seed(12345);
    EXPECT_NE(Draw(a, 5), Draw(b, 5));
}

TEST(RandomTest, NextFollowsXorshift128Plus)
{
    // With both state words 1: output 2; then state0 = 1, x = 1 ^ (1 << 23), state1 = x ^ 1 ^ (x >> 18) ^ 0.
    clsRandom generator;
    EXPECT_EQ(generator.Seed(1), 1u);
    EXPECT_EQ(generator.Next(), 2u);
    const std::uint64_t x = 1 ^ (std::uint64_t{1} << 23);
    const std::uint64_t state1 = x ^ 1 ^ (x >> 18);
    EXPECT_EQ(generator.Next(), 1 + state1);
}

TEST(RandomTest, RangeStaysInsideItsBounds)
{
    struct Row {
        int a;
        int b;
        int low;
        int high;
    };
    const Row rows[] = {
        {5, 5, 0, 0},
        {0, 1, 0, 0},
        {0, 10, 0, 9},
        {-3, 3, -3, 2},
        {-2000000000, 2000000000, -2000000000, 1999999999},
        {10, 7, 8, 10},
    };
    clsRandom generator;
    generator.Seed(99);
    for (const Row& row : rows) {
        for (int i = 0; i < 2000; ++i) {
            const int value = generator.Range(row.a, row.b);
            ASSERT_GE(value, row.low) << row.a << ".." << row.b;
            ASSERT_LE(value, row.high) << row.a << ".." << row.b;
        }
    }
    EXPECT_EQ(generator.Below(0), 0);
}

TEST(RandomTest, FillBytesIncludesBothBoundsAndNeverZeroFromOne)
{
    clsRandom generator;
    generator.Seed(7);
    std::array<unsigned char, 4096> bytes{};
    EXPECT_EQ(generator.FillBytes(bytes.data(), static_cast<int>(bytes.size()), 1, 255), 4096);
    bool sawHigh = false;
    for (unsigned char byte : bytes) {
        ASSERT_NE(byte, 0);
        sawHigh = sawHigh || byte == 255;
    }
    EXPECT_TRUE(sawHigh);
    EXPECT_EQ(generator.FillBytes(bytes.data(), 0, 0, 255), 0);
    EXPECT_EQ(generator.FillBytes(nullptr, 5, 0, 255), 0);
    // The top of the int range must not overflow when the upper bound is made exclusive.
    EXPECT_EQ(generator.FillBytes(bytes.data(), 16, 0, 2147483647), 16);
}

TEST(RandomTest, ClockSeedAndSharedGeneratorProduceValues)
{
    clsRandom generator;
    generator.Seed(0);
    EXPECT_NE(Draw(generator, 3), Draw(generator, 3));
    clsRandom& shared = clsRandom::Shared();
    EXPECT_EQ(&shared, &clsRandom::Shared());
    EXPECT_NE(shared.Next(), shared.Next());
}

TEST(RandomTest, ProcessesSeededByTheClockInTheSameSecondDrawApart)
{
    // Two workstations naming files at the same moment must not draw the same codes.
    int canale[2];
    ASSERT_EQ(pipe(canale), 0);
    const pid_t figlio = fork();
    ASSERT_GE(figlio, 0);
    clsRandom generator;
    generator.Seed(0);
    const std::uint64_t valore = generator.Next();
    if (figlio == 0) {
        const auto scritti = write(canale[1], &valore, sizeof valore);
        _exit(scritti == static_cast<ssize_t>(sizeof valore) ? 0 : 1);
    }
    std::uint64_t delFiglio = 0;
    ASSERT_EQ(read(canale[0], &delFiglio, sizeof delFiglio), static_cast<ssize_t>(sizeof delFiglio));
    int stato = 0;
    waitpid(figlio, &stato, 0);
    close(canale[0]);
    close(canale[1]);
    EXPECT_NE(valore, delFiglio);
}
