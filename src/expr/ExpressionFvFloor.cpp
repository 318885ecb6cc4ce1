/*
 * Replaces a number on the stack by its floor, so -1.5 becomes -2.
 */
#include "expr/ExpressionFvFloor.h"

#include "expr/RPNStack.h"

#include <cmath>

void ExpressionFvFloor::evaluate(RPNStack& stack)
{
    const RPNStackItem o = stack.pop();
    if (o.isNumber()) {
        stack.pushNumber(std::floor(o.m_number));
    }
}
