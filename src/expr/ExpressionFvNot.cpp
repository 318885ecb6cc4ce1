/*
 * Pushes 1 when the operand truncated to int32 is zero, so 0.5 gives 1 too.
 */
#include "expr/ExpressionFvNot.h"

#include "base/Math.h"
#include "expr/RPNStack.h"

void ExpressionFvNot::evaluate(RPNStack& stack)
{
    const RPNStackItem o = stack.pop();
    if (o.isNumber()) {
        stack.pushNumber(Math::toInt32(o.m_number) == 0 ? 1.0 : 0.0);
    }
}
