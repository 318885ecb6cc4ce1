/*
 * Declares the unary logical not, at precedence 150, above the binary operators.
 */
#pragma once

#include "expr/ExpressionBase.h"

class ExpressionFvNot : public ExpressionBase
{
public:
    ExpressionFvNot() : ExpressionBase(OPERATOR, 150) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "!"; }
};
