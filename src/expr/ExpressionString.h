#pragma once

#include "expr/ExpressionBase.h"

// A quoted text; m_value holds it without the quotes.
class ExpressionString : public ExpressionBase
{
public:
    explicit ExpressionString(const wxString& value) : ExpressionBase(STRING, 0), m_value(value) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return m_value; }

    wxString m_value;
};
