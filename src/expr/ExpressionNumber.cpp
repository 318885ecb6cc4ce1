/*
 * Pushes the stored constant; its text has six decimals, so finer digits are lost.
 */
#include "expr/ExpressionNumber.h"

#include "expr/RPNStack.h"

void ExpressionNumber::evaluate(RPNStack& stack)
{
    stack.pushNumber(m_value);
}

wxString ExpressionNumber::toString() const
{
    return wxString::Format("%f", m_value);
}
