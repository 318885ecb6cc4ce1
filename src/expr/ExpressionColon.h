#pragma once

#include "expr/ExpressionBase.h"

// Only guides the conversion; evaluating it means the conversion went wrong.
class ExpressionColon : public ExpressionBase
{
public:
    ExpressionColon() : ExpressionBase(COLON, 0) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return ":"; }
};
