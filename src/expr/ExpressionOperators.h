#pragma once

#include "expr/ExpressionBase.h"

// The operators of the expression language. Each pops all its operands,
// then pushes one number; when an operand that must be a number is a
// string, nothing is pushed.

#define ORVEX_EXPRESSION_OPERATOR(Class, precedence)                                    \
    class Class : public ExpressionBase                                                 \
    {                                                                                   \
    public:                                                                             \
        Class() : ExpressionBase(OPERATOR, precedence) {}                               \
        void evaluate(RPNStack& stack) override;                                        \
        wxString toString() const override;                                             \
    };

ORVEX_EXPRESSION_OPERATOR(ExpressionFvPlus, 130)
ORVEX_EXPRESSION_OPERATOR(ExpressionFvMinus, 130)
ORVEX_EXPRESSION_OPERATOR(ExpressionFvMul, 140)
ORVEX_EXPRESSION_OPERATOR(ExpressionFvDiv, 140)
ORVEX_EXPRESSION_OPERATOR(ExpressionFvShiftL, 120)
ORVEX_EXPRESSION_OPERATOR(ExpressionFvShiftR, 120)
ORVEX_EXPRESSION_OPERATOR(ExpressionFvNot, 150)
ORVEX_EXPRESSION_OPERATOR(ExpressionFvNegate, 160)
ORVEX_EXPRESSION_OPERATOR(ExpressionFvAnd, 90)
ORVEX_EXPRESSION_OPERATOR(ExpressionFvOr, 70)
ORVEX_EXPRESSION_OPERATOR(ExpressionFvXor, 80)
// ">"
ORVEX_EXPRESSION_OPERATOR(ExpressionFvLT, 110)
// "<"
ORVEX_EXPRESSION_OPERATOR(ExpressionFvST, 110)

#undef ORVEX_EXPRESSION_OPERATOR

// "?" with its ":"; the conversion finds it by its text.
class ExpressionFvConditional : public ExpressionBase
{
public:
    ExpressionFvConditional() : ExpressionBase(OPERATOR, 40) { m_text = L"?"; }
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return L"?"; }
};

// Integer views of numbers used by the bit operators, range-checked:
// NaN gives 0, values out of range saturate.
namespace ExprInt {
// Truncated toward zero to a signed 32-bit integer.
int32_t int32(double x);
// Truncated toward zero to a signed 64-bit integer, low 32 bits unsigned.
uint32_t low32(double x);
} // namespace ExprInt
