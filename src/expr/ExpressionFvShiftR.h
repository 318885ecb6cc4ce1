/*
 * Declares the right shift token, at precedence 120, level with the left shift.
 */
#pragma once

#include "expr/ExpressionBase.h"

class ExpressionFvShiftR : public ExpressionBase
{
public:
    ExpressionFvShiftR() : ExpressionBase(OPERATOR, 120) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return ">>"; }
};
