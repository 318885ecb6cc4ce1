/*
 * Throws a SyntaxError whenever a colon token is evaluated.
 */
#include "expr/ExpressionColon.h"

#include "expr/ExpError.h"

void ExpressionColon::evaluate(RPNStack&)
{
    throw ExpError::SyntaxError("Illegal token : COLON");
}
