/*
 * Evaluates the tokens that supply values: each pushes one item and pops none.
 */
#include "expr/ExpressionOperands.h"

#include "expr/RPNStack.h"
#include "expr/VariableData.h"

void ExpressionNumber::evaluate(RPNStack& stack)
{
    stack.pushNumber(m_value);
}

wxString ExpressionNumber::toString() const
{
    return wxString::Format("%f", m_value);
}

void ExpressionString::evaluate(RPNStack& stack)
{
    RPNStackItem item;
    item.setString(&m_value);
    stack.push(item);
}

void ExpressionVariable::evaluate(RPNStack& stack)
{
    // m_source points at the parser's own pointer, so the current source is fetched at each
    // evaluation.
    VariableData* source = m_source ? *m_source : nullptr;
    double value = 0.0;
    // A missing source and an unknown name end in the same exception.
    if (source == nullptr || !source->getValue(m_name, &value)) {
        throw ExpError::VariableException("variable not found : " + m_name);
    }
    stack.pushNumber(value);
}
