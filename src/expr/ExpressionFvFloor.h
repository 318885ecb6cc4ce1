/*
 * Function token for floor, with precedence 0 because only operators use one.
 */
#pragma once

#include "expr/ExpressionBase.h"

class ExpressionFvFloor : public ExpressionBase
{
public:
    ExpressionFvFloor() : ExpressionBase(FUNCTION, 0) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "floor"; }
};
