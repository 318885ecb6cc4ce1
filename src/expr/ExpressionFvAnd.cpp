#include "expr/ExpressionFvAnd.h"

#include "expr/ExprInt.h"
#include "expr/OperandPair.h"
#include "expr/RPNStack.h"

void ExpressionFvAnd::evaluate(RPNStack& stack)
{
    const OperandPair o(stack);
    if (o.numbers()) {
        stack.pushNumber(ExprInt::low32(o.left.m_number) & ExprInt::low32(o.right.m_number));
    }
}
