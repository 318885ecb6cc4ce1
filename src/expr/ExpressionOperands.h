#pragma once

#include "expr/ExpressionBase.h"

class VariableData;

class ExpressionNumber : public ExpressionBase
{
public:
    explicit ExpressionNumber(double value) : ExpressionBase(NUMBER, 0), m_value(value) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override;

    double m_value;
};

// A quoted text; m_value holds it without the quotes.
class ExpressionString : public ExpressionBase
{
public:
    explicit ExpressionString(const wxString& value) : ExpressionBase(STRING, 0), m_value(value) {}
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return m_value; }

    wxString m_value;
};

// Reads its value through the variable source its parser holds at the
// time of evaluation, so a cached text follows a swapped source.
class ExpressionVariable : public ExpressionBase
{
public:
    ExpressionVariable(VariableData* const* source, const wxString& name)
        : ExpressionBase(VARIABLE, 0), m_source(source), m_name(name)
    {
    }
    void evaluate(RPNStack& stack) override;
    wxString toString() const override { return m_name; }

    VariableData* const* m_source;
    wxString m_name;
};
