#pragma once

#include "expr/ExpressionBase.h"

// "?" with its ":"; the conversion finds it by its text.
class ExpressionFvConditional : public ExpressionBase
{
public:
    ExpressionFvConditional() : ExpressionBase(OPERATOR, 40) { m_text = L"?"; }
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return L"?"; }
};
