/*
 * Declares the token for binary minus, at precedence 130, level with plus.
 */
#pragma once

#include "expr/ExpressionBase.h"

class ExpressionFvMinus : public ExpressionBase
{
public:
    ExpressionFvMinus() : ExpressionBase(OPERATOR, 130) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "-"; }
};
