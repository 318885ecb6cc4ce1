#pragma once

#include "expr/ExpressionBase.h"

class VariableData;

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
