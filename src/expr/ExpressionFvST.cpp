/*
 * Compares the operands as doubles, with no integer step: 0.2 < 0.5 pushes 1.
 */
#include "expr/ExpressionFvST.h"

#include "expr/OperandPair.h"
#include "expr/RPNStack.h"

void ExpressionFvST::evaluate(RPNStack& stack)
{
    const OperandPair o(stack);
    if (o.numbers()) {
        stack.pushNumber(o.left.m_number < o.right.m_number ? 1.0 : 0.0);
    }
}
