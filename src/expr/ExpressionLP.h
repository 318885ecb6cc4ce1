#pragma once

#include "expr/ExpressionBase.h"

// Only guides the conversion; evaluating it means the conversion went wrong.
class ExpressionLP : public ExpressionBase
{
public:
    ExpressionLP() : ExpressionBase(LEFT_PAREN, 0) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return "("; }
};
