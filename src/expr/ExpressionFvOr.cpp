/*
 * Reduces both operands to int32 and pushes their bitwise or: 6 and 3 give 7.
 */
#include "expr/ExpressionFvOr.h"

#include "expr/ExprInt.h"
#include "expr/OperandPair.h"
#include "expr/RPNStack.h"

void ExpressionFvOr::evaluate(RPNStack& stack)
{
    const OperandPair o(stack);
    if (o.numbers()) {
        stack.pushNumber(ExprInt::int32(o.left.m_number) | ExprInt::int32(o.right.m_number));
    }
}
