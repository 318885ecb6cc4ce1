/*
 * Operator token for ">", with precedence 110, between "&" at 90 and "/" at 140.
 */
#pragma once

#include "expr/ExpressionBase.h"

// ">": greater than.
class ExpressionFvLT : public ExpressionBase
{
public:
    ExpressionFvLT() : ExpressionBase(OPERATOR, 110) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return ">"; }
};
