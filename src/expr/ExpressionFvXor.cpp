/*
 * Reduces both operands to int32 and pushes the bits that differ: 6 and 3 give 5.
 */
#include "expr/ExpressionFvXor.h"

#include "base/Math.h"
#include "expr/OperandPair.h"
#include "expr/RPNStack.h"

void ExpressionFvXor::evaluate(RPNStack& stack)
{
    const OperandPair o(stack);
    if (o.numbers()) {
        stack.pushNumber(Math::toInt32(o.left.m_number) ^ Math::toInt32(o.right.m_number));
    }
}
