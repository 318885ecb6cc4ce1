/*
 * Declares the left shift token, at precedence 120, between the comparisons and plus.
 */
#pragma once

#include "expr/ExpressionBase.h"

class ExpressionFvShiftL : public ExpressionBase
{
public:
    ExpressionFvShiftL() : ExpressionBase(OPERATOR, 120) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "<<"; }
};
