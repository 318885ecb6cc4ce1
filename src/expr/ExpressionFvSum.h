#pragma once

#include "expr/ExpressionBase.h"

// Running total of every operand it was given.
class ExpressionFvSum : public ExpressionBase
{
public:
    ExpressionFvSum() : ExpressionBase(FUNCTION, 0) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "sum"; }

    double m_total = 0.0;
};
