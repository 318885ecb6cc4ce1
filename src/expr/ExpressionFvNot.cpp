#include "expr/ExpressionFvNot.h"

#include "expr/ExprInt.h"
#include "expr/RPNStack.h"

void ExpressionFvNot::evaluate(RPNStack& stack)
{
    const RPNStackItem o = stack.pop();
    if (o.isNumber()) {
        stack.pushNumber(ExprInt::int32(o.m_number) == 0 ? 1.0 : 0.0);
    }
}
