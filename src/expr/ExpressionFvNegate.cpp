/*
 * Pops one number, reduces it to int32 and pushes the inverted bits: 5 gives -6.
 */
#include "expr/ExpressionFvNegate.h"

#include "base/Math.h"
#include "expr/RPNStack.h"

void ExpressionFvNegate::evaluate(RPNStack& stack)
{
    const RPNStackItem o = stack.pop();
    if (o.isNumber()) {
        stack.pushNumber(~Math::toInt32(o.m_number));
    }
}
