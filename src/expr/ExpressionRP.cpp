/*
 * Throws a syntax error on evaluation, without touching the stack.
 */
#include "expr/ExpressionRP.h"

#include "expr/ExpError.h"

void ExpressionRP::evaluate(RPNStack&)
{
    throw ExpError::SyntaxError("Illegal token : RP");
}
