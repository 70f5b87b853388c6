#pragma once

#include <cstdint>

namespace vornbase {

// The library's one way of reporting misuse that no result can express.
[[noreturn]] void ThrowRuntimeError(const char* text);

namespace Baseutils {

// 10 to the power index for 0..11; any other index throws "Baseutils::P10".
long double P10(int index);
// 10 to the power exponent for 0..18; any other exponent throws "Baseutils::Pow10".
std::int64_t Pow10(int exponent);

} // namespace Baseutils

// True when the processor stores the low byte of a number first; fixed for the whole process.
extern const bool LittleEndianFlag;
bool IsLittleEndian();

// Suspends the calling thread; a negative time does not sleep.
void SleepMs(int milliseconds);

// Compares two zero-terminated texts over at most length bytes (negative: to their ends); only the sign of the
// result matters. Without case, ASCII letters are compared as capitals.
int CompareChars(const char* a, const char* b, int length = -1, bool caseSensitive = true);
int CompareCharsNoCase(const char* a, const char* b, int length = -1);
// Compares exactly length bytes (zero bytes do not stop it).
int CompareBytes(const void* a, const void* b, int length, bool caseSensitive = true);

// Position of the greatest element of the ascending table[first..last] that is not above value; -1 below it.
int FloorIndex(int value, const int* table, int first, int last);

// Vowels of the Italian syllable splitter: plain and accented vowels, y and j, in either case.
bool IsVowel(char c);

// Reverses length bytes in place and returns the buffer.
void* ReverseBytes(void* buffer, int length);

} // namespace vornbase
