/*
 * Divides the left operand by the right and pushes the quotient.
 */
#include "expr/ExpressionFvDiv.h"

#include "expr/ExpError.h"
#include "expr/OperandPair.h"
#include "expr/RPNStack.h"

void ExpressionFvDiv::evaluate(RPNStack& stack)
{
    const OperandPair o(stack);
    if (o.numbers()) {
        // -0.0 equals 0.0, so it throws here too.
        if (o.right.m_number == 0.0) {
            throw ExpError::ZeroDivide("divide by zero");
        }
        stack.pushNumber(o.left.m_number / o.right.m_number);
    }
}
