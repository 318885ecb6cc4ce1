#pragma once

#include "expr/ExpressionBase.h"

// Only guides the conversion; evaluating it means the conversion went wrong.
class ExpressionComma : public ExpressionBase
{
public:
    ExpressionComma() : ExpressionBase(COMMA, 0) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return ","; }
};
