/*
 * Declares the bitwise or token, at precedence 70, below "^" at 80.
 */
#pragma once

#include "expr/ExpressionBase.h"

class ExpressionFvOr : public ExpressionBase
{
public:
    ExpressionFvOr() : ExpressionBase(OPERATOR, 70) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "|"; }
};
