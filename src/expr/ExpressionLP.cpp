/*
 * Throws a syntax error on evaluation, without touching the stack.
 */
#include "expr/ExpressionLP.h"

#include "expr/ExpError.h"

void ExpressionLP::evaluate(RPNStack&)
{
    throw ExpError::SyntaxError("Illegal token : LP");
}
