#include "expr/ExpressionFvConditional.h"

#include "expr/RPNStack.h"

// Both values were computed before the choice is made.
void ExpressionFvConditional::evaluate(RPNStack& stack)
{
    const RPNStackItem elseValue = stack.pop();
    const RPNStackItem thenValue = stack.pop();
    const RPNStackItem condition = stack.pop();
    if (condition.isNumber() && thenValue.isNumber() && elseValue.isNumber()) {
        stack.pushNumber(condition.m_number != 0.0 ? thenValue.m_number : elseValue.m_number);
    }
}
