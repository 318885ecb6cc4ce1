/*
 * Declares the token for a number, which carries its value from construction and pops no operands.
 */
#pragma once

#include "expr/ExpressionBase.h"

class ExpressionNumber : public ExpressionBase
{
public:
    explicit ExpressionNumber(double value) : ExpressionBase(NUMBER, 0), m_value(value) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override;

    double m_value;
};
