#include "engine/VornBase/clsString.h"

#include <array>

namespace vornbase {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

// A remainder that is never negative, whatever the sign of the sum.
int Modulo(int value, int divisor) {
    const int remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

// Values of the letters A..Z (and of the digits 0..9 as the letters of the same index) at the odd positions.
constexpr std::array<int, 26> kOddValues{1,  0,  5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18,
                                         20, 11, 3,  6,  8,  12, 14, 16, 10, 22, 25, 24, 23};

bool StartsWithItalyPrefix(const clsString& text) {
    return text.Length() >= 2 && (text.Buffer()[0] == 'I' || text.Buffer()[0] == 'i') &&
           (text.Buffer()[1] == 'T' || text.Buffer()[1] == 't');
}

} // namespace

bool clsString::CheckVatNumber(char* check) const {
    if (check) {
        *check = 0;
    }
    if (IsEmpty()) {
        return true;
    }
    clsString number(*this);
    if (IsUpperLetter(number.FirstChar())) {
        if (!StartsWithItalyPrefix(number)) {
            return true;
        }
        number.DropLeft(2);
    }
    if (number.IsEmpty()) {
        return true;
    }
    if (number.Length() != 11) {
        return false;
    }
    const char* digits = number.Buffer();
    // A letter or a blank typed among the digits would otherwise count as some digit and could pass the check.
    for (int i = 0; i < 11; ++i) {
        if (!IsDigit(digits[i])) {
            return false;
        }
    }
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const int value = digits[i] - '0';
        if (i % 2 == 0) {
            sum += value;
        } else {
            sum += value >= 5 ? 2 * value - 9 : 2 * value;
        }
    }
    const int expected = Modulo(10 - Modulo(sum, 10), 10);
    if (check) {
        *check = static_cast<char>(expected);
    }
    return digits[10] - '0' == expected;
}

bool clsString::CheckTaxCode(char* check) const {
    if (check) {
        *check = 0;
    }
    if (IsEmpty()) {
        return true;
    }
    // A company's tax code is its VAT number.
    if (IsDigit(FirstChar()) || (StartsWithItalyPrefix(*this) && Length() >= 3 && IsDigit(Buffer()[2]))) {
        return CheckVatNumber(check);
    }
    const clsString code = Upper();
    if (code.Length() != 16) {
        return false;
    }
    const char* text = code.Buffer();
    int sum = 0;
    for (int i = 0; i < 15; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte > 'Z') {
            break;
        }
        const bool oddPosition = i % 2 == 0;
        if (oddPosition) {
            if (IsDigit(text[i])) {
                sum += kOddValues[static_cast<size_t>(byte - '0')];
            } else if (IsUpperLetter(text[i])) {
                sum += kOddValues[static_cast<size_t>(byte - 'A')];
            }
        } else {
            sum += IsUpperLetter(text[i]) ? byte - 'A' : byte - '0';
        }
    }
    const char expected = static_cast<char>('A' + Modulo(sum, 26));
    if (check) {
        *check = expected;
    }
    return text[15] == expected;
}

} // namespace vornbase
