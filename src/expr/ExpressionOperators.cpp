/*
 * Implements the operators as stack steps: each pops its operands, checks that they are numbers
 * and pushes one result. Binary operators pop through Two, which puts the operands back in written
 * order. Arithmetic, the comparisons and the condition of "?" work on doubles, while the bit
 * operators, the shifts and "!" first go through ExprInt. Operands are gone from the stack even
 * when nothing is pushed in their place.
 */
#include "expr/ExpressionOperators.h"

#include "base/Math.h"
#include "expr/RPNStack.h"

#include <cmath>

int32_t ExprInt::int32(double x)
{
    return Math::toInt32(x);
}

// Wraps where int32 saturates: 4294967298 gives 2 here, but 2147483647 there. Negative numbers
// keep their bit pattern, so -1 gives 4294967295.
uint32_t ExprInt::low32(double x)
{
    // NaN must be caught first: it fails both range tests below and would reach the cast.
    if (std::isnan(x)) {
        return 0;
    }
    // This is 2 to the 63rd, the first double above int64. Casting a double outside the range is
    // undefined behaviour, so both limits are tested before the cast.
    if (x >= 9223372036854775808.0) {
        return 0xFFFFFFFFu; // low half of the largest int64
    }
    if (x <= -9223372036854775808.0) {
        return 0u; // low half of the smallest int64
    }
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(x)));
}

namespace {

// Pops the right operand, then the left one.
struct Two
{
    // Declared in pop order: members are initialised in this order.
    RPNStackItem right;
    // Swapping the two members would turn 7 - 2 into 2 - 7.
    RPNStackItem left;
    explicit Two(RPNStack& stack) : right(stack.pop()), left(stack.pop()) {}
    bool numbers() const { return left.isNumber() && right.isNumber(); }
};

} // namespace

void ExpressionFvPlus::evaluate(RPNStack& stack)
{
    const Two o(stack);
    if (o.numbers()) {
        stack.pushNumber(o.left.m_number + o.right.m_number);
    }
}

void ExpressionFvMinus::evaluate(RPNStack& stack)
{
    const Two o(stack);
    if (o.numbers()) {
        stack.pushNumber(o.left.m_number - o.right.m_number);
    }
}

void ExpressionFvMul::evaluate(RPNStack& stack)
{
    const Two o(stack);
    if (o.numbers()) {
        stack.pushNumber(o.left.m_number * o.right.m_number);
    }
}

void ExpressionFvDiv::evaluate(RPNStack& stack)
{
    const Two o(stack);
    if (o.numbers()) {
        // Tested before dividing, as a double division would give infinity or NaN instead of an
        // error. Negative zero compares equal and throws too.
        if (o.right.m_number == 0.0) {
            throw ExpError::ZeroDivide("divide by zero");
        }
        stack.pushNumber(o.left.m_number / o.right.m_number);
    }
}

// Shifted as unsigned 32 bits, so bits past bit 31 drop off without
// overflow, and read back as signed: 1 << 31 is -2147483648.
void ExpressionFvShiftL::evaluate(RPNStack& stack)
{
    const Two o(stack);
    if (o.right.isNumber()) {
        const uint32_t value = static_cast<uint32_t>(ExprInt::int32(o.left.m_number));
        // The mask keeps the count within 0 to 31, since C++ leaves a shift by 32 or more
        // undefined; 33 shifts by 1.
        const unsigned count = static_cast<uint32_t>(ExprInt::int32(o.right.m_number)) & 31u;
        stack.pushNumber(static_cast<int32_t>(value << count));
    }
}

void ExpressionFvShiftR::evaluate(RPNStack& stack)
{
    const Two o(stack);
    if (o.right.isNumber()) {
        const int32_t value = ExprInt::int32(o.left.m_number);
        const unsigned count = static_cast<uint32_t>(ExprInt::int32(o.right.m_number)) & 31u;
        // Arithmetic shift: the sign bit is copied in.
        const int32_t shifted = value >= 0 ? (value >> count) : ~(~value >> count);
        // For -5 >> 1, ~value is 4, shifted 2, and inverted again -3. Working on the inverted
        // value avoids right-shifting a negative number.
        stack.pushNumber(shifted);
    }
}

void ExpressionFvNot::evaluate(RPNStack& stack)
{
    const RPNStackItem o = stack.pop();
    if (o.isNumber()) {
        // Truncation comes first, so 0.5 counts as zero here and gives 1.
        stack.pushNumber(ExprInt::int32(o.m_number) == 0 ? 1.0 : 0.0);
    }
}

void ExpressionFvNegate::evaluate(RPNStack& stack)
{
    const RPNStackItem o = stack.pop();
    if (o.isNumber()) {
        // Out-of-range operands saturate before the bits flip: 3000000000 becomes 2147483647 and
        // gives -2147483648.
        stack.pushNumber(~ExprInt::int32(o.m_number));
    }
}

void ExpressionFvAnd::evaluate(RPNStack& stack)
{
    const Two o(stack);
    if (o.numbers()) {
        // Uses low32, unlike "|" and "^", so the result is unsigned: -1 & -1 gives 4294967295,
        // while -1 | -1 gives -1.
        stack.pushNumber(ExprInt::low32(o.left.m_number) & ExprInt::low32(o.right.m_number));
    }
}

void ExpressionFvOr::evaluate(RPNStack& stack)
{
    const Two o(stack);
    if (o.numbers()) {
        stack.pushNumber(ExprInt::int32(o.left.m_number) | ExprInt::int32(o.right.m_number));
    }
}

void ExpressionFvXor::evaluate(RPNStack& stack)
{
    const Two o(stack);
    if (o.numbers()) {
        // Both sides saturate to int32 first, so 4294967296 ^ 0 gives 2147483647, not 0.
        stack.pushNumber(ExprInt::int32(o.left.m_number) ^ ExprInt::int32(o.right.m_number));
    }
}

void ExpressionFvLT::evaluate(RPNStack& stack)
{
    const Two o(stack);
    if (o.numbers()) {
        // Tests for greater: 3 and 2 push 1, while equal operands or a NaN push 0.
        stack.pushNumber(o.left.m_number > o.right.m_number ? 1.0 : 0.0);
    }
}

void ExpressionFvST::evaluate(RPNStack& stack)
{
    const Two o(stack);
    if (o.numbers()) {
        stack.pushNumber(o.left.m_number < o.right.m_number ? 1.0 : 0.0);
    }
}

// Both values were computed before the choice is made.
void ExpressionFvConditional::evaluate(RPNStack& stack)
{
    // Popped in reverse of the written order: for c ? a : b, b is on top.
    const RPNStackItem elseValue = stack.pop();
    const RPNStackItem thenValue = stack.pop();
    const RPNStackItem condition = stack.pop();
    // The value that is not chosen must be a number too, or nothing is pushed.
    if (condition.isNumber() && thenValue.isNumber() && elseValue.isNumber()) {
        // Compared as a double, so 0.5 selects the first value, although "!" treats 0.5 as zero.
        stack.pushNumber(condition.m_number != 0.0 ? thenValue.m_number : elseValue.m_number);
    }
}

wxString ExpressionFvPlus::toString() const { return "+"; }
wxString ExpressionFvMinus::toString() const { return "-"; }
wxString ExpressionFvMul::toString() const { return "*"; }
wxString ExpressionFvDiv::toString() const { return "/"; }
wxString ExpressionFvShiftL::toString() const { return "<<"; }
wxString ExpressionFvShiftR::toString() const { return ">>"; }
wxString ExpressionFvNot::toString() const { return "!"; }
wxString ExpressionFvNegate::toString() const { return "~"; }
wxString ExpressionFvAnd::toString() const { return "&"; }
wxString ExpressionFvOr::toString() const { return "|"; }
wxString ExpressionFvXor::toString() const { return "^"; }
wxString ExpressionFvLT::toString() const { return ">"; }
wxString ExpressionFvST::toString() const { return "<"; }
