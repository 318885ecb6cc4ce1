/*
 * Pushes an item that was given the address of the token's text.
 */
#include "expr/ExpressionString.h"

#include "expr/RPNStack.h"

void ExpressionString::evaluate(RPNStack& stack)
{
    RPNStackItem item;
    item.setString(&m_value);
    stack.push(item);
}
