#pragma once

#include "expr/ExpressionBase.h"

// Only guides the conversion; evaluating it means the conversion went wrong.
class ExpressionRP : public ExpressionBase
{
public:
    ExpressionRP() : ExpressionBase(RIGHT_PAREN, 0) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return ")"; }
};
