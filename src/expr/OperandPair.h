#pragma once

#include "expr/RPNStack.h"
#include "expr/RPNStackItem.h"

// The two operands of a binary operator: the right one is popped first.
struct OperandPair
{
    // Declared in pop order: members are initialised in this order.
    RPNStackItem right;
    RPNStackItem left;
    explicit OperandPair(RPNStack& stack) : right(stack.pop()), left(stack.pop()) {}
    bool numbers() const { return left.isNumber() && right.isNumber(); }
};
