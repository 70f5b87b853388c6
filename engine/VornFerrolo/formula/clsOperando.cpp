/*
 * Carries the formula language's values through conversion, arithmetic and comparison, and stacks
 * them for evaluation. The kind decides which member holds the value: the text for texts and
 * ranges, the double for numbers, the unsigned integer for integers, the position for errors.
 * Setters change kind and members together, so a new one must do the same. Arithmetic settles
 * errors first, then overwrites the left operand with its result. The stack copies operands in and
 * hands out references to its own slots.
 */
#include "engine/VornFerrolo/formula/clsOperando.h"

#include <cmath>

namespace ferrolo {

using vornbase::clsString;

namespace {

// Whole numbers of up to fifteen digits are exact in a double: cell values mostly, read and written without the
// general conversions (which give the same results for them).
constexpr int ShortDigits = 15;

// The value of a text that is only an optional minus and one to fifteen digits; false for any other text.
bool ReadShortInteger(const clsString& text, double& value)
{
    const char* digits = text.Text();
    const int length = text.Length();
    const bool negative = length > 0 && digits[0] == '-';
    const int first = negative ? 1 : 0;
    // An empty text or a lone minus has no digit and is refused here, before the loop.
    if (length - first < 1 || length - first > ShortDigits) {
        return false;
    }
    std::int64_t magnitude = 0;
    for (int i = first; i < length; ++i) {
        const char c = digits[i];
        if (c < '0' || c > '9') {
            return false;
        }
        magnitude = magnitude * 10 + (c - '0');
    }
    // The sign is applied after the conversion to double, so "-0" gives a negative zero, which an
    // integer could not hold.
    value = negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
    return true;
}

// A whole number below 10^15 in magnitude as its digits (a negative zero keeps its sign); false for any other.
bool WriteShortInteger(double value, clsString& target)
{
    // The comparison is negated so that NaN, for which it is false, is refused too.
    if (!(std::fabs(value) < 1e15) || std::trunc(value) != value) {
        return false;
    }
    char text[ShortDigits + 2];
    char* end = text + sizeof text;
    char* start = end;
    auto magnitude = static_cast<std::int64_t>(std::fabs(value));
    // The digits are written backwards from the end of the buffer. The test comes last so that
    // zero still yields one digit; 120 is stored as 0, 2, 1 and reads "120".
    do {
        *--start = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // The sign bit is tested instead of value < 0, which is false for a negative zero.
    if (std::signbit(value)) {
        *--start = '-';
    }
    target.Assign(static_cast<int>(end - start), start, 0);
    return true;
}

} // namespace

std::int64_t TruncateToInt64(double value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    // 2^63 is exact as a double, while the largest int64 is not, hence the strict upper bound
    // below.
    constexpr double twoTo63 = 9223372036854775808.0;
    if (truncated >= -twoTo63 && truncated < twoTo63) {
        return static_cast<std::int64_t>(truncated);
    }
    constexpr double twoTo64 = 18446744073709551616.0;
    // The remainder keeps the sign of the dividend, so a negative one is moved up by 2^64. For
    // -(2^63 + 2048) the sum is 2^63 - 2048, which is the wrapped result. Doubles of this size are
    // multiples of 2048, so nothing is rounded.
    double wrapped = std::fmod(truncated, twoTo64);
    if (wrapped < 0) {
        wrapped += twoTo64;
    }
    return static_cast<std::int64_t>(wrapped >= twoTo63 ? static_cast<std::uint64_t>(wrapped - twoTo63) + (1ULL << 63)
                                                         : static_cast<std::uint64_t>(wrapped));
}

int TruncateToInt(double value)
{
    // The unsigned casts drop the high half: 4294967297 gives 1, and 2147483648 gives -2147483648.
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(TruncateToInt64(value))));
}

clsOperando::clsOperando(double value)
{
    SetDouble(value);
}

clsOperando::clsOperando(const char* text)
{
    SetText(text);
}

// Copying goes through Assign, which copies by kind instead of member by member.
clsOperando::clsOperando(const clsOperando& other)
{
    Assign(other);
}

clsOperando& clsOperando::operator=(const clsOperando& other)
{
    return Assign(other);
}

clsOperando clsOperando::clsOperandoFromString(const clsString& text)
{
    clsOperando result;
    result.SetString(text);
    return result;
}

void clsOperando::EmptyText()
{
    if (!text_.IsEmpty()) {
        text_.Truncate(0);
    }
}

clsOperando& clsOperando::SetText(const char* text)
{
    kind_ = TextKind;
    number_ = 0;
    integer_ = 0;
    text_.AssignText(text);
    return *this;
}

clsOperando& clsOperando::SetString(const clsString& text)
{
    kind_ = TextKind;
    number_ = 0;
    integer_ = 0;
    text_.AssignString(text);
    return *this;
}

clsOperando& clsOperando::TakeString(clsString&& text)
{
    kind_ = TextKind;
    number_ = 0;
    integer_ = 0;
    text_ = std::move(text);
    return *this;
}

clsOperando& clsOperando::SetBytes(const char* text, int length)
{
    kind_ = TextKind;
    number_ = 0;
    integer_ = 0;
    text_.Assign(length, text, 0);
    return *this;
}

// The integer member follows the number, truncated and wrapped: -1.5 stores 2^64 - 1 there.
clsOperando& clsOperando::SetDouble(double value)
{
    kind_ = NumberKind;
    number_ = value;
    integer_ = static_cast<std::uint64_t>(TruncateToInt64(value));
    EmptyText();
    return *this;
}

// The integer member is the exact value; the double beside it is rounded for large values, so the
// conversions read the integer for this kind.
clsOperando& clsOperando::SetUInt64(std::uint64_t value)
{
    kind_ = IntegerKind;
    integer_ = value;
    number_ = static_cast<double>(value);
    EmptyText();
    return *this;
}

// An int becomes a number, not an integer, so that negative values keep their sign; the integer
// kind is unsigned.
clsOperando& clsOperando::SetInt(int value)
{
    kind_ = NumberKind;
    number_ = value;
    integer_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    EmptyText();
    return *this;
}

clsOperando& clsOperando::SetRange(const clsString& text)
{
    // SetString sets the text kind, so the range kind has to be set after it.
    SetString(text);
    kind_ = RangeKind;
    return *this;
}

clsOperando& clsOperando::SetError(int position)
{
    kind_ = ErrorKind;
    errorPosition_ = position;
    number_ = 0;
    integer_ = 0;
    text_.Clear(true);
    return *this;
}

clsOperando& clsOperando::Assign(const clsOperando& other)
{
    if (&other == this) {
        return *this;
    }
    kind_ = other.kind_;
    switch (kind_) {
    case TextKind:
    case RangeKind:
        text_.AssignString(other.text_);
        number_ = 0;
        integer_ = 0;
        break;
    // An error copies its position and then shares the numeric copy below.
    case ErrorKind:
        errorPosition_ = other.errorPosition_;
        [[fallthrough]];
    default:
        number_ = other.number_;
        integer_ = other.integer_;
        EmptyText();
        break;
    }
    return *this;
}

// The kind picks the source: an error writes an empty text, and a range writes its own text.
void clsOperando::WriteString(clsString& target) const
{
    switch (kind_) {
    case NumberKind:
        if (!WriteShortInteger(number_, target)) {
            target.AssignDouble(number_, -1, false, false);
        }
        break;
    case IntegerKind:
        target.AssignDigits(integer_, false);
        break;
    case ErrorKind:
        target.Truncate(0);
        break;
    default:
        target.AssignString(text_);
        break;
    }
}

clsString clsOperando::ToString() const
{
    clsString result;
    WriteString(result);
    return result;
}

double clsOperando::ToDouble() const
{
    switch (kind_) {
    case NumberKind:
        return number_;
    case IntegerKind:
        return static_cast<double>(integer_);
    case ErrorKind:
        return 0;
    // Texts and ranges are both read as numbers from their text, plain short integers by the quick
    // route.
    default: {
        double value = 0;
        return ReadShortInteger(text_, value) ? value : text_.ToDouble(0, false);
    }
    }
}

std::uint64_t clsOperando::ToUInt64() const
{
    switch (kind_) {
    case NumberKind:
        // A negative number wraps: -1 becomes 18446744073709551615.
        return static_cast<std::uint64_t>(TruncateToInt64(number_));
    case IntegerKind:
        return integer_;
    case ErrorKind:
        return 0;
    default:
        return text_.ToUInt64(0);
    }
}

int clsOperando::ToInt() const
{
    return TruncateToInt(ToDouble());
}

int clsOperando::Length() const
{
    switch (kind_) {
    case TextKind:
        return text_.Length();
    case ErrorKind:
        return 0;
    // Numbers are measured as written out, so -5 has length 2.
    default:
        return ToString().Length();
    }
}

// The left error wins: with errors at 3 on the left and 7 on the right, the result is an error at
// 3. A right error turns this operand into an error.
bool clsOperando::TakeError(const clsOperando& right)
{
    if (kind_ == ErrorKind) {
        SetError(errorPosition_);
        return true;
    }
    if (right.kind_ == ErrorKind) {
        SetError(right.errorPosition_);
        return true;
    }
    return false;
}

void clsOperando::Add(const clsOperando& right)
{
    if (TakeError(right)) {
        return;
    }
    // Two integers add modulo 2^64. In every other mix both sides are read as doubles and the
    // result is a number, even for two texts.
    if (kind_ == IntegerKind && right.kind_ == IntegerKind) {
        SetUInt64(integer_ + right.integer_);
    } else {
        SetDouble(ToDouble() + right.ToDouble());
    }
}

void clsOperando::Sub(const clsOperando& right)
{
    if (TakeError(right)) {
        return;
    }
    // Unsigned subtraction wraps: integers 2 - 3 give 2^64 - 1, while numbers give -1.
    if (kind_ == IntegerKind && right.kind_ == IntegerKind) {
        SetUInt64(integer_ - right.integer_);
    } else {
        SetDouble(ToDouble() - right.ToDouble());
    }
}

void clsOperando::Mul(const clsOperando& right)
{
    if (TakeError(right)) {
        return;
    }
    if (kind_ == IntegerKind && right.kind_ == IntegerKind) {
        SetUInt64(integer_ * right.integer_);
    } else {
        SetDouble(ToDouble() * right.ToDouble());
    }
}

void clsOperando::Div(const clsOperando& right)
{
    if (TakeError(right)) {
        return;
    }
    // Integers divide without a fraction: 7 / 2 is 3, but 3.5 for numbers. A zero integer divisor
    // falls through to the double path, which turns it into an error.
    if (kind_ == IntegerKind && right.kind_ == IntegerKind && right.integer_ != 0) {
        SetUInt64(integer_ / right.integer_);
        return;
    }
    const double divisor = right.ToDouble();
    if (divisor != 0 && !std::isnan(divisor)) {
        SetDouble(ToDouble() / divisor);
    } else {
        SetError(right.errorPosition_);
    }
}

void clsOperando::Floor()
{
    // Integers are already whole and errors must survive; a text becomes a number. Rounding is
    // downward, so -2.5 gives -3, unlike the truncating conversions.
    if (kind_ != ErrorKind && kind_ != IntegerKind) {
        SetDouble(std::floor(ToDouble()));
    }
}

void clsOperando::Difference(clsOperando& result, const clsOperando& left, const clsOperando& right)
{
    // The result is overwritten before right is read, so right must be a different object; left
    // may be the same one.
    result.Assign(left);
    result.Sub(right);
}

// A left error stays as it is, while a right error adds nothing and the left side still becomes
// text. The number 12 followed by the text "a" gives "12a".
void clsOperando::Concat(const clsOperando& right)
{
    if (kind_ == ErrorKind) {
        return;
    }
    if (kind_ != TextKind && kind_ != RangeKind) {
        // This must run before the kind changes, because WriteString chooses the source by kind.
        WriteString(text_);
    }
    kind_ = TextKind;
    number_ = 0;
    integer_ = 0;
    if (right.kind_ == TextKind || right.kind_ == RangeKind) {
        text_.Append(right.text_);
    } else if (right.kind_ != ErrorKind) {
        text_.Append(right.ToString());
    }
}

int clsOperando::Compare(const clsOperando& right) const
{
    if (&right == this) {
        return 0;
    }
    switch (kind_) {
    case TextKind: {
        const int result = (right.kind_ == TextKind || right.kind_ == RangeKind)
                               ? text_.Compare(right.text_, false)
                               : text_.Compare(right.ToString(), false);
        return result > 0 ? 1 : (result < 0 ? -1 : 0);
    }
    case NumberKind:
    case RangeKind: {
        const double a = ToDouble();
        const double b = right.ToDouble();
        return a > b ? 1 : (a == b ? 0 : -1);
    }
    case IntegerKind: {
        const std::uint64_t b = right.ToUInt64();
        return integer_ > b ? 1 : (integer_ == b ? 0 : -1);
    }
    default:
        return -1;
    }
}

// An error on either side makes all six tests false, so IsNotEqual is not the negation of IsEqual.
// The check has to come before Compare, which returns ordinary results for errors.
bool clsOperando::IsEqual(const clsOperando& right) const
{
    return !IsError() && !right.IsError() && Compare(right) == 0;
}

bool clsOperando::IsNotEqual(const clsOperando& right) const
{
    return !IsError() && !right.IsError() && Compare(right) != 0;
}

bool clsOperando::IsGreater(const clsOperando& right) const
{
    return !IsError() && !right.IsError() && Compare(right) > 0;
}

bool clsOperando::IsGreaterOrEqual(const clsOperando& right) const
{
    return !IsError() && !right.IsError() && Compare(right) >= 0;
}

bool clsOperando::IsLess(const clsOperando& right) const
{
    return !IsError() && !right.IsError() && Compare(right) < 0;
}

bool clsOperando::IsLessOrEqual(const clsOperando& right) const
{
    return !IsError() && !right.IsError() && Compare(right) <= 0;
}

namespace {

// NaN counts as false, although it compares unequal to zero.
bool NonZero(double value)
{
    return value != 0 && !std::isnan(value);
}

} // namespace

bool clsOperando::LogicalAnd(const clsOperando& right) const
{
    if (IsError() || right.IsError()) {
        return false;
    }
    // A left integer makes the right side an integer too: a right 0.5 truncates to 0 and is false
    // here, but true when the left side is a number.
    if (kind_ == IntegerKind) {
        return integer_ != 0 && right.ToUInt64() != 0;
    }
    return NonZero(ToDouble()) && NonZero(right.ToDouble());
}

bool clsOperando::LogicalOr(const clsOperando& right) const
{
    if (IsError() || right.IsError()) {
        return false;
    }
    if (kind_ == IntegerKind) {
        return integer_ != 0 || right.ToUInt64() != 0;
    }
    return NonZero(ToDouble()) || NonZero(right.ToDouble());
}

clsStack::clsStack() : operands_(std::make_unique<clsOperando[]>(Slots))
{
    emptyPop_.SetText("?");
}

clsStack::~clsStack() = default;

void clsStack::Push(const clsOperando& operand)
{
    // The last slot is kept free, so index Count() is valid even on a full stack. A push beyond
    // 511 operands is dropped silently.
    if (depth_ < Slots - 1) {
        operands_[depth_++].Assign(operand);
    }
}

clsOperando& clsStack::Pop()
{
    if (depth_ > 0) {
        // The returned slot is no longer counted, so the next push overwrites it; use or copy the
        // value before that.
        return operands_[--depth_];
    }
    // The text is set again each time because the caller gets a writable reference and may have
    // changed it.
    emptyPop_.SetText("?");
    return emptyPop_;
}

} // namespace ferrolo
