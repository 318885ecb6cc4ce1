/*
 * Fetches the variable's value from the source that m_source points to at this moment and pushes
 * it; without a source or a value it throws.
 */
#include "expr/ExpressionVariable.h"

#include "expr/RPNStack.h"
#include "expr/VariableData.h"

void ExpressionVariable::evaluate(RPNStack& stack)
{
    VariableData* source = m_source ? *m_source : nullptr;
    double value = 0.0;
    if (source == nullptr || !source->getValue(m_name, &value)) {
        throw ExpError::VariableException("variable not found : " + m_name);
    }
    stack.pushNumber(value);
}
