/*
 * Declares the exclusive or token, at precedence 80, between "|" and "&".
 */
#pragma once

#include "expr/ExpressionBase.h"

class ExpressionFvXor : public ExpressionBase
{
public:
    ExpressionFvXor() : ExpressionBase(OPERATOR, 80) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "^"; }
};
