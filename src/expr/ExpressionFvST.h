/*
 * Declares the comparison token, at precedence 110, below the shifts and above the bit operators.
 */
#pragma once

#include "expr/ExpressionBase.h"

// "<": smaller than.
class ExpressionFvST : public ExpressionBase
{
public:
    ExpressionFvST() : ExpressionBase(OPERATOR, 110) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "<"; }
};
