/*
 * Declares the unary bitwise complement, at precedence 160, above the 150 of "!".
 */
#pragma once

#include "expr/ExpressionBase.h"

class ExpressionFvNegate : public ExpressionBase
{
public:
    ExpressionFvNegate() : ExpressionBase(OPERATOR, 160) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "~"; }
};
