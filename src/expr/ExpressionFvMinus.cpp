/*
 * Subtracts the right operand from the left; operands that are not numbers push nothing.
 */
#include "expr/ExpressionFvMinus.h"

#include "expr/OperandPair.h"
#include "expr/RPNStack.h"

void ExpressionFvMinus::evaluate(RPNStack& stack)
{
    const OperandPair o(stack);
    if (o.numbers()) {
        stack.pushNumber(o.left.m_number - o.right.m_number);
    }
}
