/*
 * Checks the small free helpers of the base library against fixed tables: powers of ten, character
 * and byte comparison, floor search, vowels, byte reversal, byte order and sleeping. The tests
 * share no state. Thrown errors pass through ErrorText, which turns them into text to compare, and
 * the table of text comparisons passes through SignOf. The sleep test judges by the kernel's
 * context-switch counters instead of a clock.
 */
#include "engine/VornBase/Baseutils.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

using namespace vornbase;

namespace {

// Gives back the text of the runtime_error the call throws. A call that does not throw yields "no
// error", so a missing throw fails the same EXPECT_EQ as a wrong text.
template <class Call>
std::string ErrorText(Call call)
{
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

// A comparison promises a sign, not a size, so the rows hold -1, 0 or 1.
int SignOf(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

TEST(Baseutils, PowersOfTenInsideTheTables)
{
    EXPECT_EQ(Baseutils::P10(0), 1.0L);
    EXPECT_EQ(Baseutils::P10(11), 100000000000.0L);
    EXPECT_EQ(Baseutils::Pow10(0), 1);
    EXPECT_EQ(Baseutils::Pow10(4), 10000);
    EXPECT_EQ(Baseutils::Pow10(18), INT64_C(1000000000000000000));
}

TEST(Baseutils, PowersOfTenOutsideTheTablesThrowTheirNames)
{
    EXPECT_EQ(ErrorText([] { Baseutils::P10(12); }), "Baseutils::P10");
    EXPECT_EQ(ErrorText([] { Baseutils::P10(-1); }), "Baseutils::P10");
    // 10^18 still fits a signed 64-bit integer, 10^19 does not, so 19 is the first exponent
    // refused.
    EXPECT_EQ(ErrorText([] { Baseutils::Pow10(19); }), "Baseutils::Pow10");
    EXPECT_EQ(ErrorText([] { Baseutils::Pow10(-1); }), "Baseutils::Pow10");
}

TEST(Baseutils, ThrowRuntimeErrorCarriesItsText)
{
    EXPECT_EQ(ErrorText([] { ThrowRuntimeError("invalid xml type"); }), "invalid xml type");
}

TEST(Baseutils, ByteOrderFlagMatchesTheProcessor)
{
    // 101 fits in one byte, so the other byte is 0: the first byte in memory is 101 on a
    // little-endian processor and 0 on a big-endian one.
    const std::uint16_t value = 101;
    unsigned char first = 0;
    std::memcpy(&first, &value, 1);
    EXPECT_EQ(IsLittleEndian(), first == 101);
    EXPECT_EQ(LittleEndianFlag, IsLittleEndian());
}

TEST(Baseutils, CompareCharsTable)
{
    struct Row {
        const char* a;
        const char* b;
        int length;
        bool caseSensitive;
        int sign;
    };
    // Length -1 runs to the terminator, length 0 makes any pair equal, and null sorts before text.
    // The \xE8 row needs bytes compared as unsigned, or it would sort below 'e'. The last row
    // needs folding to upper case: '_' is 95 and 'Z' 90, but 'z' would be 122 and turn the sign.
    const Row rows[] = {
        {"abc", "ABD", -1, false, -1},
        {"abc", "ABD", -1, true, 1},
        {"abc", "xyz", 0, true, 0},
        {"abc", "xyz", 0, false, 0},
        {nullptr, "a", -1, true, -1},
        {nullptr, nullptr, -1, true, 0},
        {"a", nullptr, -1, true, 1},
        {"abcX", "abcY", 3, true, 0},
        {"abcX", "ABCY", 3, false, 0},
        {"abcX", "abcY", 4, true, -1},
        {"ab", "abc", -1, true, -1},
        {"ab", "ABC", -1, false, -1},
        {"\xE8", "e", -1, true, 1},
        {"a_b", "aZb", -1, false, 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SignOf(CompareChars(row.a, row.b, row.length, row.caseSensitive)), row.sign)
            << (row.a ? row.a : "null") << " / " << (row.b ? row.b : "null") << " length " << row.length;
    }
    EXPECT_LT(CompareCharsNoCase("abc", "ABD", -1), 0);
}

TEST(Baseutils, CompareBytesGoesPastZeroBytes)
{
    const char a[] = {'a', 0, 'b'};
    const char b[] = {'A', 0, 'c'};
    EXPECT_LT(CompareBytes(a, b, 3, false), 0);
    EXPECT_EQ(CompareBytes(a, b, 2, false), 0);
    EXPECT_GT(CompareBytes(a, b, 2, true), 0);
    EXPECT_EQ(CompareBytes(a, b, 0, true), 0);
}

TEST(Baseutils, FloorIndexTable)
{
    const int table[] = {1, 3, 5, 9, 11};
    struct Row {
        int value;
        int expected;
    };
    // The result is the position of the largest entry not above the value: 7 gives 2, where the 5
    // stands, and 0 lies below the first entry and gives -1.
    const Row rows[] = {
        {7, 2}, {0, -1}, {20, 4}, {1, 0}, {11, 4}, {9, 3}, {10, 3}, {2, 0}, {4, 1}, {5, 2},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FloorIndex(row.value, table, 0, 4), row.expected) << row.value;
    // Both bounds are inclusive and the result counts from the start of the table: among 3 and 5,
    // at 1 and 2, the value 4 gives 1.
    EXPECT_EQ(FloorIndex(4, table, 1, 2), 1);
    EXPECT_EQ(FloorIndex(3, table, 2, 2), -1);
}

TEST(Baseutils, FloorIndexRefusesAnEmptyRange)
{
    const int table[] = {1, 3};
    EXPECT_EQ(FloorIndex(2, table, 1, 0), -1);
    EXPECT_EQ(FloorIndex(2, nullptr, 0, 1), -1);
}

TEST(Baseutils, VowelsTable)
{
    const std::string vowels = "aeiouAEIOUyjYJ\xE0\xE8\xE9\xEC\xF2\xF9\xC0\xC8\xC9\xCC\xD2\xD9";
    for (const char c : vowels)
        EXPECT_TRUE(IsVowel(c)) << int(static_cast<unsigned char>(c));
    const std::string others = "bzBZ0 \xE7\xF1";
    for (const char c : others)
        EXPECT_FALSE(IsVowel(c)) << int(static_cast<unsigned char>(c));
}

TEST(Baseutils, ReverseBytesInPlace)
{
    std::array<unsigned char, 4> bytes{1, 2, 3, 4};
    EXPECT_EQ(ReverseBytes(bytes.data(), 4), bytes.data());
    EXPECT_EQ(bytes, (std::array<unsigned char, 4>{4, 3, 2, 1}));
    ReverseBytes(bytes.data(), 0);
    EXPECT_EQ(bytes, (std::array<unsigned char, 4>{4, 3, 2, 1}));
    // Just the first three bytes turn: 4, 3, 2 become 2, 3, 4 and the final 1 stays.
    ReverseBytes(bytes.data(), 3);
    EXPECT_EQ(bytes, (std::array<unsigned char, 4>{2, 3, 4, 1}));
}

// The calling thread's context switches so far: those where it gave up the processor to wait, and all of them.
struct Switches {
    long waited;
    long all;
};

Switches SwitchesSoFar()
{
    // RUSAGE_THREAD limits the counters to the calling thread, so other threads of the process
    // cannot disturb the figures.
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_nvcsw + usage.ru_nivcsw};
}

TEST(Baseutils, SleepMsSuspendsTheThreadOnlyForAPositiveTime)
{
    // A sleeping thread leaves the processor: it waits, or it is preempted while its time runs out.
    const long before = SwitchesSoFar().all;
    SleepMs(5);
    EXPECT_GT(SwitchesSoFar().all, before);
    // Preemption may come at any time; a wait may not.
    const long waited = SwitchesSoFar().waited;
    SleepMs(0);
    SleepMs(-1);
    EXPECT_EQ(SwitchesSoFar().waited, waited);
}
