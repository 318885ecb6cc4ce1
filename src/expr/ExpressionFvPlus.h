/*
 * Declares the token for addition, at precedence 130, below the 140 of "*".
 */
#pragma once

#include "expr/ExpressionBase.h"

class ExpressionFvPlus : public ExpressionBase
{
public:
    ExpressionFvPlus() : ExpressionBase(OPERATOR, 130) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "+"; }
};
