/*
 * Operator token for "&", with precedence 90, below the 110 of ">".
 */
#pragma once

#include "expr/ExpressionBase.h"

class ExpressionFvAnd : public ExpressionBase
{
public:
    ExpressionFvAnd() : ExpressionBase(OPERATOR, 90) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "&"; }
};
