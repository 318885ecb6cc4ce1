/*
 * Adds a numeric operand to m_total and pushes the new total: 2, then 3, push 2, then 5.
 */
#include "expr/ExpressionFvSum.h"

#include "expr/RPNStack.h"

void ExpressionFvSum::evaluate(RPNStack& stack)
{
    const RPNStackItem o = stack.pop();
    if (o.isNumber()) {
        m_total += o.m_number;
        stack.pushNumber(m_total);
    }
}
