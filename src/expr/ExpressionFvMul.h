/*
 * Declares the token for multiplication, at precedence 140, above plus and minus.
 */
#pragma once

#include "expr/ExpressionBase.h"

class ExpressionFvMul : public ExpressionBase
{
public:
    ExpressionFvMul() : ExpressionBase(OPERATOR, 140) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "*"; }
};
