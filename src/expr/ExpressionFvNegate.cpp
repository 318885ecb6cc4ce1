#include "expr/ExpressionFvNegate.h"

#include "expr/ExprInt.h"
#include "expr/RPNStack.h"

void ExpressionFvNegate::evaluate(RPNStack& stack)
{
    const RPNStackItem o = stack.pop();
    if (o.isNumber()) {
        stack.pushNumber(~ExprInt::int32(o.m_number));
    }
}
