#pragma once

#include <cstdint>
#include <memory>

#include "engine/VornBase/clsString.h"

namespace ferrolo {

// A value of the formula language: text, number, unsigned 64-bit integer, cell range or error. Held by value.
class clsOperando {
public:
    enum Kind : int { TextKind = 0, NumberKind = 1, IntegerKind = 2, RangeKind = 4, ErrorKind = 5 };

    clsOperando() = default;
    explicit clsOperando(double value);
    explicit clsOperando(const char* text);
    clsOperando(const clsOperando& other);
    clsOperando& operator=(const clsOperando& other);
    clsOperando(clsOperando&& other) noexcept = default;
    clsOperando& operator=(clsOperando&& other) noexcept = default;
    static clsOperando clsOperandoFromString(const vornbase::clsString& text);

    clsOperando& SetText(const char* text);
    clsOperando& SetString(const vornbase::clsString& text);
    // SetString taking the text.
    clsOperando& TakeString(vornbase::clsString&& text);
    // A text from length bytes (the parser's tokens are pieces of its working text).
    clsOperando& SetBytes(const char* text, int length);
    clsOperando& SetDouble(double value);
    clsOperando& SetUInt64(std::uint64_t value);
    clsOperando& SetInt(int value);
    clsOperando& SetRange(const vornbase::clsString& text);
    clsOperando& SetError(int position);
    clsOperando& Assign(const clsOperando& other);

    int GetKind() const noexcept { return kind_; }
    const vornbase::clsString& Text() const noexcept { return text_; }
    int ErrorPosition() const noexcept { return errorPosition_; }
    bool IsError() const noexcept { return kind_ == ErrorKind; }

    vornbase::clsString ToString() const;
    // ToString into a text the caller keeps, so a loop reuses its buffer.
    void WriteString(vornbase::clsString& target) const;
    double ToDouble() const;
    std::uint64_t ToUInt64() const;
    int ToInt() const;
    int Length() const;

    void Add(const clsOperando& right);
    void Sub(const clsOperando& right);
    void Mul(const clsOperando& right);
    void Div(const clsOperando& right);
    void Floor();
    static void Difference(clsOperando& result, const clsOperando& left, const clsOperando& right);
    void Concat(const clsOperando& right);

    int Compare(const clsOperando& right) const;
    bool IsEqual(const clsOperando& right) const;
    bool IsNotEqual(const clsOperando& right) const;
    bool IsGreater(const clsOperando& right) const;
    bool IsGreaterOrEqual(const clsOperando& right) const;
    bool IsLess(const clsOperando& right) const;
    bool IsLessOrEqual(const clsOperando& right) const;
    bool LogicalAnd(const clsOperando& right) const;
    bool LogicalOr(const clsOperando& right) const;

private:
    // Errors on either side; true when the operation is settled by them.
    bool TakeError(const clsOperando& right);
    void EmptyText();

    // The two ints last, side by side: no padding (the scope of a large sheet holds one operand per cell).
    vornbase::clsString text_;
    double number_ = 0;
    std::uint64_t integer_ = 0;
    int kind_ = TextKind;
    int errorPosition_ = 0;
};

// Truncation toward zero into 64 bits: NaN and infinities give 0, larger magnitudes wrap modulo 2^64.
std::int64_t TruncateToInt64(double value);
// The low 32 bits of TruncateToInt64.
int TruncateToInt(double value);

// The operand stack of one expression state: 512 slots built once, at most 511 operands.
class clsStack {
public:
    static constexpr int Slots = 512;

    clsStack();
    clsStack(const clsStack&) = delete;
    clsStack& operator=(const clsStack&) = delete;
    virtual ~clsStack();

    void Push(const clsOperando& operand);
    clsOperando& Pop();
    int Count() const noexcept { return depth_; }
    void Clear() noexcept { depth_ = 0; }
    // Slots by index from the bottom; index Count() is the slot just above the top.
    clsOperando& At(int index) noexcept { return operands_[index]; }
    const clsOperando& At(int index) const noexcept { return operands_[index]; }
    // Takes the slot above the top as the new top and returns it, for writing in place.
    clsOperando* PushSlot() noexcept { return depth_ < Slots - 1 ? &operands_[depth_++] : nullptr; }
    void Drop(int n) noexcept { depth_ = n >= depth_ ? 0 : depth_ - (n > 0 ? n : 0); }

private:
    int depth_ = 0;
    std::unique_ptr<clsOperando[]> operands_;
    clsOperando emptyPop_;
};

} // namespace ferrolo
